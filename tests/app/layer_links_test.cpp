// Layers with links on the headless device: the layer under the mouse, the
// hand or arrow cursor and the status line each frame draws, a click that
// follows a show link while editing and while playing; the focus going back
// to the render window when fullscreen playback stops; and Reverse current
// Layer turning the keys around in the show's length.
#include "app/application.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "platform/gfx/d3d_object.h"
#include "platform/win/controls.h"
#include "platform/win/dialogs.h"
#include "platform/win/window_input.h"
#include "platform/win/window_system.h"
#include "show/layer.h"
#include "show/show.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

constexpr int kReverseCurrentLayer = 40225;

class LinkServices : public ZAppServices {
public:
    bool cursorKnown = true;
    int cursorX = 0, cursorY = 0;
    int barHeight = 0;
    ZString status;
    int statusChanges = 0;
    void RegisterShowExtension() override {}
    bool ToolWindowExists() override { return true; }
    void SetStatusText(const ZString& text) override {
        status = text;
        ++statusChanges;
    }
    int BrowserBarHeight() override { return barHeight; }
    int RenderAreaTop() override { return barHeight; }
    bool GetCursorClientPos(WindowHandle, int& x, int& y) override {
        x = cursorX;
        y = cursorY;
        return cursorKnown;
    }
};

class LinkApp : public ZApplication {
public:
    LinkServices* services;
    LinkApp() {
        auto s = std::make_unique<LinkServices>();
        services = s.get();
        SetServices(std::move(s));
    }
};

class LayerLinks : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const char* base = std::getenv("ZM_TEST_TMP");
        home = fs::path(base ? base : "/tmp") /
               ("layer_links_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        window = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                                 [this](const WindowMessage& m) {
                                     return app.HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
                                 });
        app.AttachForTesting(window, nullptr);
        ASSERT_EQ(app.CreateMainWindow(), S_OK);
        ASSERT_NE(app.GetDevice(), nullptr);
        MoveWindow(window, {0, 0, 320, 240});
        app.HandleSizeChange();
        // The start-up show: camera, two lights and the text in the middle.
        text = app.GetShow()->FindLastTextLayer();
        ASSERT_GT(text, 0);
        app.SelectLayer(text);
        app.GetShow()->SetModifiedFlag(false);
        // A second show for the link to open.
        next = home / "next.zm";
        ASSERT_TRUE(app.GetShow()->WriteShow(ZString::FromUtf8(next.string()), false));
        app.GetShow()->SetModifiedFlag(false);
        first = app.GetShow();
    }
    void TearDown() override {
        app.SetState(Editing);
        app.DestroyDeviceResources();
        app.ReleaseDevice();
        app.ShutdownApplication();
        IDirect3D9* d3d = app.GetDirect3D();
        app.AttachForTesting(0, nullptr);
        if (d3d) d3d->Release();
        if (IsWindow(window)) DestroyWindow(window);
        unsetenv("ZANTHMIROVA_HOME");
    }
    ZLayer* Text() { return app.GetShow()->GetLayer(text); }
    // The cursor over a stroke of the text (found once, with the link set) or
    // over the render area's empty corner.
    void CursorOnText() {
        if (textX < 0) {
            const ZString link = Text()->GetLink();
            Text()->SetLink(ZString(u"probe.zm"));
            app.DrawFrame();
            for (int y = app.GetRenderHeight() / 4; y < app.GetRenderHeight() * 3 / 4 && textX < 0; y += 2)
                for (int x = app.GetRenderWidth() / 4; x < app.GetRenderWidth() * 3 / 4 && textX < 0; x += 2) {
                    app.services->cursorX = x;
                    app.services->cursorY = app.services->barHeight + y;
                    if (!app.LayerLinkUnderCursor().isEmpty()) {
                        textX = x;
                        textY = y;
                    }
                }
            Text()->SetLink(link);
            ASSERT_GE(textX, 0) << "the text is drawn in the middle of the render area";
        }
        app.services->cursorX = textX;
        app.services->cursorY = app.services->barHeight + textY;
    }
    void CursorAtCorner() {
        app.services->cursorX = 3;
        app.services->cursorY = app.services->barHeight + 3;
    }
    LResult Send(unsigned message, WParam wParam) {
        return app.HandleWindowMessage(window, message, wParam,
                                       MakeLParam(app.services->cursorX, app.services->cursorY));
    }

    MessageBoxCapture boxes;
    LinkApp app;
    WindowHandle window = 0;
    fs::path home, next;
    int text = 0;
    int textX = -1, textY = -1;  // a point of the text, relative to the render area
    ZShow* first = nullptr;
};

TEST_F(LayerLinks, TheLayerUnderTheCursorGivesItsLinkInsideTheRenderAreaOnly) {
    const ZString link = ZString::FromUtf8(next.string());
    app.DrawFrame();  // the camera's matrices of this show
    CursorOnText();
    EXPECT_TRUE(app.LayerLinkUnderCursor().isEmpty()) << "no layer has a link yet";
    Text()->SetLink(link);
    EXPECT_EQ(app.LayerLinkUnderCursor(), link);
    CursorAtCorner();
    EXPECT_TRUE(app.IsCursorInRenderArea());
    EXPECT_TRUE(app.LayerLinkUnderCursor().isEmpty()) << "nothing under the corner";
    // The render area's edges and everything beyond them do not count.
    struct Case {
        int x, y;
        bool inClient, inRender;
    };
    const int w = app.GetRenderWidth(), h = app.GetRenderHeight();
    for (const Case& c : {Case{0, h / 2, false, false}, Case{w, h / 2, false, false}, Case{w / 2, 0, false, false},
                          Case{w / 2, h, false, false}, Case{w + 30, h / 2, false, false},
                          Case{1, 1, true, true}}) {
        app.services->cursorX = c.x;
        app.services->cursorY = c.y;
        EXPECT_EQ(app.IsCursorInClientArea(), c.inClient) << c.x << "," << c.y;
        EXPECT_EQ(app.IsCursorInRenderArea(), c.inRender) << c.x << "," << c.y;
        EXPECT_TRUE(app.LayerLinkUnderCursor().isEmpty()) << c.x << "," << c.y;
    }
    // With a browser bar of 40 pixels the render area starts below it.
    app.services->barHeight = 40;
    app.HandleSizeChange();
    app.DrawFrame();
    textX = -1;  // the text moved with the smaller render area
    app.services->cursorX = w / 2;
    app.services->cursorY = 20;
    EXPECT_TRUE(app.IsCursorInClientArea());
    EXPECT_FALSE(app.IsCursorInRenderArea());
    EXPECT_TRUE(app.LayerLinkUnderCursor().isEmpty());
    CursorOnText();
    EXPECT_TRUE(app.IsCursorInRenderArea());
    EXPECT_EQ(app.LayerLinkUnderCursor(), link);
}

TEST_F(LayerLinks, EachFrameShowsTheHandAndTheLinkOverALinkedLayerAndTheArrowElsewhere) {
    const ZString link = ZString::FromUtf8(next.string());
    Text()->SetLink(link);
    app.services->barHeight = 40;
    app.HandleSizeChange();
    struct Step {
        const char* where;
        int x, y;  // -1: the middle of the render area
        int cursor;
        const char* status;
    };
    const int barMiddle = 20;
    const Step steps[] = {
        {"over the text", -1, -1, IDC_HAND, nullptr},
        {"over the empty corner", 3, 43, IDC_ARROW, ""},
        {"back over the text", -1, -1, IDC_HAND, nullptr},
        {"over the browser bar", 100, barMiddle, IDC_ARROW, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.where);
        if (s.x < 0)
            CursorOnText();
        else {
            app.services->cursorX = s.x;
            app.services->cursorY = s.y;
        }
        app.DrawFrame();
        EXPECT_EQ(GetWindowCursor(window), s.cursor);
        EXPECT_EQ(app.services->status, s.status ? ZString::FromUtf8(s.status) : link);
    }
    // The status line is written only when its text changes.
    const int changes = app.services->statusChanges;
    app.DrawFrame();
    app.DrawFrame();
    EXPECT_EQ(app.services->statusChanges, changes);
    // A cursor outside the client area leaves cursor and status alone.
    CursorOnText();
    app.DrawFrame();
    app.services->cursorX = -5;
    app.DrawFrame();
    EXPECT_EQ(GetWindowCursor(window), IDC_HAND);
    EXPECT_EQ(app.services->status, link);
}

TEST_F(LayerLinks, AClickOnALinkedLayerOpensAndPlaysItsShow) {
    Text()->SetLink(ZString::FromUtf8(next.string()));
    app.DrawFrame();
    CursorOnText();
    app.GetShow()->SetModifiedFlag(false);  // nothing to ask about before the other show opens
    // While editing: a click that does not move the layer follows the link.
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(Send(WM_LBUTTONUP, 0), 1);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_NE(app.GetShow(), first);
    EXPECT_EQ(app.GetShow()->GetPath().ToUtf8(), next.string());
    EXPECT_FALSE(app.GetShow()->IsModified());

    // While playing, a release over the linked layer follows it too.
    app.GetShow()->GetLayer(text)->SetLink(ZString::FromUtf8(next.string()));
    app.GetShow()->SetModifiedFlag(false);
    ZShow* before = app.GetShow();
    app.DrawFrame();
    EXPECT_EQ(Send(WM_LBUTTONUP, 0), 1);
    EXPECT_NE(app.GetShow(), before);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayerLinks, ALinkThatIsNoShowIsNotFollowedAndTheClickIsAnEdit) {
    Text()->SetLink(ZString(u"http://example.org/page.html"));
    app.DrawFrame();
    CursorOnText();
    EXPECT_FALSE(app.FollowLink());
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    Send(WM_LBUTTONUP, 0);
    EXPECT_EQ(app.GetShow(), first);
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_TRUE(app.GetShow()->IsModified());
    // Over nothing while playing, a release does nothing at all.
    app.Play(0.0f);
    CursorAtCorner();
    EXPECT_NE(Send(WM_LBUTTONUP, 0), 1);
    EXPECT_EQ(app.GetShow(), first);
}

TEST_F(LayerLinks, StoppingFullscreenPlaybackGivesTheRenderWindowTheFocus) {
    const WindowHandle other = CreateAppWindow(u"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 100, 100,
                                               [](const WindowMessage&) { return LResult(0); });
    app.PlayFullscreen();
    app.DrawFrame();  // the restart frame goes fullscreen
    ASSERT_FALSE(app.IsWindowed());
    SetForegroundWindow(other);
    SetFocus(other);
    QCoreApplication::processEvents();
    ASSERT_EQ(GetFocus(), other) << "the window system moves no focus here";
    app.Stop(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_EQ(GetFocus(), window);
    DestroyWindow(other);
}

TEST_F(LayerLinks, ReverseCurrentLayerMirrorsTheKeysInTheShowLength) {
    ZShow* show = app.GetShow();
    show->SetShowLength(3000, false, false);
    ZLayer* layer = Text();
    ZLayer* other = show->GetLayer(2);  // the point light
    auto keyAt = [&](ZLayer* l, int ms, float x) {
        app.Seek(ms);
        ZPropertyTriple v = l->GetValue(0);
        v.x = x;
        l->SetValue(0, v);
        l->SetKey();
    };
    layer->DeleteAllKeys();
    keyAt(layer, 0, 0.0f);
    keyAt(layer, 1000, 100.0f);
    const int otherKeys = other->GetKeyCount();
    app.Seek(2500);
    EXPECT_FLOAT_EQ(layer->GetValue(0).x, 100.0f);
    EXPECT_TRUE(app.OnCommand(0, kReverseCurrentLayer));
    ASSERT_EQ(layer->GetKeyCount(), 2);
    EXPECT_EQ(layer->GetKeyTime(0), 2000);
    EXPECT_EQ(layer->GetKeyTime(1), 3000);
    EXPECT_FLOAT_EQ(layer->GetKey(0).values[0].x, 100.0f);
    EXPECT_FLOAT_EQ(layer->GetKey(1).values[0].x, 0.0f);
    // The time stays and the values follow the turned keys at once.
    EXPECT_EQ(show->GetShowTime(), 2500);
    EXPECT_NEAR(layer->GetValue(0).x, 50.0f, 0.01f);
    EXPECT_EQ(other->GetKeyCount(), otherKeys);
    // Twice gives the keys back; while playing nothing turns.
    app.OnCommand(0, kReverseCurrentLayer);
    EXPECT_EQ(layer->GetKeyTime(0), 0);
    EXPECT_EQ(layer->GetKeyTime(1), 1000);
    app.Play(0.0f);
    EXPECT_TRUE(app.OnCommand(0, kReverseCurrentLayer));
    EXPECT_EQ(layer->GetKeyTime(0), 0);
}

}  // namespace
