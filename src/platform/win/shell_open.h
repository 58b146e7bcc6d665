#pragma once
// Opening a web address or file with the desktop's handler (the shell's "open" verb).
#include "platform/win/window_system.h"

#include <functional>
#include <string>

namespace zplat {

bool ShellOpen(const std::u16string& url);
// Hands the address to the desktop's opener and calls done (on the main
// thread, possibly before returning) with true once a program has taken it,
// false when none did.
void ShellOpenReporting(const std::u16string& url, std::function<void(bool)> done);
void MinimizeWindow(WindowHandle window);

// Tests see the address instead of a browser starting (an empty function restores it).
void SetShellOpenForTesting(std::function<bool(const std::u16string&)> open);

}  // namespace zplat
