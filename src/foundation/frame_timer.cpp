/*
 * Measures the time between successive Tick calls and keeps a moving average in a ring of samples;
 * Reset starts the first interval and empties the ring.
 */
#include "foundation/frame_timer.h"

#include "platform/sys/clock.h"

ZFrameTimer::ZFrameTimer(Clock clock) : m_now(std::move(clock))
{
    if (!m_now)
        m_now = [] { return zplat::MillisecondClock(); };
    Reset();
}

void ZFrameTimer::Reset()
{
    m_lastMs = 1.0f;
    m_averageMs = 1.0f;
    m_clock = m_now();
    m_index = 0;
    m_ringFull = false;
    for (float& d : m_ring)
        d = 0.0f;
}

void ZFrameTimer::Tick()
{
    std::uint32_t now = m_now();
    m_lastMs = static_cast<float>(zplat::ElapsedMs(now, m_clock));
    m_clock = now;
    if (m_lastMs < 1.0f)
        m_lastMs = 1.0f;
    // A stall of 5000 ms counts as 100, so one long pause cannot swamp the average.
    if (m_lastMs > 100.0f)
        m_lastMs = 100.0f;
    m_ring[m_index] = m_lastMs;
    ++m_index;
    if (m_index > kRingSize - 1) {
        m_index = 0;
        m_ringFull = true;
    }
    float sum = 0.0f;
    if (m_ringFull) {
        for (float d : m_ring)
            sum += d;
        m_averageMs = sum * 0.0625f;
    } else {
        // Until the ring has wrapped only the filled slots count: 10, 20 and 30 average to 20.
        // m_index is at least 1 here.
        for (int i = 0; i < m_index; ++i)
            sum += m_ring[i];
        m_averageMs = sum / static_cast<float>(m_index);
    }
}

bool RequestTimerResolution()
{
    return zplat::RequestTimerResolution1ms();
}
