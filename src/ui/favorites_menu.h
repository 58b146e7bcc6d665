#pragma once
// The Favorites popup of the main menu as the favourites list builds it.
#include "platform/win/menus.h"
#include "sources/favorites.h"

class ZFavoritesMenuAdapter : public ZFavoritesMenu
{
public:
    // The Favorites popup is the bar's popup at that position.
    ZFavoritesMenuAdapter(zplat::MenuHandle bar, int popupPosition);

    void SetNotifyByPosition() override;
    void ClearMenu() override;
    void AppendPopup(const ZString& name) override;
    void AppendPopupItem(const ZString& name) override;
    void AppendItem(const ZString& name) override;

private:
    zplat::MenuHandle m_bar;
    zplat::MenuHandle m_favorites;
    zplat::MenuHandle m_currentPopup = 0;
};
