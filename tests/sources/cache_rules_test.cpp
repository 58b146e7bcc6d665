/*
 * Pins down the pure rules behind the download cache: its clock, the check of file extensions and
 * the making of local file names. The functions get plain values and need no server or folder,
 * except that one check reads the current time.
 */
#include "sources/cache_rules.h"

#include <gtest/gtest.h>

TEST(CacheRules, ClockStartsIn2007AndWraps)
{
    EXPECT_EQ(CacheClockFromDate(2007, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(CacheClockFromDate(2007, 1, 2, 0, 0, 1), 86401);
    EXPECT_EQ(CacheClockFromDate(2007, 2, 1, 0, 0, 0), 31 * 86400);
    // A year is 372 days whatever the calendar says.
    EXPECT_EQ(CacheClockDifference(CacheClockFromDate(2026, 1, 1, 0, 0, 0), CacheClockFromDate(2025, 1, 1, 0, 0, 0)),
              372 * 86400);
    // 31 February exists on this clock and lies a day before 1 March.
    EXPECT_EQ(CacheClockDifference(CacheClockFromDate(2026, 3, 1, 0, 0, 0), CacheClockFromDate(2026, 2, 31, 0, 0, 0)),
              86400);
    // The 32-bit products wrap, the differences stay right across years.
    const int end2025 = CacheClockFromDate(2025, 12, 31, 23, 59, 59);
    // Twelve months of 31 days make the 372-day year, so 31 December 23:59:59 is its last second
    // and the new year follows exactly one second later.
    const int start2026 = CacheClockFromDate(2026, 1, 1, 0, 0, 0);
    EXPECT_EQ(CacheClockDifference(start2026, end2025), 1);
    const int now = CacheClockSeconds();
    EXPECT_GE(CacheClockDifference(now, CacheClockFromDate(2026, 1, 1, 0, 0, 0)), 0);
}

TEST(CacheRules, TrustedExtensionsCompareWholeItems)
{
    // Items may carry "*." and blanks around them, and empty items between semicolons are skipped.
    // The extension is taken as it is, so "ZM;" does not match ZM.
    struct Case {
        const char* ext;
        const char* list;
        bool trusted;
    } cases[] = {
        {"PNG", "JPG;PNG", true},
        {"png", "jpg;png", true},
        {"GIF", "JPG;PNG", false},
        {"", "JPG;PNG", false},
        {"J", "*.JPG;*.PNG", false},   // once a substring of JPG
        {"S", "*.ZM;*.ASF", false},
        {"JP", "*.JPG", false},
        {"ZM", "*.ZM;*.BMP", true},
        {"X", "*.ZM;*.X;*.FX", true},
        {"FX", "*.ZM;*.X;*.FX", true},
        {"JPG", " *.JPG ; *.PNG", true},
        {"PNG", "*.JPG;;*.PNG;", true},
        {"ZM;", "*.ZM;*.BMP", false},
        {"ZM", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTrustedExtension(ZString(c.ext), ZString(c.list)), c.trusted) << c.ext << " in " << c.list;
}

TEST(CacheRules, LocalNames)
{
    EXPECT_EQ(CacheFileNameOfUrl(u"http://a.b/c/logo.png").ToUtf8(), "logo.png");
    // The query is cut off before the last slash is looked for, otherwise the name would be "y".
    EXPECT_EQ(CacheFileNameOfUrl(u"http://a.b/c/logo.png?x=1/y").ToUtf8(), "logo.png");
    EXPECT_EQ(CacheFileNameOfUrl(u"http://a.b/").ToUtf8(), "");
    EXPECT_EQ(CacheFileNameOfUrl(u"http://a.b/x\\y.jpg").ToUtf8(), "y.jpg");
    // The number follows the part before the first dot, so a.tar.gz with 99 and GZ loses "tar" and
    // becomes a99.GZ.
    EXPECT_EQ(CacheNumberedName(u"logo.png", 2, u"PNG").ToUtf8(), "logo2.PNG");
    EXPECT_EQ(CacheNumberedName(u"a.tar.gz", 99, u"GZ").ToUtf8(), "a99.GZ");
}
