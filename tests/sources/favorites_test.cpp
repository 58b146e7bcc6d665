/*
 * Checks the favorites list through its public calls: entries go in with Add, come back in sorted
 * order through GetEntry, and are laid out in a menu by BuildMenu. The tests compare the whole
 * list as one string of name:folder pairs, so a wrong order and a wrong folder number both show up
 * in a single comparison. A fake menu records what BuildMenu appends, and the recorded positions
 * are the ones GetLinkAtMenuPosition has to translate back into links.
 */
#include "sources/favorites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/debug_output.h"

namespace {

ZFavoriteEntry Link(const char* name, const char* link, int folder)
{
    return ZFavoriteEntry{ZString(name), ZString(link), folder};
}
// The empty link is what tells a folder entry from a link entry; its number is the one that links
// inside it carry.
ZFavoriteEntry Folder(const char* name, int number) { return ZFavoriteEntry{ZString(name), ZString(), number}; }

// Walks the list until GetEntry refuses an index, so the end of the list is found without a count.
// A folder A numbered 1 holding L2, followed by a top-level L1, reads "A:1 L2:1 L1:0".
std::string Order(const ZFavorites& f)
{
    std::string s;
    ZFavoriteEntry e;
    for (int i = 0; f.GetEntry(i, e); ++i) {
        if (!s.empty())
            s += ' ';
        s += e.name.ToUtf8() + ":" + std::to_string(e.folder);
    }
    return s;
}

// The Favorites menu as a list of item texts; popups hold their own items.
class FakeMenu : public ZFavoritesMenu
{
public:
    struct Item {
        std::string text;
        bool popup = false;
        std::vector<std::string> items;
    };
    static Item Plain(const std::string& text) { return Item{text, false, {}}; }
    // Three fixed items stand before the favorites, so the first favorite lands at menu position
    // 3.
    std::vector<Item> items{Plain("Add to Favorites..."), Plain("Organize Favorites..."), Plain("-")};
    bool byPosition = false;
    // Index in items of the popup appended last, or -1 while there is none.
    int current = -1;

    void SetNotifyByPosition() override { byPosition = true; }
    void ClearMenu() override
    {
        // Without the size check, resize would pad a shorter menu with blank items.
        if (items.size() > 3)
            items.resize(3);
        current = -1;
    }
    void AppendPopup(const ZString& name) override
    {
        items.push_back({name.ToUtf8(), true, {}});
        current = static_cast<int>(items.size()) - 1;
    }
    void AppendPopupItem(const ZString& name) override
    {
        // An item for a popup needs a popup appended first; the assertion also keeps -1 from being
        // used as an index.
        ASSERT_GE(current, 0);
        items[static_cast<size_t>(current)].items.push_back(name.ToUtf8());
    }
    void AppendItem(const ZString& name) override { items.push_back(Plain(name.ToUtf8())); }
};

}  // namespace

TEST(Favorites, SortsFoldersFirstAndBuildsTheMenu)
{
    ZFavorites f;
    ASSERT_TRUE(f.Add(Link("L1", "http://x/l1.zm", 0)));
    ASSERT_TRUE(f.Add(Folder("A", 1)));
    ASSERT_TRUE(f.Add(Link("L2", "C:\\shows\\l2.zm", 1)));
    EXPECT_EQ(Order(f), "A:1 L2:1 L1:0");
    EXPECT_EQ(f.CountFolders(), 1);
    EXPECT_EQ(f.CountLinksInFolder(1), 1);
    EXPECT_EQ(f.CountLinksInFolder(0), 1);

    FakeMenu menu;
    // A leftover from an earlier build: ClearMenu has to drop it, or the menu would end up with
    // six items instead of five.
    menu.items.push_back(FakeMenu::Plain("stale"));
    f.BuildMenu(menu);
    EXPECT_TRUE(menu.byPosition);
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[3].text, "A");
    EXPECT_TRUE(menu.items[3].popup);
    EXPECT_EQ(menu.items[3].items, std::vector<std::string>{"L2"});
    EXPECT_EQ(menu.items[4].text, "L1");

    // With popup -1, position counts in the top-level menu; otherwise popup is the menu position
    // of a folder and position counts inside it. Cases that hit no link expect an empty string.
    struct Case {
        int popup, position;
        const char* link;
    } cases[] = {
        {-1, 4, "http://x/l1.zm"},  // the top-level link
        {3, 0, "C:\\shows\\l2.zm"}, // the first link of the popup at position 3
        {-1, 3, ""},                // the popup itself
        {-1, 0, ""},
        {-1, 5, ""},
        {3, 1, ""},
        {4, 0, ""},   // no folder 2
        {2, 0, ""},   // the separator is no folder
        {-1, -7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.GetLinkAtMenuPosition(c.popup, c.position).ToUtf8(), c.link) << c.popup << "/" << c.position;
}

TEST(Favorites, RepairsFolderNumbersWhenSorting)
{
    zplat::DebugCapture debug;
    ZFavorites f;
    f.Add(Folder("A", 1));
    f.Add(Folder("B", 2));
    f.Add(Link("far", "x", 5));
    // The highest folder number is 2, so the link that asked for folder 5 is moved into folder 2.
    EXPECT_EQ(Order(f), "A:1 B:2 far:2");
    EXPECT_EQ(debug.Text(), "Error fixed in Favorites List\n");
    // A single entry is not sorted, so not repaired either.
    ZFavorites one;
    one.Add(Link("alone", "y", 3));
    EXPECT_EQ(Order(one), "alone:3");
}

TEST(Favorites, RemovingAFolderClosesTheGap)
{
    ZFavorites f;
    f.Add(Folder("F1", 1));
    f.Add(Link("a", "la", 1));
    f.Add(Link("b", "lb", 1));
    f.Add(Folder("F2", 2));
    f.Add(Link("c", "lc", 2));
    f.Add(Link("top", "lt", 0));
    EXPECT_EQ(Order(f), "F1:1 a:1 b:1 F2:2 c:2 top:0");

    // Removing a folder takes its links along and lowers the later folder numbers: dropping index
    // 0 removes F1, a and b, and F2 with c goes from 2 to 1. Indexes 6 and -1 lie outside the six
    // entries and change nothing.
    struct Case {
        int index;
        const char* after;
    } cases[] = {
        {0, "F2:1 c:1 top:0"},
        {1, "F1:1 b:1 F2:2 c:2 top:0"},
        {5, "F1:1 a:1 b:1 F2:2 c:2"},
        {3, "F1:1 a:1 b:1 top:0"},
        {6, "F1:1 a:1 b:1 F2:2 c:2 top:0"},
        {-1, "F1:1 a:1 b:1 F2:2 c:2 top:0"},
    };
    for (const Case& c : cases) {
        // Each case works on a copy, so the indexes keep referring to the same six entries.
        ZFavorites copy = f;
        copy.Remove(c.index);
        EXPECT_EQ(Order(copy), c.after) << c.index;
    }
    ZFavoriteEntry e;
    EXPECT_FALSE(f.GetEntry(6, e));
    EXPECT_FALSE(f.GetEntry(-1, e));
}

TEST(Favorites, EqualKeysKeepTheirOrder)
{
    ZFavorites f;
    f.Add(Link("t1", "1", 0));
    f.Add(Link("t2", "2", 0));
    f.Add(Folder("F", 1));
    f.Add(Link("t3", "3", 0));
    f.Add(Link("in", "4", 1));
    EXPECT_EQ(Order(f), "F:1 in:1 t1:0 t2:0 t3:0");
    // F takes position 3 and its link sits inside the popup, so t1, t2 and t3 are at 4, 5 and 6.
    EXPECT_EQ(f.GetLinkAtMenuPosition(-1, 4).ToUtf8(), "1");
    EXPECT_EQ(f.GetLinkAtMenuPosition(-1, 6).ToUtf8(), "3");
}
