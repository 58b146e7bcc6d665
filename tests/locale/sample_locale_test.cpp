// The German locale file shipped in the Media tree.
#include "locale/zlocale.h"

#include "locale_test_support.h"

#include <gtest/gtest.h>

using locale_test::MessageCapture;
using locale_test::Utf8;

// Samples texts from lists across the whole file, then checks the totals, so a section that is
// shifted or cut short shows up.
TEST(SampleLocale, GermanFileLoads)
{
    MessageCapture messages;
    ZLocale locale;
    // The path starts at the source directory, so the working directory does not matter.
    ASSERT_TRUE(locale.Load(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Locales/DEUTSCH.TXT")));
    EXPECT_TRUE(messages.Texts().empty());

    EXPECT_EQ(Utf8(locale.GetText(0, 1)), "Abbrechen");
    EXPECT_EQ(Utf8(locale.GetText(1, 11)), "EBENE");
    EXPECT_EQ(Utf8(locale.GetText(2, 10)), "B\xC3\xA9zier-Kurve");
    EXPECT_EQ(Utf8(locale.GetText(3, 0)), "Datei");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // would join \xBC.
    EXPECT_EQ(Utf8(locale.GetText(11, 1)), "R\xC3\xBC" "ckg\xC3\xA4ngig");
    EXPECT_EQ(Utf8(locale.GetText(18, 1)), "Punktlicht");
    EXPECT_EQ(Utf8(locale.GetText(23, 3)), "Stern");
    EXPECT_EQ(Utf8(locale.GetText(23, 9)), "Zylinder");
    EXPECT_EQ(Utf8(locale.GetText(81, 0)),
              "Die Show wurde ge\xC3\xA4ndert.\r\n\r\nM\xC3\xB6" "chten Sie die \xC3\x84nderungen speichern?");
    // "?" is what a hole returns, so this text must be neither absent nor the English sentence
    // below.
    EXPECT_NE(Utf8(locale.GetText(82, 0)), "?");
    EXPECT_NE(Utf8(locale.GetText(82, 0)), "Now switching to English");
    // The settings menu, the layers' choices and properties and the dialogs are German too.
    EXPECT_EQ(Utf8(locale.GetText(7, 0)), "Einstellungen");
    EXPECT_EQ(Utf8(locale.GetText(28, 0)), "Linksb\xC3\xBCndig");
    EXPECT_EQ(Utf8(locale.GetText(31, 0)), "Textposition");
    EXPECT_EQ(Utf8(locale.GetText(75, 0)), "Texturen und Effekt \xC3\xA4ndern");

    // Every section of the file is complete.
    EXPECT_GT(locale.GetTextsRead(), 100);
    EXPECT_EQ(locale.GetTextsMissing(), 0);
    EXPECT_EQ(locale.GetTranslatedPercent(), 100);
}
