/*
 * Checks that right-to-left words are turned round for drawing from left to right and that Arabic
 * letters get the presentation forms that join them. Whole strings go through Prepared(), which
 * runs PrepareRightToLeft() in place on a ZString, while the bounds test calls ShapeArabicRun()
 * directly on index ranges.
 */
#include "foundation/right_to_left.h"

#include <gtest/gtest.h>

namespace {

std::u16string Prepared(const std::u16string& in)
{
    ZString s(in.c_str());
    PrepareRightToLeft(s);
    return std::u16string(s.View());
}

}  // namespace

TEST(RightToLeft, PrepareCases)
{
    // Expected texts are in drawing order, so the first letter of a word stands last. For beh beh,
    // the first letter becomes the initial form FE91 on the right and the second the final form
    // FE90 on the left. Alef does not join forward, so in beh alef beh the last beh gets the
    // isolated form FE8F, unless the table says otherwise.
    struct Case { const char* name; std::u16string in; std::u16string out; } cases[] = {
        {"no right-to-left", u"Hello, World 123", u"Hello, World 123"},
        {"empty", u"", u""},
        {"hebrew word", u"\u05d0\u05d1\u05d2", u"\u05d2\u05d1\u05d0"},
        {"two hebrew words keep their order", u"\u05d0\u05d1 \u05d2\u05d3", u"\u05d1\u05d0 \u05d3\u05d2"},
        {"digits inside hebrew stay in order", u"\u05d0\u05d1 123 \u05d2\u05d3", u"\u05d1\u05d0 123 \u05d3\u05d2"},
        {"single arabic letter keeps its base code", u" \u0628 ", u" \u0628 "},
        {"beh beh", u"\u0628\u0628", u"\ufe90\ufe91"},
        {"beh alef beh", u"\u0628\u0627\u0628", u"\ufe90\ufe8d\ufe91"},
        {"isolated form shaped like its letter", u"\ufe8f\u0628", u"\ufe90\ufe91"},
        {"three joining letters", u"\u0633\u0644\u0645", u"\ufee2\ufee0\ufeb3"},
        {"run ended by latin", u"a\u0628\u0628b", u"a\ufe90\ufe91b"},
        {"letter outside the table unchanged", u"\u0628\u0621", u"\u0621\ufe91"},
        {"run at the end", u"x \u0644\u0627", u"x \ufe8e\ufedf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prepared(c.in), c.out) << c.name;
}

TEST(RightToLeft, ShapeArabicRunBounds)
{
    ZString s(u"\u0628\u0628\u0628");
    // Both ends of the range are inclusive, so 3 is already past the end of three letters. A
    // negative start, a single letter and a reversed range change nothing either.
    ShapeArabicRun(s, -1, 2);
    ShapeArabicRun(s, 0, 3);
    ShapeArabicRun(s, 1, 1);
    ShapeArabicRun(s, 2, 1);
    EXPECT_EQ(std::u16string(s.View()), u"\u0628\u0628\u0628");
    ZString empty;
    ShapeArabicRun(empty, 0, 0);
    EXPECT_TRUE(empty.isEmpty());
    // A run handed over with a blank inside: the blank is skipped and ends words.
    ZString words(u"\u0628\u0628 \u0628\u0628");
    ShapeArabicRun(words, 0, 4);
    EXPECT_EQ(std::u16string(words.View()), u"\ufe90\ufe91 \ufe90\ufe91");
    // Only the given range changes.
    ZString part(u"\u0628\u0628\u0628\u0628");
    ShapeArabicRun(part, 1, 2);
    EXPECT_EQ(std::u16string(part.View()), u"\u0628\ufe90\ufe91\u0628");
}

TEST(RightToLeft, JoinedForms)
{
    // True is expected for the forms that join the preceding letter, medial FE92 and final FE90
    // and FE8E. The initial form FE91 joins only the following letter, so it gives false.
    EXPECT_TRUE(IsJoinedArabicForm(0xFE92));
    EXPECT_TRUE(IsJoinedArabicForm(0xFE90));
    EXPECT_TRUE(IsJoinedArabicForm(0xFE8E));
    EXPECT_FALSE(IsJoinedArabicForm(0xFE91));
    EXPECT_FALSE(IsJoinedArabicForm(0x0628));
    EXPECT_FALSE(IsJoinedArabicForm(u'A'));
    EXPECT_FALSE(IsJoinedArabicForm(u'?'));
}

TEST(RightToLeft, Ranges)
{
    // These are the first and last codes of each accepted range; the next list holds direct
    // neighbours such as 058F and 0700, which catch a bound that is off by one.
    for (char16_t c : {0x0590, 0x05FF, 0x0600, 0x06FF, 0x0750, 0x077F, 0xFB00, 0xFDFF, 0xFE70, 0xFEFF})
        EXPECT_TRUE(IsRightToLeftChar(c)) << int(c);
    for (char16_t c : {0x058F, 0x0700, 0x074F, 0x0780, 0xFAFF, 0xFE00, 0xFE6F, 0xFF00, 0x20, 0xE9})
        EXPECT_FALSE(IsRightToLeftChar(c)) << int(c);
}
