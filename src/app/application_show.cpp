// The show operations: new, open (with the held-resource bracket), save, the
// save question, undo and redo, navigation and favourites, the current layer,
// the show path and history, folder playback, the show-size dialog, the
// preset chooser and fitting the window to a show.
#include "app/application.h"

#include "engine/shader_effect_manager.h"

#include "app/command_line.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "locale/zlocale.h"
#include "platform/sys/clock.h"
#include "platform/win/gdi.h"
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
    m_services->UpdateMenus();
    if (addToHistory)
        m_history.Push(path);
    m_services->EnableCommand(kCommandBack, m_history.CanGoBack());
    m_services->EnableCommand(kCommandForward, m_history.CanGoForward());
    m_services->SetAddressText(path);
    RefreshToolWindow(false, false);
}

bool ZApplication::AskSaveChanges(WindowHandle owner)
{
    if (!m_show || !m_show->IsModified())
        return true;
    ZString question = g_pLocale ? g_pLocale->GetText(81, 0) : ZString();
    if (question.isEmpty())
        question = u"Do you want to save the changes to the show?";
    const int answer = ShowMessage(question, MESSAGE_YES_NO_CANCEL);
    if (answer == IDYES)
        return SaveShow(owner, false, false);
    if (answer == IDNO)
        return true;
    // No box is shown fullscreen or with /S (the answer is 0). In the editor
    // nobody said No, so the edits are kept and whatever asked does not go on.
    // The player cannot edit: its changes are the program's own (a missing
    // font replaced, a missing file cleared), and nothing of the user's is lost.
    return answer == 0 && !m_services->ToolWindowExists();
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

bool ZApplication::NewShowWithMedia(WindowHandle owner, const ZString& mediaPath)
{
    if (!AskSaveChanges(owner))
        return false;
    NewShow(ZString(u"Zanth\r\nMirova"), mediaPath);
    m_services->SetAddressText(ZString());
    if (m_show)
        m_show->SetShowTime(0);
    RefreshToolWindow(true, false);
    return true;
}

void ZApplication::HoldSharedResources()
{
    m_services->HoldAllResources();
    if (g_pShaderEffectManager)
        g_pShaderEffectManager->HoldAll();
    if (g_pPoolManager)
        g_pPoolManager->HoldAll();
}

void ZApplication::ReleaseHeldSharedResources()
{
    m_services->ReleaseHeldResources();
    if (g_pShaderEffectManager)
        g_pShaderEffectManager->ReleaseHeld();
    if (g_pPoolManager)
        g_pPoolManager->ReleaseHeld();
}

bool ZApplication::OpenShow(WindowHandle owner, const ZString& path, bool fitWindow, bool askToSave,
                            bool addToHistory, bool keepSharedResources)
{
    bool fit = fitWindow && IsWindowed() && !CommandLineOptions().parentWindow;
    if (askToSave && !AskSaveChanges(owner))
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
    // Whatever the new show uses again is handed out from the held objects
    // instead of being loaded anew.
    const bool hold = !fit && keepSharedResources;
    if (hold)
        HoldSharedResources();
    if (m_show)
        m_show->ReleaseAllResources();
    m_show = std::move(show);
    m_currentLayer = 0;
    if (fit)
        FitWindowToShow(m_show->GetWidth(), m_show->GetHeight(), true);
    if (GetDevice())
        RestoreDeviceResources();
    if (hold)
        ReleaseHeldSharedResources();
    m_show->SetShowTime(0);
    SortLayersKeepingSelection();
    SelectLayer(m_show->FindLastTextLayer());
    RefreshToolWindow(true, false);
    SetShowPath(resolved, addToHistory);
    UpdateTitle();
    return true;
}

bool ZApplication::SaveShow(WindowHandle /*owner: the file dialog is the render window's*/, bool saveAs, bool withMedia)
{
    if (!m_show)
        return true;
    const ZString path = m_show->GetPath();
    // A show that came over the internet is saved to a file the user names.
    // The show writes nothing of its own about a failed write: the user is told
    // here, and the show keeps its path and stays modified.
    const auto failed = [](const ZString& file) {
        ShowMessage(ZString(u"Could not save:\n\n\"") + DisplayPath(file) + u"\"", MESSAGE_ERROR);
        return false;
    };
    if (!saveAs && !path.isEmpty() && !IsHttpUrl(path)) {
        if (!m_show->WriteShow(path, withMedia))
            return failed(path);
        SetShowPath(path, true);
        UpdateTitle();
        return true;
    }
    const ZString chosen = PromptForFile(PathShowsSave);
    if (chosen.isEmpty())
        return false;
    if (!m_show->WriteShow(chosen, withMedia))
        return failed(chosen);
    SetShowPath(chosen, true);
    UpdateTitle();
    return true;
}

void ZApplication::SetShowLength(int lengthMs, bool stretch)
{
    if (!m_show)
        return;
    m_show->SetShowLength(lengthMs, stretch, false);
    RefreshToolWindow(true, false);
}

void ZApplication::SetShowSizeDialog()
{
    if (m_state != Editing || !m_services->ToolWindowExists() || !m_show || !IsWindowed())
        return;
    ZShowSizeRecord record;
    record.width = GetRenderWidth();
    record.height = GetRenderHeight();
    record.show = m_show.get();
    const bool saved = m_skinInputEnabled;
    m_skinInputEnabled = false;
    const std::intptr_t result = EditorDialogs().SetShowSize(m_services->GetDialogOwner(GetRenderWindow()), record);
    m_skinInputEnabled = saved;
    if (result == kDialogOk)
        FitWindowToShow(record.width, record.height, true);
}

void ZApplication::Navigate(const ZString& address)
{
    if (address.isEmpty() || (m_show && address == m_show->GetPath()))
        return;
    if (OpenShow(GetRenderWindow(), address, false, true, true, true))
        Play(0.0f);
}

bool ZApplication::OpenFavorite(WindowHandle owner, int position, std::uintptr_t menu)
{
    const ZString link = m_services->FavoriteLinkAt(menu, position);
    if (link.isEmpty())
        return false;
    if (OpenShow(owner, link, false, true, true, true))
        Play(0.0f);
    return true;
}

void ZApplication::UndoRedo(bool undo)
{
    if (!IsEditable())
        return;
    const int time = m_show->GetShowTime();
    const int index = m_currentLayer;
    HoldSharedResources();
    // A snapshot that cannot be read leaves the show as it is (the show reads
    // it aside first).
    const bool changed = undo ? m_show->Undo() : m_show->Redo();
    if (changed && GetDevice())
        RestoreDeviceResources();
    ReleaseHeldSharedResources();
    if (!changed)
        return;
    m_show->SetShowTime(time);
    if (index >= 0 && index < m_show->GetLayerCount() && m_show->GetLayer(index))
        SelectLayer(index);
    else
        SelectLayer(m_show->FindLastTextLayer());
    UpdateTitle();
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
    // The client area takes the show's size, whatever frame the window manager
    // puts around it (also when it frames the window only later).
    MoveWindowClient(window, left, top, w, h + extra);
    // The new frame need not cover all the old one did: the client area starts
    // again from its background, so no strip of the old picture stays.
    EraseWindow(window);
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
