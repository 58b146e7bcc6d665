#pragma once
// Dialogs built from our own templates: every control at the template's pixel
// rectangle under its Win32 control id, driven by a dialog procedure that gets
// WM_INITDIALOG, WM_COMMAND notifications, WM_HSCROLL/WM_VSCROLL, WM_NOTIFY,
// mouse messages in client co-ordinates, WM_PAINT and WM_CLOSE.
#include "platform/sys/dialog_ids.h"
#include "platform/win/control_messages.h"
#include "platform/win/window_system.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zplat {

enum class ControlKind {
    PushButton,
    DefPushButton,  // the button Enter presses
    CheckBox,
    RadioButton,
    GroupBox,
    Label,
    Edit,
    ComboBox,       // a drop-down list; with kControlEditable an edit field on top
    ListBox,
    TrackBar,
    ScrollBar,
    Picture,        // an empty area the dialog draws into
};

// Control style bits (a template's style field).
constexpr unsigned kControlMultiline = 0x0001;
constexpr unsigned kControlRightAlign = 0x0002;
constexpr unsigned kControlCentre = 0x0004;
constexpr unsigned kControlEditable = 0x0008;
constexpr unsigned kControlVertical = 0x0010;
constexpr unsigned kControlReadOnly = 0x0020;
constexpr unsigned kControlHidden = 0x0040;
constexpr unsigned kControlDisabled = 0x0080;
constexpr unsigned kControlSorted = 0x0100;
constexpr unsigned kControlNumber = 0x0200;
constexpr unsigned kControlPassword = 0x0400;
constexpr unsigned kControlNoTicks = 0x0800;
constexpr unsigned kControlBorder = 0x1000;

struct ControlTemplate {
    ControlKind kind;
    int id;                  // the Win32 control id (-1: no id)
    std::u16string_view text;
    int x, y, width, height;  // pixels in the dialog's client area
    unsigned style = 0;
};

struct DialogTemplate {
    int id;                   // the resource id
    std::u16string_view caption;
    int width, height;        // client area in pixels
    std::span<const ControlTemplate> controls;
};

// A modeless dialog owned by the owner window (0: none); hidden until shown.
// The procedure gets WM_INITDIALOG before this returns. 0 on failure.
WindowHandle CreateDialogFromTemplate(const DialogTemplate& dialog, WindowHandle owner, WindowProc proc);
// A modal dialog: runs until EndDialog and returns its result; -1 when it
// could not be made. Posted window messages keep being dispatched meanwhile.
std::intptr_t DialogBoxFromTemplate(const DialogTemplate& dialog, WindowHandle owner, WindowProc proc);
void EndDialog(WindowHandle dialog, std::intptr_t result);
// True while any modal dialog (or the colour chooser) is open.
bool IsModalDialogOpen();
// Counts a modal window of the platform's own (colour chooser, file dialog).
void EnterModalWindow();
void LeaveModalWindow();

WindowHandle GetDlgItem(WindowHandle dialog, int id);
int GetDlgCtrlID(WindowHandle control);
// The dialog a control lives in, or the owner of a dialog; 0 for neither.
WindowHandle GetParent(WindowHandle window);
// The dialog's resource id (0 for any other window).
int GetDialogTemplateId(WindowHandle dialog);

// Makes the window the active one with the keyboard focus.
void SetForegroundWindow(WindowHandle window);
// Puts the window directly behind `after` in the stacking order (0: bottom).
void PlaceWindowBehind(WindowHandle window, WindowHandle after);

}  // namespace zplat
