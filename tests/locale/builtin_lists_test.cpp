// Every list after loading without a locale file, compared with the golden
// lists made by extract_lists.py from the reference tables.
#include "locale/zlocale.h"

#include "locale_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using locale_test::MessageCapture;
using locale_test::Utf8;

namespace {

// One list of the golden file; number stays -1 if the header line doesn't give one.
struct GoldenList
{
    int number = -1;
    std::string key;
    std::vector<std::string> texts;
};

// Turns \r and \n into the control characters; after a backslash, other characters stand for
// themselves, so a doubled backslash gives one. A lone backslash at the end of the line is kept.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\\' && i + 1 < s.size())
        {
            const char c = s[++i];
            out.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c);
        }
        else
            out.push_back(s[i]);
    }
    return out;
}

// Reads blocks made of a line "list number count key" and then count lines of text. Comment and
// empty lines are skipped between blocks only; inside a block an empty line is an empty text.
std::vector<GoldenList> ReadGolden()
{
    std::ifstream in(std::string(ZM_TEST_DATA_DIR) + "/program_order_lists.txt");
    std::vector<GoldenList> lists;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream head(line);
        std::string word;
        GoldenList list;
        int count = 0;
        head >> word >> list.number >> count >> list.key;
        // An unknown word means that the file and its counts no longer agree, so reading stops and
        // the number of lists comes out short.
        if (word != "list")
            break;
        for (int i = 0; i < count && std::getline(in, line); ++i)
            list.texts.push_back(Unescape(line));
        lists.push_back(list);
    }
    return lists;
}

} // namespace

TEST(BuiltinLists, MatchGoldenProgramOrder)
{
    const std::vector<GoldenList> golden = ReadGolden();
    // A file that is missing or cut short yields fewer lists. Stopping here keeps the loop below
    // from passing with nothing to compare.
    ASSERT_EQ(golden.size(), 83u);

    MessageCapture messages;
    ZLocale locale;
    // An empty path makes Load return false, yet without a message and with the built-in texts in
    // place.
    EXPECT_FALSE(locale.Load(ZString()));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(locale.GetTextsRead(), 0);
    EXPECT_EQ(locale.GetTextsMissing(), 0);

    for (const GoldenList& g : golden)
    {
        SCOPED_TRACE("list " + std::to_string(g.number) + " " + g.key);
        const ZLocaleList& list = locale.GetList(g.number);
        // The golden file writes "-" for a list without a key, since a blank field couldn't be
        // read as a word.
        EXPECT_EQ(Utf8(ZLocale::GetSectionKey(g.number)), g.key == "-" ? "" : g.key);
        EXPECT_EQ(list.CountTexts(), static_cast<int>(g.texts.size()));
        // Runs past the last text up to the list's capacity, so leftovers behind the end are
        // noticed as well.
        for (int i = 0; i < ZLocaleList::dMaxTexts; ++i)
        {
            const std::string expected = i < static_cast<int>(g.texts.size()) ? g.texts[i] : "";
            EXPECT_EQ(Utf8(list.GetRawText(i)), expected) << "text " << i;
        }
    }
}

// The constructor alone fills the lists, with no call of Load. Numbers outside 0 to 82 are
// allowed: they give "?", an empty list and an empty key.
TEST(BuiltinLists, ConstructorLoadsEnglish)
{
    MessageCapture messages;
    ZLocale locale;
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Utf8(locale.GetText(23, 3)), "Star");
    EXPECT_EQ(Utf8(locale.GetText(1, 11)), "LAYER");
    EXPECT_EQ(Utf8(locale.GetText(82, 0)), "Now switching to English");
    EXPECT_EQ(Utf8(locale.GetText(81, 0)),
              "The Show has changed.\r\n\r\nDo you want to save the changes?");
    // List 66 has no key and no texts, so it answers like a number out of range.
    EXPECT_EQ(Utf8(locale.GetText(66, 0)), "?");
    EXPECT_EQ(Utf8(locale.GetText(83, 0)), "?");
    EXPECT_EQ(Utf8(locale.GetText(-1, 0)), "?");
    EXPECT_EQ(locale.GetList(83).CountTexts(), 0);
    // These two keys stand in reverse order, TYPE2 before TYPE1; sorting them would put
    // translations into the wrong list.
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(38)), "PARTICLELAYERTYPE2");
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(39)), "PARTICLELAYERTYPE1");
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(83)), "");
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(LOCALE_PARTICLELAYERTYPE1)), "PARTICLELAYERTYPE1");
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(LOCALE_TRANSLATOR)), "TRANSLATOR");
    EXPECT_EQ(Utf8(ZLocale::GetSectionKey(LOCALE_UNUSED_66)), "");
}
