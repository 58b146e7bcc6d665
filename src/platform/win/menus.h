#pragma once
// Menus as handles, built from our own resource tables. An item's command id
// is its QAction's data; separators count as positions. A choice is posted to
// the window that holds the menu bar as WM_COMMAND (id, 0), or as
// WM_MENUCOMMAND (position, menu) when the bar reports by position.
#include "platform/win/window_system.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zplat {

using MenuHandle = std::uintptr_t;

constexpr int kMenuPopup = -1;      // the item opens the popup whose items follow one level deeper
constexpr int kMenuSeparator = -2;  // a separator line

// One row of a menu table: its depth (0 for the bar's popups), the command id
// (or kMenuPopup / kMenuSeparator) and the resource text.
struct MenuTemplateItem {
    int depth;
    int command;
    std::u16string_view text;
};

struct MenuTemplate {
    int id;  // the resource id
    std::span<const MenuTemplateItem> items;
};

MenuHandle CreateMenuBar();
MenuHandle CreatePopupMenu();
// A menu bar holding the table's popups; 0 for an empty table.
MenuHandle LoadMenuFromTemplate(const MenuTemplate& menu);
// Destroys a menu with its popups; a bar still set on a window is taken off first.
void DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// Sets the bar on a top-level window (0 takes it off); the window's outer size
// stays, its client area loses the bar's height.
bool SetMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetMenu(WindowHandle window);
void DrawMenuBar(WindowHandle window);

int GetMenuItemCount(MenuHandle menu);  // -1 for no menu
MenuHandle GetSubMenu(MenuHandle menu, int position);
// The command id at the position: -1 for a popup or no item, 0 for a separator.
int GetMenuItemID(MenuHandle menu, int position);
std::u16string GetMenuItemTextByPosition(MenuHandle menu, int position);
bool IsMenuSeparator(MenuHandle menu, int position);

bool AppendMenuItem(MenuHandle menu, int command, const std::u16string& text);
bool AppendMenuPopup(MenuHandle menu, MenuHandle popup, const std::u16string& text);
bool AppendMenuSeparator(MenuHandle menu);
// Deletes the item at the position; a popup it opens is destroyed.
bool DeleteMenuItem(MenuHandle menu, int position);

// Text and id of the item at the position (a popup it opens stays).
bool SetMenuItemByPosition(MenuHandle menu, int position, int command, const std::u16string& text);
// Text of the item with the command, searched through every popup; the id stays.
bool SetMenuItemTextByCommandId(MenuHandle menu, int command, const std::u16string& text);
// The text of the command's item; false when the menu has no such item.
bool GetMenuItemTextByCommandId(MenuHandle menu, int command, std::u16string& text);
// Returns the previous state (-1 when the menu has no such item).
int CheckMenuCommandItem(MenuHandle menu, int command, bool checked);
int IsMenuCommandItemChecked(MenuHandle menu, int command);
int EnableMenuCommandItem(MenuHandle menu, int command, bool enable);
int IsMenuCommandItemEnabled(MenuHandle menu, int command);

// The bar reports every choice by position (WM_MENUCOMMAND).
void SetMenuNotifyByPosition(MenuHandle menu, bool byPosition);

// The user chooses the item at the position (tests and synthetic input).
bool ChooseMenuItem(MenuHandle menu, int position);

}  // namespace zplat
