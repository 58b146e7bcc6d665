#include "platform/win/window_manager.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef ZM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace zplat {
namespace {

#ifdef ZM_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a property (empty when the window or property is gone:
// xcb reports that in the reply, so a stale window id harms nothing).
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), &error);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::free(error);
    return values;
}

// An EWMH window manager names a check window on the root, which names itself
// again (a window manager that has gone leaves a root property behind, not the
// window); its list of supported hints holds the fullscreen state.
bool X11WindowManagerDoesFullscreen(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> named = Values(c, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1)
        return false;
    const std::vector<std::uint32_t> self = Values(c, named[0], check, XCB_ATOM_WINDOW);
    if (self.size() != 1 || self[0] != named[0])
        return false;
    const xcb_atom_t fullscreen = Atom(c, "_NET_WM_STATE_FULLSCREEN");
    for (std::uint32_t atom : Values(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (atom == fullscreen && fullscreen != XCB_ATOM_NONE)
            return true;
    return false;
}
#endif

}  // namespace

bool WindowManagerDoesFullscreen()
{
    if (!QGuiApplication::instance())
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (platform != QLatin1String("xcb"))
        return true;  // a compositor places every window
#ifdef ZM_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && X11WindowManagerDoesFullscreen(x11->connection());
#else
    return false;
#endif
}

}  // namespace zplat
