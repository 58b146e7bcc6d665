#pragma once
// Top-level and child windows, their message queue and the retained picture a
// window shows, over Qt Widgets. Handles and messages keep the Win32 shapes.
#include "platform/win/native_window.h"
#include "platform/win/window_message.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zplat {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned WS_POPUP = 0x80000000;
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_SYSMENU = 0x00080000;

using WindowProc = std::function<LResult(const WindowMessage&)>;

// Starts the window system once per process. Without a display (no DISPLAY or
// WAYLAND_DISPLAY and no QT_QPA_PLATFORM) windows live off screen.
bool InitWindowSystem();
// The environment choices InitWindowSystem makes first (off screen without a
// display; no session bus looked for where there is none), made on their own:
// a program calls it before it starts threads that read the environment, since
// changing it would race with them.
void ChooseWindowSystemPlatform();
bool IsWindowSystemReady();

// A window with the given style at (x, y) with the given outer size. A non-zero
// native parent embeds the window as a child of that foreign window.
WindowHandle CreateAppWindow(const std::u16string& title, unsigned style, int x, int y, int width, int height,
                             WindowProc proc, NativeWindowId nativeParent = 0);
bool IsWindow(WindowHandle window);
void DestroyWindow(WindowHandle window);
void ShowWindow(WindowHandle window, bool show);
bool IsWindowVisible(WindowHandle window);
void SetWindowText(WindowHandle window, const std::u16string& text);
std::u16string GetWindowText(WindowHandle window);
Rect GetClientRect(WindowHandle window);
Rect GetWindowRect(WindowHandle window);
void MoveWindow(WindowHandle window, const Rect& screenRect);
// A top-level window's frame corner at (left, top) and its client area of the
// given size, the frame around it whatever size the window manager gives the
// frame (also when it frames the window only later).
void MoveWindowClient(WindowHandle window, int left, int top, int clientWidth, int clientHeight);
// WS_POPUP shows the window fullscreen; any other style shows it as a normal window.
void SetWindowStyle(WindowHandle window, unsigned style);
unsigned GetWindowStyle(WindowHandle window);
void SetMinimumTrackSize(WindowHandle window, int width, int height);
void SetCursorVisible(WindowHandle window, bool visible);
// The picture the window shows from now on (BGRA rows, bottom row first as a
// DIB stores them: the k-th row from the bottom at bgra + k * stride, so rows
// stored top first are given as their last row and a negative stride), its
// top-left corner at (destX, destY) of the client area
// (a presented frame goes to the render area); the window repaints from it
// whenever it needs to. With redFirst the bytes are R, G, B, A instead (a
// frame in the order the device reads it).
void SetWindowPicture(WindowHandle window, const std::uint8_t* bgra, int width, int height, int stride,
                      int destX = 0, int destY = 0, bool redFirst = false);

// The primary screen's size (1280 x 1024 when there is no screen).
void GetScreenSize(int& width, int& height);
// The cursor in the window's client co-ordinates; false when it cannot be read.
bool GetCursorClientPos(WindowHandle window, int& x, int& y);

// The message queue of the main thread.
bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
void PostQuitMessage(int code);
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// Takes the next message (processing the window system's events first); false
// when none waits. WM_QUIT carries the exit code in wParam.
bool PeekMessage(WindowMessage& out, bool remove);
// Waits for the next message.
void GetMessage(WindowMessage& out);
LResult DispatchMessage(const WindowMessage& message);
LResult DefWindowProc(const WindowMessage& message);
// Messages are shown to this observer before dispatch (tests record them).
void SetMessageObserver(std::function<void(const WindowMessage&)> observer);

}  // namespace zplat
