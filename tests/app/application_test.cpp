// The application object: start-up fall-backs and shut-down order, the
// per-frame time rules, the end-of-show chain, exports and the small queries.
#include "app/application.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "platform/win/window_system.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

// Stands in for the services the application asks of its surroundings: the tests set the answers
// in the public fields and read back what was called from the counters, so no real movie, skin or
// parent window is needed.
class FakeServices : public ZAppServices {
public:
    // Returned by FindFirstMovie as its result; the position, duration and offset are handed out
    // even when this is false, so a test that wants a movie has to set this as well as the times.
    bool movie = false;
    int moviePosition = 0, movieDuration = 0, movieOffset = 0;
    int screenW = 1920, screenH = 1080;
    // Optional and not owned: while it is null, starting and stopping movies leaves no trace.
    std::vector<std::string>* log = nullptr;
    bool FindFirstMovie(int& p, int& d, int& o) override {
        p = moviePosition;
        d = movieDuration;
        o = movieOffset;
        return movie;
    }
    void RegisterShowExtension() override {}
    bool ToolWindowExists() override { return true; }
    // Any window id counts as alive, which lets the tests use a made-up parent such as 4242.
    bool ParentWindowExists(NativeWindowId) override { return true; }
    void GetScreenSize(int& w, int& h) override {
        w = screenW;
        h = screenH;
    }
    void StartAllMovies(int) override {
        if (log) log->push_back("StartAllMovies");
    }
    void StopAllMovies() override {
        if (log) log->push_back("StopAllMovies");
    }
    // Skin buttons: each release takes the next of these commands.
    std::vector<int> clicks;
    int presses = 0, hovers = 0;
    void UpdateHover() override { ++hovers; }
    // One counter tells both places apart: a press in the browser bar adds 1, a press elsewhere
    // adds 100. A total of 3 therefore means three presses in the bar and none outside it.
    void PressButton(bool inBrowserBar) override { presses += inBrowserBar ? 1 : 100; }
    // Gives out the queued commands first in, first out, and removes each as it is given. The
    // answer is -1 when nothing is queued or when the question is not about the browser bar; in
    // the latter case the queue is left as it was.
    int TakeClickedCommand(bool inBrowserBar) override {
        if (!inBrowserBar || clicks.empty()) return -1;
        const int id = clicks.front();
        clicks.erase(clicks.begin());
        return id;
    }
};

// The real application with its outside effects replaced: the clock stands still until a test
// moves it, and lifecycle notes, parent messages, snapshots and commands are collected in vectors
// instead of acting on the system. The rules under test remain those of ZApplication.
class TestApp : public ZApplication {
public:
    std::uint32_t now = 0;
    std::vector<std::string> events;
    std::vector<std::string> sent;
    std::vector<std::string> snapshots;
    // A plain pointer to the object handed over in the constructor; the application owns it, so it
    // must not be deleted here or used after the application is gone.
    FakeServices* services;
    TestApp() {
        auto s = std::make_unique<FakeServices>();
        // The address has to be taken before the move, which leaves s empty.
        services = s.get();
        SetServices(std::move(s));
    }
    std::uint32_t Now() const override { return now; }
    void NoteLifecycle(const char* e) override { events.push_back(e); }
    // A fixed pair of names keeps start-up independent of the fonts installed on the machine.
    bool FillFontList(ZFontList& fonts) override {
        fonts.FillWith({ZString(u"Arial"), ZString(u"Arial Black")});
        return true;
    }
    void SendToParentWindow(const char* m) override { sent.push_back(m); }
    // Keeps the path as UTF-8 text and writes no picture, so the export paths given in the tests
    // do not have to be writable.
    void SaveSnapshot(const ZString& p) override { snapshots.push_back(p.ToUtf8()); }
    // The command entry: records each id; knows only the ids in `known`.
    std::vector<int> commands;
    std::vector<int> known;
    // The result says whether the command was recognised, and the caller's next step depends on
    // it: the id is recorded in either case, so a command offered twice shows up twice in the
    // vector.
    bool OnCommand(WindowHandle, int command) override {
        commands.push_back(command);
        return std::find(known.begin(), known.end(), command) != known.end();
    }
    // A steady frame step of ms milliseconds.
    void SetFrameStep(int ms) {
        // Old intervals are dropped first, then sixteen equal ones are fed in, so that the
        // measured step is exactly ms. With 40 the fake clock moves on by 16 x 40 = 640 ms in all.
        // The clock must move before each tick, or the tick would see no time pass.
        GetFrameTimer().Reset();
        for (int i = 0; i < 16; ++i) {
            now += static_cast<std::uint32_t>(ms);
            GetFrameTimer().Tick();
        }
    }
};

// Gives a test an empty folder under ZM_TEST_TMP, or under /tmp when that is not set. Whatever an
// earlier run left there is deleted, so two tests that may run at the same time need different
// names.
fs::path ScratchDir(const std::string& name) {
    const char* base = std::getenv("ZM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("app_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The show most tests play. It is 3000 ms long, as the first test asserts, which is why the
// end-of-show tests set the time to 2990: ten milliseconds are left, and a step of 40 runs past
// the end.
std::unique_ptr<ZShow> DefaultShow() {
    auto show = std::make_unique<ZShow>();
    show->NewShowContents(u"Zanth\nMirova", ZString());
    return show;
}

// Returns void because ASSERT_TRUE needs that. A failed write is recorded as a failure of the
// test, but it leaves this helper alone and the caller carries on.
void WriteShow(const fs::path& path, const ZString& nextShow = ZString()) {
    auto show = DefaultShow();
    show->SetNextShow(nextShow);
    ASSERT_TRUE(show->WriteShow(ZString::FromUtf8(path.string()), false));
}

// Sets the process-wide state to a known start before each test: command line options, graphics
// process state, layer kinds and the settings pointer. TearDown undoes what would outlive the
// test, since the options, the settings pointer and the render device are shared by the tests of
// the process.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a platform that is already set in the environment, so the
        // tests can still be run on a real display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        // The global pointer now refers to a member of this fixture. It has to be cleared before
        // the fixture dies, and also before an application shuts down, because shut-down deletes
        // the settings it finds.
        SetSettings(&settings);
    }
    void TearDown() override {
        SetSettings(nullptr);
        CommandLineOptions() = ZCommandLineOptions();
        // The flag sits in the global device, so a test that stops halfway through the matte
        // checks would otherwise hold the animation of the tests after it.
        g_RenderDevice.SetAlphaMattePass(false);
    }
    ZSettings settings;
    MessageBoxCapture boxes;
};

TEST_F(ApplicationTest, ExportFrameCountFollowsLengthFpsLoopingAndPools) {
    TestApp app;
    // Without a show there is nothing to export, and the count is 0 rather than 1.
    EXPECT_EQ(app.ExportFrameCount(), 0);
    app.AdoptShow(DefaultShow());
    ASSERT_EQ(app.GetShow()->GetLength(), 3000);
    settings.fps = 25;
    // 3000 ms at 25 frames a second are 75 steps, and the frame at the very end makes 76. A
    // looping export leaves that one out, as it would repeat the first frame.
    EXPECT_EQ(app.ExportFrameCount(), 76);
    settings.exportLoopingAnimation = true;
    EXPECT_EQ(app.ExportFrameCount(), 75);
    settings.exportLoopingAnimation = false;

    // A folder pool of four results.
    fs::path dir = ScratchDir("pool");
    // The files are no real pictures: the count needs just their names in the folder.
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        std::ofstream(dir / n) << "x";
    ZPoolManager pools;
    g_pPoolManager = &pools;
    // The pool is asked for by the path of one file, yet it holds the whole folder, hence the four
    // results.
    ZPool* pool = pools.AcquirePool({ZString::FromUtf8("dir:" + (dir / "a.bmp").string()), ZString()});
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->GetResultCount(), 4);
    // The show is run once for each result: 4 x 75 = 300 steps, plus the closing frame, or exactly
    // 300 when looping.
    EXPECT_EQ(app.ExportFrameCount(), 301);
    settings.exportLoopingAnimation = true;
    EXPECT_EQ(app.ExportFrameCount(), 300);
    // The pool is released while its manager still exists, and the global pointer is cleared
    // before the local manager goes out of scope.
    pool->Release();
    g_pPoolManager = nullptr;
}

TEST_F(ApplicationTest, FrameStepFollowsTheExportRateAndTheMatteHoldsAnimation) {
    TestApp app;
    app.SetFrameStep(40);
    EXPECT_FLOAT_EQ(app.GetFrameStepMs(), 40.0f);
    EXPECT_TRUE(app.ShouldAdvanceAnimation());
    app.SetState(ExportingMovie);
    settings.fps = 25;
    // While exporting, the step comes from the rate and not from the timer: 1000 / 25 = 40, the
    // same as the measured step by coincidence, so the 50 that follows, giving 20, is what tells
    // the two apart.
    EXPECT_FLOAT_EQ(app.GetFrameStepMs(), 40.0f);
    settings.fps = 50;
    EXPECT_FLOAT_EQ(app.GetFrameStepMs(), 20.0f);
    settings.fps = 0;
    // A rate of 0 counts as one frame a second instead of dividing by zero.
    EXPECT_FLOAT_EQ(app.GetFrameStepMs(), 1000.0f);
    // The matte drawing of a frame is the same instant as its colour drawing,
    // whatever the export method says.
    settings.exportMovieMethod = 0;
    EXPECT_TRUE(app.ShouldAdvanceAnimation());
    g_RenderDevice.SetAlphaMattePass(true);
    EXPECT_FALSE(app.ShouldAdvanceAnimation());
    settings.exportMovieMethod = 1;
    EXPECT_FALSE(app.ShouldAdvanceAnimation());
    g_RenderDevice.SetAlphaMattePass(false);
    EXPECT_TRUE(app.ShouldAdvanceAnimation());
    // A pause holds the animation by itself, with the matte pass off.
    app.SetPPaused(true);
    EXPECT_FALSE(app.ShouldAdvanceAnimation());
}

TEST_F(ApplicationTest, LoopingPastTheEndRestartsExactlyAtZeroAndCountsTheLoop) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    app.SetLooping(true);
    app.SetState(PlayingWindowed);
    app.GetShow()->SetShowTime(2990);
    app.SetFrameStep(50);
    // 2990 + 50 = 3040 lies past the end, but the 40 ms left over are dropped: the new loop starts
    // at 0, so its first frame is not skipped. The frame after it takes the normal step to 50.
    EXPECT_EQ(app.AdvanceFrame(), 0);
    EXPECT_EQ(app.GetShow()->GetShowTime(), 0);
    EXPECT_EQ(app.GetLoopsPlayed(), 1);
    app.AdvanceFrame();
    EXPECT_EQ(app.GetShow()->GetShowTime(), 50);
}

TEST_F(ApplicationTest, AMovieBehindTheShowPullsTheTimeBackWithoutCountingALoop) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    app.SetLooping(true);
    app.SetState(PlayingWindowed);
    app.GetShow()->SetShowTime(1000);
    app.SetFrameStep(40);
    app.services->movie = true;
    app.services->moviePosition = 800;
    app.services->movieDuration = 60000;
    app.AdvanceFrame();
    EXPECT_EQ(app.GetShow()->GetShowTime(), 920);  // step (-200 + 40) x 0.5 = -80
    // The time went backwards, which must not be mistaken for the jump back to the start that ends
    // a loop.
    EXPECT_EQ(app.GetLoopsPlayed(), 0);
}

TEST_F(ApplicationTest, WaitingForKeyHoldsZeroAndARestartFrameTakesTheStartTime) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    app.GetShow()->SetShowTime(700);
    app.SetState(WaitingForKey);
    app.AdvanceFrame();
    EXPECT_EQ(app.GetShow()->GetShowTime(), 0);
    // The fraction of the start time is cut off, not rounded: 1234.9 becomes 1234. The restart
    // frame shows that time itself, with no step added to it.
    app.Play(1234.9f);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_TRUE(app.IsRestartFrame());
    app.AdvanceFrame();
    EXPECT_EQ(app.GetShow()->GetShowTime(), 1234);
}

TEST_F(ApplicationTest, EndOfShowSnapshotThenStopMessageThenQuit) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    CommandLineOptions().exportPicturePath = u"/tmp/out.bmp";
    CommandLineOptions().parentWindow = 4242;
    CommandLineOptions().quitAfterPlaying = true;
    app.SetState(PlayingWindowed);
    app.GetShow()->SetShowTime(2990);
    app.SetFrameStep(40);
    // The step to 3030 ends the show, and the result 1 goes with closing; the frames that loop or
    // go on to another show return 0. All three endings are asked for at once to show that none of
    // them keeps the others from happening.
    EXPECT_EQ(app.AdvanceFrame(), 1);
    ASSERT_EQ(app.snapshots.size(), 1u);
    EXPECT_EQ(app.snapshots[0], "/tmp/out.bmp");
    ASSERT_EQ(app.sent.size(), 1u);
    EXPECT_EQ(app.sent[0], "ZanthMirovaStop");
    EXPECT_EQ(app.GetState(), Closing);
}

TEST_F(ApplicationTest, TheLastFrameIsHeldAfterAKeyStart) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    CommandLineOptions().parentWindow = 4242;
    app.SetState(PlayingAfterKey);
    app.GetShow()->SetShowTime(2990);
    app.SetFrameStep(40);
    EXPECT_EQ(app.AdvanceFrame(), 0);
    // 2990 + 40 is held at the length of 3000, and the state stays as it is. No stop message goes
    // out although a parent window is set.
    EXPECT_EQ(app.GetShow()->GetShowTime(), 3000);
    EXPECT_EQ(app.GetState(), PlayingAfterKey);
    EXPECT_TRUE(app.sent.empty());
}

TEST_F(ApplicationTest, TheStartMessageIsSentOnceEvenWhenSeveralShowsPlay) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    CommandLineOptions().parentWindow = 4242;
    app.SetState(PlayingWindowed);
    // Sets the count of drawn frames by hand, as nothing is drawn in this test.
    app.SetFramesDrawnForTesting(1);
    app.AdvanceFrame();
    app.AdvanceFrame();
    app.AdoptShow(DefaultShow());
    app.Play(0);
    app.AdvanceFrame();
    ASSERT_EQ(app.sent.size(), 1u);
    EXPECT_EQ(app.sent[0], "ZanthMirovaStart");
}

// Two shows whose names differ only in case: the one named is opened, and the
// show's path, the recent list and the history keep the name as given, with slashes.
TEST_F(ApplicationTest, OpeningKeepsTheCaseOfThePathGiven) {
    // The folder's name has capitals and a space, so that a change to any part of the path would
    // show, not just one to the file name. The test needs a file system that tells the two names
    // apart.
    fs::path dir = ScratchDir("Case Dir");
    WriteShow(dir / "Show.zm");
    auto other = DefaultShow();
    other->NewShowContents(u"Other", ZString());
    ASSERT_TRUE(other->WriteShow(ZString::FromUtf8((dir / "show.zm").string()), false));
    TestApp app;
    for (const char* name : {"Show.zm", "show.zm"}) {
        const std::string given = (dir / name).string();
        ASSERT_TRUE(app.OpenShow(0, ZString::FromUtf8(given), false, false, true, false)) << name;
        EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), given);
        EXPECT_EQ(settings.GetRecentShow(0).ToUtf8(), given);
        EXPECT_EQ(app.GetHistory().GetCurrent().ToUtf8(), given);
    }
    EXPECT_EQ(app.GetShow()->GetLayerCount(), other->GetLayerCount());
    // A Windows-form path is shown in the platform's form.
    std::string windowsForm = (dir / "Show.zm").string();
    // Turns each slash round, so that /tmp/x becomes \tmp\x; opening it must give back the path
    // with slashes.
    for (char& c : windowsForm)
        c = c == '/' ? '\\' : c;
    ASSERT_TRUE(app.OpenShow(0, ZString::FromUtf8(windowsForm), false, false, true, false));
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), (dir / "Show.zm").string());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ApplicationTest, AlphabeticFolderOrderFollowsThenWraps) {
    fs::path dir = ScratchDir("folder");
    for (const char* n : {"a.zm", "b.zm", "c.zm"})
        WriteShow(dir / n);
    TestApp app;
    // Order 2 is the alphabetic one: from b.zm the end of the show leads to c.zm, and from there
    // round to a.zm.
    CommandLineOptions().order = 2;
    ASSERT_TRUE(app.OpenShow(0, ZString::FromUtf8((dir / "b.zm").string()), false, false, true, true));
    app.SetState(PlayingWindowed);
    app.SetFrameStep(40);
    app.GetShow()->SetShowTime(2990);
    app.AdvanceFrame();
    EXPECT_EQ(app.GetState(), PlayingFolder);
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "c.zm");
    // The newly opened show is waiting for its restart frame, which would put the time back to the
    // start and ignore the 2990 set next. With the flag cleared, the frame steps past the end
    // again.
    app.SetRestartFrame(false);
    app.GetShow()->SetShowTime(2990);
    app.AdvanceFrame();
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "a.zm");
    EXPECT_FALSE(app.IsLooping());
}

TEST_F(ApplicationTest, TheNextShowLinkIsOpenedAndPlayedFromZero) {
    fs::path dir = ScratchDir("next");
    WriteShow(dir / "second.zm");
    // The link is stored as a full path inside first.zm; second.zm has none, so the chain ends
    // there.
    WriteShow(dir / "first.zm", ZString::FromUtf8((dir / "second.zm").string()));
    TestApp app;
    ASSERT_TRUE(app.OpenShow(0, ZString::FromUtf8((dir / "first.zm").string()), false, false, true, true));
    app.SetState(PlayingWindowed);
    app.SetFrameStep(40);
    app.GetShow()->SetShowTime(2990);
    EXPECT_EQ(app.AdvanceFrame(), 0);
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "second.zm");
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_TRUE(app.IsRestartFrame());
    EXPECT_EQ(app.GetStartTime(), 0);
}

TEST_F(ApplicationTest, AShowThatCannotBeOpenedIsReportedAndTheOldOneStays) {
    TestApp app;
    app.AdoptShow(DefaultShow());
    ZShow* old = app.GetShow();
    fs::path dir = ScratchDir("bad");
    std::ofstream(dir / "bad.zm") << "not a show";
    const ZString path = ZString::FromUtf8((dir / "bad.zm").string());
    EXPECT_FALSE(app.OpenShow(0, path, false, false, true, true));
    // The same object, not just an equal one: the old show is replaced only after the new one has
    // been read.
    EXPECT_EQ(app.GetShow(), old);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text.ToUtf8();
    // A search from the back limited to position 0 is a test of how the text starts. The last
    // seven characters are the file name and its closing quote, so the path stands in quotes at
    // the end.
    EXPECT_EQ(text.rfind("Could not open:\n\n\"", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), "bad.zm\"") << text;
}

TEST_F(ApplicationTest, SafeAreaLinesForTenPercentOnFiveHundredByFourHundred) {
    // Ten lines of four numbers each, x and y of both ends. First come the two strokes of the
    // centre cross, 20 to each side of (250, 200), then four marks from the edges inwards, then
    // the four sides of the safe rectangle. Ten percent of 500 x 400 puts those sides at x 50 and
    // 450 and y 40 and 360.
    float p[40];
    ZApplication::SafeAreaLines(500, 400, 10, 10, 10, 10, p);
    const float expected[40] = {230, 200, 270, 200, 250, 180, 250, 220, 0,  200, 100, 200, 400, 200,
                                500, 200, 250, 0,   250, 80,  250, 320, 250, 400, 50, 40,  50,  360,
                                450, 40,  450, 360, 50,  40,  450, 40,  50,  360, 450, 360};
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
}

TEST_F(ApplicationTest, Window1IsClampedOntoTheScreen) {
    // The fake screen is 1920 x 1080. The first case is 150 x 110 and starts off the screen: it is
    // moved to 0, 0 and grown to 320 x 240. In the second the left edge 5000 is beyond the screen
    // and becomes 0, in the third the top 2000 does; both keep their size and their other
    // coordinate. The last fits and is unchanged.
    struct Case {
        ZSettingsRect window1;
        zplat::Rect expected;
    } cases[] = {
        {{-50, -20, 100, 90}, {0, 0, 320, 240}},
        {{5000, 10, 5400, 400}, {0, 10, 400, 400}},
        {{100, 2000, 600, 2400}, {100, 0, 600, 400}},
        {{10, 20, 650, 500}, {10, 20, 650, 500}},
    };
    for (const Case& c : cases) {
        TestApp app;
        WindowHandle w = CreateAppWindow(u"t", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                         [&app](const WindowMessage& m) {
                                             return app.HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
                                         });
        app.AttachForTesting(w, nullptr);
        settings.SetWindow1(c.window1);
        app.PlaceWindowFromSettings();
        // The outer rectangle, frame included, is the one stored at shut-down.
        zplat::Rect r = GetWindowRect(w);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.Width(), c.expected.Width());
        EXPECT_EQ(r.Height(), c.expected.Height());
        // The window's procedure refers to app, so the window goes first, while app still exists;
        // app then lets go of the handle.
        DestroyWindow(w);
        app.AttachForTesting(0, nullptr);
    }
}

TEST_F(ApplicationTest, ACloseCancelledAtTheSaveQuestionKeepsTheEditorEditable) {
    TestApp app;
    WindowHandle w = CreateAppWindow(u"t", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, [&app](const WindowMessage& m) {
        return app.HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
    });
    app.AttachForTesting(w, nullptr);
    app.AdoptShow(DefaultShow());
    // The unsaved change is what makes the close ask its question.
    app.GetShow()->SetModifiedFlag(true);
    boxes.SetAnswer(IDCANCEL);
    app.RequestClose();
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(app.IsEditable());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Answered No, the close goes through (shut-down deletes the singletons it finds).
    SetSettings(nullptr);
    boxes.SetAnswer(IDNO);
    app.RequestClose();
    EXPECT_EQ(app.GetState(), Closing);
    EXPECT_FALSE(IsWindow(w));
    WindowMessage m;
    // Takes out whatever the closing left in the message queue, so that a later test does not
    // receive it.
    while (PeekMessage(m, true)) {
    }
}

// ---- start-up and shut-down ----

class StartupTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // The base has just installed the fixture's member; left in place, it would be found and
        // deleted by the shut-down.
        SetSettings(nullptr);
        home = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ZANTHMIROVA_HOME");
        ApplicationTest::TearDown();
    }
    fs::path home;
};

TEST_F(StartupTest, EditorFallsBackToANewZanthMirovaShowAndShutsDownInOrder) {
    TestApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    ASSERT_NE(app.GetShow(), nullptr);
    EXPECT_EQ(app.GetState(), Editing);
    const int text = app.GetShow()->FindLastTextLayer();
    // Above 0, not just found: the text layer is not the first layer of the new show.
    ASSERT_GT(text, 0);
    EXPECT_EQ(app.GetShow()->GetLayer(text)->GetText().ToUtf8(), "Zanth\nMirova");
    ASSERT_NE(GetSettings(), nullptr);
    ASSERT_EQ(GetSettings()->favorites.GetCount(), 1);
    app.ShutdownApplication();
    const std::vector<std::string> expected = {
        "+ZMediaFolders", "+ZSettings", "+ZDownloadCache", "+WorkBuffers", "+ZLocale", "+ZTextureManager",
        "+ZMeshManager", "+ZShaderEffectManager", "+ZPoolManager", "+ZFontList", "+ZEffectCatalogue", "-ZShow",
        "-ZEffectCatalogue", "-ZFontList", "-ZPoolManager", "-ZShaderEffectManager", "-ZMeshManager",
        "-ZTextureManager", "-ZLocale", "-ZDownloadCache", "-ZSettings", "-ZMediaFolders", "-WorkBuffers"};
    // Shut-down runs through the creation order backwards, after the show has gone. The work
    // buffers are the exception: made fourth, they are let go last of all.
    EXPECT_EQ(app.events, expected);
    EXPECT_EQ(GetSettings(), nullptr);
    EXPECT_TRUE(fs::exists(home / "ZanthMirova.ini"));
}

TEST_F(StartupTest, MessagesStaySilentWithTheQuietSwitch) {
    TestApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    // Drops anything start-up may have shown, so that the counts below begin at zero.
    boxes.Clear();
    ShowMessage(u"shown", MESSAGE_INFORMATION);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    CommandLineOptions().silent = true;
    // The silent message returns 0 at once and does not reach the capture, whose count stays at 1.
    EXPECT_EQ(ShowMessage(u"quiet", MESSAGE_INFORMATION), 0);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    CommandLineOptions().silent = false;
    app.ShutdownApplication();
}

TEST_F(StartupTest, EditorOpensAShowOfTheStartupFolder) {
    fs::create_directories(home / "Media" / "Shows" / "Startup");
    WriteShow(home / "Media" / "Shows" / "Startup" / "welcome.zm");
    TestApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    ASSERT_NE(app.GetShow(), nullptr);
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "welcome.zm");
    app.ShutdownApplication();
}

TEST_F(StartupTest, EditorOpensTheHomePageFirst) {
    fs::create_directories(home / "Media" / "Shows" / "Startup");
    WriteShow(home / "Media" / "Shows" / "Startup" / "welcome.zm");
    WriteShow(home / "home.zm");
    {
        // The settings are written to the file the application reads at start-up, and this object
        // is gone before the application makes its own.
        ZSettings s;
        s.SetHomePage(ZString::FromUtf8((home / "home.zm").string()));
        ASSERT_TRUE(s.SaveSettings(ZString::FromUtf8((home / "ZanthMirova.ini").string())));
    }
    TestApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    // Both candidates exist, so this shows the precedence: the home page wins over the show in the
    // Startup folder.
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "home.zm");
    app.ShutdownApplication();
}

TEST_F(StartupTest, APlayerWithAMissingShowPlaysTheDefaultShowFromZero) {
    // A show path on the command line makes the program start as a player, not as an editor; the
    // missing file does not change that.
    CommandLineOptions().showPath = ZString::FromUtf8((home / "missing.zm").string());
    TestApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    ASSERT_NE(app.GetShow(), nullptr);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_TRUE(app.IsRestartFrame());
    app.ShutdownApplication();

    // The options are shared, so the missing show path still applies to this second start.
    CommandLineOptions().fullscreen = true;
    CommandLineOptions().looping = true;
    TestApp fullscreen;
    ASSERT_EQ(fullscreen.InitApplication(), S_OK);
    EXPECT_EQ(fullscreen.GetState(), PlayingFullscreen);
    EXPECT_TRUE(fullscreen.IsLooping());
    fullscreen.ShutdownApplication();
}

TEST_F(StartupTest, ASnapshotOfAShowThatCannotBeOpenedFailsTheStartInsteadOfPicturingTheDefault) {
    // A show that is missing, and a picture given as the show.
    fs::copy_file(fs::path(ZM_SOURCE_DIR) / "media" / "Textures" / "bix.png", home / "picture.png");
    for (const char* name : {"missing.zm", "picture.png"}) {
        CommandLineOptions() = ZCommandLineOptions();
        CommandLineOptions().showPath = ZString::FromUtf8((home / name).string());
        CommandLineOptions().exportPicturePath = ZString::FromUtf8((home / "out.bmp").string());
        TestApp app;
        // Unlike a player's start, which falls back to the default show, a start that must export
        // a picture fails, or the caller would get a picture of the wrong show. Shut-down is still
        // called after the failed start.
        EXPECT_TRUE(FAILED(app.InitApplication())) << name;
        EXPECT_EQ(app.GetShow(), nullptr) << name;
        app.ShutdownApplication();
    }
    CommandLineOptions() = ZCommandLineOptions();
}

}  // namespace

namespace {

TEST(PickingRay, CentreOfTheViewLooksAlongTheCameraAxis) {
    D3DXMATRIX projection, view;
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, 500.0f / 375.0f, 1, 2000);
    D3DXMatrixTranslation(&view, 0, 0, 100);  // the eye at z = -100
    float ray[6];
    // The first three numbers are where the ray starts, the last three its direction. The middle
    // of 375 rows is 187.5, so row 187 is half a pixel off and the direction is about 0.001 from
    // the axis, hence the wider tolerance of 0.01.
    ZApplication::PickingRay(250, 187, 500, 375, projection, view, ray);
    EXPECT_NEAR(ray[0], 0, 1e-4);
    EXPECT_NEAR(ray[1], 0, 1e-4);
    EXPECT_NEAR(ray[2], -100, 1e-3);
    EXPECT_NEAR(ray[3], 0, 1e-2);
    EXPECT_NEAR(ray[4], 0, 1e-2);
    EXPECT_NEAR(ray[5], 1, 1e-6);
    // The left edge of the area points left by the horizontal half-angle.
    ZApplication::PickingRay(0, 187, 500, 375, projection, view, ray);
    // The direction has depth 1 and is not brought to unit length, so its x is the plain tangent
    // of the half-angle: with this projection _11 is about 1.81, and x about -0.55.
    EXPECT_NEAR(ray[3], -1.0f / projection._11, 1e-4);
}

}  // namespace

namespace {

TEST_F(ApplicationTest, BrowserBarButtonsReachTheCommandEntry)
{
    TestApp app;
    app.AdoptShow(DefaultShow());
    app.SetSkinInputEnabled(true);
    // The command entry of this test accepts this id alone.
    app.known = {40012};
    FakeServices& s = *app.services;

    app.HandleWindowMessage(0, WM_MOUSEMOVE, 0, MakeLParam(5, 5));
    EXPECT_EQ(s.hovers, 1);
    app.HandleWindowMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    app.HandleWindowMessage(0, WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(5, 5));
    EXPECT_EQ(s.presses, 3);  // a double click presses twice

    // A known command is handled once.
    s.clicks = {40012};
    EXPECT_EQ(app.HandleWindowMessage(0, WM_LBUTTONUP, 0, MakeLParam(5, 5)), 1);
    EXPECT_EQ(app.commands, std::vector<int>{40012});

    // An unknown one goes on as a menu command and is offered to the entry again.
    app.commands.clear();
    s.clicks = {40301};
    app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0);
    // The first entry is the button's own call, which returns false; the second comes from the
    // menu command it is then turned into.
    EXPECT_EQ(app.commands, (std::vector<int>{40301, 40301}));

    // Play (-1040) plays from 0 while editing and stops otherwise; Stop (-1041) stops.
    s.clicks = {-1040};
    EXPECT_EQ(app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_EQ(app.GetStartTime(), 0);
    // The same button again, now that the show plays: it stops and returns to the editor.
    s.clicks = {-1040};
    app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(app.GetState(), Editing);
    app.Play(0);
    s.clicks = {-1041};
    EXPECT_EQ(app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(app.GetState(), Editing);

    // No click pending, a miss, or a modal dialog open: nothing reaches the entry.
    app.commands.clear();
    // A 0 is a click that hit no button. The first release takes it, and the second finds the
    // queue empty and gets -1; neither may be passed on as a command.
    s.clicks = {0};
    app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0);
    app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0);
    app.SetSkinInputEnabled(false);
    s.clicks = {40012};
    app.HandleWindowMessage(0, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(app.commands.empty());
    EXPECT_TRUE(s.clicks.empty());  // the click was taken all the same
}

}  // namespace
