// The render window's messages: the browser bar's address box and skin
// buttons, dropped files, MIDI data, the key that starts a waiting show,
// dragging the current layer with the mouse, the keys of the render window,
// closing, menu items and favourites.
#include "app/application.h"

#include "app/command_line.h"
#include "engine/render_device.h"
#include "export/midi_input.h"
#include "foundation/control_helpers.h"
#include "platform/win/control_messages.h"
#include "platform/win/menus.h"
#include "platform/win/window_input.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/media_reference.h"

using namespace zplat;

namespace {
// The tool window's play and stop buttons, which the browser bar shows too.
constexpr int kPlayButtonId = 1040;
constexpr int kStopButtonId = 1041;
// MIDI short messages from the input device.
constexpr unsigned MM_MIM_DATA = 0x3C3;

// Mouse positions of the drag are the message's two unsigned words: a
// position left of or above the window is far outside every rectangle.
int MouseX(LParam lParam) { return LowWord(lParam); }
int MouseY(LParam lParam) { return HighWord(lParam); }

}  // namespace

void ZApplication::HandleDroppedFiles(WindowHandle window, WParam drop)
{
    // The first file, whole: a path cut at 260 characters would name some
    // other file, or none.
    const std::u16string dropped = DragQueryFile(drop, 0);
    const ZString file = dropped.c_str();
    DragFinish(drop);
    if (file.isEmpty())
        return;
    ZString extension = file.GetExtension();
    extension.MakeUpper();
    if (extension == ZString(u"ZM")) {
        OpenShow(window, file, true, true, true, true);
        return;
    }
    const MediaKind kind = GetMediaKind(file);
    if (kind == 0 || kind == 1)
        NewShowWithMedia(window, file);
}

void ZApplication::EndLayerDrag()
{
    m_leftDrag = false;
    m_rightDrag = false;
    if (GetCapture() == GetRenderWindow())
        ReleaseCapture();
}

bool ZApplication::HandleLayerDrag(unsigned message, WParam wParam, LParam lParam)
{
    const bool buttonUp = message == WM_LBUTTONUP || message == WM_RBUTTONUP;
    // A release ends its drag wherever the cursor is: the mouse is captured
    // while dragging, so the release comes here even outside the window.
    if (buttonUp && ((message == WM_LBUTTONUP && m_leftDrag) || (message == WM_RBUTTONUP && m_rightDrag))) {
        const bool left = message == WM_LBUTTONUP;
        const bool still = MouseX(lParam) == m_dragStartX && MouseY(lParam) == m_dragStartY;
        EndLayerDrag();
        if (left && still && IsEditable() && FollowLink())
            return true;
        if (m_show)
            m_show->MarkModified();
        return false;
    }
    ZLayer* layer = GetCurrentLayer();
    if (!IsEditable() || !layer)
        return false;
    const int x = MouseX(lParam), y = MouseY(lParam);
    const Rect r = RenderAreaInClient();
    if (!(r.left <= x && x < r.right && r.top < y && y < r.bottom))
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        m_leftDrag = message == WM_LBUTTONDOWN;
        m_rightDrag = !m_leftDrag;
        m_dragStartX = x;
        m_dragStartY = y;
        const ZPropertyTriple v = layer->GetSelectedValue();
        m_dragStartValues[0] = v.x;
        m_dragStartValues[1] = v.y;
        m_dragStartValues[2] = v.z;
        m_dragScale = layer->GetSelectedRange() * 0.0002f;
        SetCapture(GetRenderWindow());
        break;
    }
    case WM_MOUSEMOVE:
        if (m_leftDrag && (wParam & MK_LBUTTON)) {
            layer->SetSelectedX(m_dragStartValues[0] + static_cast<float>(x - m_dragStartX) * m_dragScale, true, true);
            layer->SetSelectedY(m_dragStartValues[1] + static_cast<float>(m_dragStartY - y) * m_dragScale, true, true);
        } else if (m_rightDrag && (wParam & MK_RBUTTON)) {
            layer->SetSelectedZ(m_dragStartValues[2] + static_cast<float>(m_dragStartY - y) * m_dragScale, true, true);
        }
        break;
    default: break;
    }
    return false;
}

LResult ZApplication::HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // 1. The browser bar's address box closed its list: go to the chosen address.
    if (message == WM_COMMAND && HighWordW(wParam) == CBN_CLOSEUP && lParam != 0) {
        Navigate(ComboGetSelectedText(static_cast<WindowHandle>(lParam)));
        return 1;
    }
    // 2. The browser bar is laid out again whenever the window paints.
    if ((message == WM_PAINT || message == WM_ERASEBKGND || message == WM_NCPAINT) && m_state != Closing &&
        m_state != ExportingMovie)
        m_services->LayoutBrowserBar();
    // 3. Tooltips of the browser bar's buttons.
    UpdateTooltip(window, message, wParam, lParam);

    // 4. The browser bar's skin buttons: a click counts for the button under
    // the mouse at the last move before the release.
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
    // 5. Dropped files.
    if (message == WM_DROPFILES) {
        HandleDroppedFiles(window, wParam);
        return 1;
    }
    // 6. MIDI data during VJ playback.
    if (message == MM_MIM_DATA) {
        if (m_midiInput)
            m_midiInput->HandleShortMessage(reinterpret_cast<const void*>(wParam),
                                            static_cast<std::uint32_t>(lParam));
        return 1;
    }
    // 7. Inside another program's window nothing is erased or painted around the child.
    if (CommandLineOptions().parentWindow && (message == WM_ERASEBKGND || message == WM_NCPAINT))
        return 1;
    // 8. The title shows the size while the frame is dragged.
    if (message == WM_SIZING)
        UpdateTitle();
    // 9. A key or a button starts the waiting show.
    if (m_state == WaitingForKey &&
        (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)) {
        m_state = PlayingAfterKey;
        m_startTick = Now();
        m_services->StartAllMovies(m_startTime);
        return 1;
    }
    // 10. While playing, a click follows the link of the layer under the cursor.
    if (!IsEditable() && m_show && IsWindowed() && message == WM_LBUTTONUP && FollowLink())
        return 1;
    // 11. Dragging the current layer.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MOUSEMOVE ||
        message == WM_LBUTTONUP || message == WM_RBUTTONUP) {
        if (HandleLayerDrag(message, wParam, lParam))
            return 1;
    }
    // 12. The render window's own keys.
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
    // 13. Closing asks to save; a menu item chosen by position is a command or a favourite.
    if (message == WM_CLOSE && !AskSaveChanges(window))
        return 1;
    if (message == WM_MENUCOMMAND) {
        const int id = GetMenuItemID(static_cast<MenuHandle>(lParam), static_cast<int>(wParam));
        if (id > 0) {
            message = WM_COMMAND;
            wParam = static_cast<WParam>(id);
            lParam = 0;
        } else if (OpenFavorite(window, static_cast<int>(wParam), static_cast<std::uintptr_t>(lParam))) {
            return 1;
        }
    }
    // 14. Commands: the current layer's panel sees them first (its layer
    // menu commands), then the command entry.
    if (message == WM_COMMAND) {
        if (IsEditable()) {
            if (ZLayer* layer = GetCurrentLayer();
                layer && layer->HandlePanelMessage(window, WM_COMMAND, wParam, lParam, false)) {
                layer->UpdatePanel();
                return 1;
            }
        }
        if (OnCommand(window, LowWordW(wParam)))
            return 1;
    }
    // 15. Everything else.
    return ZGraphicsApp::HandleWindowMessage(window, message, wParam, lParam);
}
