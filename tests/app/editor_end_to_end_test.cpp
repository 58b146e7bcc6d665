// The editor as a user sees it on a real X server: build/zanthmirova without
// arguments opens the start-up show with the render window and its menu bar,
// the tool window with the key timeline and the skin buttons. The whole screen
// is saved and probed, and a skin button and a menu item are clicked with
// synthetic X input: their command ids reach the application's command entry.
// The open File drop-down is read back from the screen and probed as well.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

class EditorEndToEnd : public EditorSessionTest
{
protected:
    EditorEndToEnd() : EditorSessionTest("e2e_editor") {}
};

void SaveScreen(const std::vector<unsigned>& screen, int width, int height, const char* name)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | screen[static_cast<std::size_t>(y) * width + x]);
    const fs::path folder = fs::path(ZM_BINARY_DIR) / "test_artifacts";
    fs::create_directories(folder);
    image.save(QString::fromStdString((folder / name).string()), "PNG");
}

// Shares of pure black and of light pixels over an open drop-down, and the
// dark (text) pixels in its first item's row.
struct MenuLook {
    double blackShare = 1.0;
    double lightShare = 0.0;
    int firstRowText = 0;
};

MenuLook LookAtMenu(const std::vector<unsigned>& screen, int width, int height, const xsession::Server::Found& menu)
{
    MenuLook look;
    const int left = std::max(menu.x, 0), top = std::max(menu.y, 0);
    const int right = std::min(menu.x + menu.width, width), bottom = std::min(menu.y + menu.height, height);
    if (static_cast<int>(screen.size()) != width * height || right <= left || bottom <= top)
        return look;
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * width + x]; };
    auto dark = [](unsigned p) { return Red(p) < 90 && Green(p) < 90 && Blue(p) < 90; };
    int black = 0, light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned p = at(x, y);
            black += p == 0 ? 1 : 0;
            light += Red(p) > 200 && Green(p) > 200 && Blue(p) > 200 ? 1 : 0;
        }
    const double area = static_cast<double>(right - left) * (bottom - top);
    look.blackShare = black / area;
    look.lightShare = light / area;
    // The first item's row: about 22 pixels below the drop-down's 1-pixel frame.
    for (int y = top + 2; y < std::min(top + 22, bottom); ++y)
        for (int x = left + 4; x < right - 4; ++x)
            look.firstRowText += dark(at(x, y)) ? 1 : 0;
    return look;
}

TEST_F(EditorEndToEnd, TheWholeEditorShowsAndItsButtonsAndMenusSendTheirCommands)
{
    const fs::path errors = home / "stderr.txt";
    // The commands the program runs are among its developer traces.
    env.push_back("ZANTHMIROVA_DEBUG=1");
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    xsession::Server::Found render, tool;
    // The tool window's timeline: the slider (410, 163) less the thumb's travel, 21 to 2 pixels above it.
    const int lineLeft = 423, lineRight = 931, lineY = 150;
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9");
            tool = server->FindWindow("ZanthMirova", true);
            // Both shown, the key at the current time drawn in its colour and the show's
            // first frame presented in the render area.
            if (!render.viewable || !tool.viewable ||
                server->Pixel(tool.x + lineLeft, tool.y + lineY) != 0x0055EA)
                return false;
            const unsigned p = server->Pixel(render.x + 10, render.y + render.height - 40);
            return std::abs(Red(p) - 13) <= 3 && std::abs(Blue(p) - 38) <= 3;
        },
        60000))
        << ReadAll(errors);

    int width = 0, height = 0;
    std::vector<unsigned> screen = server->Grab(width, height);
    ASSERT_EQ(static_cast<int>(screen.size()), width * height);
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * width + x]; };
    SaveScreen(screen, width, height, "editor_screen.png");

    // The render window: its menu bar on top (light, with dark text), the
    // browser bar's rows below it and the show's dark blue background.
    int textPixels = 0;
    for (int y = render.y + 2; y < render.y + 16; ++y)
        for (int x = render.x; x < render.x + 300; ++x)
            if (Red(at(x, y)) < 90 && Green(at(x, y)) < 90 && Blue(at(x, y)) < 90)
                ++textPixels;
    EXPECT_GT(textPixels, 80) << "the menu bar shows its texts";
    EXPECT_GT(Red(at(render.x + 250, render.y + 8)), 200);
    const unsigned background = at(render.x + 10, render.y + render.height - 40);
    EXPECT_NEAR(Red(background), 13, 3);
    EXPECT_NEAR(Blue(background), 38, 3);

    // The tool window: 952 pixels wide, its skin icons in their colours.
    EXPECT_EQ(tool.width, 952);
    auto count = [&](int left, int top, const std::function<bool(unsigned)>& test) {
        int n = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = left; x < left + 32; ++x)
                n += test(at(tool.x + x, tool.y + y)) ? 1 : 0;
        return n;
    };
    auto blue = [](unsigned p) { return Blue(p) > Red(p) + 60; };
    auto green = [](unsigned p) { return Green(p) > Red(p) + 50 && Green(p) > Blue(p) + 20; };
    EXPECT_GT(count(8, 2, blue), 150) << "About: the blue Z";
    EXPECT_GT(count(910, 2, blue), 150) << "Help: the blue question mark";
    EXPECT_GT(count(410 + 4 * 32 + 28, 190, green), 150) << "Play: the green button";
    EXPECT_LT(count(8, 2, green), 10);

    // The key timeline: the show's two keys at 0 (the current time, in colour)
    // and at its end (black), on the shaded background.
    EXPECT_EQ(at(tool.x + lineLeft, tool.y + lineY), 0x0055EAu);
    EXPECT_EQ(at(tool.x + lineRight, tool.y + lineY), 0x000000u);
    auto timeX = [&](int ms) { return lineLeft + ms * (lineRight - lineLeft) / 5000; };
    EXPECT_EQ(at(tool.x + timeX(1500), tool.y + lineY), 0xD8D8D8u);  // second 1-2 shaded: face x 0.9
    EXPECT_EQ(at(tool.x + timeX(2500), tool.y + lineY), 0xE4E4E4u);  // the background: face x 0.95

    // A skin button: Open Show, the third of row 1.
    const int openX = tool.x + 8 + 32 + 46 + 32 + 16, openY = tool.y + 18;
    XDo("mousemove " + std::to_string(openX) + " " + std::to_string(openY) + " click 1");
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(errors).find("Command 40022") != std::string::npos; }, 5000))
        << ReadAll(errors);
    // Its file dialog comes up; Escape cancels it.
    auto openDialog = [&] { return server->FindWindow("Open ZanthMirova DX9 File"); };
    ASSERT_TRUE(WaitUntil([&] { return openDialog().viewable; }, 10000));
    ASSERT_TRUE(KeysTo(openDialog().window, "Escape", [&] { return !openDialog().viewable; }));

    // A menu item: File, then its first item New Show in the popup that opens.
    const auto before = server->ViewableWindows();
    xsession::Server::Found popup;
    ASSERT_TRUE(Retry(
        [&] { XDo("mousemove " + std::to_string(render.x + 15) + " " + std::to_string(render.y + 8) + " click 1"); },
        [&] {
            for (const auto& w : server->ViewableWindows()) {
                bool known = false;
                for (const auto& b : before)
                    known = known || b.window == w.window;
                if (!known)
                    popup = w;
            }
            return popup.viewable;
        }));
    // The drop-down as the user sees it: painted over its whole area (an
    // unpainted window reads back black), light, with the dark text of its
    // first item, New Show, in the first row. The screen is read straight from
    // the server: `xwd -root` shows such a drop-down black although it is
    // painted, because it shares the program's own colormap with the window
    // beneath it and lies wholly inside it, a case xwd's multi-colormap
    // reading gets wrong.
    std::vector<unsigned> menuShot;
    MenuLook look;
    WaitUntil(
        [&] {
            menuShot = server->Grab(width, height);
            look = LookAtMenu(menuShot, width, height, popup);
            return look.blackShare < 0.02 && look.lightShare > 0.6 && look.firstRowText > 30;
        },
        3000);
    ASSERT_EQ(static_cast<int>(menuShot.size()), width * height);
    SaveScreen(menuShot, width, height, "editor_menu_open.png");
    EXPECT_LT(look.blackShare, 0.02) << "the drop-down is painted, not left black";
    EXPECT_GT(look.lightShare, 0.6) << "the drop-down's background is light";
    EXPECT_GT(look.firstRowText, 30) << "the first item's text shows in the first row";
    EXPECT_GE(popup.width, 120);
    EXPECT_GE(popup.height, 200) << "File holds its fifteen items and separators";

    XDo("mousemove " + std::to_string(popup.x + 40) + " " + std::to_string(popup.y + 12) + " click 1");
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(errors).find("Command 40023") != std::string::npos; }, 5000))
        << ReadAll(errors);
    // New Show made a new, untitled show.
    EXPECT_TRUE(WaitUntil([&] { return server->FindWindow("ZanthMirova DX9 - Untitled").viewable; }, 5000));
}

}  // namespace
