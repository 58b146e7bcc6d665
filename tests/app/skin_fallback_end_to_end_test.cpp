// A skin of the wrong size named by the settings file: the real program says
// so once, draws the shipped skin's buttons instead of blank ones, and leaves
// the refused skin out of the settings it saves.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

class SkinFallbackEndToEnd : public EditorSessionTest
{
protected:
    SkinFallbackEndToEnd() : EditorSessionTest("e2e_skin_fallback") {}

    // The program's own message box: captioned with the product's name, and
    // small beside the render window that may carry the same words.
    xsession::Server::Found MessageBox() const
    {
        xsession::Server::Found box = server->FindWindow("ZanthMirova DX9", true);
        return box.viewable && box.width < 700 && box.height < 400 ? box : xsession::Server::Found{};
    }
    // An xdotool step that may meet a window already gone.
    bool TryXDo(const std::string& args)
    {
        const std::string command = "DISPLAY=" + server->Name() + " xdotool " + args + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
};

// The settings file as text: it is written as UTF-16 holding only ASCII here.
std::string SettingsText(const fs::path& path)
{
    std::string text;
    for (char c : ReadAll(path))
        if (c != 0)
            text.push_back(c);
    return text;
}

TEST_F(SkinFallbackEndToEnd, AStoredSkinOfTheWrongSizeIsReportedOnceAndTheShippedSkinDrawsTheButtons)
{
    const fs::path bad = home / "wrong size.bmp";
    QImage wrong(100, 100, QImage::Format_RGB888);
    wrong.fill(Qt::magenta);
    ASSERT_TRUE(wrong.save(QString::fromStdString(bad.string()), "BMP"));
    std::ofstream(home / "ZanthMirova.ini") << "ZanthMirova\tSettings\nSkin\t\"" << bad.string() << "\"\n";

    const fs::path errors = home / "stderr.txt";
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
    xsession::Server::Found box;
    ASSERT_TRUE(WaitUntil([&] { return (box = MessageBox()).viewable; }, 60000)) << ReadAll(errors);
    // Answered with Enter once the box has the focus; tried again until it goes.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!MessageBox().viewable)
                return true;
            TryXDo("windowfocus --sync " + std::to_string(box.window) + " key Return");
            return Poll([&] { return !MessageBox().viewable; }, 2000);
        },
        30000));

    // The editor comes up with the shipped skin: the tool window's About (a
    // blue Z) and the browser bar's About (a blue ball) are drawn.
    auto blue = [](unsigned p) { return Blue(p) > Red(p) + 60; };
    xsession::Server::Found render, tool;
    int width = 0, height = 0;
    std::vector<unsigned> screen;
    auto count = [&](int left, int top, const std::function<bool(unsigned)>& test) {
        int n = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = left; x < left + 32; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    n += test(screen[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
        return n;
    };
    auto browserAbout = [&] {
        int best = 0;
        for (int top = render.y; top < render.y + 60; top += 2)
            best = std::max(best, count(render.x + render.width - 32, top, blue));
        return best;
    };
    const bool drawn = WaitUntil(
        [&] {
            render = server->FindWindow("ZanthMirova DX9 - ");
            tool = server->FindWindow("ZanthMirova", true);
            if (!render.viewable || !tool.viewable)
                return false;
            screen = server->Grab(width, height);
            return static_cast<int>(screen.size()) == width * height && count(tool.x + 8, tool.y + 2, blue) > 150 &&
                   browserAbout() > 150;
        },
        60000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen = server->Grab(width, height);
    ASSERT_EQ(static_cast<int>(screen.size()), width * height);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | screen[static_cast<std::size_t>(y) * width + x]);
    fs::create_directories(fs::path(ZM_BINARY_DIR) / "test_artifacts");
    image.save(QString::fromStdString((fs::path(ZM_BINARY_DIR) / "test_artifacts" / "skin_fallback.png").string()),
               "PNG");
    ASSERT_TRUE(drawn) << ReadAll(errors);
    EXPECT_GT(count(tool.x + 8, tool.y + 2, blue), 150) << "the tool window's About";
    EXPECT_GT(browserAbout(), 150) << "the browser bar's About";
    // The refusal was said once: no second box follows.
    EXPECT_FALSE(MessageBox().viewable);

    // Escape on the render window ends the editor, which saves its settings:
    // they name the shipped skin now, not the refused one.
    int status = -1;
    bool exited = false;
    auto reaped = [&] {
        exited = exited || waitpid(program, &status, WNOHANG) == program;
        return exited;
    };
    const bool ended = WaitUntil(
        [&] {
            if (reaped())
                return true;
            TryXDo("windowfocus --sync " + std::to_string(render.window) + " key Escape");
            return Poll(reaped, 3000);
        },
        60000);
    ASSERT_TRUE(ended);
    program = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string settings = SettingsText(home / "ZanthMirova.ini");
    EXPECT_EQ(settings.find("wrong size.bmp"), std::string::npos) << settings;
    EXPECT_NE(settings.find("skin.bmp"), std::string::npos) << settings;
}

}  // namespace
