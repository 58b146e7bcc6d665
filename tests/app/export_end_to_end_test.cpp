// Export Picture from the editor's File menu on a real X server, driven like a
// user with synthetic keys: the export dialog, the file dialog, the report box,
// and the BMP file the command wrote with the render area's size and picture.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using namespace editor_e2e;

class ExportEndToEnd : public EditorSessionTest
{
protected:
    ExportEndToEnd() : EditorSessionTest("e2e_export") {}
    std::string WindowName(unsigned long window)
    {
        const std::string command =
            "DISPLAY=" + server->Name() + " xdotool getwindowname " + std::to_string(window);
        std::string out;
        if (FILE* f = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, f))
                out += buffer;
            pclose(f);
        }
        return out;
    }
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

std::uint32_t U32(const std::string& b, size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST_F(ExportEndToEnd, ExportPictureFromTheFileMenuWritesTheRenderArea)
{
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    xsession::Server::Found render;
    // The render area's size is in the title: "... (541,365) 00:05.000 ...".
    int areaWidth = 0, areaHeight = 0;
    std::string title;
    ASSERT_TRUE(WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9 - ");
            if (!render.viewable || !server->FindWindow("ZanthMirova", true).viewable)
                return false;
            title = WindowName(render.window);
            const size_t open = title.find(" (");
            return open != std::string::npos &&
                   std::sscanf(title.c_str() + open, " (%d,%d)", &areaWidth, &areaHeight) == 2;
        },
        60000))
        << title << ReadAll(errors);

    // File, then its twelfth item, Export Picture..., by the keyboard; a menu that did
    // not open, or keys that came before it did, are tried again.
    auto exportDialog = [&] { return server->FindWindow("ZanthMirova DX9 Export as Picture"); };
    ASSERT_TRUE(Retry(
        [&] {
            const auto before = server->ViewableWindows();
            XDo("mousemove " + std::to_string(render.x + 15) + " " + std::to_string(render.y + 8) + " click 1");
            const bool opened = Poll(
                [&] { return server->ViewableWindows().size() > before.size() || exportDialog().viewable; }, 10000);
            if (opened && !exportDialog().viewable)
                XDo("key --delay 60 Down Down Down Down Down Down Down Down Down Down Down Down Return");
        },
        [&] { return exportDialog().viewable; }))
        << ReadAll(errors);
    // OK: BMP, as the settings say.
    auto saveDialog = [&] { return server->FindWindow("Save Bitmap File"); };
    ASSERT_TRUE(KeysTo(exportDialog().window, "Return", [&] { return saveDialog().viewable; })) << ReadAll(errors);

    const fs::path picture = home / "exported.bmp";
    auto report = [&] { return server->FindWindow("KLib"); };
    ASSERT_TRUE(Retry(
        [&] {
            if (!saveDialog().viewable || !Focus(saveDialog().window))
                return;
            // Whatever an earlier try left in the name box is replaced.
            XDo("key ctrl+a");
            XDo("type --delay 20 '" + picture.string() + "'");
            XDo("key Return");
        },
        [&] { return report().viewable; }))
        << ReadAll(errors);

    // The report box, captioned KLib.
    int width = 0, height = 0;
    const std::vector<unsigned> screen = server->Grab(width, height);
    SaveScreen(screen, width, height, "export_picture_report.png");
    EXPECT_TRUE(KeysTo(report().window, "Return", [&] { return !report().viewable; }));

    const std::string bmp = ReadAll(picture);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const int w = static_cast<int>(U32(bmp, 18)), h = static_cast<int>(U32(bmp, 22));
    EXPECT_EQ(w, areaWidth);
    EXPECT_EQ(h, areaHeight);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    ASSERT_EQ(bmp.size(), 54 + stride * static_cast<size_t>(h));
    // The start-up show's dark background with its bright text in the middle.
    int bright = 0;
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bmp.data()) + 54 + y * stride + x * 3;
            bright += p[0] > 180 && p[1] > 180 && p[2] > 180 ? 1 : 0;
        }
    EXPECT_GT(bright, 200) << "the show's text is in the picture";
    const unsigned char* corner = reinterpret_cast<const unsigned char*>(bmp.data()) + 54;
    EXPECT_LT(corner[0] + corner[1] + corner[2], 120) << "the show's dark background";
    // The picture as a PNG beside the screenshots.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p =
                reinterpret_cast<const unsigned char*>(bmp.data()) + 54 + (h - 1 - y) * stride + x * 3;
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    image.save(QString::fromStdString((fs::path(ZM_BINARY_DIR) / "test_artifacts" / "exported_picture.png").string()));
}

}  // namespace
