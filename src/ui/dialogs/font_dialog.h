#pragma once
// The Change Font dialog (160): a font and character-set picker with a
// character map for typing characters the keyboard lacks.
#include "show/layer_dialogs.h"
#include "platform/win/window_system.h"

#include <cstdint>

// OK stores the chosen font name; the charset and the typed text are in the
// record whichever way the dialog ends.
std::intptr_t RunChangeFontDialog(zplat::WindowHandle owner, ZFontDialogRecord& record);
