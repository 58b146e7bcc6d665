#pragma once
// Controls placed directly on a window that is not a dialog (the render
// window's address box and status line), and the subclassing of a control:
// its keyboard messages go to a procedure first, which swallows a message by
// returning non-zero.
#include "platform/win/dialogs.h"
#include "platform/win/window_system.h"

namespace zplat {

// The control at the template's rectangle in the window's client area; its
// notifications (WM_COMMAND with the template's id) go to the window's
// procedure. 0 when the window or the kind is unknown.
WindowHandle CreateChildControl(WindowHandle parent, const ControlTemplate& control);

// WM_KEYDOWN, WM_KEYUP and WM_CHAR of the control go to proc first; the
// control sees a message only when proc returns 0. A null proc removes it.
bool SubclassControl(WindowHandle control, WindowProc proc);

}  // namespace zplat
