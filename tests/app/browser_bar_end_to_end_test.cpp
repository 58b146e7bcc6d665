// The browser bar of the real program on a virtual X server: its button row
// under the menu bar, the address box and the status line around the show,
// a button lit under the mouse, and clicks on Home and About reaching the
// application's command entry.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

class BrowserBarEndToEnd : public EditorSessionTest
{
protected:
    BrowserBarEndToEnd() : EditorSessionTest("e2e_browser_bar") {}
};

TEST_F(BrowserBarEndToEnd, ButtonRowAddressBoxStatusLineAndClicks)
{
    const fs::path errors = home / "stderr.txt";
    // The commands the program runs are among its developer traces.
    env.push_back("ZANTHMIROVA_DEBUG=1");
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    xsession::Server::Found render;
    // The client area starts below the menu bar: About, at the right end of
    // the row, is a blue ball from 2 pixels below the row's top.
    auto blueBall = [](unsigned p) { return Blue(p) > Red(p) + 60; };
    int rowTop = -1;
    int width = 0, height = 0;
    std::vector<unsigned> screen;
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * width + x]; };
    // On a busy machine the row paints button by button, and the window is placed
    // where the settings say after it first shows: probe one picture in which the
    // window stood still, the last button of the row (Play) shows and so does the show.
    auto playShows = [&] {
        int n = 0;
        for (int y = rowTop; y < rowTop + 32; ++y)
            for (int x = 192; x < 224; ++x) {
                const unsigned p = at(render.x + x, render.y + y);
                n += (Green(p) > Red(p) + 50 && Green(p) > Blue(p) + 20) ? 1 : 0;
            }
        return n > 300;
    };
    xsession::Server::Found last;
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9");
            const bool still = render.viewable && render.window == last.window && render.x == last.x &&
                               render.y == last.y && render.width == last.width && render.height == last.height;
            last = render;
            if (!still)
                return false;
            screen = server->Grab(width, height);
            if (static_cast<int>(screen.size()) != width * height || render.x < 0 || render.y < 0 ||
                render.x + render.width > width || render.y + render.height > height)
                return false;
            rowTop = -1;
            for (int y = 2; y < 80 && rowTop < 0; ++y)
                if (blueBall(at(render.x + render.width - 16, render.y + y)))
                    rowTop = y - 2;
            if (rowTop < 0 || !playShows())
                return false;
            // The show's first frame is presented (the buttons take their state with the show).
            const unsigned show = at(render.x + 10, render.y + rowTop + 53 + 5);
            return Red(show) + Green(show) + Blue(show) < 200 && server->FindWindow("ZanthMirova DX9").x == render.x;
        },
        60000))
        << ReadAll(errors);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | at(x, y));
    fs::create_directories(fs::path(ZM_BINARY_DIR) / "test_artifacts");
    image.save(QString::fromStdString((fs::path(ZM_BINARY_DIR) / "test_artifacts" / "browser_bar_screen.png").string()),
               "PNG");

    auto count = [&](int left, int cellTop, const std::function<bool(unsigned)>& test) {
        int n = 0;
        for (int y = cellTop; y < cellTop + 32; ++y)
            for (int x = left; x < left + 32; ++x)
                n += test(at(render.x + x, render.y + y)) ? 1 : 0;
        return n;
    };
    auto green = [](unsigned p) { return Green(p) > Red(p) + 50 && Green(p) > Blue(p) + 20; };
    auto red = [](unsigned p) { return Red(p) > Green(p) + 80 && Red(p) > Blue(p) + 60; };
    // Back and Forward are greyed without a history: the face and its darker shape only.
    auto grey = [](unsigned p) { return Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) >= 214; };
    EXPECT_EQ(count(0, rowTop, grey), 32 * 32) << "Back greyed";
    EXPECT_EQ(count(32, rowTop, grey), 32 * 32) << "Forward greyed";
    EXPECT_LT(count(0, rowTop, [](unsigned p) { return Red(p) == 240; }), 32 * 32) << "Back's shape shows";
    EXPECT_GT(count(64, rowTop, green), 150) << "Refresh";
    EXPECT_GT(count(96, rowTop, red), 300) << "Stop Loading";
    EXPECT_GT(count(192, rowTop, green), 300) << "Play";
    EXPECT_LT(count(160, rowTop, blueBall) + count(160, rowTop, green), 5) << "the gap before Play";
    EXPECT_GT(count(render.width - 32, rowTop, blueBall), 300) << "About at the right edge";

    // The address box's white field below the row (21 pixels), the show from
    // 53 pixels below the row's top to 17 pixels above the bottom.
    // (A row above the address text: the field's white.)
    int white = 0;
    for (int x = 20; x < render.width - 40; ++x)
        white += Red(at(render.x + x, render.y + rowTop + 32 + 3)) > 235 ? 1 : 0;
    EXPECT_GT(white, (render.width - 60) * 9 / 10);
    const unsigned show = at(render.x + 10, render.y + rowTop + 53 + 5);
    EXPECT_LT(Red(show) + Green(show) + Blue(show), 200) << "the show's dark background";
    const unsigned status = at(render.x + render.width - 80, render.y + render.height - 8);
    EXPECT_GT(Red(status), 200) << "the status line in the button face";

    // The mouse over Home lights it: its hover image differs from the normal one.
    const int homeX = render.x + 128 + 16, rowY = render.y + rowTop + 16;
    const unsigned normalRoof = at(render.x + 128 + 8, render.y + rowTop + 12);
    XDo("mousemove " + std::to_string(homeX) + " " + std::to_string(rowY));
    EXPECT_TRUE(WaitUntil([&] { return server->Pixel(render.x + 128 + 8, render.y + rowTop + 12) != normalRoof; }, 3000))
        << "Home is lit under the mouse";
    XDo("click 1");
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(errors).find("Command 40311") != std::string::npos; }, 5000))
        << ReadAll(errors);

    XDo("mousemove " + std::to_string(render.x + render.width - 16) + " " + std::to_string(rowY) + " click 1");
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(errors).find("Command 40012") != std::string::npos; }, 5000))
        << ReadAll(errors);
}

}  // namespace
