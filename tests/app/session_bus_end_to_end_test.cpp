// Where no session bus runs (a display with no desktop session, as on a render
// server), the program shows its show without having the bus library start the
// bus's X11 autolaunch helper: that forks the program at every start, and where
// the helper is installed leaves a bus daemon running after the program ends.
#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

using namespace editor_e2e;

TEST(SessionBus, APlayerOnADisplayWithoutABusStartsNoBusHelper)
{
    if (!xsession::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed";
    const char* base = std::getenv("ZM_TEST_TMP");
    const fs::path home = fs::path(base ? base : "/tmp") / "session_bus_helper";
    fs::remove_all(home);
    fs::create_directories(home / "bin");
    fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
    // A stand-in for the helper that only notes that it was started.
    const fs::path helper = home / "bin" / "dbus-launch";
    const fs::path started = home / "helper_started";
    std::ofstream(helper) << "#!/bin/sh\ntouch '" << started.string() << "'\nexit 1\n";
    fs::permissions(helper, fs::perms::owner_all);

    xsession::Server server;
    ASSERT_TRUE(server.Ok());
    // Exactly this environment: no bus address, no runtime folder with a bus socket.
    const pid_t player = xsession::Spawn(
        {"/usr/bin/env", "-i", "DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "HOME=" + home.string(),
         "ZANTHMIROVA_HOME=" + home.string(), "PATH=" + (home / "bin").string() + ":/usr/bin:/bin",
         std::string(ZM_BINARY_DIR) + "/zanthmirova", std::string(ZM_SOURCE_DIR) + "/media/Shows/Title.zm"},
        {});
    // The show's dark blue in a window: the window has been shown and drawn.
    const bool shown = WaitUntil(
        [&] {
            for (const auto& w : server.ViewableWindows()) {
                const unsigned p = server.Pixel(w.x + 10, w.y + w.height / 2);
                if (w.width > 20 && w.height > 20 && (p & 0xFFFF00u) == 0 && (p & 0xFF) >= 62 && (p & 0xFF) <= 64)
                    return true;
            }
            return false;
        },
        60000);
    xsession::Stop(player);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(fs::exists(started)) << "the bus helper was started";
    fs::remove_all(home);
}

}  // namespace
