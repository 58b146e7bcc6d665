/*
 * Loads small locale files, written to a scratch folder, and checks the texts, messages and
 * counters that result. A file is a header line followed by sections, each a key line with the
 * texts of one list below it in file order; an empty line ends a section. After reading, the texts
 * are rearranged into the order the program uses, which may drop some of them. The counters cover
 * the sections that were opened, and their ratio is the translated percentage. Texts that a file
 * doesn't supply stay English.
 */
#include "locale/zlocale.h"

#include "locale_test_support.h"

#include <gtest/gtest.h>

using locale_test::MessageCapture;
using locale_test::Utf16File;
using locale_test::Utf8;
using locale_test::WriteScratchFile;

namespace {

// The exact messages, compared in full by the tests: the first for a wrong name or kind, the
// second for a wrong version.
const char* const kNotValid = "This is not a valid ZanthMirova Locale File";
const char* const kVersion = "The Version of this Locale File has to be 1";

// An 8-bit file of the given lines, each ended by CR LF.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// What one load leaves behind, kept together so that a test can look at the locale after the
// message capture has ended.
struct Loaded
{
    ZLocale locale;
    bool result = false;
    std::vector<std::string> messages;
};

// Writes the bytes to a scratch file and loads it into a new locale. The locale is constructed
// before the capture starts, so the messages are those of Load alone; they are copied out before
// the capture ends.
std::unique_ptr<Loaded> LoadBytes(const std::string& name, const std::string& bytes)
{
    auto loaded = std::make_unique<Loaded>();
    const ZString path = WriteScratchFile(name, bytes);
    MessageCapture capture;
    loaded->result = loaded->locale.Load(path);
    loaded->messages = capture.Texts();
    return loaded;
}

} // namespace

// Name and kind must match by case, and they are checked before the version, so a header with both
// but no version gets the version message. The version is compared as a number: 1 and 1.0 pass,
// 1.5, nan and 1e999 don't. An empty file and a header without a line end fail without a message.
TEST(LocaleFile, HeaderCases)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"version 1", Lines({"ZanthMirova Locale 1"}), true, {}},
        {"version 1.0", Lines({"ZanthMirova\tLocale\t1.0"}), true, {}},
        {"version 1.0 quoted", Lines({"\"ZanthMirova\" \"Locale\" \"1.0\""}), true, {}},
        {"UTF-16", Utf16File(u"ZanthMirova Locale 1\r\n"), true, {}},
        {"lower-case name", Lines({"zanthmirova Locale 1"}), false, {kNotValid}},
        {"lower-case kind", Lines({"ZanthMirova locale 1"}), false, {kNotValid}},
        {"other file", Lines({"ZanthMirova Show 4"}), false, {kNotValid}},
        {"one token", Lines({"ZanthMirova"}), false, {kNotValid}},
        {"blank first line", Lines({"", "ZanthMirova Locale 1"}), false, {kNotValid}},
        {"version 2", Lines({"ZanthMirova Locale 2"}), false, {kVersion}},
        {"version 1.5", Lines({"ZanthMirova Locale 1.5"}), false, {kVersion}},
        {"no version", Lines({"ZanthMirova Locale"}), false, {kVersion}},
        {"version nan", Lines({"ZanthMirova Locale nan"}), false, {kVersion}},
        {"version huge", Lines({"ZanthMirova Locale 1e999"}), false, {kVersion}},
        {"empty file", "", false, {}},
        {"header without line end", "ZanthMirova Locale 1", false, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        auto loaded = LoadBytes("header" + std::to_string(n++) + ".txt", c.bytes);
        EXPECT_EQ(loaded->result, c.result) << c.name;
        EXPECT_EQ(loaded->messages, c.messages) << c.name;
        // Whether or not the header is accepted, the English texts are there; no case has a
        // section, so the count of texts read stays 0.
        EXPECT_EQ(Utf8(loaded->locale.GetText(0, 0)), "OK") << c.name;
        EXPECT_EQ(loaded->locale.GetTextsRead(), 0) << c.name;
    }
}

// Having no locale file is a normal state: the load fails, but the user is told nothing and the
// English texts stay.
TEST(LocaleFile, MissingFileAndEmptyPathAreSilent)
{
    MessageCapture messages;
    ZLocale locale;
    EXPECT_FALSE(locale.Load(ZString()));
    EXPECT_FALSE(locale.Load(ZString::FromUtf8(locale_test::ScratchDir() + "/no such locale.txt")));
    EXPECT_FALSE(locale.Load(ZString::FromUtf8(locale_test::ScratchDir())));   // a folder
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Utf8(locale.GetText(0, 1)), "Cancel");
}

// The empty line is the one extra line that is taken after a full section, so the key behind it is
// still seen.
TEST(LocaleFile, SectionsSeparatedByEmptyLineAreBothRead)
{
    auto loaded = LoadBytes("two_sections.txt",
                            Lines({"ZanthMirova Locale 1", "GENERAL", "Ja", "Nein", "", "INTERFACE",
                                   "Schluessel anlegen", "Schluessel loeschen"}));
    EXPECT_TRUE(loaded->result);
    EXPECT_TRUE(loaded->messages.empty());
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Ja");
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "Nein");
    EXPECT_EQ(Utf8(l.GetText(1, 0)), "Schluessel anlegen");
    EXPECT_EQ(Utf8(l.GetText(1, 1)), "Schluessel loeschen");
    // The third text of the list isn't in the file and stays English.
    EXPECT_EQ(Utf8(l.GetText(1, 2)), "Copy Key");
    EXPECT_EQ(l.GetTextsRead(), 4);
    // GENERAL is complete; INTERFACE has 27 texts in file order and got 2, which leaves 25.
    EXPECT_EQ(l.GetTextsMissing(), 25);
    EXPECT_EQ(l.GetTranslatedPercent(), 13);       // 4 * 100 / 29
}

// After the last text of a section one more line is taken without a look at its content. Here that
// is the key INTERFACE, so the two lines after it belong to no section and are skipped.
TEST(LocaleFile, KeyRightAfterCompleteSectionIsSwallowed)
{
    auto loaded = LoadBytes("swallowed.txt",
                            Lines({"ZanthMirova Locale 1", "GENERAL", "Ja", "Nein", "INTERFACE",
                                   "Schluessel anlegen", "Schluessel loeschen"}));
    EXPECT_TRUE(loaded->result);
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Ja");
    EXPECT_EQ(Utf8(l.GetText(1, 0)), "Create Key");
    EXPECT_EQ(Utf8(l.GetText(1, 1)), "Delete Key");
    EXPECT_EQ(l.GetTextsRead(), 2);
    // A section that was never opened isn't counted as missing, hence 100 percent from 2 texts.
    EXPECT_EQ(l.GetTextsMissing(), 0);
    EXPECT_EQ(l.GetTranslatedPercent(), 100);
}

// An empty line closes the section even if texts are still due, so "Nein" is read as an unknown
// key and skipped.
TEST(LocaleFile, EmptyLineEndsSectionEarly)
{
    // A line of blanks and tabs has no tokens either.
    auto loaded = LoadBytes("early.txt",
                            Lines({"ZanthMirova Locale 1", "GENERAL", "Ja", " \t ", "Nein"}));
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Ja");
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "Cancel");
    EXPECT_EQ(l.GetTextsRead(), 1);
    // 1 read and 1 missing give 1 * 100 / 2 = 50.
    EXPECT_EQ(l.GetTextsMissing(), 1);
    EXPECT_EQ(l.GetTranslatedPercent(), 50);
}

// A list with no texts is full at once, so the line after its key is the extra one. That line is
// GENERAL here; "Ja" and "Nein" are then skipped, and reading goes on at TRANSLATOR.
TEST(LocaleFile, EmptyListSwallowsTheLineAfterItsKey)
{
    auto loaded = LoadBytes("empty_list.txt",
                            Lines({"ZanthMirova Locale 1", "CAMERALAYERTYPE2", "GENERAL", "Ja", "Nein",
                                   "", "TRANSLATOR", "Jetzt auf Deutsch", ""}));
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "OK");
    EXPECT_EQ(Utf8(l.GetText(82, 0)), "Jetzt auf Deutsch");
    EXPECT_EQ(l.GetTextsRead(), 1);
    EXPECT_EQ(l.GetTextsMissing(), 0);
    EXPECT_TRUE(loaded->messages.empty());
}

// A second section with the same key writes from the first text again and leaves the rest as the
// first section set it.
TEST(LocaleFile, RepeatedKeyRefillsFromTheStart)
{
    auto loaded = LoadBytes("repeated.txt",
                            Lines({"ZanthMirova Locale 1", "GENERAL", "Ja", "Nein", "", "GENERAL",
                                   "Gut", ""}));
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Gut");
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "Nein");
    // The counters add up over both sections: 2 + 1 read, 0 + 1 missing, and 3 * 100 / 4 = 75.
    EXPECT_EQ(l.GetTextsRead(), 3);
    EXPECT_EQ(l.GetTextsMissing(), 1);
    EXPECT_EQ(l.GetTranslatedPercent(), 75);
}

// A list of 30 texts is the exception to the extra line: the key GENERAL directly after it must be
// recognised.
TEST(LocaleFile, ThirtyTextListTakesNoExtraLine)
{
    std::string bytes = Lines({"ZanthMirova Locale 1", "TEXTLAYERTYPE2"});
    for (int i = 0; i < 30; ++i)
        bytes += "Stil " + std::to_string(i) + "\r\n";
    bytes += Lines({"GENERAL", "Ja", "Nein", ""});
    auto loaded = LoadBytes("thirty.txt", bytes);
    const ZLocale& l = loaded->locale;
    EXPECT_TRUE(loaded->messages.empty());
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Ja");
    // 30 styles and the 2 texts of GENERAL; if the key had been swallowed, this would be 30.
    EXPECT_EQ(l.GetTextsRead(), 32);
    EXPECT_EQ(l.GetTextsMissing(), 0);
    // Program order: "Flat" (file position 10) comes first, "Revolved" (29) ninth.
    EXPECT_EQ(Utf8(l.GetText(29, 0)), "Stil 10");
    EXPECT_EQ(Utf8(l.GetText(29, 8)), "Stil 29");
    // Two of the 30 file texts have no place in the program's order.
    EXPECT_EQ(l.GetList(29).CountTexts(), 28);
}

// A key line is split into tokens, but a text line isn't: leading blanks, quotes and tabs are
// kept. Two spellings of a line break, a backslash with n and <NEW LINE>, both become CR LF.
TEST(LocaleFile, TextIsTheWholeLine)
{
    auto loaded = LoadBytes("whole_line.txt",
                            Lines({"ZanthMirova Locale 1", "GENERAL", "  Leading \"quoted\"\ttab",
                                   "First\\nSecond", "", "SAVETOUCHEDSHOWBOX",
                                   "Geaendert.<NEW LINE><NEW LINE>Speichern?", ""}));
    const ZLocale& l = loaded->locale;
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "  Leading \"quoted\"\ttab");
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "First\r\nSecond");
    EXPECT_EQ(Utf8(l.GetText(81, 0)), "Geaendert.\r\n\r\nSpeichern?");
}

// LF, CR and CR LF are all line ends, and they may be mixed within one file.
TEST(LocaleFile, Utf16AndLineEnds)
{
    // LF and lone CR line ends, characters beyond Latin-1.
    auto loaded = LoadBytes("utf16.txt",
                            Utf16File(u"ZanthMirova Locale 1\nGENERAL\r\u786e\u5b9a\r\u53d6\u6d88\n\n"));
    const ZLocale& l = loaded->locale;
    EXPECT_TRUE(loaded->result);
    // The UTF-8 form of the two characters U+786E and U+5B9A.
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "\xE7\xA1\xAE\xE5\xAE\x9A");
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "\xE5\x8F\x96\xE6\xB6\x88");

    // An 8-bit file: every byte is one character of the same value.
    auto latin = LoadBytes("latin1.txt", Lines({"ZanthMirova Locale 1", "GENERAL", "\xDC" "bernehmen"}));
    // Byte DC becomes U+00DC, which is C3 9C in UTF-8. The literal is split because the b and e
    // that follow would be read as further hex digits.
    EXPECT_EQ(Utf8(latin->locale.GetText(0, 0)), "\xC3\x9C" "bernehmen");
}

// Lines outside a section are passed over unless their first token is a key in the right case, so
// "general" and "Unknown GENERAL" open nothing.
TEST(LocaleFile, OtherLinesAreSkipped)
{
    auto loaded = LoadBytes("comments.txt",
                            Lines({"ZanthMirova Locale 1", "; translated by us", "general", "Nope",
                                   "   ", "Unknown GENERAL", "GENERAL extra tokens", "Ja", ""}));
    const ZLocale& l = loaded->locale;
    // Token 0 decides: "GENERAL extra tokens" opens the section.
    EXPECT_EQ(Utf8(l.GetText(0, 0)), "Ja");
    // The empty line after "Ja" ends the section before the second text.
    EXPECT_EQ(Utf8(l.GetText(0, 1)), "Cancel");
    EXPECT_EQ(l.GetTextsRead(), 1);
}

// Texts are filled in by file position and then rearranged, so a partial file must still put its
// texts in the right places, among English ones. The second file line has no place in the
// program's order, which leaves 18 of 19 texts.
TEST(LocaleFile, PartialTranslationPassesTheEdits)
{
    // 5 of the 19 file-order texts of MEDIALAYERTYPE1.
    auto loaded = LoadBytes("partial.txt",
                            Lines({"ZanthMirova Locale 1", "MEDIALAYERTYPE1", "Ebene", "XXX",
                                   "Zylinder", "Kugel", "Ring", ""}));
    EXPECT_TRUE(loaded->result);
    EXPECT_TRUE(loaded->messages.empty());
    const ZLocaleList& list = loaded->locale.GetList(23);
    EXPECT_EQ(list.CountTexts(), 18);
    EXPECT_EQ(Utf8(list.GetText(0)), "Ebene");
    EXPECT_EQ(Utf8(list.GetText(3)), "Star");
    EXPECT_EQ(Utf8(list.GetText(4)), "Tetrahedron");
    // Third in the file but tenth in the program's list.
    EXPECT_EQ(Utf8(list.GetText(9)), "Zylinder");
    EXPECT_EQ(Utf8(list.GetText(10)), "Kugel");
    EXPECT_EQ(Utf8(list.GetText(11)), "Ring");
    // "XXX" counts as read although it is dropped afterwards: 5 read and 14 missing make the 19 of
    // the file.
    EXPECT_EQ(loaded->locale.GetTextsRead(), 5);
    EXPECT_EQ(loaded->locale.GetTextsMissing(), 14);
    EXPECT_EQ(loaded->locale.GetTranslatedPercent(), 26);      // 500 / 19
}

// Builds its file from the built-in tables, so it follows changes to the texts by itself. The mark
// shows that a text came from the file and not from the English defaults.
TEST(LocaleFile, FullTranslationEndsInProgramOrder)
{
    // Every file-order text T of the reordered lists becomes "T!"; after the
    // edits each list must equal the English program order with the mark.
    ZLocale english;
    const int lists[] = {1, 13, 16, 18, 21, 23, 24, 25, 26, 28, 29, 30, 31, 33, 36, 38, 39, 40, 41, 55, 56};
    std::string bytes = Lines({"ZanthMirova Locale 1"});
    for (int n : lists)
    {
        bytes += Utf8(ZLocale::GetSectionKey(n)) + "\r\n";
        // These tables hold the texts in file order, which is why they can be written out as they
        // stand.
        const ZBuiltinLocaleList& builtin = g_BuiltinLocaleLists[n];
        for (int i = 0; i < builtin.count; ++i)
            bytes += Utf8(ZString(builtin.texts[i])) + "!\r\n";
        // Taken as the extra line after a full list; after one of 30 texts, which takes none, it
        // is simply skipped.
        bytes += "\r\n";
    }
    auto loaded = LoadBytes("full.txt", bytes);
    EXPECT_TRUE(loaded->messages.empty());
    EXPECT_EQ(loaded->locale.GetTextsMissing(), 0);
    for (int n : lists)
    {
        const ZLocaleList& got = loaded->locale.GetList(n);
        const ZLocaleList& want = english.GetList(n);
        // The loop below runs over the English count, so the lengths must agree first.
        ASSERT_EQ(got.CountTexts(), want.CountTexts()) << n;
        for (int i = 0; i < want.CountTexts(); ++i)
        {
            std::string expected = Utf8(want.GetText(i)) + "!";
            if (n == 1 && i == 11)
                expected = "LAYER!";
            EXPECT_EQ(Utf8(got.GetText(i)), expected) << "list " << n << " text " << i;
        }
    }
    // MEDIALAYERTYPE1 loses its second line.
    EXPECT_EQ(Utf8(loaded->locale.GetText(23, 0)), "Plane!");
    EXPECT_EQ(Utf8(loaded->locale.GetText(23, 1)), "Circle!");
}

// The percentage is read * 100 / (read + missing), rounded down: 1 of 3 gives 33. With nothing
// read and nothing missing it must be 0 instead of a division by zero.
TEST(LocaleFile, PercentageCases)
{
    struct Case
    {
        const char* name;
        std::string body;
        int read, missing, percent;
    };
    const Case cases[] = {
        {"header only", "", 0, 0, 0},
        {"all of a list", Lines({"GENERAL", "Ja", "Nein", ""}), 2, 0, 100},
        {"one of two", Lines({"GENERAL", "Ja", ""}), 1, 1, 50},
        {"one of three", Lines({"LIGHTLAYERTYPE1", "Umgebung", ""}), 1, 2, 33},
        {"key without texts", Lines({"GENERAL", ""}), 0, 2, 0},
        {"empty list only", Lines({"MODELLAYERTYPE1", ""}), 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The same scratch file is written anew for every case and loaded into a new locale.
        auto loaded = LoadBytes("percent.txt", Lines({"ZanthMirova Locale 1"}) + c.body);
        EXPECT_TRUE(loaded->result) << c.name;
        EXPECT_EQ(loaded->locale.GetTextsRead(), c.read) << c.name;
        EXPECT_EQ(loaded->locale.GetTextsMissing(), c.missing) << c.name;
        EXPECT_EQ(loaded->locale.GetTranslatedPercent(), c.percent) << c.name;
    }
}

// Uses one locale for all loads, so texts left over from an earlier file would show. A load that
// fails also resets the lists and counters.
TEST(LocaleFile, EveryLoadStartsFromEnglish)
{
    const ZString path = WriteScratchFile(
        "switch.txt", Lines({"ZanthMirova Locale 1", "GENERAL", "Ja", "Nein", ""}));
    ZLocale locale;
    ASSERT_TRUE(locale.Load(path));
    EXPECT_EQ(Utf8(locale.GetText(0, 0)), "Ja");

    MessageCapture messages;
    // The texts below the wrong version are well formed, so "Si" in the list would mean that they
    // had been read despite the header.
    const ZString bad = WriteScratchFile("switch_bad.txt", Lines({"ZanthMirova Locale 3", "GENERAL", "Si", "No", ""}));
    EXPECT_FALSE(locale.Load(bad));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kVersion});
    // Back to English, neither the "Ja" from before nor the "Si" of the rejected file.
    EXPECT_EQ(Utf8(locale.GetText(0, 0)), "OK");
    EXPECT_EQ(locale.GetTextsRead(), 0);

    ASSERT_TRUE(locale.Load(path));
    // An empty path is the way back to English: it returns false, but the German texts loaded just
    // before are gone.
    EXPECT_FALSE(locale.Load(ZString()));
    EXPECT_EQ(Utf8(locale.GetText(0, 0)), "OK");
    EXPECT_EQ(Utf8(locale.GetText(1, 11)), "LAYER");
    EXPECT_EQ(locale.GetTextsRead(), 0);
    EXPECT_EQ(locale.GetTextsMissing(), 0);
}
