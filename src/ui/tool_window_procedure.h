#pragma once
// The tool window's dialog procedure: its skin buttons, its menu (when the
// menu has been moved there) and its painting.
#include "platform/win/window_message.h"

zplat::LResult ToolWindowDialogProc(const zplat::WindowMessage& message);
