// Shared by the end-to-end tests that drive the editor on a virtual X server:
// pixel channels, the program's output, waiting, and a fixture that starts the
// server and gives the program a scratch folder with the shipped Media tree.
#pragma once

// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <gtest/gtest.h>

#include "x_session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace editor_e2e {

namespace fs = std::filesystem;

inline int Red(unsigned p) { return (p >> 16) & 0xFF; }
inline int Green(unsigned p) { return (p >> 8) & 0xFF; }
inline int Blue(unsigned p) { return p & 0xFF; }

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits until the predicate holds. A loaded machine can be many times slower than a quiet one, so
// no wait is shorter than half a minute: a state that comes costs only its own time.
inline bool WaitUntil(const std::function<bool()>& done, int ms)
{
    constexpr int kPatienceMs = 30000;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms > kPatienceMs ? ms : kPatienceMs);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Polls the predicate for at most the given time (for one try of a step that is retried).
inline bool Poll(const std::function<bool()>& done, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Does the step until it takes: a click or key that a loaded program missed is done again.
inline bool Retry(const std::function<void()>& step, const std::function<bool()>& took, int tries = 6,
                  int msPerTry = 10000)
{
    for (int i = 0; i < tries; ++i) {
        step();
        if (Poll(took, msPerTry))
            return true;
    }
    return false;
}

class EditorSessionTest : public ::testing::Test
{
protected:
    explicit EditorSessionTest(std::string folder) : folder_(std::move(folder)) {}
    void SetUp() override
    {
        if (!xsession::HaveProgram("Xvfb") || !xsession::HaveProgram("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        server = std::make_unique<xsession::Server>();
        ASSERT_TRUE(server->Ok()) << "no virtual X server could be started";
        // ZM_E2E_PROGRAM_FOLDER runs the program from a folder such as a user's
        // own (the README's picture shows its path in the address box); that
        // folder is never emptied, only given the Media tree when it lacks one.
        const char* own = std::getenv("ZM_E2E_PROGRAM_FOLDER");
        const bool scratch = !own || !*own;
        const char* base = std::getenv("ZM_TEST_TMP");
        home = scratch ? fs::path(base ? base : "/tmp") / folder_ : fs::path(own);
        if (scratch)
            fs::remove_all(home);
        fs::create_directories(home);
        // The program folder with the shipped Media tree beside the program.
        if (!fs::exists(fs::symlink_status(home / "Media")))
            fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
        env = {"DISPLAY=" + server->Name(), "ZANTHMIROVA_HOME=" + home.string(), "QT_QPA_PLATFORM=xcb"};
    }
    void TearDown() override
    {
        xsession::Stop(program);
        server.reset();
    }
    void XDo(const std::string& args)
    {
        const std::string command = "DISPLAY=" + server->Name() + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The window once it shows and stands still: the program places its windows where
    // the settings say right after showing them, so a position read too early is stale.
    xsession::Server::Found Still(const std::string& title, bool exact = false)
    {
        xsession::Server::Found last, now;
        WaitUntil(
            [&] {
                now = server->FindWindow(title, exact);
                const bool same = now.viewable && now.window == last.window && now.x == last.x && now.y == last.y &&
                                  now.width == last.width && now.height == last.height;
                last = now;
                if (!same)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                return same;
            },
            30000);
        return now;
    }

    // The show's dark background near the render window's lower left corner: its first
    // frame is presented (until then the window shows its light face).
    bool ShowPresented(const xsession::Server::Found& render) const
    {
        const unsigned p = server->Pixel(render.x + 10, render.y + render.height - 40);
        return render.viewable && Red(p) + Green(p) + Blue(p) < 200;
    }

    // Does the keyboard focus lie in the window (or one of its children)?
    bool HasFocus(Window window) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(server->X(), &focus, &revert);
        for (int depth = 0; focus && focus != PointerRoot && depth < 32; ++depth) {
            if (focus == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(server->X(), focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            if (parent == root)
                return false;
            focus = parent;
        }
        return false;
    }
    // Gives the window the keyboard focus and waits until it has it.
    bool Focus(Window window)
    {
        return Retry([&] { XDo("windowfocus " + std::to_string(window)); }, [&] { return HasFocus(window); });
    }
    // Keys go to the window only once it has the focus, and again until they took.
    bool KeysTo(Window window, const std::string& keys, const std::function<bool()>& took)
    {
        return Retry(
            [&] {
                if (Focus(window))
                    XDo("key --delay 40 " + keys);
            },
            took);
    }

    std::unique_ptr<xsession::Server> server;
    fs::path home;
    std::vector<std::string> env;
    pid_t program = -1;

private:
    std::string folder_;
};

} // namespace editor_e2e
