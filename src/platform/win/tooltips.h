#pragma once
// Tooltips: rectangles of an owner window whose text the owner gives on request
// (WM_NOTIFY with TTN_GETDISPINFOW and a ToolTipTextRequest), shown when the
// mouse rests on them and popped after the pop delay (TTN_SHOW, TTN_POP).
#include "platform/win/window_system.h"

#include <cstdint>

namespace zplat {

// A tooltip window for the owner; 0 without an owner.
WindowHandle CreateTooltipWindow(WindowHandle owner);
// Adds a tool for the rectangle of the owner's client area.
bool AddTooltipTool(WindowHandle tooltip, WindowHandle owner, std::uintptr_t toolId, const Rect& rect);
// Moves the tool of that owner and id to a new rectangle.
bool SetTooltipToolRect(WindowHandle tooltip, WindowHandle owner, std::uintptr_t toolId, const Rect& rect);
// How long a tip stays up, in ms.
void SetTooltipPopDelay(WindowHandle tooltip, int ms);
int GetTooltipPopDelay(WindowHandle tooltip);
// Asks for the tip at a point of the owner's client area as a resting mouse
// would; true when a tip was shown.
bool ShowTooltipAt(WindowHandle owner, int x, int y);
bool IsTooltipVisible();

}  // namespace zplat
