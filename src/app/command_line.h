#pragma once
// The command line: editor without a show path, player with one.
#include "foundation/zstring.h"
#include "platform/win/native_window.h"

#include <functional>

struct ZCommandLineOptions {
    ZString showPath;
    bool fullscreen = false;
    bool looping = false;
    bool quitAfterPlaying = false;
    zplat::NativeWindowId parentWindow = 0;
    bool silent = false;
    ZString exportPicturePath;
    int order = 0;     // 1 random (/O=R), 2 alphabetic (/O=A)
    int cpuPause = 0;  // ms the renderer sleeps after each layer
};

// The one record, read directly by the rest of the program.
ZCommandLineOptions& CommandLineOptions();

// The usage text shown for "/?".
ZString CommandLineUsageText();

// Fills the options from the argument vector (UTF-8). False when the program is
// to end at once (after the usage text). windowExists decides whether a /W=
// number names a window; by default the X11 display is asked.
bool ParseCommandLine(ZCommandLineOptions& options, int argc, const char* const* argv,
                      const std::function<bool(zplat::NativeWindowId)>& windowExists = {});
