/*
 * Looks after a main menu that sits on either the render window or the tool window. Which one is
 * not stored: it is asked anew each time, and the render window wins when it has a menu. Window
 * handles come from the current ZUiContainer and may be 0, and the settings may be absent.
 * LoadMainMenu sets a menu as its resource defines it, TranslateMenus writes the texts and
 * finishes with UpdateMenus, and MoveMenu replaces the menu by a fresh copy and so has to
 * translate again.
 */
#include "ui/main_menu.h"

#include "app/application.h"
#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "locale/zlocale.h"
#include "resources/resources.h"
#include "ui/favorites_menu.h"
#include "ui/tool_window.h"
#include "ui/ui_container.h"

using namespace zplat;

namespace {

// One row ties a command id to the list and index of its text in the locale.
struct MenuText {
    int command;
    int list;
    int index;
    // Starts with a tab, which puts the key name in the menu's right-hand column; empty when no
    // key is shown. It is only text and binds no key.
    const char16_t* suffix;
};

// Every command item's text (list, index) and its key name.
const MenuText kMenuTexts[] = {
    {40023, 3, 1, u"\tCtrl+N"}, {40022, 3, 2, u"\tCtrl+O"}, {40229, 3, 11, u""}, {40037, 3, 3, u"\tCtrl+L"},
    {40080, 3, 9, u"\tCtrl+R"}, {40335, 3, 15, u""},        {40024, 3, 4, u"\tCtrl+S"}, {40025, 3, 5, u""},
    {40331, 3, 14, u""},        {40315, 3, 13, u""},        {40029, 3, 6, u""},         {40014, 3, 7, u""},
    {40006, 3, 8, u"\tEsc"},
    // Undo and Redo show the keys of their accelerators.
    {40152, 11, 1, u"\tCtrl+Z"}, {40153, 11, 2, u"\tCtrl+Y"},
    {40282, 4, 1, u"\tF4"},     {40283, 4, 2, u"\tF5"},     {40291, 4, 6, u""},         {40284, 4, 5, u""},
    {40031, 4, 3, u"\tEsc"},    {40036, 4, 4, u""},         {40301, 4, 7, u""},         {40302, 4, 8, u""},
    {40317, 4, 9, u""},         {40333, 4, 10, u""},        {40311, 4, 11, u""},        {40305, 9, 7, u""},
    {40307, 9, 8, u""},         {40016, 5, 1, u""},         {40017, 5, 2, u""},         {40041, 5, 3, u""},
    {40018, 5, 4, u""},         {40148, 5, 13, u""},        {40119, 5, 11, u""},        {40215, 5, 17, u""},
    {40105, 5, 7, u""},         {40107, 5, 8, u""},         {40198, 5, 14, u""},        {40231, 5, 19, u""},
    {40272, 5, 21, u""},        {40337, 5, 22, u""},        {40124, 5, 9, u""},         {40117, 5, 10, u""},
    {40217, 5, 18, u""},        {40126, 5, 12, u""},        {40020, 5, 5, u""},         {40042, 5, 6, u""},
    {40225, 5, 15, u""},        {40312, 5, 20, u""},        {40227, 6, 8, u""},         {40011, 6, 1, u"\tF6"},
    {40200, 6, 6, u"\tF7"},     {40289, 6, 2, u"\tF8"},     {40015, 6, 4, u""},         {40121, 6, 5, u""},
    {40233, 6, 9, u""},         {40277, 6, 10, u"\tF9"},    {40132, 10, 1, u""},        {40133, 10, 2, u""},
    {40143, 7, 9, u""},         {40144, 7, 10, u""},        {40111, 7, 6, u""},         {40112, 7, 7, u""},
    {40113, 7, 8, u""},         {40236, 7, 13, u""},        {40293, 7, 16, u""},        {40341, 7, 18, u""},
    {40196, 7, 11, u""},        {40314, 7, 17, u""},        {40040, 8, 1, u"\tF1"},     {40012, 8, 2, u""},
    {40135, 8, 3, u""},
};

const ZLocale& Texts()
{
    if (g_pLocale)
        return *g_pLocale;
    // Stands in until a locale is set. It is static because the function returns a reference that
    // must outlive the call.
    static const ZLocale english;
    return english;
}

ZString Text(int list, int index)
{
    return Texts().GetText(list, index);
}

WindowHandle RenderWindow()
{
    ZUiContainer* ui = ZUiContainer::Current();
    return ui ? ui->GetRenderWindow() : 0;
}

WindowHandle ToolWindowDialog()
{
    ZUiContainer* ui = ZUiContainer::Current();
    return ui ? ui->GetToolWindowDialog() : 0;
}

bool HasToolWindow()
{
    ZUiContainer* ui = ZUiContainer::Current();
    return ui && ui->GetToolWindow() != nullptr;
}

MenuHandle LoadMenuResource(int id)
{
    const MenuTemplate* t = FindMenuResource(id);
    return t ? LoadMenuFromTemplate(*t) : 0;
}

void CheckQuality(MenuHandle menu)
{
    ZSettings* settings = GetSettings();
    // Each call sets or clears its own mark, so a former choice loses its mark. Quality 2 checks
    // 40113 and clears the other two; without settings 1 applies.
    const int quality = settings ? settings->quality : 1;
    CheckMenuCommand(menu, 40111, quality == 0);
    CheckMenuCommand(menu, 40112, quality == 1);
    CheckMenuCommand(menu, 40113, quality == 2);
}

}  // namespace

bool IsMenuOnRenderWindow()
{
    return GetMenu(RenderWindow()) != 0;
}

WindowHandle GetMenuWindow()
{
    return IsMenuOnRenderWindow() ? RenderWindow() : ToolWindowDialog();
}

MenuHandle GetCurrentMenu()
{
    return GetMenu(GetMenuWindow());
}

void EnableMainMenuCommand(int command, bool enabled)
{
    EnableMenuCommand(GetCurrentMenu(), command, enabled);
}

void LoadMainMenu(bool player)
{
    WindowHandle render = RenderWindow();
    if (!render)
        return;
    MenuHandle menu = LoadMenuResource(player ? IDR_PLAYER_MENU : IDR_EDITOR_MENU);
    MenuHandle old = GetMenu(render);
    // SetMenu does not destroy the menu it replaces, so the old one is destroyed here, after it
    // has left the window.
    SetMenu(render, menu);
    if (old && old != menu)
        DestroyMenu(old);
}

void UpdateMenus()
{
    MenuHandle menu = GetCurrentMenu();
    if (!menu)
        return;
    ZSettings* settings = GetSettings();
    // The command ids do not run in sequence (entry 1 is 40264, entry 2 is 40255), so they must
    // come from the table. Without settings the entries get an empty text.
    for (int i = 0; i < 10; ++i)
        SetMenuItemTextByCommand(menu, kOpenRecentCommands[i],
                                 settings ? settings->GetRecentShow(i).GetFileName() : ZString());
    ZApplication* app = ZApplication::Instance();
    CheckMenuCommand(menu, 40036, app && app->IsLooping());
    CheckMenuCommand(menu, 40143, app && app->IsSafeAreaShown());
    CheckQuality(menu);
    CheckMenuCommand(menu, 40293, settings && settings->browserMode);
    CheckMenuCommand(menu, 40341, HasToolWindow());
    if (settings) {
        // The Favorites popup is at position 3 when there is a tool window and at 2 otherwise,
        // because the editor bar has one more popup before it. FavoriteLinkAtMenuPosition and the
        // tables in TranslateMenus rely on the same positions.
        ZFavoritesMenuAdapter favorites(menu, HasToolWindow() ? 3 : 2);
        settings->favorites.BuildMenu(favorites);
    }
}

ZString FavoriteLinkAtMenuPosition(MenuHandle menu, int position)
{
    ZSettings* settings = GetSettings();
    MenuHandle bar = GetCurrentMenu();
    if (!settings || !bar || !menu)
        return ZString();
    const MenuHandle favorites = GetSubMenu(bar, HasToolWindow() ? 3 : 2);
    if (!favorites)
        return ZString();
    // A folder of -1 tells the favourites list that the position lies in the Favorites popup
    // itself.
    if (menu == favorites)
        return settings->favorites.GetLinkAtMenuPosition(-1, position);
    const int count = GetMenuItemCount(favorites);
    // The folder is named by its position in the Favorites popup, fixed items included: the third
    // item of the folder at position 5 is asked for as (5, 2).
    for (int q = 0; q < count; ++q)
        if (GetSubMenu(favorites, q) == menu)
            return settings->favorites.GetLinkAtMenuPosition(q, position);
    return ZString();
}

void TranslateMenus()
{
    MenuHandle menu = GetCurrentMenu();
    if (!menu)
        return;
    // The presence of a tool window decides which of the two bar layouts is assumed.
    const bool editor = HasToolWindow();
    if (editor) {
        // Row i holds the list and index of the text for the bar's popup i, so the rows must keep
        // the order of the menu's popups.
        const int popups[9][2] = {{3, 0}, {11, 0}, {4, 0}, {9, 6}, {5, 0}, {6, 0}, {10, 0}, {7, 0}, {8, 0}};
        for (int i = 0; i < 9; ++i)
            SetMenuItemTextByPosition(menu, i, Text(popups[i][0], popups[i][1]));
    } else {
        const int popups[5][2] = {{3, 0}, {4, 0}, {9, 6}, {7, 0}, {8, 0}};
        for (int i = 0; i < 5; ++i)
            SetMenuItemTextByPosition(menu, i, Text(popups[i][0], popups[i][1]));
    }
    // Addressed by position, as a submenu's item is not reached through a command id here; the
    // editor menu has one more item before it.
    SetSubmenuItemText(menu, 0, editor ? 2 : 1, Text(3, 12));
    for (const MenuText& item : kMenuTexts) {
        std::u16string existing;
        // One table serves both menus, so rows whose command is not in the current menu are
        // skipped.
        if (!GetMenuItemTextByCommandId(menu, item.command, existing))
            continue;
        SetMenuItemTextByCommand(menu, item.command, Text(item.list, item.index) + item.suffix);
    }
    // Never translated, so that a user can always find the way back.
    SetMenuItemTextByCommand(menu, 40039, u"Set Language...");
    CheckQuality(menu);
    // Windows does not repaint a changed menu bar by itself.
    DrawMenuBar(GetMenuWindow());
    // The menu may be freshly loaded, as after MoveMenu, so recent shows, check marks and
    // favourites have to be filled in as well.
    UpdateMenus();
}

void MoveMenu()
{
    WindowHandle render = RenderWindow();
    WindowHandle tool = ToolWindowDialog();
    if (!render || !tool)
        return;
    // Measured before the menu moves, because gaining or losing a menu bar changes the height of
    // the client area.
    const Rect toolBefore = GetWindowRect(tool);
    const int clientHeight = GetClientRect(tool).Height();
    MenuHandle fresh = LoadMenuResource(IDR_EDITOR_MENU);
    // A render window without a menu means that the tool window holds it, so each call moves the
    // menu to the other side.
    const bool toRenderWindow = GetMenu(render) == 0;
    WindowHandle from = toRenderWindow ? tool : render;
    WindowHandle to = toRenderWindow ? render : tool;
    MenuHandle old = GetMenu(from);
    // Detached first, so that no window refers to the menu when it is destroyed.
    SetMenu(from, 0);
    if (old)
        DestroyMenu(old);
    SetMenu(to, fresh);

    // The tool window keeps the height of its client area.
    const Rect outer = GetWindowRect(tool);
    // Measured again with the new menu state. A client area of 400 and a frame that now takes 60
    // give a window 460 high, with its top left corner unchanged.
    const int nonClient = outer.Height() - GetClientRect(tool).Height();
    MoveWindow(tool, {toolBefore.left, toolBefore.top, toolBefore.right, toolBefore.top + clientHeight + nonClient});
    PlaceWindowBehind(tool, render);
    ShowWindow(tool, true);

    // The render window has a title bar and sizing frame only while it carries the menu; otherwise
    // just the visible flag is left.
    SetWindowStyle(render, toRenderWindow ? (WS_OVERLAPPEDWINDOW | WS_VISIBLE) : WS_VISIBLE);
    TranslateMenus();
}
