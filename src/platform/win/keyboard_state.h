#pragma once
// Whether a modifier key is held now, as GetKeyState reports it to a handler
// that wants to vary a click (Shift+click).
#include <functional>

namespace zplat {

// VK_SHIFT, VK_CONTROL and VK_MENU; false for any other key.
bool IsKeyDown(unsigned virtualKey);

// Tests hold keys themselves (an empty function restores the keyboard).
void SetKeyStateForTesting(std::function<bool(unsigned)> isDown);

}  // namespace zplat
