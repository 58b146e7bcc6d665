// The render window's messages the player and the bare editor need: the save
// question on close, the key that starts a waiting show, ESC, TAB, A and P.
#include "app/application.h"

#include "app/command_line.h"
#include "engine/render_device.h"
#include "platform/win/control_messages.h"
#include "platform/win/menus.h"
#include "show/show.h"

using namespace zplat;

namespace {
// The tool window's play and stop buttons, which the browser bar shows too.
constexpr int kPlayButtonId = 1040;
constexpr int kStopButtonId = 1041;
}  // namespace

LResult ZApplication::HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // Inside another program's window nothing is erased or painted around the child.
    if (CommandLineOptions().parentWindow && (message == WM_ERASEBKGND || message == WM_NCPAINT))
        return 1;
    // The browser bar's skin buttons: a click counts for the button under the
    // mouse at the last move before the release.
    switch (message) {
    case WM_MOUSEMOVE: m_services->UpdateHover(); break;
    case WM_LBUTTONDOWN: m_services->PressButton(true); break;
    case WM_LBUTTONDBLCLK:
        m_services->PressButton(true);
        m_services->PressButton(true);
        break;
    case WM_LBUTTONUP: {
        const int id = m_services->TakeClickedCommand(true);
        if (!m_skinInputEnabled)
            break;  // a modal dialog or file dialog is open
        if (id > 0) {
            if (OnCommand(window, id))
                return 1;
            // Not a command of the application's: it goes on as a menu command.
            message = WM_COMMAND;
            wParam = static_cast<WParam>(id);
            lParam = 0;
        } else if (id == -kPlayButtonId) {
            if (m_state != Editing)
                Stop(true);
            else
                Play(0);
            return 1;
        } else if (id == -kStopButtonId) {
            Stop(true);
            return 1;
        }
        break;
    }
    default: break;
    }
    if (m_state == WaitingForKey &&
        (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)) {
        m_state = PlayingAfterKey;
        m_startTick = Now();
        m_services->StartAllMovies(m_startTime);
        return 1;
    }
    if (!IsEditable() && m_show && IsWindowed() && message == WM_LBUTTONUP && FollowLink())
        return 1;
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_TAB: g_RenderDevice.CycleDisplayMode(); return 1;
        case VK_ESCAPE:
            if (IsEditable())
                RequestClose();
            else
                Stop(true);
            return 1;
        case 'A': g_RenderDevice.SetAlphaMattePass(!g_RenderDevice.IsAlphaMattePass()); return 1;
        case 'P': m_pPaused = !m_pPaused; return 1;
        default: break;
        }
    }
    if (message == WM_CLOSE && !AskSaveChanges(window))
        return 1;
    // Menu items and accelerators (a control's notifications carry its handle).
    if (message == WM_COMMAND && lParam == 0 && RouteMenuCommand(window, LowWordW(wParam)))
        return 0;
    if (message == WM_MENUCOMMAND) {
        const int id = GetMenuItemID(static_cast<MenuHandle>(lParam), static_cast<int>(wParam));
        if (id > 0 && RouteMenuCommand(window, id))
            return 0;
    }
    return ZGraphicsApp::HandleWindowMessage(window, message, wParam, lParam);
}
