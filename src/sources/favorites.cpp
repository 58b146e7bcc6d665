/*
 * Keeps folders and links in one flat list in menu order, and turns a position chosen in the menu
 * back into a link. Add and Remove end in Sort, and both BuildMenu and the position lookup walk
 * the list in that order, so the menu must be rebuilt after each change or positions point at
 * other links. An entry with an empty link is a folder, and its number is taken to be its place
 * among the folders.
 */
#include "sources/favorites.h"

#include <new>

#include "platform/sys/debug_output.h"

bool ZFavorites::Add(const ZFavoriteEntry& entry)
{
    try {
        m_entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Sort();
    return true;
}

bool ZFavorites::GetEntry(int index, ZFavoriteEntry& out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    out = m_entries[static_cast<size_t>(index)];
    return true;
}

int ZFavorites::CountFolders() const
{
    int n = 0;
    for (const ZFavoriteEntry& e : m_entries)
        if (e.link.isEmpty())
            ++n;
    return n;
}

int ZFavorites::CountLinksInFolder(int folder) const
{
    int n = 0;
    for (const ZFavoriteEntry& e : m_entries)
        if (!e.link.isEmpty() && e.folder == folder)
            ++n;
    return n;
}

void ZFavorites::Sort()
{
    if (m_entries.size() < 2)
        return;
    // Numbers above the folder count are lowered to it: with 2 folders, a link in folder 5 moves
    // to folder 2, and with none it moves to the top level. Add sorts after inserting, so a new
    // folder already counts itself.
    const int folders = CountFolders();
    for (ZFavoriteEntry& e : m_entries) {
        if (e.folder > folders) {
            e.folder = folders;
            zplat::DebugOutput(std::string_view("Error fixed in Favorites List\n"));
        }
    }
    // Top-level links have number 0 but belong last, which the key 1000 achieves for folder
    // numbers below 1000.
    auto key = [](const ZFavoriteEntry& e) { return e.folder == 0 ? 1000 : e.folder; };
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
            // Swapping only on strictly smaller keys keeps equal ones in order, so a folder stays
            // ahead of links added after it.
            if (key(m_entries[i + 1]) < key(m_entries[i])) {
                std::swap(m_entries[i], m_entries[i + 1]);
                swapped = true;
            }
        }
    }
}

void ZFavorites::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const size_t at = static_cast<size_t>(index);
    if (m_entries[at].link.isEmpty()) {
        // A folder is removed together with its links, which relies on the sort having placed them
        // right behind it.
        size_t count = 1 + static_cast<size_t>(CountLinksInFolder(m_entries[at].folder));
        // Keeps the erased range from running past the end of the list.
        if (count > m_entries.size() - at)
            count = m_entries.size() - at;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at),
                        m_entries.begin() + static_cast<std::ptrdiff_t>(at + count));
        // Closes the gap in the numbering: after folder 2 of 3 is removed, folder 3 and its links
        // become 2. Top-level links keep 0.
        for (size_t i = at; i < m_entries.size(); ++i)
            if (m_entries[i].folder != 0)
                --m_entries[i].folder;
    } else {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    }
    Sort();
}

void ZFavorites::BuildMenu(ZFavoritesMenu& menu) const
{
    menu.SetNotifyByPosition();
    menu.ClearMenu();
    bool havePopup = false;
    for (const ZFavoriteEntry& e : m_entries) {
        if (e.link.isEmpty()) {
            menu.AppendPopup(e.name);
            havePopup = true;
        } else if (e.folder != 0) {
            // A popup item needs a current popup, so a folder's link listed before any folder is
            // left out.
            if (havePopup)
                menu.AppendPopupItem(e.name);
        } else {
            menu.AppendItem(e.name);
        }
    }
}

ZString ZFavorites::GetLinkInFolder(int folder, int n) const
{
    if (n < 0)
        return ZString();
    for (const ZFavoriteEntry& e : m_entries) {
        if (!e.link.isEmpty() && e.folder == folder) {
            if (n == 0)
                return e.link;
            --n;
        }
    }
    return ZString();
}

ZString ZFavorites::GetLinkAtMenuPosition(int popupPosition, int position) const
{
    // With 2 folders, position 5 gives 5 - 3 - 2 = 0, the first top-level link. Fixed items and
    // popups give a negative number and so an empty result.
    if (popupPosition < 0)
        return GetLinkInFolder(0, position - dFixedMenuItems - CountFolders());
    // The popup at position q of the Favorites menu is folder q - 2.
    const int folder = popupPosition - (dFixedMenuItems - 1);
    // Without this test, position 2 would give folder 0 and pick a top-level link.
    if (folder < 1)
        return ZString();
    return GetLinkInFolder(folder, position);
}
