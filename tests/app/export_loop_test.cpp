// Movie export frame by frame: the frame count, the unwrapped last frame, the
// alpha-matte second drawing and a refused frame.
#include "app/application.h"
#include "app/settings.h"
#include "engine/render_device.h"
#include "export/frame_source.h"
#include "export/movie_exporter.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A source with a size but no picture. That is enough here, because the recording exporter
// overrides AddFrame and does not ask for pixels.
class TinySource : public ZFrameSource {
public:
    int GetClientWidth() override { return 8; }
    int GetClientHeight() override { return 8; }
    bool GetPresentedFrame(ZGfxFrame*) override { return false; }
};

// What the show and the render device looked like at one AddFrame call.
struct Added {
    int showTime;
    bool matte;
};

// Writes no movie: it notes the show time and the matte flag for each frame and can refuse one, so
// the loop's order can be checked without an encoder.
class RecordingExporter : public ZMovieExporter {
public:
    RecordingExporter(TinySource* source, const ZString& path, ZShow* show, std::vector<Added>* log, int failAt)
        : ZMovieExporter(source, 0, 0, 8, 8, path, 25.0f, false, 0, false, false), show_(show), log_(log),
          failAt_(failAt) {}
    bool AddFrame() override {
        log_->push_back({show_->GetShowTime(), g_RenderDevice.IsAlphaMattePass()});
        // The frame is logged before it is judged, and the count starts at 1. With failAt 3 the
        // sizes 1 and 2 pass, and at size 3 the test 3 < 3 fails, so the refused frame is in the
        // log too. A negative value accepts everything.
        return failAt_ < 0 || static_cast<int>(log_->size()) < failAt_;
    }
    bool Finish() override { return true; }

private:
    ZShow* show_;
    std::vector<Added>* log_;
    int failAt_;
};

class ExportLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerKinds();
        // The global settings now point at a member of this fixture, so TearDown has to clear them
        // before it goes.
        SetSettings(&settings);
        settings.fps = 25;
        app.SetServices(nullptr);
        auto show = std::make_unique<ZShow>();
        show->NewShowContents(u"Zanth\nMirova", ZString());
        app.AdoptShow(std::move(show));
        const char* base = std::getenv("ZM_TEST_TMP");
        dir = fs::path(base ? base : "/tmp") / "app_export";
        fs::create_directories(dir);
        path = dir / "movie.avi";
    }
    void TearDown() override {
        SetSettings(nullptr);
        // The matte flag is global; a test that ends between the two drawings would otherwise pass
        // it on to the next.
        g_RenderDevice.SetAlphaMattePass(false);
    }
    // Sets up by hand what the menu command would: the exporter first, then the state that makes
    // AdvanceFrame use it, then the show at time 0. The old movie is on disk before the first
    // frame.
    void Start(int failAt) {
        app.SetExporter(std::make_unique<RecordingExporter>(&source, ZString::FromUtf8(path.string()), app.GetShow(),
                                                            &added, failAt));
        std::ofstream(path) << "old movie";
        app.SetState(ExportingMovie);
        app.GetShow()->SetShowTime(0);
    }
    void RunToEnd() {
        // The bound ends the loop even if the export state is not left.
        for (int i = 0; i < 1000 && app.GetState() == ExportingMovie; ++i)
            app.AdvanceFrame();
    }
    // Declared before the application, so the settings are still there when the application is
    // destroyed.
    ZSettings settings;
    ZApplication app;
    TinySource source;
    std::vector<Added> added;
    fs::path dir, path;
    MessageBoxCapture boxes;
};

TEST_F(ExportLoopTest, SeventySixFramesAndTheLastShowsTheVeryEnd) {
    Start(-1);
    std::vector<int> times;
    for (int i = 0; i < 1000 && app.GetState() == ExportingMovie; ++i) {
        app.AdvanceFrame();
        times.push_back(app.GetShow()->GetShowTime());
    }
    EXPECT_EQ(app.GetState(), Editing);
    // At 25 fps a frame lasts 40 ms. 3000 / 40 = 75 steps, and the frame at time 0 makes 76.
    ASSERT_EQ(added.size(), 76u);
    EXPECT_EQ(added[0].showTime, 0);
    EXPECT_EQ(added[1].showTime, 40);
    // Frame 75 is at 75 * 40 = 3000, the end itself; wrapped round, it would show time 0 again.
    EXPECT_EQ(added[75].showTime, 3000);
    EXPECT_EQ(app.GetExporter(), nullptr);
    // The result report came up.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ExportLoopTest, AlphaMethodsDrawAMatteOfTheSameInstant) {
    settings.exportMovieMethod = 1;
    Start(-1);
    RunToEnd();
    // Each of the 76 instants is added twice: the picture, then its matte.
    ASSERT_EQ(added.size(), 152u);
    for (size_t i = 0; i < added.size(); i += 2) {
        EXPECT_FALSE(added[i].matte);
        EXPECT_TRUE(added[i + 1].matte);
        EXPECT_EQ(added[i].showTime, added[i + 1].showTime);
    }
    // The last matte must switch the flag off again, or normal drawing would go on as a matte.
    EXPECT_FALSE(g_RenderDevice.IsAlphaMattePass());
}

TEST_F(ExportLoopTest, ARefusedFrameKeepsTheOldFileAndReports) {
    Start(3);
    RunToEnd();
    EXPECT_EQ(app.GetState(), Editing);
    // The refused third frame is the last: no further one is tried.
    EXPECT_EQ(added.size(), 3u);
    std::ifstream in(path);
    // The old text survives, so a failed export does not replace the file at the target path.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old movie");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Error exporting movie");
}

}  // namespace
