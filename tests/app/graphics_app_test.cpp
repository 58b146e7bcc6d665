// The window and device shell against a fake graphics object and device:
// size changes, pausing, lost devices, mode switches, closing and reports.
#include "engine/graphics_app.h"
#include "fake_device.h"
#include "foundation/message_box.h"
#include "platform/win/menus.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zplat;

namespace {

// A shell whose overrides count their calls and return preset results, so the real ZGraphicsApp
// can be driven by window messages and watched from outside. A typical test opens the window with
// CreateMainWindow, which takes its device from the factory set by the fixture, then sends
// messages or calls RenderStep, HandleSizeChange or ToggleFullscreen. What reached Direct3D is
// read back from device and d3d, and what the user was told from boxes. A window that opened is
// closed again before its shell goes out of scope, either by WM_CLOSE or by a fatal report.
class FakeShell : public ZGraphicsApp {
public:
    // The size the shell believes it renders into. A resize is faked by changing this first and
    // sending the size message afterwards; the starting value gives the 320 by 240 back buffer of
    // the first test.
    zplat::Rect renderRect{0, 0, 320, 240};
    // These are not set back during a test, so one that cares about later frames notes the count
    // first, as drawsBefore does.
    int draws = 0, shutdowns = 0, restores = 0, releasesVolatile = 0, destroys = 0;
    // Setting D3DERR_DEVICELOST here makes the next RenderStep discover a lost device through the
    // drawing itself.
    HRESULT drawResult = S_OK;
    // A failure here ends CreateMainWindow before a device is asked for.
    HRESULT initResult = S_OK;
    HRESULT DrawFrame() override {
        ++draws;
        return drawResult;
    }
    void GetRenderRect(zplat::Rect& out) override { out = renderRect; }
    HRESULT InitApplication() override { return initResult; }
    HRESULT RestoreDeviceResources() override {
        ++restores;
        return S_OK;
    }
    HRESULT ReleaseVolatileResources() override {
        ++releasesVolatile;
        return S_OK;
    }
    HRESULT DestroyDeviceResources() override {
        ++destroys;
        return S_OK;
    }
    HRESULT ShutdownApplication() override {
        ++shutdowns;
        return S_OK;
    }
    void SetDeviceForTesting(IDirect3DDevice9* d) {
        m_device = d;
        m_objectsCreated = m_objectsRestored = true;
    }
    void MarkLost() { m_deviceLost = true; }
};

class GraphicsAppTest : public ::testing::Test {
protected:
    // The shell keeps some state for the whole process, such as the flag behind
    // IsFatalErrorReported. Without the reset, a fatal error in one test would silence the message
    // box expected by the next.
    void SetUp() override {
        // The final 0 leaves a platform already set in the environment alone; offscreen is only
        // the fallback.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ZGraphicsApp::ResetProcessStateForTesting();
        d3d.device = &device;
        // The factory hands out the fixture's own member, so the counts in d3d and device describe
        // exactly what this test's shell did.
        ZGraphicsApp::SetDirect3DFactory([this] { return &d3d; });
    }
    // The factory holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { ZGraphicsApp::SetDirect3DFactory(nullptr); }
    FakeD3D d3d;
    FakeDevice device;
    // Collects the boxes in the order they were raised, so entry 0 is the first one.
    MessageBoxCapture boxes;
};

TEST_F(GraphicsAppTest, StartsPausedAndCreatesAMultithreadedDeviceThenRuns) {
    FakeShell shell;
    EXPECT_FALSE(shell.IsActive());
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    EXPECT_TRUE(shell.IsActive());
    EXPECT_EQ(shell.GetDevice(), &device);
    EXPECT_EQ(d3d.creates, 1);
    EXPECT_TRUE(shell.GetPresentParameters().Windowed);
    EXPECT_EQ(shell.GetPresentParameters().BackBufferWidth, 320u);
    EXPECT_EQ(shell.GetPresentParameters().BackBufferHeight, 240u);
    EXPECT_EQ(shell.GetPresentParameters().AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_TRUE(shell.AreDeviceObjectsCreated());
    EXPECT_TRUE(shell.AreDeviceObjectsRestored());
    // SendMessage returns only after the close has been handled, so the device and the shutdown
    // count can be checked at once. WM_QUIT arrives through the queue and needs the loop below.
    SendMessage(shell.GetRenderWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(shell.GetDevice(), nullptr);
    EXPECT_EQ(shell.shutdowns, 1);
    WindowMessage quit;
    bool sawQuit = false;
    // The true argument takes each message out, so the loop ends once the queue is empty, and
    // other messages may come before WM_QUIT.
    while (PeekMessage(quit, true))
        if (quit.message == WM_QUIT) sawQuit = true;
    EXPECT_TRUE(sawQuit);
}

TEST_F(GraphicsAppTest, BehaviourFlagsOfTheVertexProcessingTypes) {
    EXPECT_EQ(BehaviourFlagsForVertexProcessing(0), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(BehaviourFlagsForVertexProcessing(1), D3DCREATE_MIXED_VERTEXPROCESSING);
    EXPECT_EQ(BehaviourFlagsForVertexProcessing(2), D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(BehaviourFlagsForVertexProcessing(3), D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
    // A type outside 0 to 3 gives no flags. Direct3D needs one of the vertex processing flags to
    // create a device, so 0 cannot pass for a valid choice.
    EXPECT_EQ(BehaviourFlagsForVertexProcessing(7), 0u);
}

TEST_F(GraphicsAppTest, AStartUpFailureOfTheApplicationShowsOnlyTheExitSentence) {
    FakeShell shell;
    shell.initResult = E_FAIL;
    EXPECT_EQ(shell.CreateMainWindow(), E_FAIL);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // E_FAIL has no sentence of its own, so the text begins with the blank line that otherwise
    // separates the error from the exit sentence.
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "\n\nThis program will now exit.");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(d3d.creates, 0);
}

TEST_F(GraphicsAppTest, TwoFatalErrorsShowOnlyTheFirstAndNotesAreInformation) {
    FakeShell shell;
    shell.ReportError(static_cast<HRESULT>(0x8876017Cu), kReportNote);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Not enough video memory.");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
    // The note before this did not count as fatal, so this error still gets its box. The next one
    // does not: the number of boxes goes from 1 to 2 and stays there.
    shell.ReportError(D3DAPPERR_RESETFAILED, kReportFatal);
    shell.ReportError(D3DAPPERR_NOCOMPATIBLEDEVICES, kReportFatal);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text.ToUtf8(), "Could not reset the Direct3D device.\n\nThis program will now exit.");
    EXPECT_TRUE(ZGraphicsApp::IsFatalErrorReported());
}

TEST_F(GraphicsAppTest, ErrorTexts) {
    EXPECT_EQ(ZGraphicsApp::ErrorText(kErrorFileNotFound, kReportNote).ToUtf8(), "Could not load required media.");
    EXPECT_EQ(ZGraphicsApp::ErrorText(D3DAPPERR_MEDIANOTFOUND, kReportNote).ToUtf8(), "Could not load required media.");
    // Here the exit sentence appears even though the kind is only a note, so the text depends on
    // the code as well as on the kind.
    EXPECT_EQ(ZGraphicsApp::ErrorText(kErrorDriverProblem, kReportNote).ToUtf8(),
              "A serious problem occured inside the display driver.\n\nThis program will now exit.");
    // With no sentence for E_FAIL, only the part belonging to the report kind is left, again after
    // the separating blank line.
    EXPECT_EQ(ZGraphicsApp::ErrorText(E_FAIL, kReportSwitchedToRef).ToUtf8(),
              "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
              "Direct3D feature set, but runs very slowly.");
    EXPECT_EQ(ZGraphicsApp::ErrorText(D3DAPPERR_NONZEROREFCOUNT, kReportNote).ToUtf8(),
              "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).");
}

TEST_F(GraphicsAppTest, MaximiseAndRestoreResetOnceEachButARestoreAfterADragWaitsForTheEnd) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    WindowHandle w = shell.GetRenderWindow();
    shell.renderRect = {0, 0, 800, 600};
    // Maximising resets at once, with the new size taken from GetRenderRect.
    shell.HandleWindowMessage(w, WM_SIZE, SIZE_MAXIMIZED, MakeLParam(800, 600));
    EXPECT_EQ(device.resets, 1);
    EXPECT_EQ(device.lastParams.BackBufferWidth, 800u);
    shell.renderRect = {0, 0, 400, 300};
    // The same restored message has two meanings. Straight after a maximise it is a finished
    // change and resets at once; between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE it is one step of a
    // drag and must wait.
    shell.HandleWindowMessage(w, WM_SIZE, SIZE_RESTORED, MakeLParam(400, 300));
    EXPECT_EQ(device.resets, 2);
    // A drag: sizes arrive restored, nothing happens until the drag ends.
    shell.HandleWindowMessage(w, WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_FALSE(shell.IsActive());
    shell.renderRect = {0, 0, 500, 375};
    shell.HandleWindowMessage(w, WM_SIZE, SIZE_RESTORED, MakeLParam(500, 375));
    EXPECT_EQ(device.resets, 2);
    shell.HandleWindowMessage(w, WM_EXITSIZEMOVE, 0, 0);
    // The whole drag costs one reset, made when it ends, and the pause taken at its start is given
    // back.
    EXPECT_EQ(device.resets, 3);
    EXPECT_TRUE(shell.IsActive());
    // The same size again resets nothing.
    shell.HandleSizeChange();
    // The back buffer already has 500 by 375, so asking again must not cost another reset.
    EXPECT_EQ(device.resets, 3);
    SendMessage(w, WM_CLOSE, 0, 0);
}

TEST_F(GraphicsAppTest, MinimisePausesAndRestoreUnpauses) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    WindowHandle w = shell.GetRenderWindow();
    shell.HandleWindowMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(shell.IsActive());
    EXPECT_TRUE(shell.IsMinimised());
    shell.HandleWindowMessage(w, WM_SIZE, SIZE_RESTORED, MakeLParam(320, 240));
    EXPECT_TRUE(shell.IsActive());
    EXPECT_FALSE(shell.IsMinimised());
    shell.HandleWindowMessage(w, WM_ENTERMENULOOP, 0, 0);
    // Exactly 1 also proves that restoring the window gave back the pause taken by minimising; a
    // leftover would make this 2.
    EXPECT_EQ(shell.GetPauseCount(), 1);
    shell.HandleWindowMessage(w, WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(shell.GetPauseCount(), 0);
    SendMessage(w, WM_CLOSE, 0, 0);
}

TEST_F(GraphicsAppTest, ALostDeviceDrawsNothingUntilItCanBeResetThenResumes) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    shell.drawResult = D3DERR_DEVICELOST;
    // A lost device is a normal state and not an error to the caller, so the step still returns
    // S_OK and only the flag changes.
    EXPECT_EQ(shell.RenderStep(), S_OK);
    EXPECT_TRUE(shell.IsDeviceLost());
    shell.drawResult = S_OK;
    const int drawsBefore = shell.draws;
    // While the device reports itself as lost, a reset cannot succeed, so the step neither draws
    // nor resets.
    device.cooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_EQ(shell.RenderStep(), S_OK);
    EXPECT_EQ(shell.draws, drawsBefore);
    EXPECT_EQ(device.resets, 0);
    // This level means the device is back but needs a reset before use, which is the only point
    // where the step may reset it.
    device.cooperativeLevel = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(shell.RenderStep(), S_OK);
    EXPECT_EQ(device.resets, 1);
    EXPECT_FALSE(shell.IsDeviceLost());
    device.cooperativeLevel = S_OK;
    EXPECT_EQ(shell.RenderStep(), S_OK);
    // The count also covers the step that reset the device: that step and the one after it draw
    // one frame between them.
    EXPECT_EQ(shell.draws, drawsBefore + 1);
    SendMessage(shell.GetRenderWindow(), WM_CLOSE, 0, 0);
}

TEST_F(GraphicsAppTest, AFailedResetAfterASizeChangeIsReportedAsResetFailure) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    device.resetResult = E_FAIL;
    shell.renderRect = {0, 0, 640, 480};
    // The device answers E_FAIL, but the caller gets the shell's own code, which also selects the
    // sentence in the message box.
    EXPECT_EQ(shell.HandleSizeChange(), D3DAPPERR_RESETFAILED);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not reset the Direct3D device.\n\nThis program will now exit.");
    // The fatal report closed the program.
    EXPECT_EQ(shell.GetRenderWindow(), 0u);
    EXPECT_EQ(shell.shutdowns, 1);
}

TEST_F(GraphicsAppTest, AReentrantCloseReleasesTheDeviceOnceAndShutsDownOnce) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    // A reference left over: the release reports a fatal error, which closes
    // the window again from inside the close.
    device.extraRefsAtRelease = 1;
    SendMessage(shell.GetRenderWindow(), WM_CLOSE, 0, 0);
    // A 2 in any of these three counts would mean that the inner close had gone through the
    // teardown a second time.
    EXPECT_EQ(device.releases, 1);
    EXPECT_EQ(shell.shutdowns, 1);
    EXPECT_EQ(d3d.releases, 1);
    EXPECT_EQ(shell.GetDevice(), nullptr);
    // The inner close adds no box of its own, so the user sees the reference error once.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.ToUtf8().find("non-zero reference"), std::string::npos);
}

TEST_F(GraphicsAppTest, SwitchingToFullscreenOnTheSameDeviceResetsInsteadOfCreating) {
    FakeShell shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    ASSERT_EQ(shell.ToggleFullscreen(), S_OK);
    EXPECT_FALSE(shell.IsWindowed());
    // The count stays at the one creation from CreateMainWindow; the mode switch reuses that
    // device and goes through Reset.
    EXPECT_EQ(d3d.creates, 1);
    EXPECT_EQ(device.resets, 1);
    EXPECT_FALSE(device.lastParams.Windowed);
    EXPECT_EQ(device.lastParams.BackBufferWidth, 1280u);
    EXPECT_EQ(GetWindowStyle(shell.GetRenderWindow()) & WS_POPUP, WS_POPUP);
    // Fullscreen swallows moves and sizes and hides the cursor.
    EXPECT_EQ(shell.HandleWindowMessage(shell.GetRenderWindow(), WM_SYSCOMMAND, SC_MOVE, 0), 1);
    // Every point counts as client area, so there is no caption or border to grab with the mouse.
    EXPECT_EQ(shell.HandleWindowMessage(shell.GetRenderWindow(), WM_NCHITTEST, 0, 0), HTCLIENT);
    ASSERT_EQ(shell.ToggleFullscreen(), S_OK);
    EXPECT_TRUE(shell.IsWindowed());
    EXPECT_EQ(device.resets, 2);
    EXPECT_TRUE(device.lastParams.Windowed);
    SendMessage(shell.GetRenderWindow(), WM_CLOSE, 0, 0);
}

TEST_F(GraphicsAppTest, FullscreenTakesTheScreenAndWindowedGivesTheWindowItsSizeBack) {
    // Measures the real window instead of returning a fixed rectangle, so the back buffer follows
    // what MoveWindow and the mode switch do to the window.
    class ClientShell : public FakeShell {
    public:
        void GetRenderRect(zplat::Rect& out) override { out = GetClientRect(GetRenderWindow()); }
    } shell;
    ASSERT_EQ(shell.CreateMainWindow(), S_OK);
    // The editor's menu bar sits on the render window.
    const MenuHandle bar = CreateMenuBar();
    const MenuHandle popup = CreatePopupMenu();
    AppendMenuItem(popup, 40283, u"Play Fullscreen");
    AppendMenuPopup(bar, popup, u"Control");
    ASSERT_TRUE(SetMenu(shell.GetRenderWindow(), bar));
    // Placed as the application places it: shown, moved, the size change seen.
    MoveWindow(shell.GetRenderWindow(), {10, 20, 10 + 400, 20 + 300});
    shell.HandleSizeChange();
    // Read back instead of assumed to be 400 by 300, because MoveWindow sets the outer size and
    // the frame and menu bar can take a share of it.
    const zplat::Rect windowed = GetClientRect(shell.GetRenderWindow());
    ASSERT_EQ(device.lastParams.BackBufferWidth, static_cast<UINT>(windowed.Width()));
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    ASSERT_EQ(shell.ToggleFullscreen(), S_OK);
    // Fullscreen shows the show alone: the menu bar is taken off and kept.
    EXPECT_EQ(GetMenu(shell.GetRenderWindow()), 0u);
    // The bar must outlive its removal from the window, since the switch back puts the same handle
    // in place again.
    EXPECT_TRUE(IsMenu(bar));
    EXPECT_EQ(GetClientRect(shell.GetRenderWindow()).Width(), screenW);
    EXPECT_EQ(GetClientRect(shell.GetRenderWindow()).Height(), screenH);
    // A size change seen while fullscreen does not become the windowed rectangle.
    shell.HandleSizeChange();
    ASSERT_EQ(shell.ToggleFullscreen(), S_OK);
    EXPECT_EQ(GetMenu(shell.GetRenderWindow()), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    // The size must match the one from before the switch. Had the size change seen in fullscreen
    // been stored, the window would come back as large as the screen.
    EXPECT_EQ(GetClientRect(shell.GetRenderWindow()).Width(), windowed.Width());
    EXPECT_EQ(GetClientRect(shell.GetRenderWindow()).Height(), windowed.Height());
    EXPECT_EQ(device.lastParams.BackBufferWidth, static_cast<UINT>(windowed.Width()));
    EXPECT_EQ(device.lastParams.BackBufferHeight, static_cast<UINT>(windowed.Height()));
    SendMessage(shell.GetRenderWindow(), WM_CLOSE, 0, 0);
}

TEST_F(GraphicsAppTest, NoCompatibleDeviceIsFatal) {
    // Turns down each device and format combination offered, so the search ends without a
    // candidate.
    class Refusing : public FakeShell {
    public:
        HRESULT AcceptDevice(const D3DCAPS9*, DWORD, D3DFORMAT, D3DFORMAT) override { return E_FAIL; }
    } shell;
    EXPECT_EQ(shell.CreateMainWindow(), D3DAPPERR_NOCOMPATIBLEDEVICES);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Finding the sentence at position 0 with a search that may start only there makes this a test
    // of the beginning; the rest of the text is left open.
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8().rfind("Could not find any compatible Direct3D devices", 0), 0u);
}

}  // namespace
