// The showreel (media/Shows/Showreel), which uses every layer kind at once:
// its file holds all eleven kinds with their media beside it, and the real
// player on a virtual X server plays it to its end and exports the last
// frame, whose regions show the colours of each kind where the show puts them.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <QImage>

#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include "layers/layer_kinds.h"
#include "show/layer.h"
#include "show/show.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

const fs::path kShowFolder = fs::path(ZM_SOURCE_DIR) / "media" / "Shows" / "Showreel";

TEST(Showreel, HoldsEveryLayerKindWithItsMediaBesideTheShow)
{
    InstallLayerKinds();
    ZShow show;
    ASSERT_TRUE(show.ReadShow(ZString::FromUtf8((kShowFolder / "Showreel.zm").string()), false));
    EXPECT_EQ(show.GetLength(), 6000);
    EXPECT_EQ(show.GetWidth(), 500);
    EXPECT_EQ(show.GetHeight(), 375);
    std::set<int> kinds;
    for (int i = 0; i < show.GetLayerCount(); ++i) {
        const ZLayer* layer = show.GetLayer(i);
        kinds.insert(layer->GetType());
        // Every file the layer names is stored by its bare name and lies beside the show.
        for (const ZString& stored : {layer->GetTexturePath(0), layer->GetTexturePath(1), layer->GetModelPath(),
                                      layer->GetEffectPath(),
                                      layer->GetType() == kLayerSketch ? layer->GetFontName() : ZString()}) {
            const std::string name = stored.ToUtf8();
            if (name.empty())
                continue;
            EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << name;
            EXPECT_TRUE(fs::is_regular_file(kShowFolder / name)) << name;
        }
    }
    EXPECT_EQ(kinds.size(), 11u) << "camera, light, plasma, media, text, particle, audio, passe-partout, model, "
                                    "scroller and sketch";
}

// The pixels of a 24-bit bottom-up BMP as 0x00RRGGBB, top row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int Count(int x0, int x1, int y0, int y1, const std::function<bool(int, int, int)>& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(Red(At(x, y)), Green(At(x, y)), Blue(At(x, y))) ? 1 : 0;
        return n;
    }
};

Frame ReadBmp24(const fs::path& path)
{
    Frame frame;
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return frame;
    auto u32 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const std::size_t offset = u32(10), row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    if (w <= 0 || h <= 0 || offset + row * h > bytes.size())
        return frame;
    frame.width = w;
    frame.height = h;
    frame.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = offset + (h - 1 - y) * row + static_cast<std::size_t>(x) * 3;
            frame.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                                                 static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                                                 static_cast<unsigned char>(bytes[at]);
        }
    return frame;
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

class ShowreelEndToEnd : public EditorSessionTest
{
protected:
    ShowreelEndToEnd() : EditorSessionTest("e2e_showreel") {}
};

TEST_F(ShowreelEndToEnd, PlaysToItsEndAndTheLastFrameShowsEveryKindInItsPlace)
{
    const fs::path out = home / "showreel_last.bmp";
    const fs::path errors = home / "stderr.txt";
    const std::string show = (fs::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Showreel" / "Showreel.zm").string();
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova", show, "/E=" + out.string(), "/Q", "/S"},
                              env, errors.string());
    ASSERT_GT(program, 0);

    // While it plays, the screen is grabbed now and then; the last grab with
    // the player's window on it is kept as the screenshot.
    std::vector<unsigned> screen;
    int width = 0, height = 0;
    int status = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(program, &status, WNOHANG) == program) {
            program = -1;
            break;
        }
        if (!server->ViewableWindows().empty()) {
            int w = 0, h = 0;
            std::vector<unsigned> grab = server->Grab(w, h);
            if (static_cast<int>(grab.size()) == w * h && w > 0) {
                screen = std::move(grab);
                width = w;
                height = h;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_EQ(program, -1) << "the player did not quit after the show's end\n" << ReadAll(errors);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(errors);
    ASSERT_FALSE(screen.empty()) << "the player's window was never seen";
    SavePng(screen, width, height, "showreel_screen.png");

    const Frame last = ReadBmp24(out);
    ASSERT_EQ(last.width, 500);
    ASSERT_EQ(last.height, 375);
    SavePng(last.pixels, last.width, last.height, "showreel_last_frame.png");

    // Passe-partout: the rounded frame's near-black colour (0.04, 0.035, 0.06) fills the corners.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{497, 2}, std::pair{2, 372}, std::pair{497, 372}}) {
        EXPECT_NEAR(Red(last.At(x, y)), 10, 2) << x << "," << y;
        EXPECT_NEAR(Green(last.At(x, y)), 9, 2) << x << "," << y;
        EXPECT_NEAR(Blue(last.At(x, y)), 15, 2) << x << "," << y;
    }
    // Plasma: violet tunnel rings added to the dark background (blue 20 without them).
    for (auto [x, y] : {std::pair{60, 180}, std::pair{440, 180}}) {
        EXPECT_GE(Blue(last.At(x, y)), 35) << x << "," << y;
        EXPECT_GT(Blue(last.At(x, y)), Red(last.At(x, y)) + 20) << x << "," << y;
    }
    // Text: the gold title across the top.
    EXPECT_GT(last.Count(70, 430, 50, 92, [](int r, int g, int b) { return r > 180 && g > 140 && r > b + 60; }), 1500);
    // Sketch: the cyan swash under it.
    EXPECT_GT(last.Count(130, 370, 100, 165, [](int r, int g, int b) { return g > 150 && b > 150 && r < 150; }), 500);
    // Model: the ruby gem in the middle.
    EXPECT_GT(last.Count(210, 290, 200, 265, [](int r, int g, int b) { return r > 120 && g < 60 && b < 90; }), 800);
    // Particles: pink sparks over the gem.
    EXPECT_GT(last.Count(190, 310, 160, 225, [](int r, int g, int b) { return r > 130 && b > 110 && g < 150 && r > g + 40; }),
              20);
    // Media with a picture: the warm sunset on the left.
    EXPECT_GT(last.Count(45, 180, 210, 280, [](int r, int, int b) { return r > 120 && r > b + 30; }), 2000);
    // Media with a movie: the teal screen on the right.
    EXPECT_GT(last.Count(335, 445, 205, 280, [](int r, int g, int b) { return g > 90 && b > 100 && r < 80; }), 2000);
    // Scroller: the yellow ticker along the bottom.
    EXPECT_GT(last.Count(30, 470, 300, 330, [](int r, int g, int b) { return r > 180 && g > 150 && b < 90; }), 600);
}

}  // namespace
