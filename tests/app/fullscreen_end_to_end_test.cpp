// Fullscreen on a screen that is not 1280 x 1024, with and without a window
// manager: the back buffer takes the screen's own size, and coming back to a
// window restores the window's size and the movie that was playing.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "x_session.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 1600, kScreenHeight = 1200;

int Red(unsigned p) { return (p >> 16) & 0xFF; }
int Green(unsigned p) { return (p >> 8) & 0xFF; }
int Blue(unsigned p) { return p & 0xFF; }

std::string ReadAll(const fs::path& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

void SavePng(const std::vector<unsigned>& pixels, int width, int height, const std::string& name)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | pixels[static_cast<std::size_t>(y) * width + x]);
    fs::create_directories(fs::path(ZM_BINARY_DIR) / "test_artifacts");
    image.save(QString::fromStdString((fs::path(ZM_BINARY_DIR) / "test_artifacts" / name).string()), "PNG");
}

// Width and height of a BMP file (0 when it is none).
std::pair<int, int> BmpSize(const fs::path& path)
{
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {0, 0};
    auto u32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                static_cast<unsigned char>(bytes[at + 2]) << 16);
    };
    return {u32(18), u32(22)};
}

// The test's own X screen of 1600 x 1200, optionally with openbox on it, and a
// program folder with the shipped Media tree.
class FullscreenEndToEnd : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!xsession::HaveProgram("Xvfb") || !xsession::HaveProgram("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        if (WithWindowManager() && !xsession::HaveProgram("openbox"))
            GTEST_SKIP() << "openbox is not installed";
        server = std::make_unique<xsession::Server>(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(server->Ok()) << "no virtual X server could be started";
        const char* base = std::getenv("ZM_TEST_TMP");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            c = c == '/' ? '_' : c;
        home = fs::path(base ? base : "/tmp") / ("e2e_fullscreen_" + name);
        fs::remove_all(home);
        fs::create_directories(home);
        fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
        env = {"DISPLAY=" + server->Name(), "ZANTHMIROVA_HOME=" + home.string(), "QT_QPA_PLATFORM=xcb"};
        if (WithWindowManager()) {
            manager = xsession::Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + server->Name()});
            ASSERT_TRUE(WaitUntil([&] { return HasWindowManager(); }, 30000)) << "openbox did not start";
        }
    }
    void TearDown() override
    {
        xsession::Stop(program);
        xsession::Stop(manager);
        server.reset();
    }
    bool WithWindowManager() const { return GetParam(); }

    bool HasWindowManager() const { return xsession::WindowManagerRuns(server->X()); }

    // The program's window with the title part wherever it is in the tree
    // (a window manager puts it into a frame of its own): position on the
    // screen and size of its client area.
    struct Client {
        Window window = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    Client FindClient(const std::string& part) const
    {
        Client found;
        std::function<void(Window)> walk = [&](Window w) {
            if (found.window)
                return;
            char* name = nullptr;
            if (XFetchName(server->X(), w, &name) && name) {
                const std::string title = name;
                XFree(name);
                XWindowAttributes a;
                if (title.find(part) != std::string::npos && XGetWindowAttributes(server->X(), w, &a) &&
                    a.map_state == IsViewable) {
                    Window child = 0;
                    int rx = 0, ry = 0;
                    XTranslateCoordinates(server->X(), w, DefaultRootWindow(server->X()), 0, 0, &rx, &ry, &child);
                    found = {w, rx, ry, a.width, a.height};
                    return;
                }
            }
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(server->X(), w, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i)
                    walk(children[i]);
                if (children)
                    XFree(children);
            }
        };
        walk(DefaultRootWindow(server->X()));
        return found;
    }

    void XDo(const std::string& args)
    {
        const std::string command = "DISPLAY=" + server->Name() + " xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string Tag() const { return WithWindowManager() ? "openbox" : "bare"; }

    std::unique_ptr<xsession::Server> server;
    fs::path home;
    std::vector<std::string> env;
    pid_t program = -1, manager = -1;
};

// /F takes the desktop's mode: the snapshot of the last frame is the screen's size.
TEST_P(FullscreenEndToEnd, SnapshotIsTheScreensSize)
{
    const fs::path out = home / "full.bmp";
    const fs::path errors = home / "stderr.txt";
    const std::string show = (fs::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Title.zm").string();
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova", show, "/F", "/E=" + out.string(), "/Q",
                               "/S"},
                              env, errors.string());
    ASSERT_GT(program, 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return waitpid(program, &status, WNOHANG) == program; }, 90000))
        << "the player did not quit\n"
        << ReadAll(errors);
    program = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(errors);
    const auto [width, height] = BmpSize(out);
    EXPECT_EQ(width, kScreenWidth);
    EXPECT_EQ(height, kScreenHeight);
}

// The showreel fullscreen, then ESC while its movie plays: the window comes
// back with its 500 x 375 render area and the movie plane still shows the movie.
TEST_P(FullscreenEndToEnd, BackFromFullscreenTheWindowKeepsItsSizeAndItsMovie)
{
    const fs::path errors = home / "stderr.txt";
    const std::string show = (fs::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Showreel" / "Showreel.zm").string();
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova", show, "/F", "/L", "/S"}, env,
                              errors.string());
    ASSERT_GT(program, 0);
    Client full;
    ASSERT_TRUE(WaitUntil(
        [&] {
            full = FindClient("ZanthMirova DX9");
            return full.window && full.width == kScreenWidth && full.height == kScreenHeight;
        },
        60000))
        << "no fullscreen window; last seen " << full.width << " x " << full.height << "\n"
        << ReadAll(errors);
    // Once the movie plane has slid in (teal on the right, below the middle),
    // leave fullscreen, the key retried until the window is back.
    ASSERT_TRUE(WaitUntil(
        [&] {
            int teal = 0;
            for (int y = kScreenHeight / 2; y < kScreenHeight * 4 / 5; y += 20)
                for (int x = kScreenWidth * 3 / 5; x < kScreenWidth * 19 / 20; x += 20) {
                    const unsigned p = server->Pixel(x, y);
                    teal += Green(p) > 90 && Blue(p) > 100 && Red(p) < 80 ? 1 : 0;
                }
            return teal >= 40;
        },
        60000))
        << "the movie was never seen fullscreen\n"
        << ReadAll(errors);
    Client window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindClient("ZanthMirova DX9");
            if (window.window && window.width < kScreenWidth)
                return true;
            const std::string id = std::to_string(window.window ? window.window : full.window);
            XDo((WithWindowManager() ? "windowactivate --sync " : "windowfocus --sync ") + id +
                " key --clearmodifiers Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            window = FindClient("ZanthMirova DX9");
            return window.window && window.width < kScreenWidth;
        },
        60000))
        << ReadAll(errors);
    // The client area settles at the show's width (the bars above and below
    // the 500 x 375 render area are the editor's).
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindClient("ZanthMirova DX9");
            return window.width == 500 && window.height >= 375;
        },
        30000))
        << "the window came back at " << window.width << " x " << window.height;

    // The movie plane shows the movie: teal, which nothing else in the lower
    // half of the client area has (the plane slides in from the right while
    // the show starts, so where it is depends on the moment of the key).
    int width = 0, height = 0;
    std::vector<unsigned> screen;
    int teal = 0;
    const bool seen = WaitUntil(
        [&] {
            screen = server->Grab(width, height);
            window = FindClient("ZanthMirova DX9");
            if (screen.empty() || !window.window)
                return false;
            teal = 0;
            for (int y = window.y + window.height / 2; y < window.y + window.height && y < height; ++y)
                for (int x = window.x; x < window.x + window.width && x < width; ++x) {
                    const unsigned p = screen[static_cast<std::size_t>(y) * width + x];
                    teal += Green(p) > 90 && Blue(p) > 100 && Red(p) < 80 ? 1 : 0;
                }
            return teal > 500;
        },
        30000);
    if (!screen.empty())
        SavePng(screen, width, height, "fullscreen_back_" + Tag() + ".png");
    EXPECT_TRUE(seen) << "the movie plane is not showing the movie (" << teal << " teal pixels)";
}

INSTANTIATE_TEST_SUITE_P(Screens, FullscreenEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithOpenbox") : std::string("WithoutWindowManager");
                         });

}  // namespace
