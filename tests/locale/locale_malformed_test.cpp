// Broken locale files never crash the reader, and lists that nothing valid
// reached keep their English.
#include "locale/zlocale.h"

#include "locale_test_support.h"

#include <gtest/gtest.h>

#include <set>

using locale_test::MessageCapture;
using locale_test::Utf16File;
using locale_test::Utf8;
using locale_test::WriteScratchFile;

namespace {

const char* const kHeader = "ZanthMirova Locale 1\r\n";

// Loads the bytes and gives the numbers of the lists that differ from English.
std::set<int> ChangedLists(const std::string& name, const std::string& bytes,
                           std::vector<std::string>* messages = nullptr, ZLocale* out = nullptr)
{
    static const ZLocale english;
    const ZString path = WriteScratchFile(name, bytes);
    ZLocale local;
    ZLocale& locale = out != nullptr ? *out : local;
    MessageCapture capture;
    locale.Load(path);
    if (messages != nullptr)
        *messages = capture.Texts();
    std::set<int> changed;
    for (int n = 0; n < ZLocale::dListCount; ++n)
        for (int i = 0; i < ZLocaleList::dMaxTexts; ++i)
            if (!locale.GetList(n).GetRawText(i).isEqual(english.GetList(n).GetRawText(i)))
                changed.insert(n);
    return changed;
}

std::string SampleFile()
{
    return std::string(kHeader) +
           "GENERAL\r\nJa\r\nNein\r\n\r\nMEDIALAYERTYPE1\r\nEbene\r\nXXX\r\nZylinder\r\n\r\n"
           "TRANSLATOR\r\nDeutsch\r\n";
}

} // namespace

TEST(LocaleMalformed, EveryTruncationOfAFile)
{
    const std::string whole = SampleFile();
    const std::set<int> translated = {0, 23, 82};
    for (size_t n = 0; n <= whole.size(); ++n)
    {
        std::vector<std::string> messages;
        const std::set<int> changed = ChangedLists("truncated.txt", whole.substr(0, n), &messages);
        for (int list : changed)
            EXPECT_TRUE(translated.count(list)) << "cut at " << n << ", list " << list;
        // A cut inside the header line drops it whole: no line, no message.
        EXPECT_TRUE(messages.empty()) << "cut at " << n;
    }
    // The same as UTF-16, cut at every byte (odd cuts end inside a unit).
    std::u16string wide;
    for (char c : whole)
        wide.push_back(static_cast<unsigned char>(c));
    const std::string utf16 = Utf16File(wide);
    for (size_t n = 0; n <= utf16.size(); ++n)
    {
        std::vector<std::string> messages;
        const std::set<int> changed = ChangedLists("truncated16.txt", utf16.substr(0, n), &messages);
        for (int list : changed)
            EXPECT_TRUE(translated.count(list)) << "cut at " << n << ", list " << list;
        EXPECT_TRUE(messages.empty()) << "cut at " << n;
    }
}

TEST(LocaleMalformed, BinaryBytes)
{
    std::string noise;
    for (int i = 0; i < 65536; ++i)
        noise.push_back(static_cast<char>((i * 167 + (i >> 7) * 13 + 5) & 0xFF));

    // Without a header: refused, English everywhere.
    std::vector<std::string> messages;
    EXPECT_TRUE(ChangedLists("binary.txt", noise, &messages).empty());
    EXPECT_LE(messages.size(), 1u);

    // After a header: noise lines are no keys; nothing changes.
    EXPECT_TRUE(ChangedLists("binary_header.txt", kHeader + noise).empty());

    // Noise inside a section: whatever is taken, the edits stay silent.
    ZLocale locale;
    ChangedLists("binary_section.txt", kHeader + std::string("MEDIALAYERTYPE1\r\n") + noise,
                 &messages, &locale);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(locale.GetList(23).CountTexts(), 18);
}

TEST(LocaleMalformed, NulBytesLeaveNoHole)
{
    // A line of NUL bytes carries no text; the list keeps its English from there.
    ZLocale locale;
    std::vector<std::string> messages;
    const std::string bytes = kHeader + std::string("MEDIALAYERTYPE1\r\nEbene\r\n") +
                              std::string("\0\0\0", 3) + "\r\nZylinder\r\n\r\n";
    const std::set<int> changed = ChangedLists("nul.txt", bytes, &messages, &locale);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(changed, std::set<int>{23});
    EXPECT_EQ(locale.GetList(23).CountTexts(), 18);
    EXPECT_EQ(Utf8(locale.GetText(23, 0)), "Ebene");
    EXPECT_EQ(Utf8(locale.GetText(23, 9)), "Cylinder");
}

TEST(LocaleMalformed, TenThousandLines)
{
    std::string bytes = kHeader;
    for (int i = 0; i < 10000; ++i)
    {
        switch (i % 4)
        {
        case 0: bytes += "GENERAL\r\n"; break;
        case 1: bytes += "Zeile " + std::to_string(i) + "\r\n"; break;
        case 2: bytes += "TEXTLAYERTYPE2\r\n"; break;
        default: bytes += "\r\n"; break;
        }
    }
    ZLocale locale;
    std::vector<std::string> messages;
    const std::set<int> changed = ChangedLists("many.txt", bytes, &messages, &locale);
    EXPECT_TRUE(messages.empty());
    // GENERAL takes a text line and the TEXTLAYERTYPE2 key as its two texts.
    EXPECT_EQ(changed, std::set<int>{0});
    EXPECT_EQ(Utf8(locale.GetText(0, 0)), "Zeile 9997");
    EXPECT_EQ(Utf8(locale.GetText(0, 1)), "TEXTLAYERTYPE2");
    EXPECT_EQ(locale.GetTextsRead(), 5000);
    EXPECT_EQ(locale.GetTextsMissing(), 0);
}

TEST(LocaleMalformed, KeysWithoutTexts)
{
    // Every key followed by an empty line: every section ends at once.
    std::string bytes = kHeader;
    int builtinTotal = 0;
    for (int n = 0; n < ZLocale::dListCount; ++n)
    {
        if (ZLocale::GetSectionKey(n).isEmpty())
            continue;
        bytes += Utf8(ZLocale::GetSectionKey(n)) + "\r\n\r\n";
        builtinTotal += g_BuiltinLocaleLists[n].count;
    }
    ZLocale locale;
    std::vector<std::string> messages;
    EXPECT_TRUE(ChangedLists("keys_only.txt", bytes, &messages, &locale).empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(locale.GetTextsRead(), 0);
    EXPECT_EQ(locale.GetTextsMissing(), builtinTotal);
    EXPECT_EQ(locale.GetTranslatedPercent(), 0);

    // Keys at the very end of the file, with no line after them.
    EXPECT_TRUE(ChangedLists("keys_at_end.txt", kHeader + std::string("GENERAL\r\nPHYSICS\r\n"))
                    .count(0));
    EXPECT_TRUE(ChangedLists("key_last.txt", kHeader + std::string("GENERAL\r\n")).empty());
}

TEST(LocaleMalformed, VeryLongLines)
{
    const std::string longText(20000, 'w');
    ZLocale locale;
    std::vector<std::string> messages;
    const std::set<int> changed = ChangedLists(
        "long.txt", kHeader + longText + "\r\nGENERAL\r\n" + longText + "\r\n" +
                        std::string(20000, ' ') + "x\r\n\r\n",
        &messages, &locale);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(changed, std::set<int>{0});
    // A line keeps its first 9999 characters.
    EXPECT_EQ(locale.GetText(0, 0).GetLength(), 9999);
    // A line of 20000 blanks and an x keeps 9999 blanks: no tokens, so the section ends.
    EXPECT_EQ(Utf8(locale.GetText(0, 1)), "Cancel");

    // A header of 20000 characters is no header.
    const std::set<int> none = ChangedLists("long_header.txt", longText + "\r\nGENERAL\r\nJa\r\n", &messages);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"This is not a valid ZanthMirova Locale File"});
}
