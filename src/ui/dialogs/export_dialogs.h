#pragma once
// The Export Movie (159) and Export Picture (177) dialogs, which edit the
// export settings, and the frame-rate list the movie dialog offers.
#include "platform/win/window_system.h"

#include <cstdint>

struct ZFrameRate {
    const char16_t* name;
    float rate;  // frames per second; 0 for "Custom"
};
constexpr int kFrameRateCount = 7;
extern const ZFrameRate kFrameRates[kFrameRateCount];

// The row whose rate equals fps exactly; 0 ("Custom") when none does.
int FindFrameRateRow(float fps);
// fps limited to 1..100 (an invalid number counts as 1).
float ClampExportFps(float fps);

// OK after the settings were stored, Cancel, or the Set Resolution button's
// id (1234 / 1237) with nothing stored.
std::intptr_t RunExportMovieDialog(zplat::WindowHandle owner, int renderWidth, int renderHeight);
std::intptr_t RunExportPictureDialog(zplat::WindowHandle owner, int renderWidth, int renderHeight);
