// The window layer's dialogs, controls, menus and accelerators under the
// offscreen platform: notifications arrive at the Win32 moments, menus keep
// ids and positions, accelerators work everywhere except under a modal dialog.
#include "platform/win/accelerators.h"
#include "platform/win/controls.h"
#include "platform/win/menus.h"
#include "platform/win/widget_handles.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace widget_test;
using namespace zplat;

namespace {

// Each test gets a fresh dialog, so its message log begins with the creation of that dialog and
// holds nothing from other tests.
class WindowControls : public ::testing::Test, public DialogFixture
{
};

TEST_F(WindowControls, DialogIsBuiltFromItsTemplateWithControlIds)
{
    EXPECT_EQ(GetWindowText(dialog), u"Test");
    Rect client = GetClientRect(dialog);
    EXPECT_EQ(client.Width(), 300);
    EXPECT_EQ(client.Height(), 200);
    ASSERT_NE(Item(kSlider), 0u);
    EXPECT_EQ(GetDlgCtrlID(Item(kSlider)), kSlider);
    EXPECT_EQ(GetParent(Item(kSlider)), dialog);
    // An id that no control has gives handle 0.
    EXPECT_EQ(GetDlgItem(dialog, 4242), 0u);
    EXPECT_EQ(GetWindowText(Item(kLabel)), u"label");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().message, WM_INITDIALOG);
}

TEST_F(WindowControls, EditsReportEveryChangeOthersOnlyTheUsersChanges)
{
    // Edits report changes made by the program too: two calls give two EN_CHANGE, and the two-line
    // text set in one call gives only one.
    SetWindowText(Item(kEdit), u"a");
    SetWindowText(Item(kEdit), u"ab");
    SetWindowText(Item(kMultiline), u"line 1\r\nline 2");
    EXPECT_EQ(Count(WM_COMMAND, kEdit, EN_CHANGE), 2);
    EXPECT_EQ(Count(WM_COMMAND, kMultiline, EN_CHANGE), 1);
    EXPECT_EQ(GetWindowText(Item(kMultiline)), u"line 1\r\nline 2");

    WindowHandle combo = Item(kCombo);
    ComboBoxAddString(combo, u"one");
    ComboBoxAddString(combo, u"two");
    // Selecting from code stays silent, while ComboBoxUserSelect() acts as the user and must
    // notify once.
    ComboBoxSetCurSel(combo, 1);
    EXPECT_EQ(Count(WM_COMMAND, kCombo, CBN_SELCHANGE), 0);
    ComboBoxUserSelect(combo, 0);
    EXPECT_EQ(Count(WM_COMMAND, kCombo, CBN_SELCHANGE), 1);
    EXPECT_EQ(ComboBoxGetCurSel(combo), 0);
    ComboBoxShowDropDown(combo, true);
    ComboBoxShowDropDown(combo, false);
    EXPECT_EQ(Count(WM_COMMAND, kCombo, CBN_CLOSEUP), 1);

    WindowHandle slider = Item(kSlider);
    TrackBarSetRangeMax(slider, 1000, true);
    TrackBarSetPos(slider, 300, true);
    // Collects the scroll codes sent for this slider in order of arrival; lParam holds the
    // slider's handle and the low word of wParam the code.
    auto scrolls = [&] {
        std::vector<int> codes;
        for (const auto& m : messages)
            if (m.message == WM_HSCROLL && m.lParam == static_cast<LParam>(slider))
                codes.push_back(LowWordW(m.wParam));
        return codes;
    };
    EXPECT_TRUE(scrolls().empty());
    TrackBarUserDrag(slider, 640);
    // One drag reports tracking, then the final position, then the end of the drag. The range was
    // raised to 1000 before, so 640 is not cut.
    EXPECT_EQ(scrolls(), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    EXPECT_EQ(TrackBarGetPos(slider), 640);

    ButtonClick(Item(kButton));
    EXPECT_EQ(Count(WM_COMMAND, kButton, BN_CLICKED), 1);
}

TEST_F(WindowControls, ClientMouseInputArrivesInClientCoordinates)
{
    QWidget* client = detail::ClientWidgetOf(dialog);
    ASSERT_NE(client, nullptr);
    // The event goes straight to the client widget, so 20, 190 are already client coordinates.
    // They must arrive unchanged, x in the low word of lParam and y in the high word.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 190), QPointF(20, 190), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(client, &press);
    Pump();
    bool seen = false;
    for (const auto& m : messages)
        if (m.message == WM_LBUTTONDOWN && SignedLowWord(m.lParam) == 20 && SignedHighWord(m.lParam) == 190)
            seen = true;
    EXPECT_TRUE(seen);
}

// The first number of a row is its depth: a popup owns the deeper rows that follow it. File thus
// has four entries, New, the separator, Recent and Exit, while 40263 and 40264 belong to Recent.
const MenuTemplateItem kRows[] = {
    {0, kMenuPopup, u"File"},  {1, 40023, u"New"}, {1, kMenuSeparator, u""}, {1, kMenuPopup, u"Recent"},
    {2, 40263, u"1"},          {2, 40264, u"2"},   {1, 40006, u"Exit\tESC"}, {0, kMenuPopup, u"Help"},
    {1, 40012, u"About"},
};

TEST(WindowMenus, TableGivesIdsPositionsAndSeparatorsAndChoicesArePosted)
{
    StartOffscreen();
    std::vector<WindowMessage> got;
    WindowHandle window = CreateAppWindow(u"menu host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, [&](const WindowMessage& m) {
        got.push_back(m);
        return LResult(0);
    });
    MenuHandle bar = LoadMenuFromTemplate({1, kRows});
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    MenuHandle file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 40023);
    EXPECT_TRUE(IsMenuSeparator(file, 1));
    // A popup has no command id of its own, so -1 is returned for it.
    EXPECT_EQ(GetMenuItemID(file, 2), -1);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 2), 1), 40264);
    EXPECT_EQ(GetMenuItemID(file, 3), 40006);

    const int before = GetClientRect(window).Height();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    const int withBar = GetClientRect(window).Height();
    EXPECT_LT(withBar, before);  // the bar comes out of the client area
    EXPECT_EQ(GetWindowRect(window).Height(), GetWindowRect(window).Height());

    // The choice is only posted, so the window sees it after Pump(). A high word of 0 marks a
    // command that comes from a menu.
    ASSERT_TRUE(ChooseMenuItem(GetSubMenu(file, 2), 1));
    Pump();
    bool command = false;
    for (const auto& m : got)
        if (m.message == WM_COMMAND && LowWordW(m.wParam) == 40264 && HighWordW(m.wParam) == 0)
            command = true;
    EXPECT_TRUE(command);
    EXPECT_FALSE(ChooseMenuItem(file, 1));  // a separator chooses nothing

    got.clear();
    // In this mode the window gets WM_MENUCOMMAND with the entry's index and the handle of its
    // menu instead of a command id, so Exit arrives as 3 in File.
    SetMenuNotifyByPosition(bar, true);
    ASSERT_TRUE(ChooseMenuItem(file, 3));
    Pump();
    bool byPosition = false;
    for (const auto& m : got)
        if (m.message == WM_MENUCOMMAND && m.wParam == 3 && m.lParam == static_cast<LParam>(file))
            byPosition = true;
    EXPECT_TRUE(byPosition);

    // The id is looked up through the submenus: About lies in Help, though the call names only the
    // bar.
    EnableMenuCommandItem(bar, 40012, false);
    EXPECT_FALSE(ChooseMenuItem(GetSubMenu(bar, 1), 0));
    // Taking the bar off must give the client area its full height back; only then are the menu
    // and the window destroyed.
    SetMenu(window, 0);
    EXPECT_EQ(GetClientRect(window).Height(), before);
    DestroyMenu(bar);
    DestroyWindow(window);
}

// VK_F1 + 4 is F5, which shares its command with Alt+Return.
const Accelerator kKeys[] = {{'Z', kAccelControl, 40152}, {'Y', kAccelControl, 40153}, {VK_F1 + 4, 0, 40283},
                             {VK_RETURN, kAccelAlt, 40283}};
const AcceleratorTable kTable{162, kKeys};

// Sends the key directly to the widget, so the test does not depend on which window has the focus.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

TEST(WindowAccelerators, KeysPostTheirCommandsEverywhereButUnderAModalDialog)
{
    StartOffscreen();
    std::vector<int> commands;
    WindowHandle target = CreateAppWindow(u"target", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, [&](const WindowMessage& m) {
        // A high word of 1 marks a command that comes from an accelerator; menu choices carry 0.
        if (m.message == WM_COMMAND && HighWordW(m.wParam) == 1)
            commands.push_back(LowWordW(m.wParam));
        return LResult(0);
    });
    InstallAccelerators(&kTable, target);
    EXPECT_EQ(FindAccelerator(kTable, 'Y', kAccelControl), 40153);
    // Modifiers must match exactly, so an extra Shift finds no entry and gives 0.
    EXPECT_EQ(FindAccelerator(kTable, 'Y', kAccelControl | kAccelShift), 0);

    // A key in another window (a modeless dialog's edit) still works.
    WindowHandle modeless = CreateDialogFromTemplate(kDialog, target, [](const WindowMessage&) { return LResult(0); });
    QWidget* edit = nullptr;
    // Finds the modeless dialog's edit by its id property among all widgets of the program. The
    // test never shows that dialog, so its window being hidden picks it out; widgets without the
    // property read as 0 and cannot match.
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("zmId").toInt() == kEdit && w->window()->isVisible() == false)
            edit = w;
    ASSERT_NE(edit, nullptr);
    PressKey(edit, Qt::Key_Z, Qt::ControlModifier);
    PressKey(edit, Qt::Key_Return, Qt::AltModifier);
    PressKey(edit, Qt::Key_F5, Qt::NoModifier);
    // Ctrl+Q has no entry in the table, so only the three keys before it may reach the target.
    PressKey(edit, Qt::Key_Q, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(commands, (std::vector<int>{40152, 40283, 40283}));

    // Under a modal dialog the same keys do nothing.
    commands.clear();
    // The call returns only when the dialog has ended. The key is therefore pressed from inside
    // its procedure during WM_INITDIALOG, and the value given to EndDialog() comes back as the
    // result.
    std::intptr_t result = DialogBoxFromTemplate(kDialog, target, [&](const WindowMessage& m) {
        if (m.message == WM_INITDIALOG) {
            for (QWidget* w : QApplication::allWidgets())
                if (w->property("zmId").toInt() == kEdit && w->window()->isModal())
                    PressKey(w, Qt::Key_Y, Qt::ControlModifier);
            EndDialog(m.window, 77);
            return LResult(1);
        }
        return LResult(0);
    });
    EXPECT_EQ(result, 77);
    Pump();
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(IsModalDialogOpen());

    // The same key works again once the dialog is gone, which shows that the modal dialog alone
    // had held it back.
    PressKey(edit, Qt::Key_Y, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(commands, (std::vector<int>{40153}));
    // The accelerators are removed before their target window is destroyed, so no later key is
    // sent to a dead handle or reaches another test.
    InstallAccelerators(nullptr, 0);
    DestroyWindow(modeless);
    DestroyWindow(target);
}

TEST(WindowDialogs, ClosingAModalDialogCountsAsCancel)
{
    StartOffscreen();
    // The dialog is closed from a posted message, which is handled once the modal loop runs, not
    // during WM_INITDIALOG. If no modal widget is active, the dialog ends with -5, which makes the
    // comparison with IDCANCEL fail instead of leaving the test hanging.
    std::intptr_t result = DialogBoxFromTemplate(kDialog, 0, [](const WindowMessage& m) {
        if (m.message == WM_INITDIALOG)
            PostMessage(m.window, WM_USER + 1, 0, 0);
        if (m.message == WM_USER + 1)
            QApplication::activeModalWidget() ? (void)QApplication::activeModalWidget()->close()
                                              : EndDialog(m.window, -5);
        return LResult(0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
