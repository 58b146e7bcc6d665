// The real program under a virtual X server: the /E= snapshot of the last
// frame, and the messages to a parent window given with /W=.
#include <gtest/gtest.h>

#include "x_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using xsession::Spawn;

// Waits for the process; -1 on timeout (the process is then killed).
int WaitFor(pid_t pid, int timeoutMs, const std::function<void()>& onTick = {}) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (onTick) onTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xsession::Stop(pid);
    return -1;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xsession::HaveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // The server picks a free display itself and tells us its number, so tests
        // running side by side never share (and then lose) one server.
        server = std::make_unique<xsession::Server>();
        ASSERT_TRUE(server->Ok()) << "no virtual X server could be started";
        display = server->Name();
        const char* base = std::getenv("ZM_TEST_TMP");
        home = fs::path(base ? base : "/tmp") /
               ("e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home);
        fs::create_directories(home);
        env = {"DISPLAY=" + display, "ZANTHMIROVA_HOME=" + home.string(), "QT_QPA_PLATFORM=xcb"};
        program = std::string(ZM_BINARY_DIR) + "/zanthmirova";
        show = std::string(ZM_SOURCE_DIR) + "/media/Shows/Title.zm";
    }
    void TearDown() override { server.reset(); }
    std::unique_ptr<xsession::Server> server;
    std::string display;
    fs::path home;
    std::vector<std::string> env;
    std::string program, show;
};

TEST_F(EndToEnd, PlaysTheShowAndWritesTheLastFrameAsABitmapOfTheRenderArea) {
    const fs::path out = home / "last.bmp";
    pid_t p = Spawn({program, show, "/E=" + out.string(), "/Q", "/S"}, env);
    ASSERT_EQ(WaitFor(p, 180000), 0);
    ASSERT_TRUE(fs::exists(out));
    std::ifstream f(out, std::ios::binary);
    unsigned char header[54] = {};
    f.read(reinterpret_cast<char*>(header), 54);
    ASSERT_EQ(header[0], 'B');
    ASSERT_EQ(header[1], 'M');
    const int width = header[18] | header[19] << 8;
    const int height = header[22] | header[23] << 8;
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 375);
    // The show's dark blue background (0, 0, 0.25) fills the corner.
    unsigned char pixel[3] = {};
    f.read(reinterpret_cast<char*>(pixel), 3);
    EXPECT_NEAR(pixel[0], 63, 1);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(fs::exists(home / "ZanthMirova.ini"));
}

// Width, height and the first pixel (blue, green, red) of a 24-bit BMP.
struct BmpFacts {
    int width = 0, height = 0;
    unsigned char pixel[3] = {};
};

BmpFacts ReadBmp(const fs::path& path) {
    BmpFacts facts;
    std::ifstream f(path, std::ios::binary);
    unsigned char header[54] = {};
    f.read(reinterpret_cast<char*>(header), 54);
    if (!f || header[0] != 'B' || header[1] != 'M') return facts;
    facts.width = header[18] | header[19] << 8;
    facts.height = header[22] | header[23] << 8;
    f.read(reinterpret_cast<char*>(facts.pixel), 3);
    return facts;
}

// A batch snapshot of a show that cannot be opened (missing, or a picture
// given as the show) writes no picture and tells the script by its exit code.
TEST_F(EndToEnd, ABatchSnapshotOfAShowThatCannotBeOpenedWritesNothingAndFails) {
    fs::copy_file(fs::path(ZM_SOURCE_DIR) / "media" / "Textures" / "bix.png", home / "picture.png");
    for (const fs::path& named : {home / "nonexistent.zm", home / "picture.png"}) {
        const fs::path out = home / "out.bmp";
        pid_t p = Spawn({program, named.string(), "/E=" + out.string(), "/Q", "/S"}, env);
        const int code = WaitFor(p, 60000);
        EXPECT_EQ(code, 1) << named;
        EXPECT_FALSE(fs::exists(out)) << named;
    }
}

// Fullscreen without a window manager: the window takes the screen itself, so
// the frame and the snapshot are the screen's size.
TEST_F(EndToEnd, FullscreenWithoutAWindowManagerSnapshotsTheWholeScreen) {
    const fs::path out = home / "full.bmp";
    pid_t p = Spawn({program, show, "/F", "/E=" + out.string(), "/Q", "/S"}, env);
    ASSERT_EQ(WaitFor(p, 180000), 0);
    const BmpFacts bmp = ReadBmp(out);
    EXPECT_EQ(bmp.width, 1280);
    EXPECT_EQ(bmp.height, 1024);
    EXPECT_NEAR(bmp.pixel[0], 63, 1);  // the show's background reaches the corner
    EXPECT_EQ(bmp.pixel[2], 0);
}

// Qt's offscreen platform: the window's frame is taken off before the device
// is made, so the snapshot is exactly the show's render area.
TEST_F(EndToEnd, OffscreenSnapshotIsExactlyTheRenderArea) {
    const fs::path out = home / "offscreen.bmp";
    std::vector<std::string> offscreen = {"ZANTHMIROVA_HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"};
    pid_t p = Spawn({program, show, "/E=" + out.string(), "/Q", "/S"}, offscreen);
    ASSERT_EQ(WaitFor(p, 180000), 0);
    const BmpFacts bmp = ReadBmp(out);
    EXPECT_EQ(bmp.width, 500);
    EXPECT_EQ(bmp.height, 375);
    EXPECT_NEAR(bmp.pixel[0], 63, 1);  // no black edge: the background fills the corner
    EXPECT_EQ(bmp.pixel[2], 0);
}

TEST_F(EndToEnd, AParentWindowHearsStartThenStopAndThePlayerQuits) {
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Window parent = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 400, 300, 0, 0, 0);
    XSelectInput(x, parent, StructureNotifyMask);
    XMapWindow(x, parent);
    XSync(x, False);
    const Atom start = XInternAtom(x, "ZanthMirovaStart", False);
    const Atom stop = XInternAtom(x, "ZanthMirovaStop", False);
    std::vector<std::string> heard;
    auto pump = [&] {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == ClientMessage)
                heard.push_back(e.xclient.message_type == start ? "start"
                                : e.xclient.message_type == stop ? "stop"
                                                                 : "other");
        }
    };
    pid_t p = Spawn({program, show, "/W=" + std::to_string(parent), "/S"}, env);
    EXPECT_EQ(WaitFor(p, 180000, pump), 0);
    pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "stop"}));

    // Looping forever, the player ends when its parent window goes away.
    heard.clear();
    p = Spawn({program, show, "/W=" + std::to_string(parent), "/L", "/S"}, env);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (heard.empty() && std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(heard, std::vector<std::string>{"start"});
    XDestroyWindow(x, parent);
    XSync(x, False);
    EXPECT_EQ(WaitFor(p, 180000), 0);
    XCloseDisplay(x);
}

// The title of the player's window inside a parent, read from the X server.
std::string ChildTitle(Display* x, Window parent) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    std::string title;
    if (XQueryTree(x, parent, &root, &up, &children, &count) && children) {
        for (unsigned i = 0; i < count && title.empty(); ++i) {
            char* name = nullptr;
            if (XFetchName(x, children[i], &name) && name) {
                title = name;
                XFree(name);
            }
        }
        XFree(children);
    }
    return title;
}

TEST_F(EndToEnd, AlphabeticFolderPlaybackGoesOnToTheNextShowAndWraps) {
    const fs::path folder = home / "shows";
    fs::create_directories(folder);
    for (const char* n : {"a.zm", "b.zm", "c.zm"})
        fs::copy_file(show, folder / n);
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Window parent = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(x, parent);
    XSync(x, False);
    pid_t p = Spawn({program, (folder / "b.zm").string(), "/W=" + std::to_string(parent), "/O=A", "/S"}, env);
    std::vector<std::string> seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (seen.size() < 3 && std::chrono::steady_clock::now() < until) {
        std::string t = ChildTitle(x, parent);
        const size_t dash = t.rfind(" - ");
        if (dash != std::string::npos) {
            std::string name = t.substr(dash + 3);
            name = name.substr(0, name.find(" ("));  // the file name, before size and time
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(x, parent);
    XSync(x, False);
    EXPECT_EQ(WaitFor(p, 180000), 0);
    XCloseDisplay(x);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "b.zm");
    EXPECT_EQ(seen[1], "c.zm");
    EXPECT_EQ(seen[2], "a.zm");
}

}  // namespace
