/*
 * Runs the About box, which is painted by code, and the small form for the VJ settings. The About
 * procedure sizes and centres the window, places the OK button and paints, then posts itself a
 * message that repeats the placement. The VJ form fills its controls from the shared settings
 * object when it opens and writes them back only on Start, so Cancel leaves the settings alone.
 */
#include "ui/dialogs/help_dialogs.h"

#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "platform/win/gdi.h"
#include "resources/internet_help_dialog_templates.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/gdi_helpers.h"

#include <algorithm>

using namespace zplat;

namespace {

constexpr int kAboutList = 63;
constexpr int kVjList = 72;
constexpr int kButtonInset = 20;
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
constexpr ColorRef kAboutTextColour = 0x404040;
// Posted once the dialog is shown: the window system has placed it by then.
constexpr unsigned kCentreOnScreen = WM_APP + 0x2E0;

constexpr int IDC_VJ_CHANNEL = 1173, IDC_VJ_FULLSCREEN = 1176;

// Outer size = the client area plus the frame, centred on the screen.
void CentreAboutBox(WindowHandle dialog)
{
    // The frame is the difference between outer and client size. With a frame of 16 by 39, the
    // window becomes 776 by 459, and on a 1920 by 1080 screen its corner lands at 572, 310.
    const Rect outer = GetWindowRect(dialog);
    const Rect client = GetClientRect(dialog);
    const int width = kAboutClientWidth + (outer.Width() - client.Width());
    const int height = kAboutClientHeight + (outer.Height() - client.Height());
    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    const int left = (screenWidth - width) / 2;
    const int top = (screenHeight - height) / 2;
    MoveWindow(dialog, Rect{left, top, left + width, top + height});
}

// Moves the button by its distance from the target corner, so a second call moves it by 0. It
// measures the client area and therefore has to follow CentreAboutBox. Example: in a client width
// of 760, a button whose right edge is at 300 moves 760 - 20 - 300 = 440 to the right.
void PlaceOkButton(WindowHandle dialog)
{
    Rect button;
    if (!GetDlgItemRect(dialog, IDOK, button))
        return;
    const Rect client = GetClientRect(dialog);
    MoveDlgItemBy(dialog, IDOK, client.right - kButtonInset - button.right,
                  client.bottom - kButtonInset - button.bottom);
}

void PaintAboutBox(WindowHandle dialog)
{
    SetWindowTextIfChanged(dialog, dialogs::DialogCaption(kAboutList));
    const Rect client = GetClientRect(dialog);
    // The fill comes first because the picture and the text are drawn over it.
    FillWindowRectangle(dialog, 0, client.right, client.bottom, 0, kWhite, kWhite);
    DrawWindowBitmapResource(dialog, 0, IDB_ABOUT_PICTURE);
    DrawWindowLabelText(dialog, Rect{20, 50, client.right - 20, client.bottom}, AboutText(), kAboutTextColour, 18,
                        kLabelRight);
}

LResult AboutProc(const WindowMessage& m)
{
    const WindowHandle dialog = m.window;
    switch (m.message) {
    case WM_INITDIALOG:
        CentreAboutBox(dialog);
        PlaceOkButton(dialog);
        PaintAboutBox(dialog);
        PostMessage(dialog, kCentreOnScreen, 0, 0);
        return 1;
    case kCentreOnScreen:
        CentreAboutBox(dialog);
        PlaceOkButton(dialog);
        return 1;
    case WM_PAINT:
        PaintAboutBox(dialog);
        return 1;
    // No command id is checked, so every command ends the box, not just OK.
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return 1;
    default:
        break;
    }
    return 0;
}

LResult VjProc(const WindowMessage& m)
{
    const WindowHandle dialog = m.window;
    ZSettings* settings = GetSettings();
    switch (m.message) {
    case WM_INITDIALOG:
        dialogs::SetDialogTexts(dialog, kVjList);
        dialogs::SetItemTexts(dialog, kVjList, {{static_cast<int>(kVjStart), 1}, {1172, 3}, {IDC_VJ_FULLSCREEN, 4}});
        // Without a settings object the form opens with its controls unfilled, and Start still
        // ends the dialog but stores nothing.
        if (settings) {
            SetDlgItemIntIfChanged(dialog, IDC_VJ_CHANNEL, settings->vjMidiChannel);
            SetDlgButtonCheck(dialog, IDC_VJ_FULLSCREEN, settings->vjFullscreen);
        }
        return 1;
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case kVjStart:
            if (settings) {
                // The settings are written before the dialog ends, so a caller that receives
                // kVjStart can read the new values at once.
                settings->vjMidiChannel = ClampMidiChannel(GetDlgItemIntValue(dialog, IDC_VJ_CHANNEL));
                settings->vjFullscreen = GetDlgButtonCheck(dialog, IDC_VJ_FULLSCREEN);
            }
            EndDialog(dialog, kVjStart);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

ZString AboutText()
{
    return ZString(u"ZanthMirova DX9 version 6.01\n\n\n"
                   u"Real-time 3D titles and motion graphics\n"
                   u"Compose, play and export shows of text, pictures,\n"
                   u"video, particles, plasma, models and sound.\n\n"
                   u"Copyright \u00A9 2026 the ZanthMirova developers");
}

int ClampMidiChannel(int channel)
{
    // MIDI has sixteen channels; a larger number would never match a message.
    return std::clamp(channel, 1, 16);
}

std::intptr_t RunAboutDialog(WindowHandle owner)
{
    // This has to come before the dialog runs, because WM_INITDIALOG already draws the picture.
    RegisterBitmapResources();
    return dialogs::RunDialog(IDD_ABOUT, owner, AboutProc);
}

std::intptr_t RunVjDialog(WindowHandle owner)
{
    return dialogs::RunDialog(IDD_VJ, owner, VjProc);
}
