/*
 * Keeps menus as plain records under number handles and mirrors them in Qt widgets. An edit
 * changes the record's items first and then refills that menu's widget from them, so the record is
 * what counts and the actions are throwaway. Popups own a QMenu from the start, while a bar gets
 * its QMenuBar only when it is set on a window. A choice climbs from its popup through the parent
 * handles to the bar, whose window receives the posted message. Two maps hold the shared state:
 * the menus, and which bar each window has.
 */
#include "platform/win/menus.h"

#include "platform/win/control_messages.h"
#include "platform/win/widget_handles.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace zplat {
namespace {

// One position in a menu. A separator or an item with a popup cannot be chosen; for a popup the id
// is not used.
struct MenuItem {
    std::u16string text;
    int id = 0;
    MenuHandle popup = 0;
    bool separator = false;
    bool checked = false;
    bool enabled = true;
};

struct Menu {
    bool isBar = false;
    std::vector<MenuItem> items;
    // Stays 0 for a bar and for a popup that has not been appended anywhere.
    MenuHandle parent = 0;         // the menu whose item opens this popup
    bool notifyByPosition = false; // bars only
    WindowHandle window = 0;       // bars set on a window
    // The window's widget is its Qt parent and may delete it first; the pointer then reads as
    // null.
    QPointer<QMenuBar> bar;        // the bar's widget while set on a window
    // Owned here, since adding a QMenu to another menu or bar does not hand over ownership in Qt.
    std::unique_ptr<QMenu> qmenu;  // a popup's widget
};

// Map nodes do not move, so a Menu pointer stays good while other menus are added. It dies when
// its own entry is erased.
std::map<MenuHandle, Menu>& Menus()
{
    static std::map<MenuHandle, Menu> menus;
    return menus;
}
// Handles only count up from here, so that of a destroyed menu is not given to a later one, and 0
// can mean "no menu".
MenuHandle g_nextMenu = 0x10000;

Menu* Find(MenuHandle h)
{
    auto it = Menus().find(h);
    return it == Menus().end() ? nullptr : &it->second;
}

// The reverse of Menu::window. SetMenu and Detach change both sides together.
std::map<WindowHandle, MenuHandle>& WindowMenus()
{
    static std::map<WindowHandle, MenuHandle> map;
    return map;
}

MenuHandle NewMenu(bool bar)
{
    MenuHandle h = g_nextMenu++;
    Menu& m = Menus()[h];
    m.isBar = bar;
    if (!bar) {
        m.qmenu = std::make_unique<QMenu>();
        // Qt would otherwise hide neighbouring or trailing separators, though each of them is a
        // position in the menu.
        m.qmenu->setSeparatorsCollapsible(false);
    }
    return h;
}

QString ShownText(const std::u16string& text)
{
    return detail::ToQString(text);
}

// The bar a menu belongs to, and the menu's position in the structure.
MenuHandle TopOf(MenuHandle h)
{
    // The limit ends the walk even if popups were appended into each other in a circle.
    for (int guard = 0; guard < 64; ++guard) {
        Menu* m = Find(h);
        if (!m || m->parent == 0)
            return h;
        h = m->parent;
    }
    return h;
}

void Rebuild(MenuHandle h);

// The position counts within h, the menu that holds the item, not within the bar. Nothing is
// posted while the topmost menu is on no window.
void Chosen(MenuHandle h, int position)
{
    Menu* m = Find(h);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return;
    const MenuItem item = m->items[position];
    if (item.separator || item.popup || !item.enabled)
        return;
    Menu* top = Find(TopOf(h));
    if (!top || !top->window)
        return;
    if (top->notifyByPosition)
        PostMessage(top->window, WM_MENUCOMMAND, static_cast<WParam>(position), static_cast<LParam>(h));
    else
        PostMessage(top->window, WM_COMMAND, MakeWParam(item.id, 0), 0);
}

// Fills a Qt menu (or bar) with actions for the model's items.
template <typename Target>
void Fill(Target* target, MenuHandle h)
{
    target->clear();
    Menu* m = Find(h);
    if (!m)
        return;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        const MenuItem& item = m->items[i];
        QAction* action = nullptr;
        if (item.separator) {
            action = target->addSeparator();
        } else if (item.popup) {
            Menu* sub = Find(item.popup);
            // An item whose popup has been destroyed gets no action but keeps its position,
            // because i counts the record's items and not the actions.
            if (!sub || !sub->qmenu)
                continue;
            sub->qmenu->setTitle(ShownText(item.text));
            action = target->addMenu(sub->qmenu.get());
        } else {
            action = target->addAction(ShownText(item.text));
            // Only a checked item is made checkable, so an unchecked one shows no empty box.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            // The action remembers handle and position, not pointers, and Chosen looks both up
            // again. Positions shift when items are added or removed, so each such change must be
            // followed by Rebuild.
            QObject::connect(action, &QAction::triggered, action, [h, i] { Chosen(h, i); });
        }
        action->setData(item.separator ? 0 : item.popup ? -1 : item.id);
        action->setEnabled(item.enabled);
    }
}

// Refills this menu alone; popups below it keep their own widgets and contents. A bar that is on
// no window has no widget, and SetMenu fills it later from the record.
void Rebuild(MenuHandle h)
{
    Menu* m = Find(h);
    if (!m)
        return;
    if (m->isBar) {
        if (m->bar)
            Fill(m->bar.data(), h);
    } else if (m->qmenu) {
        Fill(m->qmenu.get(), h);
    }
}

// Calls f(menu, position) for every item with the command id, through popups.
template <typename F>
bool ForCommand(MenuHandle h, int command, F&& f, int depth = 0)
{
    // The search goes depth first in order of position and ends at the first match, so f runs once
    // at most and a later item with the same id is not reached. The depth limit stops popups that
    // contain each other.
    Menu* m = Find(h);
    if (!m || depth > 32)
        return false;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        MenuItem& item = m->items[i];
        if (item.popup) {
            if (ForCommand(item.popup, command, f, depth + 1))
                return true;
        } else if (!item.separator && item.id == command) {
            // f gets the menu that directly holds the item, which is the one a caller has to
            // rebuild after a change.
            f(h, i, item);
            return true;
        }
    }
    return false;
}

// Takes the bar off its window but keeps its record and items, so it can be set again. The links
// and the widget go first, and the window is laid out anew when the bar is no longer there.
void Detach(MenuHandle h)
{
    Menu* m = Find(h);
    if (!m || !m->window)
        return;
    WindowHandle window = m->window;
    WindowMenus().erase(window);
    m->window = 0;
    if (m->bar)
        delete m->bar.data();
    detail::RelayoutAfterMenuChange(window);
}

}  // namespace

MenuHandle CreateMenuBar()
{
    return NewMenu(true);
}

MenuHandle CreatePopupMenu()
{
    // A QMenu is a widget and cannot be made before the application exists. A bar needs no such
    // check, as it starts without one.
    if (!InitWindowSystem())
        return 0;
    return NewMenu(false);
}

MenuHandle LoadMenuFromTemplate(const MenuTemplate& t)
{
    if (t.items.empty() || !InitWindowSystem())
        return 0;
    MenuHandle bar = CreateMenuBar();
    // stack[n] is the menu that takes rows of depth n. A popup row at depth 0 goes into the bar
    // and makes the stack {bar, popup}; a row at depth 1 then lands in that popup, and the next
    // row at depth 0 cuts the stack back to {bar}.
    std::vector<MenuHandle> stack{bar};
    for (const MenuTemplateItem& row : t.items) {
        int depth = row.depth < 0 ? 0 : row.depth;
        if (depth + 1 > static_cast<int>(stack.size()))
            depth = static_cast<int>(stack.size()) - 1;  // a row deeper than its popup: put it in the last one
        stack.resize(static_cast<std::size_t>(depth) + 1);
        MenuHandle into = stack.back();
        if (row.command == kMenuPopup) {
            MenuHandle popup = CreatePopupMenu();
            AppendMenuPopup(into, popup, std::u16string(row.text));
            stack.push_back(popup);
        } else if (row.command == kMenuSeparator) {
            AppendMenuSeparator(into);
        } else {
            AppendMenuItem(into, row.command, std::u16string(row.text));
        }
    }
    return bar;
}

void DestroyMenu(MenuHandle h)
{
    Menu* m = Find(h);
    if (!m)
        return;
    Detach(h);
    // The popups' handles are copied out because erasing the record destroys its items. With the
    // record gone before the recursion, a circle of popups ends too: Find no longer knows the
    // menu.
    std::vector<MenuHandle> popups;
    for (const MenuItem& item : m->items)
        if (item.popup)
            popups.push_back(item.popup);
    Menus().erase(h);
    for (MenuHandle p : popups)
        DestroyMenu(p);
}

bool IsMenu(MenuHandle menu)
{
    return Find(menu) != nullptr;
}

bool SetMenu(WindowHandle window, MenuHandle menu)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w || !w->isWindow())
        return false;
    auto current = WindowMenus().find(window);
    if (current != WindowMenus().end()) {
        if (current->second == menu)
            return true;
        Detach(current->second);
    }
    // By now the old bar is off. Handle 0 asks for just that and succeeds; an unknown handle or a
    // popup returns false, with the window left without a bar.
    Menu* m = Find(menu);
    if (!m || !m->isBar) {
        detail::RelayoutAfterMenuChange(window);
        return menu == 0;
    }
    // A bar sits on one window at a time, so setting it on a second one moves it.
    if (m->window)
        Detach(menu);
    m->window = window;
    m->bar = new QMenuBar(w);
    // The bar must be a widget inside the window, even where the platform has a menu bar of its
    // own, because its height is taken from the client area.
    m->bar->setNativeMenuBar(false);
    Fill(m->bar.data(), menu);
    m->bar->setGeometry(0, 0, w->width(), m->bar->sizeHint().height());
    m->bar->show();
    WindowMenus()[window] = menu;
    detail::RelayoutAfterMenuChange(window);
    return true;
}

MenuHandle GetMenu(WindowHandle window)
{
    auto it = WindowMenus().find(window);
    if (it == WindowMenus().end())
        return 0;
    // The window has gone without taking its bar off, so the leftover entry is dropped here.
    if (!detail::WidgetOf(window)) {
        WindowMenus().erase(it);
        return 0;
    }
    return it->second;
}

void DrawMenuBar(WindowHandle window)
{
    if (MenuHandle menu = GetMenu(window))
        if (Menu* m = Find(menu); m && m->bar)
            m->bar->update();
}

int GetMenuItemCount(MenuHandle menu)
{
    Menu* m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

MenuHandle GetSubMenu(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return 0;
    return m->items[position].popup;
}

int GetMenuItemID(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return -1;
    const MenuItem& item = m->items[position];
    return item.popup ? -1 : item.separator ? 0 : item.id;
}

std::u16string GetMenuItemTextByPosition(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return {};
    return m->items[position].text;
}

bool IsMenuSeparator(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    return m && position >= 0 && position < static_cast<int>(m->items.size()) && m->items[position].separator;
}

bool AppendMenuItem(MenuHandle menu, int command, const std::u16string& text)
{
    Menu* m = Find(menu);
    if (!m)
        return false;
    MenuItem item;
    item.id = command;
    item.text = text;
    m->items.push_back(item);
    Rebuild(menu);
    return true;
}

bool AppendMenuPopup(MenuHandle menu, MenuHandle popup, const std::u16string& text)
{
    Menu* m = Find(menu);
    Menu* p = Find(popup);
    // A bar cannot be opened from an item, and a menu cannot hold itself directly.
    if (!m || !p || p->isBar || popup == menu)
        return false;
    // There is room for one parent only: a popup appended to a second menu reports its choices
    // through that later one.
    p->parent = menu;
    MenuItem item;
    item.popup = popup;
    item.text = text;
    m->items.push_back(item);
    Rebuild(menu);
    return true;
}

bool AppendMenuSeparator(MenuHandle menu)
{
    Menu* m = Find(menu);
    if (!m)
        return false;
    MenuItem item;
    item.separator = true;
    m->items.push_back(item);
    Rebuild(menu);
    return true;
}

bool DeleteMenuItem(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return false;
    MenuHandle popup = m->items[position].popup;
    m->items.erase(m->items.begin() + position);
    Rebuild(menu);  // before the popup goes, so no action refers to it
    if (popup)
        DestroyMenu(popup);
    return true;
}

bool SetMenuItemByPosition(MenuHandle menu, int position, int command, const std::u16string& text)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return false;
    // The check mark and the enabled state carry over from the old item. A former separator
    // becomes an item that can be chosen.
    MenuItem& item = m->items[position];
    item.separator = false;
    item.id = command;
    item.text = text;
    Rebuild(menu);
    return true;
}

bool SetMenuItemTextByCommandId(MenuHandle menu, int command, const std::u16string& text)
{
    MenuHandle owner = 0;
    bool found = ForCommand(menu, command, [&](MenuHandle h, int, MenuItem& item) {
        item.text = text;
        owner = h;
    });
    // The item may lie in a nested popup, so its owner is refilled and not the menu the search
    // began with.
    if (found)
        Rebuild(owner);
    return found;
}

bool GetMenuItemTextByCommandId(MenuHandle menu, int command, std::u16string& text)
{
    return ForCommand(menu, command, [&](MenuHandle, int, MenuItem& item) { text = item.text; });
}

int CheckMenuCommandItem(MenuHandle menu, int command, bool checked)
{
    int previous = -1;
    MenuHandle owner = 0;
    ForCommand(menu, command, [&](MenuHandle h, int, MenuItem& item) {
        previous = item.checked ? 1 : 0;
        item.checked = checked;
        owner = h;
    });
    // The owner is still 0 when no item matched, and 0 is not a handle in use.
    if (owner)
        Rebuild(owner);
    return previous;
}

int IsMenuCommandItemChecked(MenuHandle menu, int command)
{
    int state = -1;
    ForCommand(menu, command, [&](MenuHandle, int, MenuItem& item) { state = item.checked ? 1 : 0; });
    return state;
}

int EnableMenuCommandItem(MenuHandle menu, int command, bool enable)
{
    int previous = -1;
    MenuHandle owner = 0;
    ForCommand(menu, command, [&](MenuHandle h, int, MenuItem& item) {
        previous = item.enabled ? 1 : 0;
        item.enabled = enable;
        owner = h;
    });
    if (owner)
        Rebuild(owner);
    return previous;
}

int IsMenuCommandItemEnabled(MenuHandle menu, int command)
{
    int state = -1;
    ForCommand(menu, command, [&](MenuHandle, int, MenuItem& item) { state = item.enabled ? 1 : 0; });
    return state;
}

void SetMenuNotifyByPosition(MenuHandle menu, bool byPosition)
{
    // Chosen reads the flag from the topmost menu. A popup that is not yet under a bar would keep
    // the flag itself, and a bar it joins later would not see it, so append first.
    if (Menu* m = Find(TopOf(menu)))
        m->notifyByPosition = byPosition;
}

// Repeats the checks of Chosen in order to report them. True means the item can be chosen; with
// the bar on no window, no message is posted and the result is still true.
bool ChooseMenuItem(MenuHandle menu, int position)
{
    Menu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return false;
    const MenuItem& item = m->items[position];
    if (item.separator || item.popup || !item.enabled)
        return false;
    Chosen(menu, position);
    return true;
}

}  // namespace zplat
