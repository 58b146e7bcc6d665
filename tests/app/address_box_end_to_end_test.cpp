// The browser bar's address box of the real program, typed into with synthetic
// X input: a show's path ended with Enter or with the keypad's Enter opens that
// show, an entry picked from the box's list opens it again, and an address that
// cannot be reached is reported.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

class AddressBoxEndToEnd : public EditorSessionTest
{
protected:
    AddressBoxEndToEnd() : EditorSessionTest("e2e_address_box") {}

    // The title of the program's render window (empty until it shows).
    std::string RenderTitle() const
    {
        for (const auto& w : server->ViewableWindows()) {
            char* name = nullptr;
            if (XFetchName(server->X(), w.window, &name) && name) {
                std::string title = name;
                XFree(name);
                if (title.find("ZanthMirova DX9 - ") != std::string::npos)
                    return title;
            }
        }
        return std::string();
    }
};

TEST_F(AddressBoxEndToEnd, TypedPathsOpenWithEitherEnterAPickedEntryOpensAndAnUnreachableAddressIsReported)
{
    const fs::path shows = home / "shows";
    fs::create_directories(shows);
    for (const char* name : {"typed.zm", "keypad.zm"})
        fs::copy_file(fs::path(ZM_SOURCE_DIR) / "media" / "Shows" / "Title.zm", shows / name);
    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());

    // The browser bar's row: About, at its right end, is a blue ball.
    auto blueBall = [](unsigned p) { return Blue(p) > Red(p) + 60; };
    xsession::Server::Found render;
    int rowTop = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The program places its window from the settings right after showing it:
            // the address box is probed and clicked where the window stands still.
            render = Still("ZanthMirova DX9");
            if (!render.viewable)
                return false;
            rowTop = -1;
            for (int y = 2; y < 80 && rowTop < 0; ++y)
                if (blueBall(server->Pixel(render.x + render.width - 16, render.y + y)))
                    rowTop = y - 2;
            return rowTop >= 0;
        },
        60000))
        << ReadAll(errors);
    const int fieldX = render.x + 120, fieldY = render.y + rowTop + 32 + 10;

    // Types into the address box and ends with the key; the step is tried
    // again while the title does not name the show.
    auto typeAddress = [&](const std::string& address, const std::string& key,
                           const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            XDo("mousemove " + std::to_string(fieldX) + " " + std::to_string(fieldY) + " click 1");
            if (!Poll([&] { return HasFocus(render.window); }, 5000))
                continue;
            XDo("key ctrl+a");
            XDo("type --delay 15 '" + address + "'");
            XDo("key " + key);
            if (Poll(done, 30000))
                return true;
        }
        return false;
    };
    auto titleNames = [&](const char* name) {
        return [this, name] { return RenderTitle().find(name) != std::string::npos; };
    };

    EXPECT_TRUE(typeAddress((shows / "typed.zm").string(), "Return", titleNames("typed.zm")))
        << RenderTitle() << "\n" << ReadAll(errors);
    EXPECT_TRUE(typeAddress((shows / "keypad.zm").string(), "KP_Enter", titleNames("keypad.zm")))
        << RenderTitle() << "\n" << ReadAll(errors);

    // The box's list holds the recent shows, the latest first: keypad.zm, then
    // typed.zm. Picking typed.zm from it opens that show.
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        const auto before = server->ViewableWindows();
        XDo("mousemove " + std::to_string(render.x + render.width - 8) + " " + std::to_string(fieldY) + " click 1");
        xsession::Server::Found popup;
        if (!Poll(
                [&] {
                    for (const auto& w : server->ViewableWindows()) {
                        bool known = false;
                        for (const auto& b : before)
                            known = known || b.window == w.window;
                        if (!known && w.height > 20)
                            popup = w;
                    }
                    return popup.viewable;
                },
                10000))
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Three entries fill the list: the second lies across its middle.
        XDo("mousemove " + std::to_string(popup.x + popup.width / 2) + " " +
            std::to_string(popup.y + popup.height / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        XDo("click 1");
        picked = Poll(titleNames("typed.zm"), 30000);
    }
    EXPECT_TRUE(picked) << RenderTitle() << "\n" << ReadAll(errors);

    // Nothing listens on the discard port: the download fails and says so in
    // its own box; the show stays.
    EXPECT_TRUE(typeAddress("http://127.0.0.1:9/away.zm", "Return",
                            [&] { return server->FindWindow("KLib", true).viewable; }))
        << ReadAll(errors);
    int width = 0, height = 0;
    const std::vector<unsigned> screen = server->Grab(width, height);
    if (static_cast<int>(screen.size()) == width * height && width > 0) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, 0xFF000000u | screen[static_cast<std::size_t>(y) * width + x]);
        fs::create_directories(fs::path(ZM_BINARY_DIR) / "test_artifacts");
        image.save(QString::fromStdString(
                       (fs::path(ZM_BINARY_DIR) / "test_artifacts" / "address_box_unreachable.png").string()),
                   "PNG");
    }
    EXPECT_NE(RenderTitle().find("typed.zm"), std::string::npos) << RenderTitle();
}

}  // namespace
