#pragma once
// What the running window manager does for the program's windows.

namespace zplat {

// True when something other than the program puts a window into the
// fullscreen state when asked: an X window manager that announces itself and
// lists the fullscreen state among what it supports, or a compositor of
// another window system. False without one (a bare X server, the offscreen
// platform): the program then gives the window the screen's rectangle itself.
bool WindowManagerDoesFullscreen();

}  // namespace zplat
