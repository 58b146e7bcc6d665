#pragma once
// The real screen's display modes, handed to the graphics object so that device
// enumeration offers them and fullscreen takes the desktop's own size.
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace zplat {

// Builds the mode list: the desktop mode (size and refresh rate of the primary
// screen), then every further mode the screen offers, duplicates left out.
std::vector<D3DDISPLAYMODE> MergeScreenModes(const D3DDISPLAYMODE& desktop, const std::vector<D3DDISPLAYMODE>& offered);

// Reads the primary screen (Qt; XRandR's mode list on X11 where it answers) and
// hands its modes to the graphics object. Nothing without a real screen: the
// offscreen platform keeps the fixed headless list.
void ReportScreenModes();

}  // namespace zplat
