#pragma once
// The Set Show Length (153), Show Properties (203), Set Background Colour
// (197) and Set Safe Area (174) dialogs.
#include "app/editor_dialogs.h"
#include "platform/win/window_system.h"

#include <cstdint>

// The seconds typed (at most the first seven characters, read in 64 bits),
// limited so that the milliseconds fit a signed 32-bit value, times 1000.
std::int32_t ShowLengthTextToMs(const ZString& text);

// Stretch or Extend / Clip with the new length in milliseconds, or Cancel.
std::intptr_t RunShowLengthDialog(zplat::WindowHandle owner, std::int32_t& length);
std::intptr_t RunShowPropertiesDialog(zplat::WindowHandle owner, ZShowPropertiesRecord& record);
std::intptr_t RunBackgroundColourDialog(zplat::WindowHandle owner, ZBackgroundColourRecord& record);
// Edits the SafeArea setting.
std::intptr_t RunSafeAreaDialog(zplat::WindowHandle owner);
