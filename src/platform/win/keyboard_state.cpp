#include "platform/win/keyboard_state.h"

#include "platform/win/window_message.h"
#include "platform/win/window_system.h"

#include <QGuiApplication>

namespace zplat {
namespace {
std::function<bool(unsigned)> g_testKeys;
}

bool IsKeyDown(unsigned virtualKey)
{
    if (g_testKeys)
        return g_testKeys(virtualKey);
    if (!IsWindowSystemReady())
        return false;
    // Asked of the window system now, not from the last event: the click may
    // come from a skin button or a synthetic message.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_SHIFT: return (held & Qt::ShiftModifier) != 0;
    case VK_CONTROL: return (held & Qt::ControlModifier) != 0;
    case VK_MENU: return (held & Qt::AltModifier) != 0;
    default: return false;
    }
}

void SetKeyStateForTesting(std::function<bool(unsigned)> isDown) { g_testKeys = std::move(isDown); }

}  // namespace zplat
