/*
 * Drives the window layer through its Win32-style calls on Qt's offscreen platform, so no display
 * is needed. A window's procedure records what reaches it and hands it on to the default handling.
 * Posted messages wait in a queue until a test drains it, while sent ones reach the procedure
 * before the call returns. The tests share one initialised window system, so each drains the queue
 * where leftovers could disturb a later check.
 */
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace zplat;

class WindowSystem : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is created, so this has to come
        // before the initialisation. The final 1 overrides a value already in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(InitWindowSystem());
    }
    // Removes and dispatches messages until none is left. This would also swallow a WM_QUIT, so
    // the quit test peeks for that one itself.
    void DrainQueue()
    {
        WindowMessage m;
        while (PeekMessage(m, true))
            DispatchMessage(m);
    }
};

TEST_F(WindowSystem, MessagesReachTheProcedureWithWin32Packing)
{
    std::vector<WindowMessage> seen;
    WindowHandle w = CreateAppWindow(u"Window Title", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                     [&](const WindowMessage& m) {
                                         // Recorded before the default handling, so a message
                                         // stands ahead of those its handling causes. The vector
                                         // is captured by reference and must outlive the window.
                                         seen.push_back(m);
                                         return DefWindowProc(m);
                                     });
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetClientRect(w).Width(), 320);
    EXPECT_EQ(GetClientRect(w).Height(), 240);
    EXPECT_EQ(GetWindowText(w), u"Window Title");
    DrainQueue();

    // MoveWindow takes the outer rectangle, as GetWindowRect gives it: the
    // client area is what the frame leaves, and moving a window back to its own
    // rectangle keeps its client size.
    seen.clear();
    const Rect outer = GetWindowRect(w);
    const int frameW = outer.Width() - GetClientRect(w).Width();
    const int frameH = outer.Height() - GetClientRect(w).Height();
    // The frame's size is added to get a client area of exactly 500 x 375.
    MoveWindow(w, {10, 20, 10 + 500 + frameW, 20 + 375 + frameH});
    DrainQueue();
    bool sized = false;
    for (const WindowMessage& m : seen)
        if (m.message == WM_SIZE && m.wParam == SIZE_RESTORED && LowWord(m.lParam) == 500 && HighWord(m.lParam) == 375)
            sized = true;
    EXPECT_TRUE(sized);
    EXPECT_EQ(GetClientRect(w).Width(), 500);
    EXPECT_EQ(GetClientRect(w).Height(), 375);
    EXPECT_EQ(GetWindowRect(w).left, 10);
    EXPECT_EQ(GetWindowRect(w).top, 20);
    MoveWindow(w, GetWindowRect(w));
    EXPECT_EQ(GetClientRect(w).Width(), 500);
    EXPECT_EQ(GetClientRect(w).Height(), 375);

    // Posted messages come back in order, with their values.
    seen.clear();
    // -2 is packed into the low word as 0xFFFE, so only the signed reading below gives -2 back.
    EXPECT_TRUE(PostMessage(w, WM_USER + 7, 3, MakeLParam(-2, 9)));
    EXPECT_TRUE(PostMessage(w, WM_KEYDOWN, VK_SPACE, 1));
    DrainQueue();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_USER + 7);
    EXPECT_EQ(SignedLowWord(seen[0].lParam), -2);
    EXPECT_EQ(HighWord(seen[0].lParam), 9);
    EXPECT_EQ(seen[1].wParam, VK_SPACE);

    // WM_CLOSE's default handling destroys the window after WM_DESTROY.
    seen.clear();
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    // Just WM_CLOSE and the WM_DESTROY it causes, with no draining in between.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
}

TEST_F(WindowSystem, QuitMessageCarriesTheCode)
{
    DrainQueue();
    PostQuitMessage(3);
    WindowMessage m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessage(m, true));
}

TEST_F(WindowSystem, PictureAndFullscreenStyle)
{
    WindowHandle w = CreateAppWindow(u"x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 4, 2, DefWindowProc);
    // Two rows of 16 bytes, at 4 bytes for each of the 4 pixels.
    std::vector<std::uint8_t> pixels(4 * 4 * 2, 0x80);
    SetWindowPicture(w, pixels.data(), 4, 2, 16);
    SetWindowStyle(w, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    EXPECT_EQ(GetWindowStyle(w), WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    // Fullscreen, the client area is the whole screen.
    int screenW = 0, screenH = 0;
    GetScreenSize(screenW, screenH);
    EXPECT_EQ(GetClientRect(w).Width(), screenW);
    EXPECT_EQ(GetClientRect(w).Height(), screenH);
    // WS_VISIBLE is left out here, yet the window stays shown: only ShowWindow hides it.
    SetWindowStyle(w, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(IsWindowVisible(w));
    ShowWindow(w, false);
    EXPECT_FALSE(IsWindowVisible(w));
    DestroyWindow(w);
    DrainQueue();
}

}  // namespace
