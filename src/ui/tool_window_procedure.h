#pragma once
// The tool window's dialog procedure: everything goes to the application's
// tool window handler.
#include "platform/win/window_message.h"

zplat::LResult ToolWindowDialogProc(const zplat::WindowMessage& message);
