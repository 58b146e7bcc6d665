#pragma once
// The mouse cursor shown over a window's client area (the shape a window
// procedure picks as the mouse moves).
#include "platform/win/window_message.h"

namespace zplat {

enum class CursorShape { Arrow, Hand };

// Sets the shape over the window's client area; nothing for a missing window.
void SetClientCursor(WindowHandle window, CursorShape shape);
CursorShape GetClientCursor(WindowHandle window);

}  // namespace zplat
