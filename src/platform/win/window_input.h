#pragma once
// Dropped files, the mouse capture and the cursor shape of a window, with the
// Win32 shapes: a drop arrives as WM_DROPFILES whose wParam is a drop handle
// that the receiver reads with DragQueryFile and frees with DragFinish.
#include "platform/win/window_message.h"

#include <string>

namespace zplat {

using DropHandle = WParam;

// Lets the window take files dropped on it (or stops it).
void DragAcceptFiles(WindowHandle window, bool accept);
bool AcceptsDroppedFiles(WindowHandle window);
// The number of files of a drop (0 for an unknown handle).
int DragQueryFileCount(DropHandle drop);
// File `index` of a drop in the platform's form, whole (never cut); empty when
// there is none.
std::u16string DragQueryFile(DropHandle drop, int index);
// Frees the drop; unknown handles are ignored.
void DragFinish(DropHandle drop);
// Makes a drop of these files and posts it to the window as WM_DROPFILES (what
// the window system does on a drop; tests drop through it too). The handle, 0
// when the window does not take files.
DropHandle PostDroppedFiles(WindowHandle window, const std::u16string* files, int count);
// Drops still held (not finished).
int PendingDropCount();

// Every mouse message goes to this window until ReleaseCapture, wherever the
// cursor is (releases outside the window included).
void SetCapture(WindowHandle window);
void ReleaseCapture();
WindowHandle GetCapture();

// The system cursors the program shows over a window.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_HAND = 32649;
// Sets the cursor shown over the window's client area (IDC_ARROW or IDC_HAND).
void SetWindowCursor(WindowHandle window, int cursor);
// The cursor last set for the window (IDC_ARROW when none was).
int GetWindowCursor(WindowHandle window);

}  // namespace zplat
