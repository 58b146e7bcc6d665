// Process-wide settings of the graphics object, set before Direct3DCreate9:
// the screen's display modes (the window layer fills them when a screen
// exists; a fixed list stands in when headless) and switches for tests.
#pragma once

#include <vector>

#include "platform/gfx/d3d_types.h"

// The modes the adapter reports (X8R8G8B8) and the current desktop mode.
// An empty list restores the fixed headless list.
void ZGfxSetDisplayModes(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop);
std::vector<D3DDISPLAYMODE> ZGfxGetDisplayModes();
D3DDISPLAYMODE ZGfxGetDesktopMode();

// When on, the capabilities report that textures must have power-of-two sizes
// (off by default: the renderer takes any size).
void ZGfxSetPowerOfTwoOnly(bool on);
bool ZGfxGetPowerOfTwoOnly();

// A texture side limit lower than the renderer's (0: the renderer's own), so tests
// reach the refusal of pictures larger than the device takes.
void ZGfxSetMaxTextureSize(DWORD side);
DWORD ZGfxGetMaxTextureSize();

// The shader versions the capabilities report (default 3.0 and 3.0); tests
// lower them to reach the paths of older cards.
void ZGfxSetShaderVersions(DWORD vertexShaderVersion, DWORD pixelShaderVersion);
DWORD ZGfxGetVertexShaderVersion();
DWORD ZGfxGetPixelShaderVersion();

// When on, TestCooperativeLevel reports a lost device once, then "not reset"
// until the next Reset (tests of lost-device handling).
void ZGfxSimulateDeviceLost(bool on);
bool ZGfxGetSimulateDeviceLost();
