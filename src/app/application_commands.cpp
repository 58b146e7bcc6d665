// The application's command entry: the routing of menu and accelerator
// commands, the command table of the File, Edit and Control menus, and the
// modal dialogs.
#include "app/application.h"

#include "app/command_ids.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "foundation/message_box.h"
#include "platform/win/control_messages.h"
#include "platform/sys/debug_output.h"
#include "resources/resources.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/download_cache.h"
#include "sources/path_type.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace zplat;

namespace {

// What the Set Show Length dialog gives, as a length a show can have. The
// product is formed in 64 bits, so a huge typed number cannot wrap into a short
// or negative length.
int ClampShowLength(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, kMinShowLength, kMaxShowLength));
}

}  // namespace

bool ZApplication::OnCommand(WindowHandle owner, int command)
{
    // A trace of every command for the debugger output (and the end-to-end tests).
    DebugOutput("Command " + std::to_string(command) + "\n");
    if (FileCommand(owner, command) || PlaybackCommand(owner, command) || SettingsCommand(owner, command))
        return true;
    switch (command) {
    case cmd::kShowInfo:
        ShowInfo();
        return true;
    case cmd::kPickSelectedColour:
        if (IsEditable())
            if (ZLayer* layer = GetCurrentLayer())
                layer->PickSelectedColour(m_services->GetToolWindowDialog());
        return true;
    default:
        break;
    }
    // The Layer and Preset menus.
    return OnLayerCommand(owner, command);
}

bool ZApplication::FileCommand(WindowHandle owner, int command)
{
    for (int i = 0; i < 10; ++i) {
        if (command == cmd::kOpenRecent[i]) {
            // An empty entry still asks to save, then opens nothing.
            const ZString path = GetSettings() ? GetSettings()->GetRecentShow(i) : ZString();
            OpenShow(owner, path, true, true, true, true);
            return true;
        }
    }
    switch (command) {
    case cmd::kExit:
        RequestClose();
        return true;
    case cmd::kNewShow:
        if (IsEditable())
            NewShowWithMedia(owner, ZString());
        return true;
    case cmd::kOpenShow: {
        const ZString path = PromptForFile(PathShowsOpen);
        if (!path.isEmpty())
            OpenShow(owner, path, true, true, true, true);
        return true;
    }
    case cmd::kSetBackgroundColour: {
        if (!IsEditable())
            return true;
        ZBackgroundColourRecord record;
        float rgb[3];
        m_show->GetBackgroundColour(rgb);
        record.red = rgb[0];
        record.green = rgb[1];
        record.blue = rgb[2];
        record.show = m_show.get();
        if (EditorDialogs().SetBackgroundColour(owner, record) == kDialogOk) {
            m_show->SetBackgroundColour(record.red, record.green, record.blue);
            // The colour is saved with the show: a change nobody is asked about
            // when closing would be lost.
            m_show->MarkModified();
            RefreshToolWindow(false, false);
        }
        return true;
    }
    case cmd::kSetShowLength: {
        if (!IsEditable())
            return true;
        std::int32_t length = m_show->GetLength() / 1000;  // whole seconds in, milliseconds out
        const std::intptr_t result = EditorDialogs().SetShowLength(owner, length);
        if (result != kShowLengthStretch && result != kShowLengthExtend)
            return true;
        const int ms = ClampShowLength(length);
        const int time = m_show->GetShowTime();
        if (result == kShowLengthStretch) {
            SetShowLength(ms, true);
        } else {
            SetShowLength(ms, false);
            if (time > ms)
                Seek(ms);
        }
        return true;
    }
    case cmd::kSetShowSize:
        SetShowSizeDialog();
        return true;
    case cmd::kShowProperties: {
        if (!IsEditable())
            return true;
        ZShowPropertiesRecord record;
        record.title = m_show->GetTitle();
        record.info = m_show->GetInfo();
        record.nextShow = m_show->GetNextShow();
        if (EditorDialogs().ShowProperties(owner, record) == kDialogOk) {
            m_show->SetTitle(record.title);
            m_show->SetInfo(record.info);
            m_show->SetNextShow(record.nextShow);
            m_show->MarkModified();
            UpdateTitle();
        }
        return true;
    }
    case cmd::kSaveShow:
    case cmd::kSaveShowAs:
    case cmd::kSaveShowWithMedia:
        if (IsEditable())
            SaveShow(owner, command != cmd::kSaveShow, command == cmd::kSaveShowWithMedia);
        return true;
    case cmd::kRevert:
    case cmd::kRefresh:
        if (m_show && !m_show->GetPath().isEmpty()) {
            const ZString path = m_show->GetPath();
            // Internet media are fetched again.
            if (g_pDownloadCache)
                g_pDownloadCache->Clear();
            OpenShow(owner, path, true, false, false, false);
        }
        return true;
    case cmd::kExportPicture:
        ExportPicture(owner);
        return true;
    case cmd::kExportMovie:
        ExportMovie(owner);
        return true;
    case cmd::kUndo:
    case cmd::kRedo:
        UndoRedo(command == cmd::kUndo);
        return true;
    default:
        return false;
    }
}

bool ZApplication::PlaybackCommand(WindowHandle owner, int command)
{
    switch (command) {
    case cmd::kPlayWindowed:
        Play(0.0f);
        return true;
    case cmd::kPlayFullscreen:
        PlayFullscreen();
        return true;
    case cmd::kPlayWaitForKey:
        PlayWaitingForKey();
        return true;
    case cmd::kPlayMidi:
        PlayMidi(owner);
        return true;
    case cmd::kLooping:
        m_looping = !m_looping;
        m_services->UpdateMenus();
        return true;
    case cmd::kStop:
        Stop(true);
        return true;
    case cmd::kBack:
    case cmd::kForward: {
        const bool back = command == cmd::kBack;
        if (back ? !m_history.CanGoBack() : !m_history.CanGoForward())
            return true;
        const ZString path = back ? m_history.GoBack() : m_history.GoForward();
        if (!path.isEmpty()) {
            OpenShow(owner, path, false, true, false, true);
            // Whatever the result: a show that did not open leaves the old one playing.
            Play(0.0f);
        }
        return true;
    }
    case cmd::kStopLoading:
        return true;
    case cmd::kHome: {
        const ZString home = GetSettings() ? GetSettings()->GetHomePage() : ZString();
        if (!home.isEmpty() && OpenShow(owner, home, false, true, true, true))
            Play(0.0f);
        return true;
    }
    default:
        return false;
    }
}

std::intptr_t ZApplication::ShowModalDialog(int dialogId, WindowProc proc)
{
    const DialogTemplate* dialog = FindDialogResource(dialogId);
    if (!dialog)
        return -1;
    // Put back as it was: a dialog opened from a dialog or a box leaves the
    // flag off for the one below it.
    const bool saved = m_skinInputEnabled;
    m_skinInputEnabled = false;
    const std::intptr_t result =
        DialogBoxFromTemplate(*dialog, m_services->GetDialogOwner(GetRenderWindow()), std::move(proc));
    m_skinInputEnabled = saved;
    return result;
}
