#pragma once
// Native windows of other programs, named by their decimal X11 window id: the
// parent window a player is embedded in and the messages it is sent.
#include <cstdint>

namespace zplat {

using NativeWindowId = std::uint64_t;

// True when a display is open and the id names an existing window on it.
bool NativeWindowExists(NativeWindowId id);

// Sends a client message whose type is the atom of the given name, data all 0.
// False without a display or when the window does not exist.
bool SendNativeWindowMessage(NativeWindowId id, const char* messageName);

// Width and height of the window's area (x and y stay 0); false when it does not exist.
struct Rect;
bool GetNativeWindowClientRect(NativeWindowId id, Rect& out);

}  // namespace zplat
