// The environment the window system starts in, chosen before any thread runs.
#include "platform/win/window_system.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace zplat {
namespace {

bool IsSocket(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// With no session bus named and none at the runtime folder's standard socket,
// the toolkit's accessibility set-up has the bus library fork this process to
// run the X11 autolaunch helper: 10-20 ms that the first window waits for, at
// every start, and where the helper is installed a bus daemon that outlives the
// program. Marking the bus as absent makes the set-up give up at once; a
// session that has a bus is left as it is.
void MarkMissingSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsSocket(std::string(runtime) + "/bus"))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

void ChooseWindowSystemPlatform()
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    MarkMissingSessionBus();
}

}  // namespace zplat
