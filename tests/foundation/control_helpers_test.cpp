// The control helpers on real widgets (offscreen): texts set only when they
// change, number fields read from their first 7 characters, combo and list
// rules, menu texts never empty, the colour chooser's custom colours and the
// browser rule.
#include "foundation/control_helpers.h"
#include "platform/win/colour_chooser.h"
#include "platform/win/controls.h"
#include "platform/win/shell_open.h"
#include "platform/win/tooltips.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace widget_test;
using zplat::WindowHandle;

namespace {

// Adds the dialog fixture to the test class, so every TEST_F body can use dialog, Item, Count and
// messages directly. GoogleTest constructs a new fixture object for each test.
class ControlHelpers : public ::testing::Test, public DialogFixture
{
};

TEST_F(ControlHelpers, NumberFieldsReadOnlyTheirFirstSevenCharacters)
{
    // The cut comes before the conversion: 123456789 is read as 1234567, and 1.23456789 as
    // 1.23456. Conversion stops at the first character that does not fit, so 42abc gives 42, and
    // an empty field gives 0.
    struct Case {
        const char16_t* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {u"123456789", 1234567, 1234567.0f}, {u"42abc", 42, 42.0f}, {u"  -17", -17, -17.0f},
        {u"0.5004", 0, 0.5004f},             {u"", 0, 0.0f},        {u"1.23456789", 1, 1.23456f},
    };
    for (const Case& c : cases) {
        zplat::SetWindowText(Item(kEdit), c.text);
        EXPECT_EQ(GetDlgItemIntValue(dialog, kEdit), c.asInt) << ZString(c.text).ToUtf8();
        EXPECT_FLOAT_EQ(GetDlgItemFloatValue(dialog, kEdit), c.asFloat) << ZString(c.text).ToUtf8();
    }
    // A missing control or dialog reads as 0, the same as an empty field.
    EXPECT_EQ(GetDlgItemIntValue(dialog, 999), 0);
    EXPECT_EQ(GetDlgItemIntValue(0, kEdit), 0);
}

TEST_F(ControlHelpers, FloatFieldIsRewrittenOnlyBeyondAThousandth)
{
    // The shown text is read back as a number and compared with the new value. 0.5004 is 0.0004
    // away from 0.5 and stays, while 0.502 is 0.002 away and is replaced. An empty field counts as
    // 0, so setting 0 leaves it empty, and 1e3 already equals 1000.
    struct Case {
        const char16_t* shown;
        float value;
        const char16_t* after;
    } cases[] = {
        {u"0.5004", 0.5f, u"0.5004"}, {u"0.502", 0.5f, u"0.5"}, {u"", 0.0f, u""},
        {u"", 2.5f, u"2.5"},          {u"1e3", 1000.0f, u"1e3"}, {u"12.25", 0.001f, u"0.001"},
    };
    for (const Case& c : cases) {
        zplat::SetWindowText(Item(kEdit), c.shown);
        SetDlgItemFloatIfChanged(dialog, kEdit, c.value);
        EXPECT_EQ(zplat::GetWindowText(Item(kEdit)), std::u16string(c.after)) << ZString(c.shown).ToUtf8();
    }
}

TEST_F(ControlHelpers, TextIsSetOnlyWhenItDiffersButAnEmptyTextAlways)
{
    SetDlgItemTextIfChanged(dialog, kEdit, u"abc");
    // EN_CHANGE notifications show whether the control was really written to, which the text alone
    // cannot tell.
    const int afterFirst = Count(zplat::WM_COMMAND, kEdit, zplat::EN_CHANGE);
    EXPECT_EQ(afterFirst, 1);
    SetDlgItemTextIfChanged(dialog, kEdit, u"abc");
    EXPECT_EQ(Count(zplat::WM_COMMAND, kEdit, zplat::EN_CHANGE), 1);
    // Both calls write, although the field is already empty at the second: 1 + 2 = 3
    // notifications.
    SetDlgItemTextIfChanged(dialog, kEdit, u"");
    SetDlgItemTextIfChanged(dialog, kEdit, u"");
    EXPECT_EQ(Count(zplat::WM_COMMAND, kEdit, zplat::EN_CHANGE), 3);
    SetDlgItemIntIfChanged(dialog, kEdit, -25);
    EXPECT_EQ(GetDlgItemTextString(dialog, kEdit, 100), ZString(u"-25"));
    // Only the first 511 characters shown are compared: a longer text is set again.
    std::u16string longText(600, u'x');
    SetWindowTextIfChanged(Item(kLabel), longText.c_str());
    EXPECT_EQ(zplat::GetWindowText(Item(kLabel)).size(), 600u);
    // A limit of 0 returns the whole text. Any other limit counts the terminator, so 10 leaves
    // room for 9 characters.
    EXPECT_EQ(GetWindowTextString(Item(kLabel), 0).GetLength(), 600);
    EXPECT_EQ(GetWindowTextString(Item(kLabel), 10).GetLength(), 9);
    EXPECT_TRUE(GetWindowTextString(0, 10).isEmpty());
}

TEST_F(ControlHelpers, ComboRules)
{
    WindowHandle combo = Item(kCombo);
    // An empty text is not added, so the combo still has no entries and no selection.
    ComboAddString(combo, u"");
    EXPECT_EQ(ComboGetCount(combo), 0);
    EXPECT_EQ(ComboGetSelection(combo), -1);
    EXPECT_TRUE(ComboGetSelectedText(combo).isEmpty());
    std::u16string longEntry(300, u'y');
    DlgComboAddString(dialog, kCombo, u"Arial");
    DlgComboAddString(dialog, kCombo, u"Times");
    DlgComboAddString(dialog, kCombo, longEntry.c_str());
    EXPECT_EQ(ComboGetCount(combo), 3);
    // The whole entry has to match, ignoring case; a mere beginning such as Tim is not found.
    EXPECT_EQ(ComboFindExact(combo, u"times"), 1);
    EXPECT_EQ(ComboFindExact(combo, u"Tim"), -1);
    DlgComboSetSelection(dialog, kCombo, 2);
    EXPECT_EQ(DlgComboGetSelection(dialog, kCombo), 2);
    EXPECT_EQ(DlgComboGetSelectedText(dialog, kCombo).GetLength(), 300);  // not cut to a fixed buffer
    EXPECT_EQ(ComboGetItemText(combo, 0), ZString(u"Arial"));
    EXPECT_TRUE(ComboGetItemText(combo, 3).isEmpty());
    EXPECT_TRUE(ComboGetItemText(combo, -1).isEmpty());
    // Programmatic selection tells the dialog nothing.
    EXPECT_EQ(Count(zplat::WM_COMMAND, kCombo, zplat::CBN_SELCHANGE), 0);
    // A missing combo gives 0, unlike the -1 of a combo with nothing selected. Since 0 is also the
    // first entry, the index does not prove that the control exists.
    EXPECT_EQ(DlgComboGetSelection(dialog, 999), 0);
    EXPECT_EQ(ComboGetSelection(0), 0);
    EXPECT_EQ(GetComboEdit(combo), 0u);  // a drop-down list has no edit field
    DlgComboClearAndDisable(dialog, kCombo);
    EXPECT_EQ(ComboGetCount(combo), 0);
    EXPECT_FALSE(zplat::IsWindowEnabled(combo));
}

TEST_F(ControlHelpers, ListRules)
{
    EXPECT_EQ(DlgListBoxGetSelection(dialog, kList), 0);
    EXPECT_TRUE(DlgListBoxGetSelectedText(dialog, kList).isEmpty());
    DlgListBoxAddString(dialog, kList, u"one");
    DlgListBoxAddString(dialog, kList, u"two");
    // With nothing selected the index is still 0, as if the first entry were chosen. The empty
    // selected text is what shows the difference.
    EXPECT_EQ(DlgListBoxGetSelection(dialog, kList), 0);
    EXPECT_TRUE(DlgListBoxGetSelectedText(dialog, kList).isEmpty());
    DlgListBoxSetSelection(dialog, kList, 1);
    EXPECT_EQ(DlgListBoxGetSelection(dialog, kList), 1);
    EXPECT_EQ(DlgListBoxGetSelectedText(dialog, kList), ZString(u"two"));
    EXPECT_EQ(Count(zplat::WM_COMMAND, kList, zplat::LBN_SELCHANGE), 0);
    DlgListBoxClear(dialog, kList);
    EXPECT_EQ(zplat::ListBoxGetCount(Item(kList)), 0);
    EXPECT_EQ(DlgListBoxGetSelection(dialog, 999), 0);
}

TEST_F(ControlHelpers, ChecksSlidersAndItemPlacement)
{
    SetDlgItemCheck(dialog, kCheck, true);
    EXPECT_TRUE(GetDlgItemCheck(dialog, kCheck));
    SetDlgButtonCheck(dialog, kCheck, false);
    EXPECT_FALSE(GetDlgButtonCheck(dialog, kCheck));
    zplat::ButtonSetCheck(Item(kCheck), zplat::BST_INDETERMINATE);
    EXPECT_FALSE(GetDlgItemCheck(dialog, kCheck));  // true only when checked
    EXPECT_FALSE(GetDlgItemCheck(dialog, 999));

    // The range is set before the position because a trackbar keeps its position within its range.
    SetTrackbarRangeMax(dialog, kSlider, 3000);
    SetTrackbarPos(dialog, kSlider, 1200);
    EXPECT_EQ(zplat::TrackBarGetRangeMax(Item(kSlider)), 3000);
    EXPECT_EQ(GetTrackbarPos(dialog, kSlider), 1200);
    EXPECT_EQ(GetTrackbarPos(dialog, 999), 0);

    zplat::Rect r;
    ASSERT_TRUE(GetDlgItemRect(dialog, kButton, r));
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.Width(), 60);
    // The arguments are offsets, not a new place: 140 + 5 = 145 and 100 + 32 = 132. The size stays
    // the same.
    MoveDlgItemBy(dialog, kButton, 5, 32);
    ASSERT_TRUE(GetDlgItemRect(dialog, kButton, r));
    EXPECT_EQ(r.left, 145);
    EXPECT_EQ(r.top, 132);
    EXPECT_EQ(r.Height(), 24);
    EXPECT_FALSE(GetDlgItemRect(dialog, 999, r));

    SetDlgItemTextIfChanged(dialog, kEdit, u"gone");
    // Disabling through this helper also empties the field. EnableDlgItem changes just the enabled
    // state.
    EnableDlgItemClearing(dialog, kEdit, false);
    EXPECT_TRUE(zplat::GetWindowText(Item(kEdit)).empty());
    EXPECT_FALSE(zplat::IsWindowEnabled(Item(kEdit)));
    EnableDlgItem(dialog, kEdit, true);
    EXPECT_TRUE(zplat::IsWindowEnabled(Item(kEdit)));
    // The limit also cuts text set by the program, not just typed input.
    LimitDlgItemText(dialog, kEdit, 8);
    zplat::SetWindowText(Item(kEdit), u"1234567890");
    EXPECT_EQ(zplat::GetWindowText(Item(kEdit)), u"12345678");
    SetDlgItemVisible(dialog, kLabel, false);
    EXPECT_FALSE(zplat::IsWindowVisible(Item(kLabel)));
    // Nothing happens for a missing dialog.
    EnableDlgItem(0, kEdit, false);
    SetDlgItemVisible(0, kEdit, false);
    MoveDlgItemBy(0, kEdit, 1, 1);
    SendWindowClose(0);
}

TEST(ControlHelpersMenus, MenuTextsAreNeverEmptyAndMissingCommandsReadAsQuestionMarks)
{
    // This test does not use the dialog fixture, so it starts the offscreen platform itself.
    StartOffscreen();
    zplat::MenuHandle bar = zplat::CreateMenuBar();
    zplat::MenuHandle file = zplat::CreatePopupMenu();
    zplat::MenuHandle recent = zplat::CreatePopupMenu();
    // File holds New at position 0, the separator at 1 and Open Recent at 2. The command 40263
    // lies one popup deeper, so finding it from the bar needs a search through nested menus.
    zplat::AppendMenuPopup(bar, file, u"File");
    zplat::AppendMenuItem(file, 40023, u"New");
    zplat::AppendMenuSeparator(file);
    zplat::AppendMenuPopup(file, recent, u"Open Recent");
    zplat::AppendMenuItem(recent, 40263, u"1");

    // Changing a text by position also replaces the item's command id, here 40023 by 0. Code that
    // still needs the command has to use the variant by command, which keeps the id. An empty text
    // becomes one blank.
    SetMenuItemTextByPosition(file, 0, u"");
    EXPECT_EQ(zplat::GetMenuItemTextByPosition(file, 0), u" ");
    EXPECT_EQ(zplat::GetMenuItemID(file, 0), 0);  // the id became the position
    SetMenuItemTextByPosition(bar, 0, u"Datei");
    EXPECT_EQ(zplat::GetSubMenu(bar, 0), file);  // the popup stays

    SetMenuItemTextByCommand(bar, 40263, u"");
    EXPECT_EQ(GetMenuCommandText(bar, 40263), ZString(u" "));
    EXPECT_EQ(zplat::GetMenuItemID(recent, 0), 40263);
    EXPECT_EQ(GetMenuCommandText(bar, 40999), ZString(u"?"));
    EXPECT_EQ(GetMenuCommandText(0, 40263), ZString(u"?"));
    std::u16string longText(200, u'm');
    SetMenuItemTextByCommand(bar, 40263, longText.c_str());
    // Of the 200 characters set, 127 are read back.
    EXPECT_EQ(GetMenuCommandText(bar, 40263).GetLength(), 127);

    // The separator counts as a position, so Open Recent is item 2 of File. As above, the changed
    // entry takes its position as id.
    SetSubmenuItemText(file, 2, 0, u"Eins");
    EXPECT_EQ(zplat::GetMenuItemTextByPosition(recent, 0), u"Eins");
    EXPECT_EQ(zplat::GetMenuItemID(recent, 0), 0);

    zplat::AppendMenuItem(file, 40036, u"Looping");
    CheckMenuCommand(bar, 40036, true);
    EXPECT_TRUE(IsMenuCommandChecked(bar, 40036));
    CheckMenuCommand(bar, 40036, false);
    EXPECT_FALSE(IsMenuCommandChecked(bar, 40036));
    EnableMenuCommand(bar, 40036, false);
    EXPECT_EQ(zplat::IsMenuCommandItemEnabled(bar, 40036), 0);
    EXPECT_FALSE(IsMenuCommandChecked(bar, 40998));
    // Destroying the bar destroys the popups nested in it, so their handles must not be used
    // afterwards.
    zplat::DestroyMenu(bar);
    EXPECT_FALSE(zplat::IsMenu(recent));
}

TEST(ControlHelpersColours, ButtonFaceScalesPerChannelTruncatedAndClamped)
{
    // Each channel starts at 0xF0, which is 240. A factor of 2 would give 480 and is limited to
    // 255; a negative factor ends at 0.
    EXPECT_EQ(GetButtonFaceColor(1.0f), 0xF0F0F0u);
    EXPECT_EQ(GetButtonFaceColor(0.95f), 0xE4E4E4u);  // 240 x 0.95 = 228
    EXPECT_EQ(GetButtonFaceColor(0.9f), 0xD8D8D8u);   // 216
    EXPECT_EQ(GetButtonFaceColor(2.0f), 0xFFFFFFu);
    EXPECT_EQ(GetButtonFaceColor(-1.0f), 0x000000u);
}

TEST(ControlHelpersColours, PickColorKeepsTheCustomColoursForTheRun)
{
    std::vector<std::uint32_t> seen;
    zplat::SetColourChooserForTesting([&](std::uint32_t& colour, std::uint32_t custom[16]) {
        // Entries 0 to 15 are the custom colours and entry 16 is the starting colour, all copied
        // before the callback changes them.
        seen.assign(custom, custom + 16);
        seen.push_back(colour);
        custom[3] = 0x123456;
        colour = 0x00EA5500;
        return true;
    });
    int r = 10, g = 20, b = 30;
    ASSERT_TRUE(PickColor(r, g, b));
    // The custom colours outlive the call, so a test that changed slot 0 earlier in the same
    // process would break this check.
    EXPECT_EQ(seen[0], 0xFFFFFFu);  // all white at the first call
    // Red is in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E and pack to 0x1E140A. The answer
    // 0xEA5500 unpacks the same way to red 0x00, green 0x55 and blue 0xEA.
    EXPECT_EQ(seen[16], 0x1E140Au); // starting at the given colour
    EXPECT_EQ(r, 0x00);
    EXPECT_EQ(g, 0x55);
    EXPECT_EQ(b, 0xEA);
    ASSERT_TRUE(PickColor(r, g, b));
    // The slot written during the first call comes back in the second.
    EXPECT_EQ(seen[3], 0x123456u);
    // On cancel the three channels keep the values of the last accepted choice.
    zplat::SetColourChooserForTesting([](std::uint32_t&, std::uint32_t*) { return false; });
    EXPECT_FALSE(PickColor(r, g, b));
    EXPECT_EQ(r, 0x00);
    EXPECT_EQ(b, 0xEA);
    zplat::SetColourChooserForTesting({});
}

TEST(ControlHelpersBrowser, OnlyWebPagesAreOpened)
{
    std::vector<std::u16string> opened;
    zplat::SetShellOpenForTesting([&](const std::u16string& url) {
        opened.push_back(url);
        return true;
    });
    // The file ending decides, ignoring case and a query after it, so the first, second and
    // fourth-last entries pass. A PDF, an address without a page name and a name where .html is
    // not the last ending are ignored. The address is handed on whole, with its query.
    const char16_t* pages[] = {u"http://a.example/page.html?x=1", u"file.htm", u"/srv/index.PHP",
                               u"http://a.example/doc.pdf", u"http://a.example/", u"manual.html.txt"};
    for (const char16_t* page : pages)
        OpenInBrowser(0, page);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], u"http://a.example/page.html?x=1");
    EXPECT_EQ(opened[2], u"/srv/index.PHP");
    zplat::SetShellOpenForTesting({});
}

TEST_F(ControlHelpers, TooltipAsksItsOwnerForTheTextAndPopsAfterTwoSeconds)
{
    // The tool covers the area from 0,0 to 50,50. Its id 1042 comes back as wParam of the
    // WM_NOTIFY message that asks the dialog for the text.
    WindowHandle tip = CreateTooltip(dialog, 0, 0, 50, 50, 1042);
    ASSERT_NE(tip, 0u);
    EXPECT_EQ(zplat::GetTooltipPopDelay(tip), 2000);
    EXPECT_EQ(CreateTooltip(0, 0, 0, 10, 10, 1), 0u);
    zplat::ShowTooltipAt(dialog, 10, 10);
    bool asked = false;
    for (const auto& m : messages)
        if (m.message == zplat::WM_NOTIFY && m.wParam == 1042)
            asked = true;
    EXPECT_TRUE(asked);
    // Clearing the log makes the last check cover just the second attempt.
    messages.clear();
    EXPECT_FALSE(zplat::ShowTooltipAt(dialog, 60, 60));  // outside every tool
    EXPECT_TRUE(messages.empty());
}

}  // namespace
