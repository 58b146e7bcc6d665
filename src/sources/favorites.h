#pragma once
// The favourites: links to shows grouped into numbered folders, always sorted
// by folder (folder 1 and its links, folder 2 and its links, ..., then the
// top-level links), shown as the Favorites menu whose items report positions.
#include <vector>

#include "foundation/zstring.h"

struct ZFavoriteEntry
{
    ZString name;
    ZString link;       // empty for a folder
    int folder = 0;     // a folder's own number; a link's folder, 0 at the top level
};

// The Favorites menu as the interface builds it. Positions 0..2 hold the fixed
// items (Add, Organize, separator); everything the list adds comes after them.
class ZFavoritesMenu
{
public:
    virtual ~ZFavoritesMenu() = default;
    // The whole menu bar reports choices by position.
    virtual void SetNotifyByPosition() = 0;
    // Deletes every item from position 3 on (nothing with fewer than 4 items).
    virtual void ClearMenu() = 0;
    // Appends a popup to the Favorites menu; it becomes the current popup.
    virtual void AppendPopup(const ZString& name) = 0;
    // Appends an item with command id 0 to the current popup.
    virtual void AppendPopupItem(const ZString& name) = 0;
    // Appends an item with command id 0 to the Favorites menu.
    virtual void AppendItem(const ZString& name) = 0;
};

class ZFavorites
{
public:
    static constexpr int dFixedMenuItems = 3;

    bool Add(const ZFavoriteEntry& entry);
    void Remove(int index);
    bool GetEntry(int index, ZFavoriteEntry& out) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int CountFolders() const;
    int CountLinksInFolder(int folder) const;
    void Sort();

    void BuildMenu(ZFavoritesMenu& menu) const;
    // popupPosition: the Favorites-menu position of the popup that reported the
    // choice, or -1 when the choice was made in the Favorites menu itself.
    ZString GetLinkAtMenuPosition(int popupPosition, int position) const;

private:
    // The link number `n` (from 0, in list order) among the links of a folder.
    ZString GetLinkInFolder(int folder, int n) const;

    std::vector<ZFavoriteEntry> m_entries;
};
