/*
 * Holds the process-wide graphics settings that the ZGfx functions write and read: display modes,
 * texture limits, shader versions and the simulated loss of the device. The mode list, desktop
 * mode, power-of-two flag and shader versions are guarded by one mutex; the texture size and the
 * lost flag are atomics and need no lock.
 */
#include "platform/gfx/gfx_config.h"

#include <atomic>
#include <mutex>

namespace {

struct Config {
    std::mutex lock;
    std::vector<D3DDISPLAYMODE> modes;
    D3DDISPLAYMODE desktop{};
    bool pow2 = false;
    std::atomic<DWORD> maxTextureSize{0};
    DWORD vs = D3DVS_VERSION(3, 0);
    DWORD ps = D3DPS_VERSION(3, 0);
    std::atomic<bool> lost{false};
};

// A local static is built on first use, and C++ makes that thread-safe, so the settings can be
// used even while other globals are still being initialised.
Config& Cfg() {
    static Config c;
    return c;
}

// Without a screen the adapter offers these, at 60 Hz.
std::vector<D3DDISPLAYMODE> HeadlessModes() {
    const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    std::vector<D3DDISPLAYMODE> modes;
    for (const auto& s : sizes) modes.push_back({s[0], s[1], 60, D3DFMT_X8R8G8B8});
    return modes;
}

}  // namespace

// List and desktop mode change under one lock, so no reader sees one half-written.
void ZGfxSetDisplayModes(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop) {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    c.modes = modes;
    c.desktop = desktop;
}

std::vector<D3DDISPLAYMODE> ZGfxGetDisplayModes() {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    // The result is a copy made while the lock is held, so later changes do not touch it.
    return c.modes.empty() ? HeadlessModes() : c.modes;
}

D3DDISPLAYMODE ZGfxGetDesktopMode() {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    // An empty list means no screen: the stored desktop mode is then ignored in favour of a fixed
    // one that is also in HeadlessModes.
    if (c.modes.empty()) return {1280, 1024, 60, D3DFMT_X8R8G8B8};
    return c.desktop;
}

void ZGfxSetMaxTextureSize(DWORD side) { Cfg().maxTextureSize = side; }

DWORD ZGfxGetMaxTextureSize() { return Cfg().maxTextureSize; }

void ZGfxSetPowerOfTwoOnly(bool on) {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    c.pow2 = on;
}

bool ZGfxGetPowerOfTwoOnly() {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    return c.pow2;
}

void ZGfxSetShaderVersions(DWORD vertexShaderVersion, DWORD pixelShaderVersion) {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    c.vs = vertexShaderVersion;
    c.ps = pixelShaderVersion;
}

DWORD ZGfxGetVertexShaderVersion() {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    return c.vs;
}

DWORD ZGfxGetPixelShaderVersion() {
    Config& c = Cfg();
    std::lock_guard<std::mutex> g(c.lock);
    return c.ps;
}

void ZGfxSimulateDeviceLost(bool on) { Cfg().lost = on; }
bool ZGfxGetSimulateDeviceLost() { return Cfg().lost; }
