#pragma once
// Dialog 147, the tool window.
#include "resources/resources.h"

// The client area before the skin rows are added.
constexpr int kToolWindowWidth = 952;
constexpr int kToolWindowHeight = 194;

extern const zplat::DialogTemplate kToolWindowDialog;
