// The Favorites, Settings and Help menus' commands, and Play MIDI.
#include "app/application.h"

#include "app/command_ids.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/midi_input.h"
#include "foundation/control_helpers.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "geometry/quality_setting.h"
#include "locale/zlocale.h"
#include "platform/sys/path.h"
#include "show/show.h"
#include "sources/path_type.h"
#include "sources/source_files.h"

using namespace zplat;

namespace {

// The help file below the program's folder, as the file system names it.
ZString ManualPath()
{
    ZString path = SourceExeDirectory();
    path.Append(u"\\Media\\www\\manual.html");
    return ZString::FromUtf8(ResolvePath(path.ToUtf8()));
}

}  // namespace

bool ZApplication::SettingsCommand(WindowHandle owner, int command)
{
    ZSettings* settings = GetSettings();
    switch (command) {
    case cmd::kAddToFavorites:
        if (m_show) {
            EditorDialogs().AddFavorite(owner, m_show->GetPath());
            m_services->UpdateMenus();
        }
        return true;
    case cmd::kOrganizeFavorites:
        if (EditorDialogs().OrganizeFavorites(owner) == kDialogOk)
            m_services->UpdateMenus();
        return true;
    case cmd::kShowSafeArea:
        if (IsEditable()) {
            // The menu's check mark always mirrors the flag (UpdateMenus).
            m_safeAreaShown = !m_safeAreaShown;
            m_services->UpdateMenus();
        }
        return true;
    case cmd::kSetSafeArea:
        if (IsEditable() && EditorDialogs().SetSafeArea(owner) == kDialogOk) {
            m_safeAreaShown = true;
            m_services->UpdateMenus();
        }
        return true;
    case cmd::kLowQuality:
    case cmd::kNormalQuality:
    case cmd::kHighQuality:
        if (settings)
            settings->quality = command - cmd::kLowQuality;
        // The mesh builders read the quality from here.
        SetGeometryQualitySetting(command - cmd::kLowQuality);
        m_services->UpdateMenus();
        // Every layer rebuilds its geometry at the new quality when it is next drawn.
        if (m_show)
            m_show->ReleaseAllResources();
        return true;
    case cmd::kBrowserMode: {
        const bool on = !(settings && settings->browserMode);
        if (settings)
            settings->browserMode = on;
        m_services->UpdateMenus();
        if (on) {
            m_services->CreateBrowserBar();
            if (m_show)
                m_services->SetAddressText(m_show->GetPath());
        } else {
            m_services->DestroyBrowserBar();
        }
        HandleSizeChange();
        UpdateTitle();
        return true;
    }
    case cmd::kToolWindow:
        if (m_services->ToolWindowExists()) {
            m_services->CloseToolWindow();
        } else {
            m_services->CreateToolWindow();
            if (m_show) {
                Seek(m_show->GetShowTime());
                SelectLayer(m_currentLayer);
            }
        }
        m_services->UpdateMenus();
        return true;
    case cmd::kMoveMenu:
        if (IsEditable()) {
            m_services->MoveMenu();
            if (settings)
                settings->attachMenuToRenderWindow = m_services->IsMenuOnRenderWindow();
            HandleSizeChange();
            UpdateTitle();
        }
        return true;
    case cmd::kSetSkin: {
        const ZString path = PromptForFile(PathSkins);
        if (!path.isEmpty()) {
            // A refused skin is not kept: the next start would refuse it again.
            if (m_services->ReloadSkin(path) && settings)
                settings->SetSkin(path);
        }
        return true;
    }
    case cmd::kSetLanguage:
        SetLanguage();
        return true;
    case cmd::kInternetOptions: {
        const ZString address = m_show ? m_show->GetPath() : ZString();
        EditorDialogs().InternetOptions(owner, address);
        m_services->UpdateMenus();
        m_services->SetAddressText(address);
        return true;
    }
    case cmd::kHelpContents: {
        const ZString manual = ManualPath();
        if (SourceFileExists(manual))
            OpenInBrowser(owner, manual);
        else  // nothing would open, and the user would not know why
            ShowMessage(ZString(u"Could not find the manual:\n\n\"") + DisplayPath(manual) + u"\"", MESSAGE_ERROR);
        return true;
    }
    case cmd::kDemo:
        if (IsEditable()) {
            ZString shows = SourceExeDirectory();
            shows.Append(u"\\Media\\Shows\\x.zm");
            if (!PlayNextShowInFolder(shows, true, true))
                ShowMessage(u"Could not find a ZanthMirova show in the \"Media/Shows\" directory", MESSAGE_ERROR);
        }
        return true;
    case cmd::kAbout:
        EditorDialogs().About(owner);
        return true;
    default:
        return false;
    }
}

void ZApplication::SetLanguage()
{
    // A cancelled dialog gives the empty path: the built-in English.
    const ZString path = PromptForFile(PathLocales);
    ZSettings* settings = GetSettings();
    if (settings)
        settings->SetLocale(ZString());
    if (g_pLocale && g_pLocale->Load(path) && settings)
        settings->SetLocale(path);
    m_services->ApplyLanguage();
    SelectLayer(m_currentLayer);  // the panel's texts are built anew
    if (g_pLocale) {
        const ZString translator = g_pLocale->GetText(82, 0);
        if (translator != ZString(u"?"))
            ShowMessage(translator, MESSAGE_INFORMATION);
    }
    HandleSizeChange();
}

void ZApplication::PlayMidi(WindowHandle owner)
{
    if (!IsEditable() || m_midiInput)
        return;
    if (EditorDialogs().VjSettings(owner) != kVjStart)
        return;
    m_midiInput = std::make_unique<ZMidiInput>([] {
        const ZSettings* s = GetSettings();
        return s ? s->vjMidiChannel : 1;
    });
    // One that failed to open has told the user why and stays until Stop.
    if (!m_midiInput->isOpen())
        return;
    if (GetSettings() && GetSettings()->vjFullscreen)
        ToggleFullscreen();
    m_services->StartAllMovies(0);
    m_startTick = Now();
    m_state = VjPlayback;
    UpdateTitle();
}
