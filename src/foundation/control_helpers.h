#pragma once
// The free functions through which dialogs, the tool window, the property
// panels and the menus talk to controls with ZString texts and plain numbers.
// Every one tolerates a missing window or item: it does nothing and gives the
// empty or zero result.
#include "foundation/zstring.h"
#include "platform/win/controls.h"
#include "platform/win/menus.h"
#include "platform/win/window_system.h"

#include <cstdint>

using zplat::MenuHandle;
using zplat::WindowHandle;

void EnableDlgItem(WindowHandle dialog, int id, bool enable);
// Disabling first empties the item's text.
void EnableDlgItemClearing(WindowHandle dialog, int id, bool enable);
void FocusDlgItem(WindowHandle dialog, int id);
// Moves the item by dx, dy in the dialog's client co-ordinates, keeping its size, without repainting.
void MoveDlgItemBy(WindowHandle dialog, int id, int dx, int dy);
// The item's rectangle in the dialog's client co-ordinates; false when the item is missing.
bool GetDlgItemRect(WindowHandle dialog, int id, zplat::Rect& out);
void SetWindowVisible(WindowHandle window, bool show);
void SetDlgItemVisible(WindowHandle dialog, int id, bool show);
void SetWindowFont(WindowHandle window, zplat::FontHandle font);
void SendWindowClose(WindowHandle window);
void LimitDlgItemText(WindowHandle dialog, int id, int n);

// The window's text, at most n - 1 characters (the whole text for n <= 0).
ZString GetWindowTextString(WindowHandle window, int n);
ZString GetDlgItemTextString(WindowHandle dialog, int id, int n);
// The first 7 characters of the item's text read as a decimal integer / number.
int GetDlgItemIntValue(WindowHandle dialog, int id);
float GetDlgItemFloatValue(WindowHandle dialog, int id);

// Sets the text only when it differs from the first 511 characters shown; an
// empty text is always set.
void SetWindowTextIfChanged(WindowHandle window, const ZString& text);
void SetDlgItemTextIfChanged(WindowHandle dialog, int id, const ZString& text);
void SetDlgItemIntIfChanged(WindowHandle dialog, int id, int value);
// Nothing when the item is empty and the value 0, or when the item's first 7
// characters read within 0.001 of the value; otherwise the value in "%g".
void SetDlgItemFloatIfChanged(WindowHandle dialog, int id, float value);

void ListBoxAddString(WindowHandle list, const ZString& text);
void DlgListBoxAddString(WindowHandle dialog, int id, const ZString& text);
ZString ListBoxGetSelectedText(WindowHandle list);
ZString DlgListBoxGetSelectedText(WindowHandle dialog, int id);
// The selected index; 0 when the list is empty, nothing is selected or the item is missing.
int DlgListBoxGetSelection(WindowHandle dialog, int id);
void ListBoxSetSelection(WindowHandle list, int i);
void DlgListBoxSetSelection(WindowHandle dialog, int id, int i);
void DlgListBoxClear(WindowHandle dialog, int id);

// An empty text is not added.
void ComboAddString(WindowHandle combo, const ZString& text);
void DlgComboAddString(WindowHandle dialog, int id, const ZString& text);
// Selects entry i only when the current selection differs.
void ComboSetSelection(WindowHandle combo, int i);
void DlgComboSetSelection(WindowHandle dialog, int id, int i);
// The selected index (-1 when none); 0 for a missing item.
int ComboGetSelection(WindowHandle combo);
int DlgComboGetSelection(WindowHandle dialog, int id);
int ComboGetCount(WindowHandle combo);
// The index of the entry equal to the text without regard to case; -1 when absent.
int ComboFindExact(WindowHandle combo, const ZString& text);
ZString ComboGetSelectedText(WindowHandle combo);
ZString DlgComboGetSelectedText(WindowHandle dialog, int id);
ZString ComboGetItemText(WindowHandle combo, int i);
void ComboClear(WindowHandle combo);
void DlgComboClear(WindowHandle dialog, int id);
void DlgComboClearAndDisable(WindowHandle dialog, int id);
WindowHandle GetComboEdit(WindowHandle combo);

// Check boxes through the button messages and through the dialog's button
// calls; true only in the checked state.
void SetDlgItemCheck(WindowHandle dialog, int id, bool checked);
bool GetDlgItemCheck(WindowHandle dialog, int id);
void SetDlgButtonCheck(WindowHandle dialog, int id, bool checked);
bool GetDlgButtonCheck(WindowHandle dialog, int id);

// Sets the maximum, with redraw, only when it differs.
void SetTrackbarRangeMax(WindowHandle dialog, int id, int max);
void SetTrackbarPos(WindowHandle dialog, int id, int pos);
int GetTrackbarPos(WindowHandle dialog, int id);

// Menu texts are never empty: an empty text becomes a single blank.
// The item's command id becomes the position.
void SetMenuItemTextByPosition(MenuHandle menu, int position, const ZString& text);
void SetMenuItemTextByCommand(MenuHandle menu, int command, const ZString& text);
// The item at the position inside the given submenu; its command id becomes 0.
void SetSubmenuItemText(MenuHandle menu, int submenu, int position, const ZString& text);
void CheckMenuCommand(MenuHandle menu, int command, bool checked);
bool IsMenuCommandChecked(MenuHandle menu, int command);
void EnableMenuCommand(MenuHandle menu, int command, bool enable);
// At most 127 characters; "?" when the menu or command is missing or the text is empty.
ZString GetMenuCommandText(MenuHandle menu, int command);

// A tooltip for the owner's rectangle that shows each tip for 2000 ms; the
// owner supplies the text on request. 0 without an owner.
WindowHandle CreateTooltip(WindowHandle owner, int left, int top, int right, int bottom, int toolId);
void AddTooltipTool(WindowHandle tooltip, WindowHandle owner, int toolId, int left, int top, int right, int bottom);

// The button-face colour (COLORREF); with a factor other than 1 each channel
// is multiplied by it, truncated and clamped to 0..255.
std::uint32_t GetButtonFaceColor(float factor);
// The colour chooser starting at the colour; 16 custom colours, white at
// first, are kept for the run. True and the channels on OK.
bool PickColor(int& red, int& green, int& blue);
// Opens HTML, HTM and PHP pages in the browser; the window, when given, is
// minimised once a program has taken the page, and "Could not open:" with the
// address is reported when none did. Any other address is ignored.
void OpenInBrowser(WindowHandle window, const ZString& url);
