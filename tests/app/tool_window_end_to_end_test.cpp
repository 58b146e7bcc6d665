// The tool window driven like a user on a real X server: a click on the key
// timeline seeks, the Play and Stop skin buttons start and end playback (the
// render window's title says "Playing" meanwhile), and a key dragged along the
// timeline moves and marks the show modified.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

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

class ToolWindowEndToEnd : public EditorSessionTest
{
protected:
    ToolWindowEndToEnd() : EditorSessionTest("e2e_tool_window") {}

    std::string Title(Window w)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(server->X(), w, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }
    void Shot(const char* name)
    {
        int width = 0, height = 0;
        const std::vector<unsigned> screen = server->Grab(width, height);
        if (static_cast<int>(screen.size()) == width * height)
            SaveScreen(screen, width, height, name);
    }
    // A click at a point of the tool window, wherever the window stands now.
    void ClickInTool(int x, int y)
    {
        tool = Still("ZanthMirova", true);
        XDo("mousemove " + std::to_string(tool.x + x) + " " + std::to_string(tool.y + y) + " click 1");
    }
    xsession::Server::Found render, tool;
};

TEST_F(ToolWindowEndToEnd, TimelineClicksSeekTransportPlaysAndKeysDrag)
{
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    // The key timeline strip of the tool window (the slider less the thumb's travel).
    const int lineLeft = 423, lineRight = 931, lineY = 150;
    constexpr unsigned kCurrentKey = 0x0055EA, kKey = 0x000000;
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9");
            tool = server->FindWindow("ZanthMirova", true);
            return render.viewable && tool.viewable &&
                   server->Pixel(tool.x + lineLeft, tool.y + lineY) == kCurrentKey && ShowPresented(render);
        },
        60000))
        << ReadAll(errors);
    render = Still("ZanthMirova DX9");
    tool = Still("ZanthMirova", true);
    auto pixel = [&](int x) { return server->Pixel(tool.x + x, tool.y + lineY); };
    // The start-up show lasts 5 seconds with keys at 0 and at its end.
    auto timeX = [&](int ms) { return lineLeft + ms * (lineRight - lineLeft) / 5000; };
    ASSERT_EQ(pixel(lineRight), kKey);
    EXPECT_EQ(Title(render.window).find(" *"), std::string::npos) << Title(render.window);

    // A click on the strip away from the keys seeks there: the key at 0 is no
    // longer the one at the current time.
    EXPECT_TRUE(Retry([&] { ClickInTool(timeX(2500), lineY); }, [&] { return pixel(lineLeft) == kKey; }))
        << std::hex << pixel(lineLeft);
    Shot("tool_window_seek.png");

    // Play (row 2, fifth skin button) plays from there; the title says so.
    const int playX = 410 + 4 * 32 + 28 + 16, buttonY = 190 + 16;
    EXPECT_TRUE(Retry([&] { ClickInTool(playX, buttonY); },
                      [&] { return Title(render.window).find("Playing") != std::string::npos; }))
        << Title(render.window) << "\n" << ReadAll(errors);
    Shot("tool_window_playing.png");
    // Stop, the button beside it.
    EXPECT_TRUE(Retry([&] { ClickInTool(playX + 32, buttonY); },
                      [&] { return Title(render.window).find("Playing") == std::string::npos; }))
        << Title(render.window);

    // The key at the end dragged to 4 seconds: it moves there, is the key at
    // the current time, and the show counts as changed.
    tool = Still("ZanthMirova", true);
    XDo("mousemove " + std::to_string(tool.x + lineRight - 2) + " " + std::to_string(tool.y + lineY));
    XDo("mousedown 1");
    for (int ms : {4800, 4500, 4200, 4000}) {
        XDo("mousemove " + std::to_string(tool.x + timeX(ms)) + " " + std::to_string(tool.y + lineY));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XDo("mouseup 1");
    EXPECT_TRUE(WaitUntil([&] { return pixel(timeX(4000)) == kCurrentKey; }, 5000))
        << std::hex << pixel(timeX(4000));
    EXPECT_NE(pixel(lineRight), kKey) << "no key left at the end";
    EXPECT_TRUE(WaitUntil([&] { return Title(render.window).find(" *") != std::string::npos; }, 5000))
        << Title(render.window);
    Shot("tool_window_key_dragged.png");
}

TEST_F(ToolWindowEndToEnd, AddTextOnTheToolWindowAddsANewTextToTheShow)
{
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9");
            tool = server->FindWindow("ZanthMirova", true);
            return render.viewable && tool.viewable && server->Pixel(tool.x + 423, tool.y + 150) == 0x0055EA &&
                   ShowPresented(render);
        },
        60000))
        << ReadAll(errors);
    render = Still("ZanthMirova DX9");
    tool = Still("ZanthMirova", true);
    ASSERT_EQ(Title(render.window).find(" *"), std::string::npos) << Title(render.window);
    // Light pixels of the render area's lower half, where a new text does not
    // overlap the start-up show's own.
    auto lightPixels = [&] {
        int width = 0, height = 0;
        const std::vector<unsigned> screen = server->Grab(width, height);
        int n = 0;
        for (int y = render.y + render.height / 2; y < render.y + render.height - 20; ++y)
            for (int x = render.x; x < render.x + render.width; ++x) {
                const unsigned p = screen[static_cast<std::size_t>(y) * width + x];
                n += Red(p) > 150 && Green(p) > 150 && Blue(p) > 150;
            }
        return n;
    };
    const int before = lightPixels();

    // Add Text: the ninth button of the first row, after the About and the show groups.
    EXPECT_TRUE(Retry([&] { ClickInTool(356 + 16, 2 + 16); },
                      [&] { return Title(render.window).find(" *") != std::string::npos; }))
        << Title(render.window) << "\n" << ReadAll(errors);
    EXPECT_TRUE(WaitUntil([&] { return lightPixels() > before + 50; }, 5000)) << before;
    Shot("tool_window_text_added.png");
}

}  // namespace
