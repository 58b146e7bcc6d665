/*
 * Checks, measures and messages X11 windows that belong to other programs, over a private display
 * connection. The public functions hold g_lock for their whole run, because the connection,
 * g_badWindow and Xlib's process-wide error handler are shared. Helpers such as Exists take no
 * lock themselves and rely on the caller holding it.
 */
#include "platform/win/native_window.h"
#include "platform/win/window_system.h"

#include <X11/Xlib.h>

#include <mutex>

namespace zplat {
namespace {

std::mutex g_lock;
bool g_badWindow = false;

// Replaces Xlib's default handler, which would end the program on a BadWindow error; the failure
// is kept in g_badWindow instead.
int IgnoreErrors(Display*, XErrorEvent*)
{
    g_badWindow = true;
    return 0;
}

// One connection of our own, opened on first use; null without an X display.
Display* Connection()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

bool Exists(Display* display, NativeWindowId id)
{
    // X ids are 32 bits on the wire, so a larger value would be cut down and could name some
    // unrelated window.
    if (id == 0 || id > 0xFFFFFFFFu)
        return false;
    g_badWindow = false;
    auto previous = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok != 0 && !g_badWindow;
}

}  // namespace

bool NativeWindowExists(NativeWindowId id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Display* display = Connection();
    return display && Exists(display, id);
}

bool SendNativeWindowMessage(NativeWindowId id, const char* messageName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Display* display = Connection();
    if (!display || !Exists(display, id))
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(id);
    event.xclient.message_type = XInternAtom(display, messageName, False);
    event.xclient.format = 32;
    g_badWindow = false;
    auto previous = XSetErrorHandler(IgnoreErrors);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, static_cast<Window>(id), False, NoEventMask, &event);
    // XSendEvent only queues the request. The sync brings back its error while IgnoreErrors is
    // still installed; restoring the handler first would let a late error reach the previous one.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_badWindow;
}

bool GetNativeWindowClientRect(NativeWindowId id, Rect& out)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Display* display = Connection();
    if (!display || !Exists(display, id))
        return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, static_cast<Window>(id), &attributes))
        return false;
    out = {0, 0, attributes.width, attributes.height};
    return true;
}

}  // namespace zplat
