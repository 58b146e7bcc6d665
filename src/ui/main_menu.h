#pragma once
// The main menu: loading the editor or player menu, translating every text
// through the interface texts, keeping recent shows and check marks current,
// and moving the editor menu between the render window and the tool window.
#include "platform/win/menus.h"
#include "platform/win/window_system.h"
#include "foundation/zstring.h"

// The editor menu's Open Recent commands for recent entries 0 to 9.
inline constexpr int kOpenRecentCommands[10] = {40263, 40264, 40255, 40256, 40257,
                                                40258, 40259, 40260, 40261, 40265};

bool IsMenuOnRenderWindow();
// The menu of the window that holds it: the render window when it has a menu,
// otherwise the tool window.
zplat::MenuHandle GetCurrentMenu();
zplat::WindowHandle GetMenuWindow();
void EnableMainMenuCommand(int command, bool enabled);
// Menu 166 when player, else 141, set on the render window.
void LoadMainMenu(bool player);
void UpdateMenus();
// The favourite's link chosen at a position of the Favorites menu (menu: the
// Favorites popup) or of one of its folder popups; empty for anything else.
ZString FavoriteLinkAtMenuPosition(zplat::MenuHandle menu, int position);
void TranslateMenus();
void MoveMenu();
