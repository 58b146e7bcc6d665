// The property panel in the running editor on a virtual X server: the
// start-up show's text layer fills the panel (its text, choice lists, property
// list and values), and a value typed into an edit box changes the show.
// Screens are saved under build/test_artifacts/.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <X11/Xutil.h>

#include <string>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

class PropertyPanelEndToEnd : public EditorSessionTest
{
protected:
    PropertyPanelEndToEnd() : EditorSessionTest("e2e_property_panel") {}

    void Save(const char* name)
    {
        int width = 0, height = 0;
        screen = server->Grab(width, height);
        screenWidth = width;
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, 0xFF000000u | screen[static_cast<std::size_t>(y) * width + x]);
        const fs::path folder = fs::path(ZM_BINARY_DIR) / "test_artifacts";
        fs::create_directories(folder);
        image.save(QString::fromStdString((folder / name).string()), "PNG");
    }
    // Dark (text) pixels in a rectangle of the tool window's client area.
    int TextPixels(int left, int top, int width, int height) const
    {
        int n = 0;
        for (int y = tool.y + top; y < tool.y + top + height; ++y)
            for (int x = tool.x + left; x < tool.x + left + width; ++x) {
                const unsigned p = screen[static_cast<std::size_t>(y) * screenWidth + x];
                n += Red(p) < 90 && Green(p) < 90 && Blue(p) < 90 ? 1 : 0;
            }
        return n;
    }
    std::string RenderTitle() const
    {
        const xsession::Server::Found render = server->FindWindow("ZanthMirova DX9");
        char* name = nullptr;
        std::string title;
        if (render.window && XFetchName(server->X(), render.window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    xsession::Server::Found tool;
    std::vector<unsigned> screen;
    int screenWidth = 0;
};

TEST_F(PropertyPanelEndToEnd, TheTextLayersPanelIsFilledAndATypedValueEditsTheShow)
{
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    // Controls of dialog 147 sit 32 pixels lower under the first skin row.
    const int row = 32;
    // Every control of the panel painted in one picture of the window standing still.
    auto filled = [&] {
        return TextPixels(10, 36 + row + 2, 120, 16) > 20 && TextPixels(10, 126 + row + 2, 100, 18) > 20 &&
               TextPixels(142, 126 + row + 2, 100, 18) > 20 && TextPixels(412, 8 + row + 2, 150, 18) > 20 &&
               TextPixels(858, 84 + row + 2, 60, 16) > 10;
    };
    WaitUntil(
        [&] {
            tool = Still("ZanthMirova", true);
            if (!tool.viewable)
                return false;
            int width = 0, height = 0;
            screen = server->Grab(width, height);
            screenWidth = width;
            return filled();
        },
        60000);
    Save("property_panel_text_layer.png");

    EXPECT_GT(TextPixels(10, 36 + row + 2, 120, 16), 20) << "the text box holds the text" << ReadAll(errors);
    EXPECT_GT(TextPixels(10, 126 + row + 2, 100, 18), 20) << "the alignment list shows its choice";
    EXPECT_GT(TextPixels(142, 126 + row + 2, 100, 18), 20) << "the style list shows its choice";
    EXPECT_GT(TextPixels(412, 8 + row + 2, 150, 18), 20) << "the property list shows the property";
    EXPECT_GT(TextPixels(858, 84 + row + 2, 60, 16), 10) << "the z edit box shows a value";
    EXPECT_EQ(RenderTitle().find(" *"), std::string::npos) << RenderTitle();

    // Typing a value into the z box edits the show.
    // A triple click selects the box's text, so a try again types over an earlier one.
    EXPECT_TRUE(Retry(
        [&] {
            tool = Still("ZanthMirova", true);
            XDo("mousemove " + std::to_string(tool.x + 900) + " " + std::to_string(tool.y + 84 + row + 10) +
                " click --repeat 3 1");
            XDo("type 250");
        },
        [&] { return RenderTitle().find(" *") != std::string::npos; }))
        << RenderTitle();
    Save("property_panel_typed.png");
}

}  // namespace
