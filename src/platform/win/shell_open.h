#pragma once
// Opening a web address or file with the desktop's handler (the shell's "open" verb).
#include "platform/win/window_system.h"

#include <functional>
#include <string>

namespace zplat {

bool ShellOpen(const std::u16string& url);
void MinimizeWindow(WindowHandle window);

// Tests see the address instead of a browser starting (an empty function restores it).
void SetShellOpenForTesting(std::function<bool(const std::u16string&)> open);

}  // namespace zplat
