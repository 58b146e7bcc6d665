#pragma once
// The multimedia millisecond clock: CLOCK_MONOTONIC milliseconds as an unsigned
// 32-bit value that wraps after about 49.7 days. Differences are taken with
// ElapsedMs, which stays right across the wrap.
#include <cstdint>

namespace zplat {

std::uint32_t MillisecondClock();

// Milliseconds from then to now on the wrapping clock (unsigned subtraction).
inline std::uint32_t ElapsedMs(std::uint32_t now, std::uint32_t then) { return now - then; }

// The clock already ticks in 1 ms steps; kept so callers can ask as they expect to.
bool RequestTimerResolution1ms();

void SleepMs(std::uint32_t ms);

}  // namespace zplat
