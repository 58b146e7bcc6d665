/*
 * Fills one popup of a menu bar with folders and links behind a fixed head of items. ClearMenu
 * cuts the popup back to that head, AppendPopup opens a folder, and AppendPopupItem adds to the
 * folder opened last, which m_currentPopup remembers.
 */
#include "ui/favorites_menu.h"

#include <string>

using namespace zplat;

namespace {

// An empty name becomes a single blank, so no item is appended with an empty text.
std::u16string MenuText(const ZString& text)
{
    return text.isEmpty() ? std::u16string(u" ") : std::u16string(text.View());
}

}  // namespace

ZFavoritesMenuAdapter::ZFavoritesMenuAdapter(MenuHandle bar, int popupPosition)
    : m_bar(bar), m_favorites(GetSubMenu(bar, popupPosition))
{
}

void ZFavoritesMenuAdapter::SetNotifyByPosition()
{
    SetMenuNotifyByPosition(m_bar, true);
}

void ZFavoritesMenuAdapter::ClearMenu()
{
    // Later items move up after each deletion, so the index stays the same until only the fixed
    // items are left.
    while (GetMenuItemCount(m_favorites) > ZFavorites::dFixedMenuItems)
        DeleteMenuItem(m_favorites, ZFavorites::dFixedMenuItems);
    m_currentPopup = 0;
}

void ZFavoritesMenuAdapter::AppendPopup(const ZString& name)
{
    if (!m_favorites)
        return;
    MenuHandle popup = CreatePopupMenu();
    // Once appended, the popup belongs to its parent menu. After a failure nothing else owns it,
    // so it is destroyed here.
    if (AppendMenuPopup(m_favorites, popup, MenuText(name)))
        m_currentPopup = popup;
    else
        DestroyMenu(popup);
}

void ZFavoritesMenuAdapter::AppendPopupItem(const ZString& name)
{
    // Items carry command 0, so a choice can be told apart only by its menu and position.
    if (m_currentPopup)
        AppendMenuItem(m_currentPopup, 0, MenuText(name));
}

void ZFavoritesMenuAdapter::AppendItem(const ZString& name)
{
    if (m_favorites)
        AppendMenuItem(m_favorites, 0, MenuText(name));
}
