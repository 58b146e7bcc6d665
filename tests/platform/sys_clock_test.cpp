/*
 * Exercises the millisecond clock, the debug output and the system queries against the live
 * machine, so apart from the wrap arithmetic and the captured text the checks are bounds rather
 * than exact values.
 */
#include "platform/sys/clock.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/system_info.h"

#include <gtest/gtest.h>

using namespace zplat;

TEST(SysClock, ElapsedIsWrapSafe)
{
    EXPECT_EQ(ElapsedMs(10u, 5u), 5u);
    // Unsigned subtraction modulo 2^32: from 0xFFFFFFFE it takes two ticks to reach 0 and three
    // more to reach 3, hence 5.
    EXPECT_EQ(ElapsedMs(3u, 0xFFFFFFFEu), 5u);  // across the wrap
    EXPECT_EQ(ElapsedMs(0u, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(ElapsedMs(7u, 7u), 0u);
}

TEST(SysClock, AdvancesInMilliseconds)
{
    EXPECT_TRUE(RequestTimerResolution1ms());
    std::uint32_t a = MillisecondClock();
    SleepMs(20);
    std::uint32_t b = MillisecondClock();
    // Both readings are whole milliseconds, so rounding may hide one of the 20 slept; the upper
    // bound leaves room for a busy machine.
    EXPECT_GE(ElapsedMs(b, a), 19u);
    EXPECT_LT(ElapsedMs(b, a), 5000u);
}

TEST(SysDebugOutput, CapturedBySink)
{
    {
        DebugCapture capture;
        DebugOutput(std::string_view("Cache Hit! "));
        DebugOutput(std::u16string_view(u"\u00e9\u20ac\n"));
        // UTF-16 input is captured as UTF-8: U+00E9 becomes two bytes and U+20AC three.
        EXPECT_EQ(capture.Text(), "Cache Hit! \xc3\xa9\xe2\x82\xac\n");
        capture.Clear();
        EXPECT_EQ(capture.Text(), "");
        {
            DebugCapture inner;
            DebugOutput(std::string_view("x"));
            EXPECT_EQ(inner.Text(), "x");
        }
        DebugOutput(std::string_view("y"));
        EXPECT_EQ(capture.Text(), "y");  // the outer capture is back
    }
}

TEST(SysInfo, ReportsPlausibleValues)
{
    EXPECT_FALSE(ComputerName().empty());
    LocalTime t = GetLocalTime();
    EXPECT_GE(t.year, 2020);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.milliseconds, 999);
    MemoryStatus m = GetMemoryStatus();
    EXPECT_GT(m.totalPhysical, 0u);
    EXPECT_GT(m.availablePhysical, 0u);
    EXPECT_LE(m.availablePhysical, m.totalPhysical);
    EXPECT_LE(m.loadPercent, 100u);
}
