// The tool window's messages as the application handles them: its skin
// buttons, transport, layer list, time field, time slider and the key
// timeline with its key drags; what is left goes to the current layer's
// panel and then to the command entry. Also the tooltips of both windows and
// the file dialog helper.
#include "app/application.h"

#include "app/time_text.h"
#include "foundation/control_helpers.h"
#include "locale/zlocale.h"
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/menus.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/media_folders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using namespace zplat;

namespace {

constexpr int kLayerListId = 1055;
constexpr int kTimeSliderId = 1037;
constexpr int kTimeFieldId = 1224;
constexpr int kPlayButtonId = 1040;
constexpr int kStopButtonId = 1041;

}  // namespace

ZString ZApplication::PromptForFile(int pathType)
{
    // Restored as it was: a file dialog opened from a dialog keeps the flag off
    // for the dialog below it. The dialog itself is a service (tests fake it).
    const bool saved = m_skinInputEnabled;
    m_skinInputEnabled = false;
    const ZString path = m_services->BrowseForFile(GetRenderWindow(), pathType);
    m_skinInputEnabled = saved;
    return path;
}

std::int64_t ZApplication::ParseTimeText()
{
    const WindowHandle tool = m_services->GetToolWindowDialog();
    if (!m_show || !tool)
        return 0;
    const ZString text = GetDlgItemTextString(tool, kTimeFieldId, timetext::kFieldChars + 1);
    if (text.isEmpty())
        return 0;
    return timetext::ParseTimeText(text.View());
}

int ZApplication::TimelineXToTime(int x, int y)
{
    if (!m_show)
        return -1;
    Rect strip;
    const bool have = m_services->GetTimelineRect(strip);
    return timetext::TimelineXToTime(have ? &strip : nullptr, x, y, m_show->GetLength());
}

void ZApplication::UpdateTooltip(WindowHandle, unsigned message, WParam, LParam lParam)
{
    if (message != WM_NOTIFY || lParam == 0)
        return;
    const NotifyHeader* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (header->code == TTN_POP) {
        m_tooltipShown = false;
        return;
    }
    if (header->code != TTN_GETDISPINFOW)
        return;
    ToolTipTextRequest* request = reinterpret_cast<ToolTipTextRequest*>(lParam);
    request->text = nullptr;
    request->buffer[0] = 0;
    if (m_state != Editing)
        return;
    int id = static_cast<int>(request->header.id);
    if (request->flags & TTF_IDISHWND)
        id = GetDlgCtrlID(static_cast<WindowHandle>(request->header.id));
    ZString text;
    const int index = timetext::TooltipTextIndex(id);
    if (index >= 0) {
        text = g_pLocale ? g_pLocale->GetText(1, index) : ZString(timetext::TooltipFallback(id));
    } else {
        // Any other tool is a menu command: its text in the menu now shown.
        MenuHandle menu = GetMenu(GetRenderWindow());
        if (!menu)
            menu = GetMenu(m_services->GetToolWindowDialog());
        text = GetMenuCommandText(menu, id);
    }
    const ZString shown = timetext::TooltipDisplayText(text);
    const std::u16string_view v = shown.View();
    const std::size_t n = std::min(v.size(), std::size(request->buffer) - 1);
    std::copy_n(v.data(), n, request->buffer);
    request->buffer[n] = 0;
    m_tooltipShown = true;
}

LResult ZApplication::ToolWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // 1. The skin buttons. A released click on a menu command goes to the
    // command entry first; one it does not take, and every dialog button,
    // carries on as that command with its skin-button origin.
    bool fromSkinButton = false;
    bool commandRefused = false;
    switch (message) {
    case WM_MOUSEMOVE: m_services->UpdateHover(); break;
    case WM_LBUTTONDOWN: m_services->PressButton(false); break;
    case WM_LBUTTONDBLCLK:
        m_services->PressButton(false);
        m_services->PressButton(false);
        break;
    case WM_LBUTTONUP: {
        const int id = m_services->TakeClickedCommand(false);
        if (!timetext::IsSkinClick(id) || !m_skinInputEnabled)
            break;
        if (id > 0) {
            const WindowHandle owner = GetMenu(GetRenderWindow()) ? GetRenderWindow() : window;
            if (OnCommand(owner, id))
                return 1;
            commandRefused = true;
            message = WM_COMMAND;
            wParam = MakeWParam(id, 0);
            lParam = 0;
        } else {
            message = WM_COMMAND;
            wParam = MakeWParam(-id, BN_CLICKED);
            lParam = static_cast<LParam>(GetDlgItem(window, -id));
        }
        fromSkinButton = true;
        break;
    }
    default: break;
    }

    // 2. Tooltips.
    UpdateTooltip(window, message, wParam, lParam);

    // 3. What the application owns.
    ZLayer* layer = GetCurrentLayer();
    switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        if (m_state != Closing) {
            m_services->RedrawToolWindowButtons();
            m_services->DrawKeyTimeline(m_show.get(), layer);
        }
        return 0;
    case WM_CLOSE:
        m_services->CloseToolWindow();
        return 1;
    case WM_COMMAND: {
        const int id = LowWordW(wParam);
        const int code = HighWordW(wParam);
        if (id == kPlayButtonId && code == BN_CLICKED && m_show) {
            if (IsEditable())
                Play(static_cast<float>(timetext::PlayStartTime(m_show->GetShowTime(), m_show->GetLength())));
            else
                Stop(true);
            return 1;
        }
        if (id == kStopButtonId && code == BN_CLICKED && m_show) {
            Stop(true);
            return 1;
        }
        if (id == kLayerListId && code == CBN_SELCHANGE) {
            const int position = DlgComboGetSelection(window, kLayerListId);
            if (position != m_currentLayer)
                SelectLayer(position);
            return 1;
        }
        if (id == kTimeFieldId && code == EN_CHANGE) {
            if (m_show) {
                const int t = timetext::ClampToShow(ParseTimeText(), m_show->GetLength());
                if (t != m_show->GetShowTime())
                    Seek(t);
            }
            return 1;
        }
        break;
    }
    case WM_HSCROLL:
        if (lParam != 0 && GetDlgCtrlID(static_cast<WindowHandle>(lParam)) == kTimeSliderId) {
            const int position = TrackBarGetPos(static_cast<WindowHandle>(lParam));
            if (m_timeSliderNotifications && m_show && m_show->GetShowTime() != position) {
                m_show->SetShowTime(position);
                RefreshToolWindow(false, false);
            }
            return 1;
        }
        break;
    case WM_MENUCOMMAND: {
        const int id = GetMenuItemID(static_cast<MenuHandle>(lParam), static_cast<int>(wParam));
        if (id > 0) {
            message = WM_COMMAND;
            wParam = MakeWParam(id, 0);
            lParam = 0;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if ((wParam & MK_LBUTTON) && m_show) {
            const int t = TimelineXToTime(SignedLowWord(lParam), SignedHighWord(lParam));
            if (t >= 0) {
                if (layer && layer->GetKeyCount() > 0 && m_draggedKeyTime >= 0) {
                    // A refused move leaves the key where it was, so the next
                    // move still addresses it there.
                    const bool moved = layer->MoveKey(m_draggedKeyTime, t - m_draggedKeyTime);
                    m_draggedKeyTime = timetext::DraggedTimeAfterMove(m_draggedKeyTime, t, moved);
                }
                Seek(t);
            }
        }
        return 0;
    case WM_LBUTTONDOWN: {
        Rect strip;
        const int x = SignedLowWord(lParam), y = SignedHighWord(lParam);
        if (layer && m_show && m_services->GetTimelineRect(strip) && x >= strip.left && x <= strip.right &&
            y >= strip.top && y <= strip.bottom) {
            m_draggedKeyTime = -1;
            std::vector<int> times(static_cast<std::size_t>(layer->GetKeyCount()));
            for (int i = 0; i < layer->GetKeyCount(); ++i)
                times[static_cast<std::size_t>(i)] = layer->GetKeyTime(i);
            const int picked =
                timetext::PickKey(strip, times.data(), layer->GetKeyCount(), m_show->GetLength(), x);
            if (picked >= 0) {
                m_draggedKeyTime = times[static_cast<std::size_t>(picked)];
                Seek(m_draggedKeyTime);
            } else {
                Seek(TimelineXToTime(x, y));
            }
            return 0;
        }
        break;
    }
    case WM_LBUTTONUP:
        // The platform keeps sending the mouse to the window that took the
        // press, so a release anywhere ends the drag.
        if (m_draggedKeyTime >= 0) {
            m_draggedKeyTime = -1;
            if (m_show)
                m_show->MarkModified();
        }
        break;
    default: break;
    }

    // 4. The current layer's property panel.
    if (IsEditable() && layer && layer->HandlePanelMessage(window, message, wParam, lParam, fromSkinButton))
        return 1;

    // 5. The command entry; favourites of a menu that lives on the tool window.
    if (message == WM_COMMAND && !commandRefused)
        return OnCommand(window, LowWordW(wParam)) ? 1 : 0;
    if (message == WM_MENUCOMMAND)
        return OpenFavorite(window, static_cast<int>(wParam), static_cast<std::uintptr_t>(lParam)) ? 1 : 0;
    return 0;
}
