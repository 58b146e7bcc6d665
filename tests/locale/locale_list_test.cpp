/*
 * Checks how a list of up to 30 texts is built, read, edited and reordered, down to the exact
 * wording of its error messages. Where messages matter, a test puts a MessageCapture in place
 * before the call that may complain, then compares both the texts left in the list and the
 * messages caught. Positions just outside the list are passed on purpose: reads must answer with a
 * placeholder or an empty text, and edits must change nothing.
 */
#include "locale/zlocale_list.h"

#include "locale_test_support.h"

#include <gtest/gtest.h>

using locale_test::MessageCapture;
using locale_test::Utf8;

namespace {

// Holds a full 30 pointers, null where unset, because the constructor gets the bare array and
// looks past the count it is given.
struct Literals
{
    const char16_t* texts[30] = {};
};

// Passes the true number of texts as the count, so construction stays silent. Takes at most 30
// texts, since the copy loop fills a fixed array.
ZLocaleList MakeList(std::initializer_list<const char16_t*> texts)
{
    Literals l;
    int i = 0;
    for (const char16_t* t : texts)
        l.texts[i++] = t;
    return ZLocaleList(static_cast<int>(texts.size()), l.texts);
}

// Cuts only the empty texts at the end, so a hole between two texts stays visible as "".
std::vector<std::string> Contents(const ZLocaleList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < ZLocaleList::dMaxTexts; ++i)
        out.push_back(Utf8(list.GetRawText(i)));
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

} // namespace

TEST(LocaleList, CountStopsAtTheFirstHole)
{
    Literals l;
    l.texts[0] = u"A";
    l.texts[1] = u"XXX";
    l.texts[3] = u"D";
    MessageCapture messages;
    // Three pointers are set and the count is 3, yet Error 2 is due: only the two texts before the
    // hole are compared with the count.
    ZLocaleList list(3, l.texts);
    // Position 3 is behind the hole at 2 and never counts.
    EXPECT_EQ(list.CountTexts(), 2);
    // ASSERT ends the test here if nothing was caught, since the next line indexes the vector.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error 2 Constructor Locale List starting with A");
}

TEST(LocaleList, GetTextGivesQuestionMarkForHoles)
{
    const ZLocaleList list = MakeList({u"One", u"Two"});
    EXPECT_EQ(Utf8(list.GetText(0)), "One");
    EXPECT_EQ(Utf8(list.GetText(1)), "Two");
    EXPECT_EQ(Utf8(list.GetText(2)), "?");
    EXPECT_EQ(Utf8(list.GetText(29)), "?");
    EXPECT_EQ(Utf8(list.GetText(-1)), "?");
    EXPECT_EQ(Utf8(list.GetText(30)), "?");
    EXPECT_EQ(Utf8(list.GetRawText(2)), "");
    EXPECT_EQ(Utf8(list.GetRawText(30)), "");
    EXPECT_EQ(Utf8(ZLocaleList().GetText(0)), "?");
}

TEST(LocaleList, ConstructorRefusesCountOutsideRange)
{
    // 31 and -1 lie one step outside the range 0 to 30. Such a count refuses the whole list,
    // although the message still quotes the first text.
    for (int count : {31, -1, 1000})
    {
        Literals l;
        l.texts[0] = u"First";
        l.texts[1] = u"Second";
        MessageCapture messages;
        ZLocaleList list(count, l.texts);
        EXPECT_EQ(list.CountTexts(), 0) << count;
        EXPECT_EQ(Utf8(list.GetRawText(0)), "") << count;
        ASSERT_EQ(messages.Texts().size(), 1u) << count;
        EXPECT_EQ(messages.Texts()[0], "Error 1 Constructor Locale List, beginning with \"First\"");
    }
}

TEST(LocaleList, ConstructorKeepsTextsWhenCountDiffers)
{
    Literals l;
    l.texts[0] = u"A";
    l.texts[1] = u"B";
    l.texts[2] = u"C";
    l.texts[3] = u"D";
    MessageCapture messages;
    // A count within range but wrong only raises a message; all four texts stay.
    ZLocaleList list(3, l.texts);
    EXPECT_EQ(list.CountTexts(), 4);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"A", "B", "C", "D"}));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error 2 Constructor Locale List starting with A");
}

TEST(LocaleList, ConstructorWithMatchingCountIsSilent)
{
    Literals l;
    MessageCapture messages;
    ZLocaleList empty(0, l.texts);
    ZLocaleList full = MakeList({u"A", u"B", u"C"});
    EXPECT_EQ(empty.CountTexts(), 0);
    EXPECT_EQ(full.CountTexts(), 3);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(LocaleList, RemoveTextShiftsDown)
{
    ZLocaleList list = MakeList({u"A", u"B", u"C"});
    list.RemoveText(1);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"A", "C"}));
    list.RemoveText(-1);
    list.RemoveText(30);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"A", "C"}));
    // After the first removal "C" has moved to position 0, so the same call removes it too.
    list.RemoveText(0);
    list.RemoveText(0);
    EXPECT_EQ(list.CountTexts(), 0);

    // A full list loses its last position.
    Literals l;
    for (auto& t : l.texts)
        t = u"T";
    // A distinct last text shows the shift reaching the end: it moves from 29 to 28 and leaves 29
    // empty.
    l.texts[29] = u"Last";
    ZLocaleList full(30, l.texts);
    full.RemoveText(0);
    EXPECT_EQ(full.CountTexts(), 29);
    EXPECT_EQ(Utf8(full.GetRawText(28)), "Last");
    EXPECT_EQ(Utf8(full.GetRawText(29)), "");
}

TEST(LocaleList, ReorderCases)
{
    struct Case
    {
        const char* name;
        // map[k] is the new position of text k: {2, 0, 1} sends A to 2, B to 0 and C to 1, which
        // reads B, C, A.
        std::vector<int> map;           // remaining entries are -1
        std::vector<std::string> result;
        std::vector<std::string> messages;
    };
    // Error 2 is expected wherever fewer than three texts can be counted from the start
    // afterwards, so the hole case raises it although C survives at 5. With {0, 0, 1} the first
    // text keeps position 0, B is dropped with Error 1, and Error 2 follows.
    const Case cases[] = {
        {"rotate", {2, 0, 1}, {"B", "C", "A"}, {}},
        {"identity", {0, 1, 2}, {"A", "B", "C"}, {}},
        {"drop the last", {0, 1, -1}, {"A", "B"}, {"Error 2 in Reorder Locale List"}},
        {"two texts to one place", {0, 0, 1},
         {"A", "C"},
         {"Error 1 in Reorder Locale List", "Error 2 in Reorder Locale List"}},
        {"target outside the list", {0, 1, 30}, {"A", "B"}, {"Error 2 in Reorder Locale List"}},
        {"hole in the middle", {0, 1, 5}, {"A", "B", "", "", "", "C"},
         {"Error 2 in Reorder Locale List"}},
    };
    for (const Case& c : cases)
    {
        ZLocaleList list = MakeList({u"A", u"B", u"C"});
        int map[30];
        for (int k = 0; k < 30; ++k)
            map[k] = k < static_cast<int>(c.map.size()) ? c.map[k] : -1;
        MessageCapture messages;
        list.Reorder(map);
        EXPECT_EQ(Contents(list), c.result) << c.name;
        EXPECT_EQ(messages.Texts(), c.messages) << c.name;
    }
}

TEST(LocaleList, SetTextAndUpperCase)
{
    ZLocaleList list = MakeList({u"Layer", u"\u00e9t\u00e9"});
    list.MakeTextUpper(0);
    list.MakeTextUpper(1);
    list.MakeTextUpper(40);
    EXPECT_EQ(Utf8(list.GetText(0)), "LAYER");
    EXPECT_EQ(Utf8(list.GetText(1)), "\xC3\xA9T\xC3\xA9");     // only ASCII letters change
    // Position 2 is the first free one, so the count grows to 3; the call with -1 adds nothing.
    list.SetText(2, ZString(u"New"));
    list.SetText(-1, ZString(u"Never"));
    EXPECT_EQ(list.CountTexts(), 3);
}
