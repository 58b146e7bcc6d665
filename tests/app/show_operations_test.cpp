// Show operations on real files (open, save, the save question, undo and
// redo), attached layers and clones, and the render window's input driven by
// synthetic messages: dragging the current layer, dropped files, the key that
// starts a waiting show, and fitting the window to a show.
#include "app/application.h"
#include "app/command_line.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "layers/text_layer.h"
#include "platform/win/gdi.h"
#include "platform/win/window_input.h"
#include "platform/win/window_system.h"
#include "show/layer.h"
#include "show/layer_dialogs.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/path_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

class OpsServices : public ZAppServices {
public:
    std::vector<std::string> log;
    ZString chosenFile;
    std::vector<int> browsed;
    int barHeight = 0;
    ZString favorite;
    bool toolWindow = true;
    bool ToolWindowExists() override { return toolWindow; }
    void RegisterShowExtension() override {}
    bool ParentWindowExists(NativeWindowId) override { return true; }
    void GetScreenSize(int& w, int& h) override {
        w = 1920;
        h = 1080;
    }
    void HoldAllResources() override { log.push_back("hold"); }
    void ReleaseHeldResources() override { log.push_back("release"); }
    ZString BrowseForFile(WindowHandle, int pathType) override {
        browsed.push_back(pathType);
        return chosenFile;
    }
    int BrowserBarHeight() override { return barHeight; }
    int RenderAreaTop() override { return barHeight; }
    ZString FavoriteLinkAt(std::uintptr_t, int) override { return favorite; }
    void StartAllMovies(int ms) override { log.push_back("start " + std::to_string(ms)); }
};

class OpsApp : public ZApplication {
public:
    OpsServices* services;
    std::vector<int> commands;
    OpsApp() {
        auto s = std::make_unique<OpsServices>();
        services = s.get();
        SetServices(std::move(s));
    }
    bool OnCommand(WindowHandle, int command) override {
        commands.push_back(command);
        return false;
    }
};

fs::path Scratch(const std::string& name) {
    const char* base = std::getenv("ZM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("ops_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ZString Z(const fs::path& p) { return ZString::FromUtf8(p.string()); }

std::unique_ptr<ZShow> NewShow(const char16_t* text = u"Zanth\nMirova") {
    auto show = std::make_unique<ZShow>();
    show->NewShowContents(text, ZString());
    return show;
}

// Undo snapshots and hooks that answer "the tool window exists" (snapshots are
// taken only then), with the undo ring in the test's own folder.
class OpsHooks : public ZShowAppHooks, public ZMediaPathHooks {
public:
    fs::path undo;
    ZApplication* app = nullptr;
    bool ToolWindowExists() override { return true; }
    bool IsEditable() override { return app && app->IsEditable(); }
    ZLayer* GetCurrentLayer() override { return app ? app->GetCurrentLayer() : nullptr; }
    ZString GetUndoFolder() override { return Z(undo); }
};

class ShowOperations : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        SetSettings(&settings);
        dir = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        hooks.undo = dir / "undo";
        fs::create_directories(hooks.undo);
        hooks.app = &app;
        SetShowAppHooks(&hooks);
        SetMediaPathHooks(&hooks);
        window = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 375,
                                 [this](const WindowMessage& m) {
                                     return app.HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
                                 });
        app.AttachForTesting(window, nullptr);
        app.SetSkinInputEnabled(true);
    }
    void TearDown() override {
        ReleaseCapture();
        app.AdoptShow(nullptr);
        if (IsWindow(window))
            DestroyWindow(window);
        WindowMessage m;
        while (PeekMessage(m, true)) {
        }
        SetShowAppHooks(nullptr);
        SetMediaPathHooks(nullptr);
        SetSettings(nullptr);
        CommandLineOptions() = ZCommandLineOptions();
    }
    // Delivers what the window system queued for the window.
    void Pump() {
        WindowMessage m;
        while (PeekMessage(m, true))
            DispatchMessage(m);
    }
    LResult Send(unsigned message, WParam wParam, int x, int y) {
        return app.HandleWindowMessage(window, message, wParam, MakeLParam(x, y));
    }
    void Adopt(std::unique_ptr<ZShow> show) {
        app.AdoptShow(std::move(show));
        app.SelectLayer(app.GetShow()->FindLastTextLayer());
    }
    ZSettings settings;
    OpsHooks hooks;
    OpsApp app;
    MessageBoxCapture boxes;
    WindowHandle window = 0;
    fs::path dir;
};

// ---- open, save, the save question ----

TEST_F(ShowOperations, SaveThenOpenGivesTheSameShowAndTheHeldBracketSurroundsTheChange) {
    Adopt(NewShow(u"Round trip"));
    app.GetShow()->SetShowLength(7000, false, false);
    const fs::path path = dir / "Round Trip.zm";
    app.services->chosenFile = Z(path);
    ASSERT_TRUE(app.SaveShow(window, false, false));  // no path yet: the dialog of kind 7
    EXPECT_EQ(app.services->browsed, std::vector<int>{PathShowsSave});
    EXPECT_FALSE(app.GetShow()->IsModified());
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), path.string());

    Adopt(NewShow(u"Something else"));
    app.services->log.clear();
    ASSERT_TRUE(app.OpenShow(window, Z(path), false, false, true, true));
    EXPECT_EQ(app.services->log, (std::vector<std::string>{"hold", "release"}));
    ZShow* show = app.GetShow();
    EXPECT_EQ(show->GetLength(), 7000);
    EXPECT_EQ(show->GetLayer(show->FindLastTextLayer())->GetText().ToUtf8(), "Round trip");
    EXPECT_EQ(app.GetCurrentLayerIndex(), show->FindLastTextLayer());
    EXPECT_EQ(app.GetHistory().GetCurrent().ToUtf8(), path.string());

    // Saved again in place: no dialog; a show that cannot be kept open is
    // reopened as it was saved (revert).
    show->GetLayer(show->FindLastTextLayer())->SetText(u"Changed");
    ASSERT_TRUE(app.SaveShow(window, false, false));
    EXPECT_EQ(app.services->browsed.size(), 1u);
    show->GetLayer(show->FindLastTextLayer())->SetText(u"Not saved");
    ASSERT_TRUE(app.OpenShow(window, Z(path), false, false, false, true));
    EXPECT_EQ(app.GetShow()->GetLayer(app.GetShow()->FindLastTextLayer())->GetText().ToUtf8(), "Changed");

    // Without keeping shared resources nothing is held.
    app.services->log.clear();
    ASSERT_TRUE(app.OpenShow(window, Z(path), false, false, false, false));
    EXPECT_TRUE(app.services->log.empty());
}

TEST_F(ShowOperations, AShowFromAnInternetAddressIsSavedUnderANameTheUserGives) {
    Adopt(NewShow());
    app.GetShow()->SetPath(u"http://www.example.org/shows/title.zm");
    app.services->chosenFile = ZString();
    EXPECT_FALSE(app.SaveShow(window, false, false));  // the dialog was cancelled
    ASSERT_EQ(app.services->browsed.size(), 1u);
    app.services->chosenFile = Z(dir / "local.zm");
    ASSERT_TRUE(app.SaveShow(window, false, false));
    EXPECT_TRUE(fs::exists(dir / "local.zm"));
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), (dir / "local.zm").string());
}

TEST_F(ShowOperations, TheSaveQuestionsAnswers) {
    struct Case {
        int answer;
        bool result;
        bool saved;
    };
    // 0 is what the message box gives when no box may be shown (fullscreen,
    // /S): nobody said No, so nothing is thrown away.
    const Case cases[] = {{IDYES, true, true}, {IDNO, true, false}, {IDCANCEL, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const fs::path path = dir / ("answer" + std::to_string(c.answer) + ".zm");
        Adopt(NewShow());
        app.GetShow()->SetPath(Z(path));
        app.GetShow()->SetModifiedFlag(true);
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        EXPECT_EQ(app.AskSaveChanges(window), c.result);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(fs::exists(path), c.saved);
    }
    // The player cannot edit: a silent answer lets it close (its changes are
    // the program's own, a replaced font for one).
    app.services->toolWindow = false;
    boxes.SetAnswer(0);
    EXPECT_TRUE(app.AskSaveChanges(window));
    app.services->toolWindow = true;
    // An unmodified show is not asked about.
    boxes.Clear();
    app.GetShow()->SetModifiedFlag(false);
    EXPECT_TRUE(app.AskSaveChanges(window));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ShowOperations, AShowThatCannotBeReadIsReportedAndTheOldOneStays) {
    Adopt(NewShow(u"Old"));
    ZShow* old = app.GetShow();
    std::ofstream(dir / "broken.zm") << "not a show";
    EXPECT_FALSE(app.OpenShow(window, Z(dir / "broken.zm"), false, false, true, true));
    EXPECT_EQ(app.GetShow(), old);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"" + (dir / "broken.zm").string() + "\"");
}

TEST_F(ShowOperations, NavigateOpensAndPlaysButNotTheShowAlreadyOpen) {
    const fs::path path = dir / "nav.zm";
    ASSERT_TRUE(NewShow()->WriteShow(Z(path), false));
    Adopt(NewShow());
    app.Navigate(Z(path));
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), path.string());
    ZShow* opened = app.GetShow();
    app.SetState(Editing);
    app.Navigate(Z(path));
    EXPECT_EQ(app.GetShow(), opened);
    EXPECT_EQ(app.GetState(), Editing);
    // A favourite is opened the same way; a position without one is not a favourite.
    app.services->favorite = ZString();
    EXPECT_FALSE(app.OpenFavorite(window, 4, 1));
    app.services->favorite = Z(path);
    EXPECT_TRUE(app.OpenFavorite(window, 4, 1));
    EXPECT_EQ(app.GetState(), PlayingWindowed);
}

// ---- undo and redo ----

TEST_F(ShowOperations, UndoAndRedoKeepTheTimeAndLayerAndABadSnapshotChangesNothing) {
    Adopt(NewShow());
    ZShow* show = app.GetShow();
    show->GetUndoRing().Reset();
    const int text = show->FindLastTextLayer();
    show->GetLayer(text)->SetText(u"Before");
    show->MarkModified();  // the state before the edit
    const std::string original = "Before";
    show->GetLayer(text)->SetText(u"Edited");
    show->MarkModified();
    show->SetShowTime(1200);
    app.services->log.clear();
    app.UndoRedo(true);
    EXPECT_EQ(app.services->log, (std::vector<std::string>{"hold", "release"}));
    show = app.GetShow();
    EXPECT_EQ(show->GetLayer(text)->GetText().ToUtf8(), original);
    EXPECT_EQ(show->GetShowTime(), 1200);
    EXPECT_EQ(app.GetCurrentLayerIndex(), text);
    app.UndoRedo(false);
    EXPECT_EQ(app.GetShow()->GetLayer(text)->GetText().ToUtf8(), "Edited");

    // Nothing left to redo: the show stays, nothing is reloaded.
    app.UndoRedo(false);
    EXPECT_EQ(app.GetShow()->GetLayer(text)->GetText().ToUtf8(), "Edited");

    // A snapshot that cannot be read: the show stays as it is.
    for (const auto& entry : fs::directory_iterator(hooks.undo))
        std::ofstream(entry.path(), std::ios::trunc) << "damaged";
    const int layers = app.GetShow()->GetLayerCount();
    app.UndoRedo(true);
    EXPECT_EQ(app.GetShow()->GetLayerCount(), layers);
    EXPECT_EQ(app.GetShow()->GetLayer(text)->GetText().ToUtf8(), "Edited");

    // Not editable (playing): nothing happens.
    app.SetState(PlayingWindowed);
    app.services->log.clear();
    app.UndoRedo(true);
    EXPECT_TRUE(app.services->log.empty());
}

TEST_F(ShowOperations, FiftyFiveEditsUndoFortyNineTimesAndRedoThemAll) {
    Adopt(NewShow());
    ZShow* show = app.GetShow();
    const int text = show->FindLastTextLayer();
    show->GetLayer(text)->SetText(u"Edit 0");
    show->MarkModified();  // the state before the first edit
    for (int i = 1; i <= 55; ++i) {
        show->GetLayer(text)->SetText(ZString::FromUtf8("Edit " + std::to_string(i)));
        show->MarkModified();
    }
    auto current = [&] { return app.GetShow()->GetLayer(text)->GetText().ToUtf8(); };
    // The ring holds 50 snapshots: 49 steps back, from edit 55 to edit 6.
    for (int k = 1; k <= 49; ++k) {
        app.UndoRedo(true);
        ASSERT_EQ(current(), "Edit " + std::to_string(55 - k)) << "undo " << k;
    }
    app.UndoRedo(true);
    EXPECT_EQ(current(), "Edit 6");  // the 50th does nothing
    for (int k = 1; k <= 49; ++k) {
        app.UndoRedo(false);
        ASSERT_EQ(current(), "Edit " + std::to_string(6 + k)) << "redo " << k;
    }
    app.UndoRedo(false);
    EXPECT_EQ(current(), "Edit 55");
    EXPECT_EQ(app.GetCurrentLayerIndex(), text);
}

// ---- attached layers and clones ----

int CountKind(const ZShow& show, int kind) {
    int n = 0;
    for (int i = 0; i < show.GetLayerCount(); ++i)
        n += show.GetLayer(i) && show.GetLayer(i)->GetType() == kind;
    return n;
}

TEST_F(ShowOperations, CloneCopiesTheLayerAndRefusesAtSixtyFourLayers) {
    Adopt(NewShow(u"Clone me"));
    ZShow* show = app.GetShow();
    const int text = show->FindLastTextLayer();
    show->GetLayer(text)->SetName(u"Source");
    EXPECT_FALSE(app.CloneLayer(0));  // the camera is never cloned
    ASSERT_TRUE(app.CloneLayer(text));
    const int clone = show->GetLayerCount() - 1;
    EXPECT_EQ(app.GetCurrentLayerIndex(), clone);
    EXPECT_EQ(show->GetLayer(clone)->GetText().ToUtf8(), "Clone me");
    EXPECT_EQ(show->GetLayer(clone)->GetName().ToUtf8(), "Source");
    EXPECT_EQ(show->GetLayer(clone)->GetKeyCount(), show->GetLayer(text)->GetKeyCount());

    while (show->GetLayerCount() < kMaxLayers)
        ASSERT_TRUE(app.CloneLayer(text));
    app.SelectLayer(text);
    EXPECT_FALSE(app.CloneLayer(text));
    EXPECT_EQ(show->GetLayerCount(), kMaxLayers);
    EXPECT_EQ(app.GetCurrentLayerIndex(), text);  // the selection stays where it was
}

TEST_F(ShowOperations, APlasmaPerLayerAndBordersReplaceTheirOwnKind) {
    Adopt(NewShow());
    ZShow* show = app.GetShow();
    const int text = show->FindLastTextLayer();
    ASSERT_TRUE(app.AttachPlasmaLayer(text, ZString()));
    ASSERT_TRUE(app.AttachPlasmaLayer(text, ZString()));
    EXPECT_EQ(CountKind(*show, kLayerPlasma), 1);
    EXPECT_FALSE(app.AttachPlasmaLayer(0, ZString()));  // not on a camera

    // The default border is an outline: the target's style follows it.
    ZLayer* target = show->GetLayer(text);
    const int before = show->GetLayerCount();
    struct Case {
        int targetStyle, targetAfter, borderAfter;
    };
    const Case cases[] = {{0, 20, 23}, {20, 20, 23}, {7, 22, 27}, {22, 22, 27}, {1, 21, 24}, {3, 21, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetStyle);
        target->SetChoice(1, c.targetStyle);
        ASSERT_TRUE(app.AttachBorder(show->IndexOfLayer(target), u"DEFAULT"));
        EXPECT_EQ(show->GetLayerCount(), before + 1);  // an outline replaces the outline there was
        ZLayer* border = show->GetLayer(show->GetLayerCount() - 1);
        EXPECT_EQ(border->GetParentLayer(), target);
        EXPECT_EQ(target->GetChoice(1), c.targetAfter);
        EXPECT_EQ(border->GetChoice(1), c.borderAfter);
        EXPECT_EQ(app.GetCurrentLayer(), target);
    }
    // A preset that is not a border leaves everything as it was.
    EXPECT_FALSE(app.AttachBorder(show->IndexOfLayer(target), Z(dir / "missing.zmp")));
    EXPECT_EQ(show->GetLayerCount(), before + 1);

    // Removing the attached layers gives the target a style of its own again.
    target->SetChoice(1, 21);
    app.DeleteAttachedLayers(show->IndexOfLayer(target));
    EXPECT_EQ(CountKind(*show, kLayerPlasma), 0);
    EXPECT_EQ(show->GetLayerCount(), before - 1);
    EXPECT_EQ(target->GetChoice(1), 3);
    target->SetChoice(1, 22);
    app.DeleteAttachedLayers(show->IndexOfLayer(target));
    EXPECT_EQ(target->GetChoice(1), 7);
}

TEST_F(ShowOperations, ParticlesAttachOnlyToLayersWithoutAParentAndAskForATextureWhenTheirsIsMissing) {
    Adopt(NewShow());
    ZShow* show = app.GetShow();
    const int text = show->FindLastTextLayer();
    const int before = show->GetLayerCount();
    app.services->chosenFile = ZString();  // the program's particle texture is not there; the dialog is cancelled
    EXPECT_FALSE(app.AttachParticleLayer(text, ZString()));
    EXPECT_EQ(app.services->browsed, std::vector<int>{PathTextures});
    EXPECT_EQ(show->GetLayerCount(), before);
    app.services->chosenFile = Z(dir / "spark.bmp");
    ASSERT_TRUE(app.AttachParticleLayer(text, ZString()));
    EXPECT_EQ(CountKind(*show, kLayerParticle), 1);
    EXPECT_EQ(app.GetCurrentLayerIndex(), text);
    // A layer with a parent takes none.
    EXPECT_FALSE(app.AttachParticleLayer(show->GetLayerCount() - 1, ZString()));
}

// ---- the render window's input ----

TEST_F(ShowOperations, DraggingMovesTheSelectedPropertyAndAReleaseAnywhereEndsIt) {
    Adopt(NewShow());
    ZLayer* layer = app.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    layer->SetSelectedProperty(0);  // Position, -2000..2000
    ASSERT_EQ(layer->GetSelectedRange(), 4000.0f);
    const float perPixel = 4000.0f * 0.0002f;
    const ZPropertyTriple start = layer->GetSelectedValue();
    app.GetShow()->SetModifiedFlag(false);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    EXPECT_TRUE(app.IsDragging());
    EXPECT_EQ(GetCapture(), window);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 110, 95);
    ZPropertyTriple v = layer->GetSelectedValue();
    EXPECT_FLOAT_EQ(v.x, start.x + 10 * perPixel);
    EXPECT_FLOAT_EQ(v.y, start.y + 5 * perPixel);
    EXPECT_FLOAT_EQ(v.z, start.z);
    // Released left of the window: the drag ends all the same, once, and the
    // show is marked modified.
    Send(WM_LBUTTONUP, 0, -20, 95);
    EXPECT_FALSE(app.IsDragging());
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_TRUE(app.GetShow()->IsModified());
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 150);
    EXPECT_FLOAT_EQ(layer->GetSelectedValue().x, start.x + 10 * perPixel);

    // The right button moves z by the vertical distance.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 100, 100);
    Send(WM_MOUSEMOVE, MK_RBUTTON, 300, 90);
    EXPECT_FLOAT_EQ(layer->GetSelectedValue().z, start.z + 10 * perPixel);
    EXPECT_FLOAT_EQ(layer->GetSelectedValue().x, start.x + 10 * perPixel);
    Send(WM_RBUTTONUP, 0, 300, 90);
    EXPECT_FALSE(app.IsDragging());

    // A press outside the render area starts nothing.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 0);
    EXPECT_FALSE(app.IsDragging());
}

TEST_F(ShowOperations, AKeyOrClickWhileWaitingStartsPlaybackAndIsConsumed) {
    Adopt(NewShow());
    const unsigned messages[] = {WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_RBUTTONDOWN};
    for (unsigned message : messages) {
        SCOPED_TRACE(message);
        app.SetState(WaitingForKey);
        app.services->log.clear();
        EXPECT_EQ(app.HandleWindowMessage(window, message, 'X', MakeLParam(50, 50)), 1);
        EXPECT_EQ(app.GetState(), PlayingAfterKey);
        EXPECT_EQ(app.services->log, std::vector<std::string>{"start 0"});
        EXPECT_FALSE(app.IsDragging());
    }
}

TEST_F(ShowOperations, FittingTheWindowCountsTheBrowserBarOnce) {
    Adopt(NewShow());
    app.services->barHeight = 60;
    app.FitWindowToShow(500, 375, true);
    Rect client = GetClientRect(window);
    EXPECT_EQ(client.Width(), 500);
    EXPECT_EQ(client.Height(), 435);
    EXPECT_EQ(app.GetRenderWidth(), 500);
    EXPECT_EQ(app.GetRenderHeight(), 375);
    app.FitWindowToShow(640, 480, true);
    client = GetClientRect(window);
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 540);
    // Nothing for an empty size.
    app.FitWindowToShow(0, 480, true);
    EXPECT_EQ(GetClientRect(window).Width(), 640);
}

// A show size change leaves nothing of the old frame: the picture the window
// showed everywhere is gone from the whole client area, also where the new
// render area does not reach.
TEST_F(ShowOperations, ASizeChangeClearsTheWholeClientArea) {
    Adopt(NewShow());
    app.services->barHeight = 20;
    app.FitWindowToShow(500, 375, true);
    const Rect before = GetClientRect(window);
    ASSERT_EQ(before.Height(), 395);
    // The old frame: bright over the whole client area.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(before.Width()) * before.Height() * 4, 0xC8);
    SetWindowPicture(window, frame.data(), before.Width(), before.Height(), before.Width() * 4, 0, 0);
    auto oldPixels = [&] {
        const Rect client = GetClientRect(window);
        DcHandle dc = GetDC(window);
        int n = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); x += 3)
                n += GetPixel(dc, x, y) == MakeColorRef(0xC8, 0xC8, 0xC8) ? 1 : 0;
        ReleaseDC(window, dc);
        return n;
    };
    ASSERT_GT(oldPixels(), 50000);
    app.FitWindowToShow(640, 360, true);
    EXPECT_EQ(GetClientRect(window).Height(), 380);
    EXPECT_EQ(oldPixels(), 0);
}

TEST_F(ShowOperations, DroppedShowsOpenPicturesMakeANewShowAndLongPathsArriveWhole) {
    Adopt(NewShow());
    DragAcceptFiles(window, true);
    // A folder name long enough that the path passes 260 characters.
    fs::path deep = dir / std::string(120, 'a') / std::string(120, 'b');
    fs::create_directories(deep);
    const fs::path show = deep / "Dropped Show.zm";
    ASSERT_TRUE(NewShow(u"Dropped")->WriteShow(Z(show), false));
    ASSERT_GT(show.string().size(), 260u);
    const std::u16string files[] = {std::u16string(Z(show).View()), u"/tmp/second.zm"};
    ASSERT_NE(PostDroppedFiles(window, files, 2), 0u);
    Pump();
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), show.string());
    EXPECT_EQ(PendingDropCount(), 0);

    // A picture asks to save first; cancelled, the show stays.
    app.GetShow()->SetModifiedFlag(true);
    ZShow* current = app.GetShow();
    boxes.SetAnswer(IDCANCEL);
    const std::u16string picture[] = {std::u16string(Z(dir / "photo.jpg").View())};
    PostDroppedFiles(window, picture, 1);
    Pump();
    EXPECT_EQ(app.GetShow(), current);
    boxes.SetAnswer(IDNO);
    PostDroppedFiles(window, picture, 1);
    Pump();
    ASSERT_NE(app.GetShow(), current);
    EXPECT_TRUE(app.GetShow()->GetPath().isEmpty());
    const int text = app.GetShow()->FindLastTextLayer();
    EXPECT_EQ(app.GetShow()->GetLayer(text)->GetText().ToUtf8(), "Zanth\r\nMirova");
    EXPECT_EQ(CountKind(*app.GetShow(), kLayerMedia), 1);

    // Audio is neither a show nor a picture or video: nothing happens.
    current = app.GetShow();
    const std::u16string audio[] = {u"/tmp/song.mp3"};
    PostDroppedFiles(window, audio, 1);
    Pump();
    EXPECT_EQ(app.GetShow(), current);
    EXPECT_EQ(PendingDropCount(), 0);
}

}  // namespace
