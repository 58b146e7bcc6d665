#pragma once
// The About box (149), a self-painted picture with the program's name and
// version, and the VJ dialog (176), which edits the VJ settings before VJ
// playback starts.
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

#include <cstdint>

constexpr int kAboutClientWidth = 760;
constexpr int kAboutClientHeight = 420;

// "ZanthMirova DX9 version 6.01", three line breaks and the notices.
ZString AboutText();
// The channel typed: 0 or less (and a non-number) gives 1, above 16 gives 16.
int ClampMidiChannel(int channel);

// Ends with 0 on a button, closing the window or a click anywhere.
std::intptr_t RunAboutDialog(zplat::WindowHandle owner);
// 1174 (Start) after storing the settings, or Cancel.
std::intptr_t RunVjDialog(zplat::WindowHandle owner);
