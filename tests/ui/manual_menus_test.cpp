// The user's guide (Media/www/manual.html) names menu items as
// "Menu › Item" inside <span class="menu">; every one of them is an item of
// that popup of the editor's menu as the program shows it in English.
#include "app/settings.h"
#include "foundation/message_box.h"
#include "locale/zlocale.h"
#include "platform/win/menus.h"
#include "platform/win/window_system.h"
#include "ui/main_menu.h"
#include "ui/ui_container.h"
#include "ui_test_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace zplat;

namespace {

// Turns the UTF-16 menu texts into UTF-8, so they can be compared byte for byte with the guide,
// which is read as plain bytes.
std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// The few entities the guide writes in menu names.
std::string Decode(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&rsaquo;", "\xE2\x80\xBA"}, {"&hellip;", "..."}, {"&amp;", "&"}, {"&#39;", "'"}, {"&rsquo;", "'"}};
    // The search resumes where the replacement was put, not after it. It still ends, because each
    // replacement is shorter than its entity.
    for (const auto& [entity, plain] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

// Builds a map of popup titles to item names from the live menu, then looks up each quoted path of
// the guide in it. Both sides must be in the same form first: key names are cut from the menu
// texts, entities decoded in the guide's.
TEST(UsersGuide, EveryMenuItemItQuotesIsInTheEditorMenu)
{
    uitest::StartWindows();
    MessageBoxCapture boxes;
    ZSettings settings;
    SetSettings(&settings);
    ZLocale english;
    g_pLocale = &english;
    const WindowHandle render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                                [](const WindowMessage&) { return LResult(0); });
    ZUiContainer ui;
    ui.SetRenderWindow(render);
    ASSERT_TRUE(ui.CreateToolWindow([](const WindowMessage&) { return LResult(0); }));

    // Popup title -> its items, without the key names after the tab.
    std::map<std::string, std::set<std::string>> menus;
    const MenuHandle bar = GetCurrentMenu();
    ASSERT_GT(GetMenuItemCount(bar), 0);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        const MenuHandle popup = GetSubMenu(bar, i);
        std::set<std::string>& items = menus[Utf8(GetMenuItemTextByPosition(bar, i))];
        // A bar entry without a popup still gets its title in the map, with an empty set of items.
        for (int j = 0; popup && j < GetMenuItemCount(popup); ++j) {
            if (IsMenuSeparator(popup, j))
                continue;
            std::u16string text = GetMenuItemTextByPosition(popup, j);
            // "Open\tCtrl+O" is stored as "Open". Without a tab, find gives npos and substr keeps
            // the whole text.
            items.insert(Utf8(text.substr(0, text.find(u'\t'))));
        }
    }

    std::ifstream file(ZM_SOURCE_DIR "/media/www/manual.html");
    std::stringstream read;
    read << file.rdbuf();
    const std::string guide = read.str();
    ASSERT_FALSE(guide.empty());
    // The spaces belong to the separator: "File › Open" splits at byte 4, and the item starts 5
    // bytes later, as the arrow alone takes three.
    const std::string separator = " \xE2\x80\xBA ";
    int quoted = 0;
    const std::regex span(R"(<span class="menu">([^<]*)</span>)");
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), span); it != std::sregex_iterator(); ++it) {
        const std::string path = Decode((*it)[1].str());
        const std::size_t at = path.find(separator);
        ASSERT_NE(at, std::string::npos) << path;
        const std::string popup = path.substr(0, at), item = path.substr(at + separator.size());
        // Stopping here on an unknown popup also keeps menus[popup] below from inserting an empty
        // entry. A missing item only records a failure, so one run lists them all.
        ASSERT_TRUE(menus.count(popup)) << "no menu \"" << popup << "\" for " << path;
        EXPECT_TRUE(menus[popup].count(item)) << "no item \"" << item << "\" in the " << popup << " menu";
        ++quoted;
    }
    // Guards against a pattern that matches nothing, for then the loop would check nothing and the
    // counts below would agree at 0.
    EXPECT_GT(quoted, 40);
    // No menu path of the guide escapes the check.
    std::size_t arrows = 0;
    for (std::size_t at = guide.find("&rsaquo;"); at != std::string::npos; at = guide.find("&rsaquo;", at + 1))
        ++arrows;
    // Differs if an arrow entity stands outside a menu span, or if one span holds two.
    EXPECT_EQ(arrows, static_cast<std::size_t>(quoted));

    ui.CloseToolWindow();
    DestroyWindow(render);
    // The locale and settings are locals of this test, so the global pointers to them are cleared
    // before they go out of scope.
    g_pLocale = nullptr;
    SetSettings(nullptr);
}

}  // namespace
