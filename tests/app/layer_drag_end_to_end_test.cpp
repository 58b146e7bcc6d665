// The current layer dragged with the mouse on a real X server: the left button
// moves the selected property (the text's position) as the cursor moves, and
// a release outside the render window still ends the drag (the mouse is
// captured meanwhile) and marks the show modified; moving the mouse afterwards
// moves nothing. Files dropped from a file manager travel by the X drag and
// drop protocol, which xdotool cannot speak: the drop is tested with
// synthetic window-system drops in the unit tests.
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

class LayerDragEndToEnd : public EditorSessionTest
{
protected:
    LayerDragEndToEnd() : EditorSessionTest("e2e_layer_drag") {}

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
    // The render window's pixels, saved under build/test_artifacts.
    std::vector<unsigned> Crop(const xsession::Server::Found& w, const char* artifact)
    {
        int width = 0, height = 0;
        const std::vector<unsigned> screen = server->Grab(width, height);
        std::vector<unsigned> crop;
        if (static_cast<int>(screen.size()) != width * height)
            return crop;
        QImage image(w.width, w.height, QImage::Format_RGB32);
        for (int y = 0; y < w.height; ++y)
            for (int x = 0; x < w.width; ++x) {
                const int sx = w.x + x, sy = w.y + y;
                const unsigned p = sx < width && sy < height ? screen[static_cast<std::size_t>(sy) * width + sx] : 0;
                crop.push_back(p);
                image.setPixel(x, y, 0xFF000000u | p);
            }
        const fs::path folder = fs::path(ZM_BINARY_DIR) / "test_artifacts";
        fs::create_directories(folder);
        image.save(QString::fromStdString((folder / artifact).string()), "PNG");
        return crop;
    }
    // The render window's pixels once they stand still (two pictures a moment apart agree).
    std::vector<unsigned> StillCrop(const xsession::Server::Found& w, const char* artifact)
    {
        std::vector<unsigned> last, now;
        WaitUntil(
            [&] {
                now = Crop(w, artifact);
                const bool same = !now.empty() && now == last;
                last = now;
                if (!same)
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return same;
            },
            30000);
        return now;
    }
    static int Differences(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }
};

TEST_F(LayerDragEndToEnd, ADragMovesTheTextAndEndsAtAReleaseOutsideTheWindow)
{
    // An empty Startup folder: the editor starts with its new show, the text
    // "Zanth" over "Mirova", standing still. The rest of the shipped Media
    // tree is shared; the folders the program writes are its own.
    fs::remove(home / "Media");
    fs::create_directories(home / "Media" / "Shows" / "Startup");
    for (const auto& entry : fs::directory_iterator(fs::path(ZM_BINARY_DIR) / "Media")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != "Shows" && name != "Undo" && name != "Cache")
            fs::create_directory_symlink(entry.path(), home / "Media" / name);
    }
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    xsession::Server::Found render, tool;
    // Light pixels of the text over the show's dark background: the first frame is there.
    auto textShows = [&] {
        int n = 0;
        for (unsigned p : Crop(render, "layer_drag_before.png"))
            n += Red(p) > 200 && Green(p) > 200 && Blue(p) > 200 ? 1 : 0;
        return n > 500;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = Still("ZanthMirova DX9");
            tool = server->FindWindow("ZanthMirova", true);
            return render.viewable && tool.viewable && textShows();
        },
        60000))
        << ReadAll(errors);
    ASSERT_EQ(Title(render.window).find(" *"), std::string::npos) << Title(render.window);
    const std::vector<unsigned> before = StillCrop(render, "layer_drag_before.png");

    const int cx = render.x + render.width / 2, cy = render.y + render.height / 2;
    XDo("mousemove " + std::to_string(cx) + " " + std::to_string(cy));
    XDo("mousedown 1");
    for (int dx = 10; dx <= 60; dx += 10) {
        XDo("mousemove " + std::to_string(cx + dx) + " " + std::to_string(cy - dx / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    std::vector<unsigned> dragged;
    EXPECT_TRUE(WaitUntil(
        [&] {
            dragged = Crop(render, "layer_drag_moved.png");
            return Differences(before, dragged) > 200;
        },
        30000))
        << "the text follows the mouse: " << Differences(before, dragged);

    // Released beyond the window's right edge (or below it on a narrow screen).
    const int outX = std::min(render.x + render.width + 40, 1270);
    const int outY = outX == 1270 ? std::min(render.y + render.height + 40, 1015) : cy;
    XDo("mousemove " + std::to_string(outX) + " " + std::to_string(outY));
    XDo("mouseup 1");
    EXPECT_TRUE(WaitUntil([&] { return Title(render.window).find(" *") != std::string::npos; }, 5000))
        << Title(render.window) << "\n" << ReadAll(errors);
    const std::vector<unsigned> released = StillCrop(render, "layer_drag_released.png");

    // Back over the render area without a button: nothing moves any more.
    XDo("mousemove " + std::to_string(cx - 80) + " " + std::to_string(cy + 40));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XDo("mousemove " + std::to_string(cx - 100) + " " + std::to_string(cy + 60));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::vector<unsigned> after = Crop(render, "layer_drag_after.png");
    EXPECT_EQ(Differences(released, after), 0) << "the drag ended at the release";
}

}  // namespace
