// Opening the manual in the browser through the desktop's opener: the window
// gives way only when a program took the page; when none did it stays, and
// the user is told which file could not be opened.
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "platform/win/widget_handles.h"
#include "widget_test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        widget_test::Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(OpenInBrowser, TheWindowGivesWayOnlyWhenAProgramTookThePage)
{
    widget_test::StartOffscreen();
    const char* base = std::getenv("ZM_TEST_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / "open_in_browser";
    fs::remove_all(dir);
    const fs::path log = dir / "opened.txt";
    // Two fake openers that note the address and answer as xdg-open does:
    // 0 when a program took it, 3 when no program is registered for it.
    auto opener = [&](const char* name, int code) {
        fs::create_directories(dir / name);
        const fs::path script = dir / name / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << log.string() << "'\nexit " << code << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return (dir / name).string();
    };
    const std::string accepting = opener("accepting", 0), refusing = opener("refusing", 3);
    const fs::path manual = dir / "Manual Pages" / "manual.html";
    fs::create_directories(manual.parent_path());
    std::ofstream(manual) << "<html></html>";

    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "/usr/bin:/bin";
    const zplat::WindowHandle window =
        zplat::CreateAppWindow(u"render", zplat::WS_OVERLAPPEDWINDOW | zplat::WS_VISIBLE, 0, 0, 320, 240,
                               zplat::DefWindowProc);
    ASSERT_NE(window, 0u);
    QWidget* widget = zplat::detail::WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    MessageBoxCapture boxes;

    // No program for the page: the window stays and the user is told, once.
    setenv("PATH", (refusing + ":" + savedPath).c_str(), 1);
    OpenInBrowser(window, ZString::FromUtf8(manual.string()));
    EXPECT_TRUE(PumpUntil([&] { return !boxes.Shown().empty(); }, 20000));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"" + manual.string() + "\"");
    EXPECT_FALSE(widget->isMinimized());
    EXPECT_NE(ReadAll(log).find(manual.string()), std::string::npos) << ReadAll(log);

    // A program took it: the window is minimised and nothing is said.
    setenv("PATH", (accepting + ":" + savedPath).c_str(), 1);
    OpenInBrowser(window, ZString::FromUtf8(manual.string()));
    EXPECT_TRUE(PumpUntil([&] { return widget->isMinimized(); }, 20000));
    EXPECT_EQ(boxes.Shown().size(), 1u);

    setenv("PATH", savedPath.c_str(), 1);
    zplat::DestroyWindow(window);
}

}  // namespace
