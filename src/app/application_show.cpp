// The show operations the start-up and the frame loop need: new, open (with
// the held-resource bracket), the current layer, the show path and history,
// the save question, folder playback and fitting the window to a show.
#include "app/application.h"

#include "engine/shader_effect_manager.h"

#include "app/command_line.h"
#include "app/settings.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "locale/zlocale.h"
#include "platform/sys/clock.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/media_folders.h"
#include "sources/media_reference.h"
#include "sources/pool.h"

using namespace zplat;

namespace {
constexpr int kCommandBack = 40301;
constexpr int kCommandForward = 40302;
}

ZLayer* ZApplication::GetCurrentLayer() const
{
    if (!m_show || m_currentLayer < 0 || m_currentLayer >= m_show->GetLayerCount())
        return nullptr;
    return m_show->GetLayer(m_currentLayer);
}

void ZApplication::SelectLayer(int index)
{
    if (!m_show || index < 0 || index >= m_show->GetLayerCount() || !m_show->GetLayer(index))
        return;
    m_currentLayer = index;
    ZLayer* layer = m_show->GetLayer(index);
    if (m_services->ToolWindowExists())
        layer->InitPropertyPanel(m_services->GetToolWindowDialog());
    layer->UpdateLayerMenu();
    RefreshToolWindow(true, true);
}

void ZApplication::SortLayersKeepingSelection()
{
    if (!IsEditable())
        return;
    ZLayer* current = GetCurrentLayer();
    m_show->SortLayers();
    m_currentLayer = current ? m_show->IndexOfLayer(current) : -1;
    RefreshToolWindow(false, true);
}

void ZApplication::SetShowPath(const ZString& path, bool addToHistory)
{
    if (ZSettings* s = GetSettings())
        s->AddRecentShow(path);
    if (addToHistory)
        m_history.Push(path);
    m_services->EnableCommand(kCommandBack, m_history.CanGoBack());
    m_services->EnableCommand(kCommandForward, m_history.CanGoForward());
    m_services->SetAddressText(path);
    RefreshToolWindow(false, false);
}

bool ZApplication::AskSaveChanges(WindowHandle)
{
    if (!m_show || !m_show->IsModified())
        return true;
    ZString question = g_pLocale ? g_pLocale->GetText(81, 0) : ZString();
    if (question.isEmpty())
        question = u"Do you want to save the changes to the show?";
    int answer = ShowMessage(question, MESSAGE_YES_NO_CANCEL);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        // Saving to a new name needs the file dialog of the user interface;
        // a show with a local path is written in place.
        const ZString path = m_show->GetPath();
        if (path.isEmpty() || IsHttpUrl(path))
            return false;
        if (!m_show->WriteShow(path, false)) {
            // The show stays open and unsaved; say why the close did not happen.
            ShowMessage(ZString(u"Could not save:\n\n\"") + DisplayPath(path) + u"\"", MESSAGE_ERROR);
            return false;
        }
        SetShowPath(path, true);
    }
    return true;
}

bool ZApplication::NewShow(const ZString& text, const ZString& mediaPath)
{
    ReleaseVolatileResources();
    m_show = std::make_unique<ZShow>();
    if (!m_show->NewShowContents(text, mediaPath))
        return false;
    if (GetDevice())
        RestoreDeviceResources();
    m_show->SetShowTime(0);
    SelectLayer(m_show->GetLayerCount() - 1);
    SetShowPath(ZString(), false);
    return true;
}

bool ZApplication::OpenShow(WindowHandle, const ZString& path, bool fitWindow, bool askToSave, bool addToHistory,
                            bool keepSharedResources)
{
    bool fit = fitWindow && IsWindowed() && !CommandLineOptions().parentWindow;
    if (askToSave && !AskSaveChanges(GetRenderWindow()))
        return false;
    const ZString resolved = ResolveMediaPath(path, ZString(), true, false);
    if (resolved.isEmpty())
        return false;
    auto show = std::make_unique<ZShow>();
    if (!show->ReadShow(resolved, false)) {
        ZString message(u"Could not open:\n\n\"");
        message.Append(resolved);
        message.Append(u"\"");
        ShowMessage(message, MESSAGE_ERROR);
        return false;
    }
    if (fit && m_show && m_show->GetWidth() == show->GetWidth() && m_show->GetHeight() == show->GetHeight())
        fit = false;
    const bool hold = !fit && keepSharedResources;
    if (hold) {
        m_services->HoldAllResources();
        if (g_pShaderEffectManager)
            g_pShaderEffectManager->HoldAll();
        if (g_pPoolManager)
            g_pPoolManager->HoldAll();
    }
    if (m_show)
        m_show->ReleaseAllResources();
    m_show = std::move(show);
    m_currentLayer = 0;
    if (fit)
        FitWindowToShow(m_show->GetWidth(), m_show->GetHeight(), true);
    if (GetDevice())
        RestoreDeviceResources();
    if (hold) {
        m_services->ReleaseHeldResources();
        if (g_pShaderEffectManager)
            g_pShaderEffectManager->ReleaseHeld();
        if (g_pPoolManager)
            g_pPoolManager->ReleaseHeld();
    }
    m_show->SetShowTime(0);
    SortLayersKeepingSelection();
    SelectLayer(m_show->FindLastTextLayer());
    RefreshToolWindow(true, false);
    SetShowPath(resolved, addToHistory);
    UpdateTitle();
    return true;
}

bool ZApplication::PlayNextShowInFolder(const ZString& path, bool randomFolder, bool randomOrder)
{
    RequestTimerResolution();
    const ZString next = randomFolder ? PickShowInRandomFolder(path, randomOrder) : PickShowInFolder(path, randomOrder);
    if (next.isEmpty())
        return false;
    if (!OpenShow(GetRenderWindow(), next, true, true, true, true))
        return false;
    m_state = PlayingFolder;
    m_startTime = 0;
    m_restart = true;
    m_looping = false;
    m_tooltipShown = false;
    return true;
}

void ZApplication::FitWindowToShow(int w, int h, bool retry)
{
    WindowHandle window = GetRenderWindow();
    if (w < 1 || h < 1 || !window)
        return;
    const int extra = m_services->BrowserBarHeight();
    Rect client = GetClientRect(window);
    Rect frame = GetWindowRect(window);
    bool resize = client.Width() != w || client.Height() != h + extra;
    const int bw = frame.Width() - client.Width();
    const int bh = frame.Height() - client.Height();
    int left = frame.left, top = frame.top;
    if (left < 0 || top < 0) {
        left = left < 0 ? 0 : left;
        top = top < 0 ? 0 : top;
        resize = true;
    }
    int screenW = 0, screenH = 0;
    m_services->GetScreenSize(screenW, screenH);
    if (bw + left + w >= screenW) {
        left = std::max(0, screenW - bw - w - 1);
        resize = true;
    }
    if (bh + top + h + extra >= screenH)
        top = std::max(0, screenH - bh - h - extra - 1);
    if (!resize) {
        ShowWindow(window, true);
        return;
    }
    MoveWindow(window, {left, top, left + bw + w, top + bh + h + extra});
    ShowWindow(window, true);
    HandleSizeChange();
    if (IDirect3DDevice9* device = GetDevice()) {
        D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0.0f, 1.0f};
        device->SetViewport(&viewport);
    }
    if (retry) {
        client = GetClientRect(window);
        if (client.Width() != w || client.Height() != h + extra)
            FitWindowToShow(w, h, false);
    }
    UpdateTitle();
}
