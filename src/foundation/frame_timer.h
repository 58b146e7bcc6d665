#pragma once
// Frame duration measured on the millisecond clock, averaged over the last 16 frames.
#include <cstdint>
#include <functional>

class ZFrameTimer
{
public:
    using Clock = std::function<std::uint32_t()>;

    // The clock defaults to the platform's millisecond clock; tests pass their own.
    explicit ZFrameTimer(Clock clock = Clock());

    void Reset();
    void Tick();
    float GetAverageMs() const { return m_averageMs; }
    float GetLastMs() const { return m_lastMs; }

private:
    static constexpr int kRingSize = 16;

    float m_lastMs = 1.0f;
    float m_averageMs = 1.0f;
    std::uint32_t m_clock = 0;
    int m_index = 0;
    bool m_ringFull = false;
    float m_ring[kRingSize] = {};
    Clock m_now;
};

// Asks for 1 ms resolution of the millisecond clock; true on success.
bool RequestTimerResolution();
