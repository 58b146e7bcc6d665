// Time texts and the tool window's time rules: the time field's parser and
// format, the key timeline's x -> time and key pick, Play's restart window,
// skin clicks and the tooltip table.
#include "app/time_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace timetext;

TEST(TimeText, ParsesTheTimeField)
{
    struct Case {
        const char16_t* text;
        std::int64_t ms;
    };
    const Case cases[] = {
        {u"1:2.5", 62500},     {u"75", 75000},         {u"0:01.2345", 1000}, {u"01:23.450", 83450},
        {u"0:00.05", 50},      {u"0:00.123", 123},     {u"", 0},             {u":", 0},
        {u"2:", 120000},       {u".7", 700},           {u"abc", 0},          {u"0:3.", 3000},
        // Only the first 16 characters count: the fourth fraction digit is cut off.
        {u"0:0000000001.2345", 1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTimeText(c.text), c.ms) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(TimeText, ParseIsSixtyFourBitAndNeverWrapsNegative)
{
    // 40000 minutes is past 32 bits of milliseconds; it must not wrap.
    EXPECT_EQ(ParseTimeText(u"40000:00"), 40000LL * 60000);
    EXPECT_GT(ParseTimeText(u"9999999999999:99"), 0);
    EXPECT_GT(ParseTimeText(u"9999999999999999"), 0);
    EXPECT_EQ(ClampToShow(ParseTimeText(u"9999999999999:99"), 3000), 3000);
    EXPECT_EQ(ClampToShow(ParseTimeText(u"75"), 60000), 60000);
    EXPECT_EQ(ClampToShow(-5, 3000), 0);
}

TEST(TimeText, FormatsMinutesSecondsMilliseconds)
{
    EXPECT_EQ(FormatTimeText(83450).ToUtf8(), "01:23.450");
    EXPECT_EQ(FormatTimeText(0).ToUtf8(), "00:00.000");
    EXPECT_EQ(FormatTimeText(3000).ToUtf8(), "00:03.000");
    EXPECT_EQ(FormatTimeText(6000000).ToUtf8(), "100:00.000");
    EXPECT_EQ(FormatTimeText(-1).ToUtf8(), "00:00.000");
    // The format reads back as the same time.
    for (int ms : {0, 1, 999, 59999, 60000, 83450, 300000})
        EXPECT_EQ(ParseTimeText(FormatTimeText(ms).View()), ms);
}

TEST(TimeText, TimelineXToTimeRoundsToTenMsInsideTheStrip)
{
    const zplat::Rect strip{10, 5, 310, 20};  // 300 pixels wide
    EXPECT_EQ(TimelineXToTime(nullptr, 100, 10, 3000), -1);
    EXPECT_EQ(TimelineXToTime(&strip, 9, 10, 3000), -1);
    EXPECT_EQ(TimelineXToTime(&strip, 311, 10, 3000), -1);
    EXPECT_EQ(TimelineXToTime(&strip, 100, 4, 3000), -1);
    EXPECT_EQ(TimelineXToTime(&strip, 100, 21, 3000), -1);
    EXPECT_EQ(TimelineXToTime(&strip, 10, 5, 3000), 0);       // bounds inclusive
    EXPECT_EQ(TimelineXToTime(&strip, 310, 20, 3000), 3000);
    EXPECT_EQ(TimelineXToTime(&strip, 110, 10, 3000), 1000);
    // 7 px of 300 in 1000 ms: 23 ms -> 20; 8 px: 26 -> 30; 2 px: 6 -> 10 (t + 5 rounding).
    EXPECT_EQ(TimelineXToTime(&strip, 17, 10, 1000), 20);
    EXPECT_EQ(TimelineXToTime(&strip, 18, 10, 1000), 30);
    EXPECT_EQ(TimelineXToTime(&strip, 12, 10, 1000), 10);
    // The rounding never passes the show's end; long shows do not overflow.
    EXPECT_EQ(TimelineXToTime(&strip, 310, 10, 2995), 2995);
    EXPECT_EQ(TimelineXToTime(&strip, 310, 10, 2000000000), 2000000000);
    const zplat::Rect flat{10, 5, 10, 20};
    EXPECT_EQ(TimelineXToTime(&flat, 10, 10, 3000), 0);
}

TEST(TimeText, PressPicksTheNearestKeyCloserThanElevenPixels)
{
    const zplat::Rect strip{0, 0, 300, 10};  // 10 ms per pixel over 3000 ms
    const std::vector<int> keys{0, 1000, 1200, 3000};
    const int n = static_cast<int>(keys.size());
    EXPECT_EQ(KeyX(strip, 1000, 3000), 100);
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 100), 1);
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 110), 1);  // 10 px from key 1, equal to key 2: earlier wins
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 111), 2);
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 10), 0);
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 289), -1);  // 11 px away: a seek, no key
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 290), 3);
    EXPECT_EQ(PickKey(strip, keys.data(), n, 3000, 55), -1);
    EXPECT_EQ(PickKey(strip, nullptr, 0, 3000, 100), -1);
}

TEST(TimeText, RefusedMoveKeepsTheDraggedTime)
{
    EXPECT_EQ(DraggedTimeAfterMove(1000, 1500, true), 1500);
    EXPECT_EQ(DraggedTimeAfterMove(1000, 1500, false), 1000);
}

TEST(TimeText, PlayRestartsFromZeroInTheLastSecond)
{
    EXPECT_EQ(PlayStartTime(2500, 3000), 0);
    EXPECT_EQ(PlayStartTime(3000, 3000), 0);
    EXPECT_EQ(PlayStartTime(2001, 3000), 0);
    EXPECT_EQ(PlayStartTime(2000, 3000), 2000);
    EXPECT_EQ(PlayStartTime(1999, 3000), 1999);
    EXPECT_EQ(PlayStartTime(0, 500), 0);
}

TEST(TimeText, SkinClickIgnoresNoPressAndOffButtonRelease)
{
    EXPECT_FALSE(IsSkinClick(-1));
    EXPECT_FALSE(IsSkinClick(0));
    EXPECT_TRUE(IsSkinClick(40001));
    EXPECT_TRUE(IsSkinClick(-1040));
}

TEST(TimeText, TooltipTableAndDisplayText)
{
    struct Row {
        int id, text;
        const char16_t* english;
    };
    const Row rows[] = {
        {1042, 0, u"Create Key"},  {1043, 1, u"Delete Key"},     {1044, 2, u"Copy Key"},   {1045, 3, u"Paste key"},
        {1038, 4, u"Previous Key"}, {1039, 5, u"Next Key"},      {1040, 6, u"Play"},       {1041, 7, u"Stop"},
        {1049, 21, u"First Key"},  {1050, 22, u"Last Key"},      {1047, 23, u"Move Right"}, {1051, 24, u"Move Left"},
        {1052, 25, u"Insert Time"}, {1056, 26, u"Remove Time"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TooltipTextIndex(r.id), r.text) << r.id;
        EXPECT_EQ(std::u16string(TooltipFallback(r.id)), std::u16string(r.english)) << r.id;
    }
    EXPECT_EQ(TooltipTextIndex(1037), -1);
    EXPECT_EQ(TooltipTextIndex(40202), -1);

    EXPECT_EQ(TooltipDisplayText(ZString()).ToUtf8(), "?");
    EXPECT_EQ(TooltipDisplayText(ZString(u"&Open Show...\tCtrl+O")).ToUtf8(), "&Open Show...");
    EXPECT_EQ(TooltipDisplayText(ZString(std::u16string(100, u'x').c_str())).GetLength(), 64);
}
