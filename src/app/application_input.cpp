// The render window's messages the player and the bare editor need: the save
// question on close, the key that starts a waiting show, ESC, TAB, A and P.
#include "app/application.h"

#include "app/command_line.h"
#include "engine/render_device.h"
#include "platform/win/control_messages.h"
#include "platform/win/menus.h"
#include "show/show.h"

using namespace zplat;

LResult ZApplication::HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // Inside another program's window nothing is erased or painted around the child.
    if (CommandLineOptions().parentWindow && (message == WM_ERASEBKGND || message == WM_NCPAINT))
        return 1;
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
    if (message == WM_COMMAND && lParam == 0 && OnCommand(window, LowWordW(wParam)))
        return 0;
    if (message == WM_MENUCOMMAND) {
        const int id = GetMenuItemID(static_cast<MenuHandle>(lParam), static_cast<int>(wParam));
        if (id > 0 && OnCommand(window, id))
            return 0;
    }
    return ZGraphicsApp::HandleWindowMessage(window, message, wParam, lParam);
}
