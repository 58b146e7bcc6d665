#pragma once
// Dialog controls as handles, with the operations of their Win32 messages.
// Every function does nothing (or gives 0, -1 or empty) for a null handle or a
// handle of another kind of control.
#include "platform/win/window_system.h"

#include <cstdint>
#include <string>

namespace zplat {

void EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);
void SetFocus(WindowHandle window);
WindowHandle GetFocus();
// Moves a window without repainting it now (controls: parent client co-ordinates).
void MoveWindowNoRedraw(WindowHandle window, const Rect& rect);
// The control's rectangle in its dialog's client co-ordinates.
bool GetControlRect(WindowHandle control, Rect& out);
// Repaints the window (and its children) on the next paint.
void InvalidateWindow(WindowHandle window);

// ---- edit fields ----
void EditLimitText(WindowHandle edit, int maxCharacters);
int EditGetLimit(WindowHandle edit);

// ---- buttons ----
void ButtonSetCheck(WindowHandle button, int state);  // BST_*
int ButtonGetCheck(WindowHandle button);
// A click as the user makes it (BN_CLICKED follows).
void ButtonClick(WindowHandle button);

// ---- list boxes ----
int ListBoxAddString(WindowHandle list, const std::u16string& text);  // the new index
int ListBoxGetCount(WindowHandle list);
int ListBoxGetCurSel(WindowHandle list);  // -1: none
bool ListBoxSetCurSel(WindowHandle list, int index);
std::u16string ListBoxGetText(WindowHandle list, int index);
void ListBoxResetContent(WindowHandle list);

// ---- combo boxes ----
int ComboBoxAddString(WindowHandle combo, const std::u16string& text);  // the new index
int ComboBoxGetCount(WindowHandle combo);
int ComboBoxGetCurSel(WindowHandle combo);  // -1: none
bool ComboBoxSetCurSel(WindowHandle combo, int index);
std::u16string ComboBoxGetLBText(WindowHandle combo, int index);
void ComboBoxResetContent(WindowHandle combo);
// The first entry from `start` + 1 equal to the text without regard to case; -1 when none.
int ComboBoxFindStringExact(WindowHandle combo, int start, const std::u16string& text);
// The edit field of an editable combo box; 0 for a drop-down list.
WindowHandle ComboBoxGetEdit(WindowHandle combo);
// Opens or closes the drop-down list as the user would (CBN_CLOSEUP on closing).
void ComboBoxShowDropDown(WindowHandle combo, bool show);
// The user picks entry i (CBN_SELCHANGE follows).
void ComboBoxUserSelect(WindowHandle combo, int index);

// ---- track bars and scroll bars ----
void TrackBarSetRangeMin(WindowHandle bar, int min, bool redraw);
void TrackBarSetRangeMax(WindowHandle bar, int max, bool redraw);
int TrackBarGetRangeMin(WindowHandle bar);
int TrackBarGetRangeMax(WindowHandle bar);
void TrackBarSetPos(WindowHandle bar, int pos, bool redraw);
int TrackBarGetPos(WindowHandle bar);
// The user drags the thumb to pos and lets go (TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK).
void TrackBarUserDrag(WindowHandle bar, int pos);
void ScrollBarSetRange(WindowHandle bar, int min, int max);
void ScrollBarSetPos(WindowHandle bar, int pos);
int ScrollBarGetPos(WindowHandle bar);

// ---- fonts ----
using FontHandle = std::uintptr_t;
// A font of the face at a cell height in pixels; 0 on failure.
FontHandle CreateControlFont(const std::u16string& face, int pixelHeight, bool bold, bool italic);
void DeleteControlFont(FontHandle font);
bool IsFont(FontHandle font);
void SetWindowFont(WindowHandle window, FontHandle font);

}  // namespace zplat
