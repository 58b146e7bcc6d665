/*
 * Drives the frame timer with a hand-set millisecond clock: a test moves FakeClock on, calls Tick,
 * then reads the last frame and the average. The final test runs on the default clock, so it can
 * check just the range from 1 to 100 ms.
 */
#include "foundation/frame_timer.h"

#include <gtest/gtest.h>

namespace {

struct FakeClock
{
    std::uint32_t now = 1000;
    ZFrameTimer::Clock Get()
    {
        // The lambda keeps a pointer to this object, so the clock must outlive the timer and stay
        // where it is.
        return [this] { return now; };
    }
};

}  // namespace

TEST(FrameTimer, AveragesOverTheFramesSoFar)
{
    FakeClock clock;
    ZFrameTimer timer(clock.Get());
    // The 1 ms reported before any Tick is not averaged in later: 150 / 5 = 30 below.
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 1.0f);
    for (std::uint32_t step : {10u, 20u, 30u, 40u, 50u}) {
        clock.now += step;
        timer.Tick();
    }
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 30.0f);
    EXPECT_FLOAT_EQ(timer.GetLastMs(), 50.0f);
}

TEST(FrameTimer, FullRingAveragesTheLast16)
{
    FakeClock clock;
    ZFrameTimer timer(clock.Get());
    for (int i = 0; i < 16; ++i) {
        clock.now += 20;
        timer.Tick();
    }
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 20.0f);
    clock.now += 100;
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 25.0f);  // (15 x 20 + 100) / 16
}

TEST(FrameTimer, ClampsPausesAndSubMillisecondFrames)
{
    FakeClock clock;
    ZFrameTimer timer(clock.Get());
    clock.now += 5000;
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.GetLastMs(), 100.0f);
    timer.Tick();  // same millisecond
    EXPECT_FLOAT_EQ(timer.GetLastMs(), 1.0f);
    // The clamped values are averaged: (100 + 1) / 2.
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 50.5f);
}

TEST(FrameTimer, ResetAndClockWrap)
{
    FakeClock clock;
    clock.now = 0xFFFFFFF0u;
    ZFrameTimer timer(clock.Get());
    clock.now += 32;  // wraps past zero
    timer.Tick();
    // Modulo 2^32, 0x10 - 0xFFFFFFF0 is 32.
    EXPECT_FLOAT_EQ(timer.GetLastMs(), 32.0f);
    timer.Reset();
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 1.0f);
    EXPECT_FLOAT_EQ(timer.GetLastMs(), 1.0f);
    clock.now += 16;
    timer.Tick();
    // The 32 ms frame from before Reset is gone, or this would be 24.
    EXPECT_FLOAT_EQ(timer.GetAverageMs(), 16.0f);
}

TEST(FrameTimer, RealClockTicks)
{
    EXPECT_TRUE(RequestTimerResolution());
    ZFrameTimer timer;
    timer.Tick();
    EXPECT_GE(timer.GetLastMs(), 1.0f);
    EXPECT_LE(timer.GetLastMs(), 100.0f);
}
