#pragma once
// Handles of every widget the window layer hands out (render windows, dialogs,
// controls) and the window procedure behind each. Internal to platform/win:
// this header names Qt types.
#include "platform/win/window_system.h"

#include <functional>

class QWidget;
class QString;
class QRect;

namespace zplat::detail {

enum class WidgetKind { RenderWindow, Dialog, Control };

WindowHandle NewWindowHandle();
void RegisterWidget(WindowHandle handle, QWidget* widget, WidgetKind kind, WindowProc proc = {});
void UnregisterWidget(WindowHandle handle);
QWidget* WidgetOf(WindowHandle handle);
WidgetKind KindOf(WindowHandle handle);
WindowHandle HandleOf(const QWidget* widget);
WindowProc ProcOf(WindowHandle handle);

// The widget a window's client area is: controls and the retained surface of a
// dialog live in it, and a menu bar sits above it.
QWidget* ClientWidgetOf(WindowHandle handle);
// Pixels the window's menu bar takes from the top (0 without one).
int MenuBarHeight(const QWidget* topLevel);
// How far a control's client co-ordinates lie above its widget co-ordinates:
// the menu bar's height for a control placed directly on a window with a menu.
int ClientOffsetOf(const QWidget* control);

// Text of a control or caption of a dialog (controls.cpp).
void SetWidgetText(QWidget* widget, const QString& text);
QString WidgetText(const QWidget* widget);
// Destroys a dialog or a control (dialogs.cpp).
void DestroyChildOrDialog(WindowHandle handle);
// Places a dialog's client area below its menu bar (dialogs.cpp).
void LayoutDialogClient(QWidget* dialog);
// Pixels drawn into a dialog's client area: their repaint is no WM_PAINT (dialogs.cpp).
void NoteDrawingUpdate(QWidget* client, const QRect& rect);
// Pixels drawn into a render window's client area (rect in client
// co-ordinates): their repaint is no WM_PAINT either; false for other widgets
// (window_system.cpp).
bool NoteRenderWindowDrawing(QWidget* widget, const QRect& rect);
// After a menu bar came or went: the client area is laid out again (window_system.cpp).
void RelayoutAfterMenuChange(WindowHandle handle);

// The virtual-key code of a Qt key (0 when none; window_system.cpp).
unsigned VirtualKeyOf(int qtKey);

QString ToQString(const std::u16string& text);
std::u16string FromQString(const QString& text);

}  // namespace zplat::detail
