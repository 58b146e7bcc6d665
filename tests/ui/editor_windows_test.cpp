// The editor's windows under the offscreen platform: the main menu built from
// the resource tables with its ids, positions and German texts, moved between
// the windows and given back as the player menu; the tool window's placement,
// skin rows, labels, scaling and the covered-window warning.
#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "locale/zlocale.h"
#include "platform/win/dialogs.h"
#include "platform/win/menus.h"
#include "ui/main_menu.h"
#include "ui/skin_toolbar.h"
#include "ui/tool_window.h"
#include "ui/ui_container.h"
#include "ui_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace zplat;

namespace {

// A 1280 x 1024 offscreen screen, as the virtual X server of the end-to-end tests.
void StartLargeScreen()
{
    // Qt's offscreen platform takes its screens from this JSON file; the tool window tests count
    // on the width of 1280.
    const std::string config = uitest::TempFolder() + "/screen.json";
    std::ofstream(config) << R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,)"
                             R"("logicalDpiX":96,"logicalDpiY":96,"dpr":1}]})";
    // Qt reads this variable when the application object is created, so it must be set before the
    // window system starts. Once that runs, a change has no effect.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    ASSERT_TRUE(InitWindowSystem());
}

void Pump()
{
    // Qt's events go first, so that window messages they queue are dispatched by the loop below in
    // the same call.
    QCoreApplication::processEvents();
    WindowMessage m;
    while (PeekMessage(m, true))
        DispatchMessage(m);
}

class EditorWindows : public ::testing::Test
{
protected:
    // The globals are pointed at fixture members, and the German texts are loaded before a test
    // builds any menu, so menus start out in German.
    void SetUp() override
    {
        StartLargeScreen();
        SetSettings(&settings);
        settings.SetSkin(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Skins/skin.bmp"));
        ASSERT_TRUE(german.Load(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Locales/DEUTSCH.TXT")));
        g_pLocale = &german;
        render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 95, 20, 500, 400,
                                 [this](const WindowMessage& m) {
                                     // Messages are kept so that a test can look afterwards for
                                     // what reached the render window.
                                     renderMessages.push_back(m);
                                     return LResult(0);
                                 });
        ui.SetRenderWindow(render);
    }
    void TearDown() override
    {
        // The window goes first, while the list its callback writes to still exists. The globals
        // are then cleared, because the members they point to die with the fixture.
        DestroyWindow(render);
        g_pLocale = nullptr;
        SetSettings(nullptr);
    }
    // Not part of SetUp, so that a test can first change the settings that menu and placement are
    // built from, such as recent shows, quality or the stored position.
    bool CreateTool()
    {
        return ui.CreateToolWindow([this](const WindowMessage& m) {
            toolMessages.push_back(m);
            return LResult(0);
        });
    }
    // Expected texts are looked up by list and index in the same table the menus use, so most
    // checks need no German wording of their own.
    ZString German(int list, int index) { return german.GetText(list, index); }
    std::u16string Item(MenuHandle menu, int position) { return GetMenuItemTextByPosition(menu, position); }
    std::u16string Text(ZString s) { return std::u16string(s.View()); }

    // Members are destroyed in reverse order: ui goes before the locale, the settings and the
    // message lists that its tool window callback writes to.
    std::vector<WindowMessage> renderMessages, toolMessages;
    ZSettings settings;
    ZLocale german;
    ZUiContainer ui;
    WindowHandle render = 0;
};

TEST_F(EditorWindows, EditorMenuComesFromTheTableInTheCurrentLanguage)
{
    // A path with backslashes, to show that the menu entry is cut down to the file name, Title.zm.
    settings.AddRecentShow(u"\\home\\me\\Shows\\Title.zm");
    // Quality 2 must put the check mark on 40113 and leave 40112 without one.
    settings.quality = 2;
    ASSERT_TRUE(CreateTool());
    ASSERT_TRUE(IsMenuOnRenderWindow());
    MenuHandle menu = GetCurrentMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 9);
    EXPECT_EQ(Item(menu, 0), u"Datei");
    // List and index of each popup title, in menu order. Favorites, at position 3, takes its title
    // from entry 6 of list 9; the others use entry 0 of their list.
    const int popupTexts[9][2] = {{3, 0}, {11, 0}, {4, 0}, {9, 6}, {5, 0}, {6, 0}, {10, 0}, {7, 0}, {8, 0}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Item(menu, i), Text(German(popupTexts[i][0], popupTexts[i][1]))) << i;

    MenuHandle file = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuItemID(file, 0), 40023);
    EXPECT_EQ(Item(file, 0), u"Neue Show\tCtrl+N");
    EXPECT_EQ(GetMenuItemID(file, 1), 40022);
    EXPECT_EQ(Item(file, 2), u"Zuletzt geöffnet");
    EXPECT_TRUE(IsMenuSeparator(file, 3));
    EXPECT_EQ(GetMenuItemID(file, 4), 40229);
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), 40006);
    MenuHandle recent = GetSubMenu(file, 2);
    // The popup has ten entries even with a single recent show, each with its own command id.
    ASSERT_EQ(GetMenuItemCount(recent), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetMenuItemID(recent, i), kOpenRecentCommands[i]);
    EXPECT_EQ(Item(recent, 0), u"Title.zm");
    EXPECT_EQ(Item(recent, 1), u" ");  // an empty recent entry is a single blank

    // The shortcut is not part of the translated text; it follows after a tab.
    EXPECT_EQ(GetMenuCommandText(menu, 40152), German(11, 1) + u"\tCtrl+Z");
    EXPECT_EQ(GetMenuCommandText(menu, 40153), German(11, 2) + u"\tCtrl+Y");
    // This entry stays English under the German locale.
    EXPECT_EQ(GetMenuCommandText(menu, 40039), ZString(u"Set Language..."));
    EXPECT_EQ(GetMenuCommandText(menu, 40283), German(4, 2) + u"\tF5");
    EXPECT_TRUE(IsMenuCommandChecked(menu, 40113));
    EXPECT_FALSE(IsMenuCommandChecked(menu, 40112));
    EXPECT_TRUE(IsMenuCommandChecked(menu, 40341));  // the tool window exists
    // Favorites: Add, Organize, separator, then the favourites.
    MenuHandle favorites = GetSubMenu(menu, 3);
    EXPECT_EQ(GetMenuItemID(favorites, 0), 40305);
    EXPECT_TRUE(IsMenuSeparator(favorites, 2));

    // A choice goes to the window holding the menu; the favourites make the
    // whole bar report by position.
    ASSERT_TRUE(ChooseMenuItem(file, 0));
    // The choice reaches the window as a message, so the queue must be emptied before the list is
    // searched.
    Pump();
    bool arrived = false;
    // WM_MENUCOMMAND carries the item's position in wParam and the menu handle in lParam, not a
    // command id. The id is therefore looked up from the two.
    for (const auto& m : renderMessages)
        arrived = arrived || (m.message == WM_MENUCOMMAND && m.wParam == 0 && m.lParam == static_cast<LParam>(file) &&
                              GetMenuItemID(file, 0) == 40023);
    EXPECT_TRUE(arrived);
}

TEST_F(EditorWindows, MenuMovesToTheToolWindowKeepingItsClientHeightAndBack)
{
    ASSERT_TRUE(CreateTool());
    WindowHandle tool = ui.GetToolWindowDialog();
    // Measured while the menu is on the render window. A menu bar takes its room from the client
    // area, so the tool window has to grow by the bar's height to keep this value.
    const int clientHeight = GetClientRect(tool).Height();
    // The same call moves the menu either way, depending on which window holds it.
    MoveMenu();
    EXPECT_FALSE(IsMenuOnRenderWindow());
    EXPECT_EQ(GetMenu(render), 0u);
    ASSERT_NE(GetMenu(tool), 0u);
    EXPECT_EQ(GetCurrentMenu(), GetMenu(tool));
    EXPECT_EQ(GetClientRect(tool).Height(), clientHeight);
    EXPECT_EQ(Item(GetMenu(tool), 0), u"Datei");
    // Commands are greyed where the menu is now.
    ui.EnableCommand(40024, false);
    EXPECT_EQ(IsMenuCommandItemEnabled(GetMenu(tool), 40024), 0);
    MoveMenu();
    EXPECT_TRUE(IsMenuOnRenderWindow());
    EXPECT_EQ(GetMenu(tool), 0u);
    // The window must shrink again when the bar leaves, or it would grow with every round trip.
    EXPECT_EQ(GetClientRect(tool).Height(), clientHeight);
}

TEST_F(EditorWindows, ClosingTheToolWindowLeavesThePlayerMenuTranslated)
{
    settings.AddRecentShow(u"/shows/a.zm");
    settings.AddRecentShow(u"/shows/b.zm");
    ASSERT_TRUE(CreateTool());
    MoveMenu();  // closing brings the menu back first
    ui.CloseToolWindow();
    EXPECT_EQ(ui.GetToolWindow(), nullptr);
    EXPECT_EQ(ui.GetToolWindowDialog(), 0u);
    // The settings must hold a real rectangle after closing, not an empty one.
    EXPECT_GT(settings.GetWindow2().right, settings.GetWindow2().left);
    MenuHandle menu = GetMenu(render);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    // Five of the nine editor popups remain; those titled from lists 11, 5, 6 and 10 are gone.
    const int popupTexts[5][2] = {{3, 0}, {4, 0}, {9, 6}, {7, 0}, {8, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Item(menu, i), Text(German(popupTexts[i][0], popupTexts[i][1]))) << i;
    // After a language switch the File popup keeps its separator and recent shows.
    ZLocale english;
    // A locale with no file loaded plays the other language, and the expected texts are read from
    // it.
    g_pLocale = &english;
    // The titles are replaced in place: the menu handle fetched before the switch is still used
    // below.
    TranslateMenus();
    MenuHandle file = GetSubMenu(menu, 0);
    EXPECT_EQ(Item(menu, 0), Text(english.GetText(3, 0)));
    EXPECT_EQ(Item(file, 1), Text(english.GetText(3, 12)));
    EXPECT_TRUE(IsMenuSeparator(file, 2));
    MenuHandle recent = GetSubMenu(file, 1);
    // The show added last comes first.
    EXPECT_EQ(Item(recent, 0), u"b.zm");
    EXPECT_EQ(Item(recent, 1), u"a.zm");
    EXPECT_FALSE(IsMenuCommandChecked(menu, 40341));
}

TEST(ToolWindowPlacement, ClampedOntoTheScreenAndScaledOnNarrowOnes)
{
    // The window is 952 wide, so left 900 on a 1024 screen becomes 1024 - 952 = 72. Vertically 180
    // pixels must remain: 768 - 180 = 588. On an 800 screen the window cannot fit, and left
    // becomes 0 rather than negative.
    struct Case {
        int left, top, screenW, screenH, wantLeft, wantTop;
    } cases[] = {
        {-50, 10, 1024, 768, 0, 10}, {900, 10, 1024, 768, 72, 10}, {15, 700, 1280, 768, 15, 588},
        {0, -5, 1280, 1024, 0, 0},   {300, 0, 800, 600, 0, 0},
    };
    for (const Case& c : cases) {
        int left = c.left, top = c.top;
        ZToolWindow::PlaceOnScreen(left, top, c.screenW, c.screenH);
        EXPECT_EQ(left, c.wantLeft) << c.left;
        EXPECT_EQ(top, c.wantTop) << c.top;
    }
    // Screen width over window width, held between 0.5 and 1: 400 / 1000 = 0.4 is raised to 0.5,
    // and a window that fits is not enlarged.
    EXPECT_DOUBLE_EQ(ZToolWindow::ScaleFactor(1000, 800), 0.8);
    EXPECT_DOUBLE_EQ(ZToolWindow::ScaleFactor(1000, 400), 0.5);
    EXPECT_DOUBLE_EQ(ZToolWindow::ScaleFactor(952, 1280), 1.0);

    // Edges count as part of the windows. A tool window starting at the render window's bottom,
    // 410, covers it and one at 411 does not; likewise a right edge equal to the screen width is
    // already outside.
    const Rect render{10, 10, 510, 410};
    EXPECT_TRUE(ZToolWindow::IsRenderWindowClear(render, {10, 411, 900, 600}, 1280, 1024));
    EXPECT_FALSE(ZToolWindow::IsRenderWindowClear(render, {10, 410, 900, 600}, 1280, 1024));  // one pixel
    EXPECT_FALSE(ZToolWindow::IsRenderWindowClear({-1, 10, 500, 410}, {10, 500, 900, 600}, 1280, 1024));
    EXPECT_FALSE(ZToolWindow::IsRenderWindowClear({10, 10, 1280, 410}, {10, 500, 900, 600}, 1280, 1024));
}

TEST_F(EditorWindows, ToolWindowHasItsControlsMovedItsSkinRowsAndItsLabels)
{
    // From 900 the window would reach 1852 on a 1280 screen, so it must be moved to 328. The
    // setting has to be made before the window is created.
    settings.SetWindow2({900, 10, 0, 0});
    ASSERT_TRUE(CreateTool());
    ZToolWindow* tool = ui.GetToolWindow();
    WindowHandle dialog = tool->GetDialog();
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    // The figures below hold only for the screen of StartLargeScreen, which has no effect if the
    // window system was already running with another one.
    if (screenW != 1280)
        GTEST_SKIP() << "the window system runs on another screen";
    EXPECT_EQ(settings.GetWindow2().left, 1280 - 952);
    EXPECT_EQ(GetWindowRect(dialog).left, 1280 - 952);
    EXPECT_EQ(GetClientRect(dialog).Width(), 952);
    EXPECT_EQ(GetClientRect(dialog).Height(), 194 + 32);  // the skin rows make it taller
    Rect r;
    // Controls of the template lie 32 lower, making room for the skin rows.
    ASSERT_TRUE(GetDlgItemRect(dialog, 1031, r));
    EXPECT_EQ(r.top, 36 + 32);
    ASSERT_TRUE(GetDlgItemRect(dialog, 1040, r));
    EXPECT_EQ(r.top, 158);  // the transport buttons stay, hidden
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1040)));
    EXPECT_EQ(GetDlgItemTextString(dialog, 1224, 0), ZString(u"00:00.000"));
    EXPECT_EQ(EditGetLimit(GetDlgItem(dialog, 1031)), 500);
    EXPECT_EQ(EditGetLimit(GetDlgItem(dialog, 1059)), 8);

    ZSkinToolbar* toolbar = tool->GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    // 22 buttons in row 1 and 14 in row 2, each 32 wide.
    ASSERT_EQ(toolbar->GetButtonCount(), 36);
    // Row 1 from the text field's left (8) to the slider's right (944): gaps of (936 - 704) / 5 = 46.
    EXPECT_EQ(toolbar->GetButton(0).left, 8);
    EXPECT_EQ(toolbar->GetButton(0).top, 2);
    // The first group is a single button, so a gap follows at once: 8 + 32 + 46 = 86.
    EXPECT_EQ(toolbar->GetButton(1).left, 8 + 32 + 46);
    // 232 / 5 leaves 2 over, so the row ends at 8 + 704 + 5 x 46 = 942.
    EXPECT_EQ(toolbar->GetButton(21).right, 944 - 2);  // less the remainder of the division
    EXPECT_EQ(toolbar->GetButton(21).command, 40040);
    // Row 2 along the slider (410, width 534) at the reset button's top: gaps of (534 - 448) / 3 = 28.
    EXPECT_EQ(toolbar->GetButton(22).left, 410);
    EXPECT_EQ(toolbar->GetButton(22).top, 158 + 32);
    EXPECT_EQ(toolbar->GetButton(22).command, -1049);
    // Four buttons and one gap come before it: 410 + 128 + 28 = 566.
    EXPECT_EQ(toolbar->GetButton(26).left, 410 + 4 * 32 + 28);
    // All 14 buttons and three gaps: 410 + 448 + 84 = 942, the same right end as row 1.
    EXPECT_EQ(toolbar->GetButton(35).right, 410 + 14 * 32 + 3 * 28);

    // Labels from list 1 of the interface texts, once the language is applied.
    ui.ApplyLanguage();
    EXPECT_EQ(GetDlgItemTextString(dialog, 1057, 0).ToUtf8(), German(1, 8).ToUtf8());
    EXPECT_EQ(GetDlgItemTextString(dialog, 1075, 0).ToUtf8(), German(1, 9).ToUtf8());
    EXPECT_EQ(GetDlgItemTextString(dialog, 1036, 0).ToUtf8(), German(1, 10).ToUtf8());
    EXPECT_EQ(GetDlgItemTextString(dialog, 1133, 0).ToUtf8(), German(1, 19).ToUtf8());

    // The timeline lies 21 to 2 pixels above the slider (moved to y 163), inside the thumb's travel.
    ASSERT_TRUE(ui.GetTimelineRect(r));
    EXPECT_EQ(r.left, 410 + 13);
    EXPECT_EQ(r.right, 944 - 13);
    EXPECT_EQ(r.top, 163 - 21);
    EXPECT_EQ(r.bottom, 163 - 2);
}

TEST_F(EditorWindows, WiderThanTheScreenTheToolWindowIsScaled)
{
    ASSERT_TRUE(CreateTool());
    ZToolWindow* tool = ui.GetToolWindow();
    WindowHandle dialog = tool->GetDialog();
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    const Rect before = GetWindowRect(dialog);
    // Twice the screen's width gives a factor of exactly 0.5, the smallest allowed.
    MoveWindow(dialog, {100, before.top, 100 + 2 * screenW, before.bottom});
    Rect text;
    // Taken after the widening and just before the scaling, so the halves below compare with the
    // rectangle that ScaleToScreen starts from.
    GetDlgItemRect(dialog, 1031, text);
    tool->ScaleToScreen();
    const Rect after = GetWindowRect(dialog);
    EXPECT_EQ(after.left, 50);  // 100 x 0.5: never below half
    EXPECT_EQ(after.Width(), screenW);
    // Only horizontal positions and widths are scaled; tops stay.
    EXPECT_EQ(after.top, before.top);
    Rect scaled;
    GetDlgItemRect(dialog, 1031, scaled);
    EXPECT_EQ(scaled.left, text.left / 2);
    EXPECT_EQ(scaled.Width(), text.Width() / 2);
    EXPECT_EQ(scaled.top, text.top);
}

TEST_F(EditorWindows, ACoveredRenderWindowIsWarnedAboutAndMoved)
{
    ASSERT_TRUE(CreateTool());
    WindowHandle dialog = ui.GetToolWindowDialog();
    // Must exist before the warning is raised: it records the message box, which would otherwise
    // wait for a user.
    MessageBoxCapture boxes;
    const Rect r = GetWindowRect(render);
    const Rect t = GetWindowRect(dialog);
    // The tool window overlaps the render window's bottom row by one pixel.
    MoveWindow(dialog, {t.left, r.bottom - 1, t.left + t.Width(), r.bottom - 1 + t.Height()});
    ui.WarnIfRenderWindowCovered();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              ZString(u"WARNING: You have to keep the render window completely visible and on top of all other windows!"));
    const Rect movedRender = GetWindowRect(render);
    // The render window goes to the screen's corner at its old size, which frees the room below
    // for the tool window.
    EXPECT_EQ(movedRender.left, 0);
    EXPECT_EQ(movedRender.top, 0);
    EXPECT_EQ(movedRender.Width(), r.Width());
    // One pixel below the render window's bottom, because a shared edge still counts as covered.
    EXPECT_EQ(GetWindowRect(dialog).top, r.Height() + 1);
    boxes.Clear();
    // The new layout is clear, so a second check must stay silent.
    ui.WarnIfRenderWindowCovered();
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
