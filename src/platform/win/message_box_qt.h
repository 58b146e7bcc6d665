#pragma once
// The modal message box of the window system. Returns the Win32 button ids:
// OK 1, Cancel 2, Yes 6, No 7.
#include "platform/win/window_message.h"

#include <string>

namespace zplat {

enum : int { kBoxIconNone = 0, kBoxIconError = 1, kBoxIconInformation = 2, kBoxIconQuestion = 3, kBoxIconWarning = 4 };
enum : int { kBoxButtonsOk = 0, kBoxButtonsYesNo = 1, kBoxButtonsYesNoCancel = 2 };

int ShowMessageBox(WindowHandle owner, const std::u16string& caption, const std::u16string& text, int icon,
                   int buttons);

}  // namespace zplat
