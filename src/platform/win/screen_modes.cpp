/*
 * Collects the display modes of the real screen and passes them to the graphics object.
 * ReportScreenModes takes the desktop mode from Qt's primary screen, adds the list XRandRModes
 * reads when Qt runs on xcb, and merges both through MergeScreenModes. It needs a QGuiApplication
 * to exist; without one, or without a usable screen, it returns and hands over nothing.
 */
#include "platform/win/screen_modes.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/gfx_config.h"

#ifdef ZM_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace zplat {
namespace {

#ifdef ZM_HAVE_XRANDR
// Every size and rate of the X screen's configurations (empty when the server
// has no RandR).
std::vector<D3DDISPLAYMODE> XRandRModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return modes;
    int eventBase = 0, errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        const int screen = DefaultScreen(display);
        int sizeCount = 0;
        if (XRRScreenSize* sizes = XRRSizes(display, screen, &sizeCount)) {
            for (int i = 0; i < sizeCount; ++i) {
                if (sizes[i].width <= 0 || sizes[i].height <= 0)
                    continue;
                int rateCount = 0;
                short* rates = XRRRates(display, screen, i, &rateCount);
                const UINT w = static_cast<UINT>(sizes[i].width), h = static_cast<UINT>(sizes[i].height);
                // A size listed without rates still gives one mode, at 60 Hz.
                if (!rates || rateCount <= 0)
                    modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
                for (int r = 0; r < rateCount; ++r)
                    modes.push_back({w, h, rates[r] > 0 ? static_cast<UINT>(rates[r]) : 60u, D3DFMT_X8R8G8B8});
            }
        }
    }
    // The size and rate arrays belong to Xlib's data for this connection, so they are copied into
    // modes before it closes and are not freed here.
    XCloseDisplay(display);
    return modes;
}
#endif

}  // namespace

std::vector<D3DDISPLAYMODE> MergeScreenModes(const D3DDISPLAYMODE& desktop, const std::vector<D3DDISPLAYMODE>& offered)
{
    std::vector<D3DDISPLAYMODE> modes{desktop};
    for (const D3DDISPLAYMODE& m : offered) {
        // The search runs over the growing result, so repeats within offered are dropped too. With
        // a desktop of 1920x1080 at 60, offering that same mode once and 1280x720 at 60 twice
        // gives two modes, the desktop first.
        const bool known = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& k) {
            return k.Width == m.Width && k.Height == m.Height && k.RefreshRate == m.RefreshRate && k.Format == m.Format;
        });
        if (!known && m.Width > 0 && m.Height > 0)
            modes.push_back(m);
    }
    return modes;
}

void ReportScreenModes()
{
    if (!QGuiApplication::instance())
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().width() <= 0 || screen->geometry().height() <= 0)
        return;
    // Rates are whole numbers in a mode: 59.94 becomes 60 and so matches an offered 60 Hz entry of
    // the same size. A rate that rounds to 0 or less is replaced by 60 below.
    const long rate = std::lround(screen->refreshRate());
    const D3DDISPLAYMODE desktop{static_cast<UINT>(screen->geometry().width()),
                                 static_cast<UINT>(screen->geometry().height()),
                                 rate > 0 ? static_cast<UINT>(rate) : 60u, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> offered;
#ifdef ZM_HAVE_XRANDR
    if (platform == QLatin1String("xcb"))
        offered = XRandRModes();
#endif
    ZGfxSetDisplayModes(MergeScreenModes(desktop, offered), desktop);
}

}  // namespace zplat
