/*
 * Wraps the platform's control, menu, tooltip and dialog calls for code that works with ZString
 * and plain numbers. Functions taking a dialog and an id look the control up through Item, and
 * many then hand the handle to a sibling that does the work. Text crosses the border through Text
 * and FromText, number fields are read through FirstSeven, and menu captions pass through
 * MenuText. Several setters first read the control and leave it alone when it already shows the
 * wanted state. The only state kept here between calls is the custom palette of PickColor.
 */
#include "foundation/control_helpers.h"

#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "foundation/number_text.h"
#include "platform/win/colour_chooser.h"
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/shell_open.h"
#include "platform/win/system_colours.h"
#include "platform/win/tooltips.h"

#include <cmath>
#include <string>

using namespace zplat;

namespace {

// Gives 0 for a null dialog, so callers need just one test to cover both a missing dialog and a
// missing item.
WindowHandle Item(WindowHandle dialog, int id)
{
    return dialog ? GetDlgItem(dialog, id) : 0;
}

std::u16string Text(const ZString& s)
{
    return std::u16string(s.View());
}

// The text is passed as a NUL-terminated pointer, so anything after an embedded NUL is dropped.
ZString FromText(const std::u16string& s)
{
    return ZString(s.c_str());
}

// The first seven characters of the item's text, as the number fields read them.
std::u16string FirstSeven(WindowHandle dialog, int id)
{
    std::u16string text = GetWindowText(Item(dialog, id));
    // The cut comes before parsing: a field showing "12345678" is read as 1234567.
    if (text.size() > 7)
        text.resize(7);
    return text;
}

std::u16string MenuText(const ZString& text)
{
    return text.isEmpty() ? std::u16string(u" ") : Text(text);
}

}  // namespace

void EnableDlgItem(WindowHandle dialog, int id, bool enable)
{
    if (WindowHandle item = Item(dialog, id))
        EnableWindow(item, enable);
}

void EnableDlgItemClearing(WindowHandle dialog, int id, bool enable)
{
    WindowHandle item = Item(dialog, id);
    if (!item)
        return;
    if (!enable)
        zplat::SetWindowText(item, std::u16string());
    EnableWindow(item, enable);
}

void FocusDlgItem(WindowHandle dialog, int id)
{
    if (WindowHandle item = Item(dialog, id))
        SetFocus(item);
}

void MoveDlgItemBy(WindowHandle dialog, int id, int dx, int dy)
{
    Rect r;
    WindowHandle item = Item(dialog, id);
    if (!item || !GetControlRect(item, r))
        return;
    // Opposite edges shift by the same amount, which keeps the size: left 10 and right 60 with dx
    // 5 become 15 and 65.
    MoveWindowNoRedraw(item, {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
}

bool GetDlgItemRect(WindowHandle dialog, int id, Rect& out)
{
    WindowHandle item = Item(dialog, id);
    return item && GetControlRect(item, out);
}

void SetWindowVisible(WindowHandle window, bool show)
{
    if (window)
        ShowWindow(window, show);
}

void SetDlgItemVisible(WindowHandle dialog, int id, bool show)
{
    SetWindowVisible(Item(dialog, id), show);
}

void SetWindowFont(WindowHandle window, FontHandle font)
{
    // A handle that is no longer a font is ignored, and the window keeps the font it has.
    if (window && font && IsFont(font))
        zplat::SetWindowFont(window, font);
}

void SendWindowClose(WindowHandle window)
{
    // The window gets the close message and its own procedure decides what follows. It may be
    // destroyed by then, so callers should not count on the handle afterwards.
    if (window && IsWindow(window))
        SendMessage(window, WM_CLOSE, 0, 0);
}

void LimitDlgItemText(WindowHandle dialog, int id, int n)
{
    if (WindowHandle item = Item(dialog, id))
        EditLimitText(item, n);
}

ZString GetWindowTextString(WindowHandle window, int n)
{
    if (!window)
        return ZString();
    std::u16string text = GetWindowText(window);
    // n counts a terminator as a C buffer would: 8 keeps seven characters and 1 keeps none.
    // Testing n > 0 first keeps n - 1 from wrapping round in the unsigned cast.
    if (n > 0 && text.size() > static_cast<std::size_t>(n - 1))
        text.resize(static_cast<std::size_t>(n - 1));
    return FromText(text);
}

ZString GetDlgItemTextString(WindowHandle dialog, int id, int n)
{
    return GetWindowTextString(Item(dialog, id), n);
}

int GetDlgItemIntValue(WindowHandle dialog, int id)
{
    return ParseInt(FirstSeven(dialog, id).c_str());
}

float GetDlgItemFloatValue(WindowHandle dialog, int id)
{
    return static_cast<float>(ParseDouble(FirstSeven(dialog, id).c_str()));
}

void SetWindowTextIfChanged(WindowHandle window, const ZString& text)
{
    if (!window)
        return;
    if (!text.isEmpty()) {
        std::u16string shown = GetWindowText(window);
        // A text longer than 511 characters can never equal this shortened copy, so it is written
        // on every call.
        if (shown.size() > 511)
            shown.resize(511);
        if (shown == text.View())
            return;
    }
    zplat::SetWindowText(window, Text(text));
}

void SetDlgItemTextIfChanged(WindowHandle dialog, int id, const ZString& text)
{
    SetWindowTextIfChanged(Item(dialog, id), text);
}

void SetDlgItemIntIfChanged(WindowHandle dialog, int id, int value)
{
    SetWindowTextIfChanged(Item(dialog, id), ZString::FromUtf8(FormatInt(value)));
}

// Compares numbers before texts, so that a value typed in another form survives: "0.50" stays for
// 0.5, while 0.502 differs by 0.002 and replaces it.
void SetDlgItemFloatIfChanged(WindowHandle dialog, int id, float value)
{
    WindowHandle item = Item(dialog, id);
    if (!item)
        return;
    const std::u16string seven = FirstSeven(dialog, id);
    // A field left blank stays blank for zero instead of being filled with "0".
    if (seven.empty() && value == 0.0f)
        return;
    const double shown = ParseDouble(seven.c_str());
    // Digits past the seventh character are not seen here. A field showing "1234.5678" reads as
    // 1234.56, which is 0.0078 away from 1234.5678, so it is rewritten as "1234.57".
    if (std::fabs(shown - static_cast<double>(value)) < 0.001)
        return;
    SetWindowTextIfChanged(item, FormatFloatGText(value));
}

void ListBoxAddString(WindowHandle list, const ZString& text)
{
    // The zplat qualifier selects the platform call of the same name. Unlike ComboAddString, this
    // adds an empty text as an entry of its own.
    if (list)
        zplat::ListBoxAddString(list, Text(text));
}

void DlgListBoxAddString(WindowHandle dialog, int id, const ZString& text)
{
    ListBoxAddString(Item(dialog, id), text);
}

ZString ListBoxGetSelectedText(WindowHandle list)
{
    if (!list || ListBoxGetCount(list) <= 0)
        return ZString();
    int i = ListBoxGetCurSel(list);
    if (i < 0)
        return ZString();
    return FromText(ListBoxGetText(list, i));
}

ZString DlgListBoxGetSelectedText(WindowHandle dialog, int id)
{
    return ListBoxGetSelectedText(Item(dialog, id));
}

// A result of 0 may mean the first entry or no selection at all; callers that must tell them apart
// need another query.
int DlgListBoxGetSelection(WindowHandle dialog, int id)
{
    WindowHandle list = Item(dialog, id);
    if (!list || ListBoxGetCount(list) <= 0)
        return 0;
    int i = ListBoxGetCurSel(list);
    return i < 0 ? 0 : i;
}

void ListBoxSetSelection(WindowHandle list, int i)
{
    if (list)
        ListBoxSetCurSel(list, i);
}

void DlgListBoxSetSelection(WindowHandle dialog, int id, int i)
{
    ListBoxSetSelection(Item(dialog, id), i);
}

void DlgListBoxClear(WindowHandle dialog, int id)
{
    if (WindowHandle list = Item(dialog, id))
        ListBoxResetContent(list);
}

void ComboAddString(WindowHandle combo, const ZString& text)
{
    // A skipped text takes no index: adding "A", "" and "B" puts "B" at 1, so callers that map
    // indices to their own data must allow for it.
    if (combo && !text.isEmpty())
        ComboBoxAddString(combo, Text(text));
}

void DlgComboAddString(WindowHandle dialog, int id, const ZString& text)
{
    ComboAddString(Item(dialog, id), text);
}

void ComboSetSelection(WindowHandle combo, int i)
{
    if (combo && ComboBoxGetCurSel(combo) != i)
        ComboBoxSetCurSel(combo, i);
}

void DlgComboSetSelection(WindowHandle dialog, int id, int i)
{
    ComboSetSelection(Item(dialog, id), i);
}

int ComboGetSelection(WindowHandle combo)
{
    // IsWindow also catches a handle whose window has been destroyed. That case gives 0, the same
    // as the first entry, whereas a live combo without a selection gives a negative index.
    return combo && IsWindow(combo) ? ComboBoxGetCurSel(combo) : 0;
}

int DlgComboGetSelection(WindowHandle dialog, int id)
{
    return ComboGetSelection(Item(dialog, id));
}

int ComboGetCount(WindowHandle combo)
{
    return combo ? ComboBoxGetCount(combo) : 0;
}

int ComboFindExact(WindowHandle combo, const ZString& text)
{
    // The start index -1 makes the search cover the whole list from its first entry.
    return combo ? ComboBoxFindStringExact(combo, -1, Text(text)) : -1;
}

ZString ComboGetSelectedText(WindowHandle combo)
{
    if (!combo)
        return ZString();
    int i = ComboBoxGetCurSel(combo);
    // The index must be tested before the text is fetched, as a combo without a selection has no
    // entry to read.
    return i < 0 ? ZString() : FromText(ComboBoxGetLBText(combo, i));
}

ZString DlgComboGetSelectedText(WindowHandle dialog, int id)
{
    return ComboGetSelectedText(Item(dialog, id));
}

ZString ComboGetItemText(WindowHandle combo, int i)
{
    if (!combo || i < 0 || i >= ComboBoxGetCount(combo))
        return ZString();
    return FromText(ComboBoxGetLBText(combo, i));
}

void ComboClear(WindowHandle combo)
{
    if (combo)
        ComboBoxResetContent(combo);
}

void DlgComboClear(WindowHandle dialog, int id)
{
    ComboClear(Item(dialog, id));
}

// The control stays disabled when entries are added later; the caller has to enable it again, for
// instance with EnableDlgItem.
void DlgComboClearAndDisable(WindowHandle dialog, int id)
{
    WindowHandle combo = Item(dialog, id);
    if (!combo)
        return;
    ComboBoxResetContent(combo);
    EnableWindow(combo, false);
}

WindowHandle GetComboEdit(WindowHandle combo)
{
    return combo ? ComboBoxGetEdit(combo) : 0;
}

void SetDlgItemCheck(WindowHandle dialog, int id, bool checked)
{
    if (WindowHandle button = Item(dialog, id))
        ButtonSetCheck(button, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool GetDlgItemCheck(WindowHandle dialog, int id)
{
    WindowHandle button = Item(dialog, id);
    return button && ButtonGetCheck(button) == BST_CHECKED;
}

void SetDlgButtonCheck(WindowHandle dialog, int id, bool checked)
{
    // Uses the same button message as SetDlgItemCheck, so a state set through either pair can be
    // read through the other.
    SetDlgItemCheck(dialog, id, checked);
}

bool GetDlgButtonCheck(WindowHandle dialog, int id)
{
    return GetDlgItemCheck(dialog, id);
}

void SetTrackbarRangeMax(WindowHandle dialog, int id, int max)
{
    WindowHandle bar = Item(dialog, id);
    if (bar && TrackBarGetRangeMax(bar) != max)
        TrackBarSetRangeMax(bar, max, true);
}

void SetTrackbarPos(WindowHandle dialog, int id, int pos)
{
    if (WindowHandle bar = Item(dialog, id))
        TrackBarSetPos(bar, pos, true);
}

int GetTrackbarPos(WindowHandle dialog, int id)
{
    WindowHandle bar = Item(dialog, id);
    return bar ? TrackBarGetPos(bar) : 0;
}

void SetMenuItemTextByPosition(MenuHandle menu, int position, const ZString& text)
{
    // The first position picks the item and the second is stored as its command id. An item at
    // position 3 answers to command 3 afterwards, and functions that look items up by command no
    // longer find it under its former id.
    if (menu)
        SetMenuItemByPosition(menu, position, position, MenuText(text));
}

void SetMenuItemTextByCommand(MenuHandle menu, int command, const ZString& text)
{
    if (menu)
        SetMenuItemTextByCommandId(menu, command, MenuText(text));
}

void SetSubmenuItemText(MenuHandle menu, int submenu, int position, const ZString& text)
{
    // Both a null menu and a position without a submenu give 0 here and end the call. The id 0
    // replaces the item's own, so it cannot be reached by its old command later.
    if (MenuHandle sub = menu ? GetSubMenu(menu, submenu) : 0)
        SetMenuItemByPosition(sub, position, 0, MenuText(text));
}

void CheckMenuCommand(MenuHandle menu, int command, bool checked)
{
    if (menu)
        CheckMenuCommandItem(menu, command, checked);
}

bool IsMenuCommandChecked(MenuHandle menu, int command)
{
    // Comparing with 1 makes every other answer of the platform call count as unchecked.
    return menu && IsMenuCommandItemChecked(menu, command) == 1;
}

void EnableMenuCommand(MenuHandle menu, int command, bool enable)
{
    if (menu)
        EnableMenuCommandItem(menu, command, enable);
}

ZString GetMenuCommandText(MenuHandle menu, int command)
{
    std::u16string text;
    if (!menu || !GetMenuItemTextByCommandId(menu, command, text) || text.empty())
        return ZString(u"?");
    if (text.size() > 127)
        text.resize(127);
    return FromText(text);
}

WindowHandle CreateTooltip(WindowHandle owner, int left, int top, int right, int bottom, int toolId)
{
    if (!owner)
        return 0;
    WindowHandle tooltip = CreateTooltipWindow(owner);
    if (!tooltip)
        return 0;
    // Registers the first tool; further rectangles can be added to the returned tooltip with
    // AddTooltipTool.
    AddTooltipTool(tooltip, owner, toolId, left, top, right, bottom);
    SetTooltipPopDelay(tooltip, 2000);
    return tooltip;
}

void AddTooltipTool(WindowHandle tooltip, WindowHandle owner, int toolId, int left, int top, int right, int bottom)
{
    if (!tooltip || !owner)
        return;
    zplat::AddTooltipTool(tooltip, owner, static_cast<std::uintptr_t>(toolId), Rect{left, top, right, bottom});
}

std::uint32_t GetButtonFaceColor(float factor)
{
    const std::uint32_t face = GetButtonFaceColorRef();
    if (factor == 1.0f)
        return face;
    std::uint32_t out = 0;
    // Handles the bytes at shifts 0, 8 and 16 and leaves the top byte 0. A channel of 200 with
    // factor 1.5 gives 300 and becomes 255; with 0.5 it becomes 100. The clamp precedes the
    // integer conversion, which would be undefined for a float too large for int.
    for (int shift = 0; shift <= 16; shift += 8) {
        float c = static_cast<float>((face >> shift) & 0xFF) * factor;
        int v = c > 255.0f ? 255 : c < 0.0f ? 0 : static_cast<int>(c);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

bool PickColor(int& red, int& green, int& blue)
{
    // The custom colours stay for the whole run, all white until changed.
    static std::uint32_t custom[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                       0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                       0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    // Without this clamp a channel of 300 would spill into the bits of its neighbour.
    auto channel = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    // Red sits in the low byte here, the reverse of PackColorRGB, so words from the two must not
    // be mixed.
    std::uint32_t colour = channel(red) | channel(green) << 8 | channel(blue) << 16;
    if (!ChooseColour(colour, custom))
        return false;
    // The caller's channels are written only after acceptance; on cancel they keep their values,
    // even ones that were out of range.
    red = static_cast<int>(colour & 0xFF);
    green = static_cast<int>((colour >> 8) & 0xFF);
    blue = static_cast<int>((colour >> 16) & 0xFF);
    return true;
}

void OpenInBrowser(WindowHandle window, const ZString& url)
{
    const ZString ext = url.GetExtension();
    if (ext != ZString(u"HTML") && ext != ZString(u"HTM") && ext != ZString(u"PHP"))
        return;
    // The window gives way only once a program has the page: without one it
    // stays where the user can see it, and the user is told.
    ShellOpenReporting(Text(url), [window, url](bool opened) {
        // The window and address are captured by value, so this still works if it runs after
        // OpenInBrowser has returned.
        if (!opened)
            ShowMessage(ZString(u"Could not open:\n\n\"") + DisplayPath(url) + u"\"", MESSAGE_ERROR);
        else if (window)
            MinimizeWindow(window);
    });
}
