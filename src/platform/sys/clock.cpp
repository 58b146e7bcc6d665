/*
 * Gives the time, checks the clock's resolution and sleeps, all in milliseconds.
 */
#include "platform/sys/clock.h"

#include <time.h>

namespace zplat {

std::uint32_t MillisecondClock()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                       static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits: 4294967296 ms reads as 0.
    return static_cast<std::uint32_t>(ms);
}

bool RequestTimerResolution1ms()
{
    timespec res{};
    return ::clock_getres(CLOCK_MONOTONIC, &res) == 0 && res.tv_sec == 0 && res.tv_nsec <= 1000000;
}

void SleepMs(std::uint32_t ms)
{
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the remaining time in ts, so the next round sleeps only the
    // rest.
    while (::nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace zplat
