/*
 * Runs four dialogs that edit a layer: its text, its textures and effect, its name and link, and
 * the preset to load. Each works on a string or record owned by the caller, filling its controls
 * from it at WM_INITDIALOG and writing results back before EndDialog, so the caller can read them
 * as soon as the run function returns. The texture dialog is a class because it keeps working
 * copies of three paths between messages, and the effect catalogue can match them to each other
 * after each choice. Listing presets and replacing the webcam chooser are also open to other code.
 */
#include "ui/dialogs/layer_edit_dialogs.h"

#include "app/settings.h"
#include "engine/effect_catalogue.h"
#include "export/device_choosers.h"
#include "foundation/control_helpers.h"
#include "foundation/number_text.h"
#include "platform/sys/path.h"
#include "resources/editor_dialog_templates.h"
#include "show/preset.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/source_files.h"
#include "ui/dialogs/dialog_runner.h"

#include <algorithm>
#include <vector>

using namespace zplat;

namespace {

constexpr int kChangeTextList = 74;
constexpr int kTextureList = 75;
constexpr int kLayerPropertiesList = 77;
constexpr int kPresetList = 70;

// The shared last step of the simpler procedures: it ends the dialog on Cancel and returns 0 for
// everything else, which marks the message as not handled.
LResult EndOnCancel(const WindowMessage& m)
{
    if (m.message == WM_COMMAND && LowWordW(m.wParam) == IDCANCEL) {
        EndDialog(m.window, IDCANCEL);
        return 1;
    }
    return 0;
}

// ---- Change Text ----

constexpr int kTextEdit = 1207;

// The caller's text is both the initial content and the result, and it changes only on OK.
LResult ChangeTextProc(const WindowMessage& m, ZString& text)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kChangeTextList);
        SetDlgItemTextIfChanged(d, kTextEdit, text);
        FocusDlgItem(d, kTextEdit);
        return 0;
    }
    if (m.message == WM_COMMAND && LowWordW(m.wParam) == IDOK) {
        text = GetDlgItemTextString(d, kTextEdit, 501);
        EndDialog(d, IDOK);
        return 1;
    }
    return EndOnCancel(m);
}

// ---- Change Textures and Effect ----

constexpr int kFirstEdit = 1201, kSecondEdit = 1204, kEffectEdit = 1207, kDescription = 1232;
constexpr int kKeepMatched = 1223;
constexpr int kFirstPicture = 1202, kFirstVideo = 1210, kWebcam = 1212, kFirstClear = 1213;
constexpr int kSecondPicture = 1211, kSecondClear = 1205, kEffectSelect = 1208, kEffectClear = 1209;
constexpr int kPathChars = 260;

// The file an effect path names: a downloaded copy for a URL; a path of
// the catalogue, relative to the Effects folder, found there.
ZString EffectFile(const ZString& effect)
{
    // An empty lookup result means there is no local copy, and the name itself is used instead.
    ZString local = g_pDownloadCache ? g_pDownloadCache->Lookup(effect) : effect;
    if (local.isEmpty())
        local = effect;
    // The Effects folder is tried only for a relative path that does not lead to a file as it
    // stands. If the file is not there either, the path is returned as it was, so the result need
    // not exist.
    if (!IsAbsolutePath(local.View()) && g_pMediaFolders && !SourceFileExists(local)) {
        const ZString inFolder = g_pMediaFolders->GetFolder(PathEffects) + u"\\" + local;
        if (SourceFileExists(inFolder))
            return inFolder;
    }
    return local;
}

// Webcams are textures "videocapture0" to "videocapture7".
constexpr int kMaxWebcamIndex = 7;

// The capture-device chooser (dialog 199) over the system's video devices.
bool PickWebcam(WindowHandle owner, const ZString& currentName, ZString& name, int& index)
{
    // When the chooser is cancelled, name and index stay untouched and the caller must not use
    // them.
    if (!PickCaptureDevice(owner, currentName, IDD_CAPTURE_DEVICE_CHOOSER, IDC_CHOOSER_COMBO))
        return false;
    index = GetSelectedCaptureDeviceIndex();
    name = GetSelectedCaptureDeviceName();
    return true;
}

// Holds the current chooser. The local static is created on first use, so SetWebcamChooser can be
// called at any time, and the returned reference lets it assign a new one.
WebcamChooser& Webcam()
{
    static WebcamChooser chooser = PickWebcam;
    return chooser;
}

// Choices change the three working paths and reach the record only on OK, whereas the keepMatched
// flag is written to the record as soon as it is clicked. The kind numbers say which path has just
// changed: 1 the first texture, 2 the second, 4 the effect, and 0 none.
class TexturesDialog
{
public:
    explicit TexturesDialog(ZTextureDialogRecord& record)
        : m_record(record), m_first(record.firstTexture), m_second(record.secondTexture), m_effect(record.effectPath)
    {
    }

    LResult Proc(const WindowMessage& m)
    {
        const WindowHandle d = m.window;
        if (m.message == WM_INITDIALOG) {
            dialogs::SetDialogTexts(d, kTextureList);
            dialogs::SetItemTexts(d, kTextureList,
                                  {{kFirstPicture, 9}, {kFirstVideo, 10}, {kWebcam, 11}, {kFirstClear, 12},
                                   {kSecondPicture, 13}, {kSecondClear, 14}, {kEffectSelect, 15}, {kEffectClear, 16},
                                   {kKeepMatched, 5}, {1226, 6}, {1227, 7}, {1228, 8}});
            SetDlgItemCheck(d, kKeepMatched, m_record.keepMatched);
            // Kind 0 only displays the paths, so opening the dialog does not make the catalogue
            // choose another effect.
            Refresh(d, 0);
            return 1;
        }
        if (m.message != WM_COMMAND)
            return 0;
        switch (LowWordW(m.wParam)) {
        case kFirstPicture:
            Browse(d, m_first, PathTextures, 1);
            return 1;
        case kFirstVideo:
            Browse(d, m_first, PathVideos, 1);
            return 1;
        case kWebcam:
            UseWebcam(d);
            return 1;
        case kFirstClear:
            m_first = ZString();
            Changed(d, 1);
            return 1;
        case kSecondPicture:
            Browse(d, m_second, PathTextures, 2);
            return 1;
        case kSecondClear:
            m_second = ZString();
            Changed(d, 2);
            return 1;
        case kEffectSelect:
            Browse(d, m_effect, PathEffects, 4);
            return 1;
        case kEffectClear:
            m_effect = ZString();
            Changed(d, 4);
            return 1;
        case kKeepMatched:
            // The flag is stored at once because Changed reads it from the record at the next
            // choice. It therefore stays changed after Cancel too.
            m_record.keepMatched = GetDlgItemCheck(d, kKeepMatched);
            return 1;
        case IDOK:
            // The result is read from the edit fields, not from the working copies.
            m_record.firstTexture = GetDlgItemTextString(d, kFirstEdit, kPathChars + 1);
            m_record.secondTexture = GetDlgItemTextString(d, kSecondEdit, kPathChars + 1);
            m_record.effectPath = GetDlgItemTextString(d, kEffectEdit, kPathChars + 1);
            EndDialog(d, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(d, IDCANCEL);
            return 1;
        default:
            return 0;
        }
    }

private:
    // Lets the catalogue match the paths when kind is not 0, then shows all three, since a choice
    // for one may affect another. Without an effect or a catalogue the description is cleared.
    void Refresh(WindowHandle d, int kind)
    {
        const ZEffectCatalogue* catalogue = ZEffectCatalogue::GetInstance();
        if (kind != 0 && catalogue)
            catalogue->ChooseEffect(m_first, m_second, m_effect, kind);
        SetDlgItemTextIfChanged(d, kFirstEdit, m_first);
        SetDlgItemTextIfChanged(d, kSecondEdit, m_second);
        SetDlgItemTextIfChanged(d, kEffectEdit, m_effect);
        ZString description;
        if (!m_effect.isEmpty() && catalogue)
            description = catalogue->GetEffectDescription(EffectFile(m_effect));
        SetDlgItemTextIfChanged(d, kDescription, description);
    }

    // With matching switched off, the change is only displayed and the other paths stay as they
    // are.
    void Changed(WindowHandle d, int kind) { Refresh(d, m_record.keepMatched ? kind : 0); }

    void Browse(WindowHandle d, ZString& path, int type, int kind)
    {
        // The dialog opens where the current file lies.
        if (g_pMediaFolders && IsAbsolutePath(path.View()))
            g_pMediaFolders->SetFolder(type, path.GetDirectory());
        const ZString chosen = dialogs::PromptForFile(type);
        // An empty result means no file was chosen, so the path and the matching stay as they are.
        if (chosen.isEmpty())
            return;
        path = chosen;
        Changed(d, kind);
    }

    void UseWebcam(WindowHandle d)
    {
        ZSettings* settings = GetSettings();
        // A copy is called, so the chooser stays alive even if it is replaced while its own dialog
        // is open.
        const WebcamChooser chooser = Webcam();
        if (!chooser)
            return;
        ZString name;
        // Starting at -1 means that a chooser which reports no index is treated like one that
        // found no device.
        int index = -1;
        if (!chooser(d, settings ? settings->GetVideoCaptureDeviceName() : ZString(), name, index))
            return;
        // No device (or one beyond the eight the texture manager keeps) gives no texture.
        if (index < 0 || index > kMaxWebcamIndex)
            return;
        // The name is stored only after the index was accepted, and is offered as the current
        // device the next time.
        if (settings)
            settings->SetVideoCaptureDeviceName(name);
        // Index 2, for example, gives the texture name "videocapture2".
        m_first = ZString((std::string("videocapture") + FormatInt(index)).c_str());
        Changed(d, 1);
    }

    ZTextureDialogRecord& m_record;
    ZString m_first, m_second, m_effect;
};

// ---- Layer Properties ----

constexpr int kNameEdit = 1217, kLinkEdit = 1218, kBrowseButton = 1264;

// Browse puts the chosen show into the link field only. The record changes on OK, so Cancel
// discards a browsed path as well.
LResult LayerPropertiesProc(const WindowMessage& m, ZLayerPropertiesRecord& record)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kLayerPropertiesList);
        dialogs::SetItemTexts(d, kLayerPropertiesList, {{1256, 1}, {1257, 2}, {kBrowseButton, 3}});
        SetDlgItemTextIfChanged(d, kNameEdit, record.name);
        SetDlgItemTextIfChanged(d, kLinkEdit, record.link);
        FocusDlgItem(d, kNameEdit);
        return 0;
    }
    if (m.message == WM_COMMAND) {
        switch (LowWordW(m.wParam)) {
        case kBrowseButton: {
            const ZString path = dialogs::PromptForFile(PathShowsOpen);
            if (!path.isEmpty())
                SetDlgItemTextIfChanged(d, kLinkEdit, path);
            return 1;
        }
        case IDOK:
            record.name = GetDlgItemTextString(d, kNameEdit, 257);
            record.link = GetDlgItemTextString(d, kLinkEdit, 257);
            EndDialog(d, IDOK);
            return 1;
        default:
            break;
        }
    }
    return EndOnCancel(m);
}

// ---- Load Preset ----

constexpr int kPresetListBox = 1114;
constexpr int kDefaultButton = 1117;

LResult LoadPresetProc(const WindowMessage& m, ZPresetDialogRecord& record)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kPresetList, false);
        dialogs::SetItemTexts(d, kPresetList, {{kDefaultButton, 3}});
        if (g_pMediaFolders) {
            std::vector<ZString> names = ListPresetsOfClass(g_pMediaFolders->GetPresetsFolder(), record.presetClass);
            // An installed program keeps the user's own presets apart; a name
            // found in both lists once (loading reads the user's first).
            const ZString own = g_pMediaFolders->GetUserPresetsFolder();
            // When both folders are the same, a second pass would only read every preset file
            // again.
            if (!own.isEqual(g_pMediaFolders->GetPresetsFolder()))
                for (const ZString& name : ListPresetsOfClass(own, record.presetClass))
                    if (std::none_of(names.begin(), names.end(), [&](const ZString& n) { return n.isEqual(name); }))
                        names.push_back(name);
            for (const ZString& name : names)
                DlgListBoxAddString(d, kPresetListBox, name);
        }
        DlgListBoxSetSelection(d, kPresetListBox, 0);
        FocusDlgItem(d, kPresetListBox);
        return 0;
    }
    if (m.message != WM_COMMAND)
        return 0;
    const int id = LowWordW(m.wParam);
    const int code = HighWordW(m.wParam);
    // A double-click on a preset counts as OK.
    if (id == IDOK || (id == kPresetListBox && code == LBN_DBLCLK)) {
        const ZString chosen = DlgListBoxGetSelectedText(d, kPresetListBox);
        // Without a preset to load, OK cannot load one.
        if (chosen.isEmpty()) {
            // OK then ends the dialog as Cancel, so the caller does not try to load a preset
            // without a name. A double-click that hits no preset leaves the dialog open.
            if (id == IDOK)
                EndDialog(d, IDCANCEL);
            return 1;
        }
        record.chosenName = chosen;
        EndDialog(d, IDOK);
        return 1;
    }
    if (id == kDefaultButton) {
        record.chosenName = ZString(u"DEFAULT");
        // The button's own id is the result, so the caller can tell this choice from a preset
        // picked in the list.
        EndDialog(d, kDefaultButton);
        return 1;
    }
    return EndOnCancel(m);
}

}  // namespace

std::vector<ZString> ListPresetsOfClass(const ZString& folder, int presetClass)
{
    std::vector<ZString> names;
    if (folder.isEmpty())
        return names;
    for (const SourceFolderEntry& entry : SourceListFolder(folder)) {
        if (entry.folder || !entry.name.GetExtension().isEqualNoCase(ZString(u"zp")))
            continue;
        ZPresetRecord preset;
        if (ReadPreset(folder + u"\\" + entry.name, preset) == presetClass)
            names.push_back(entry.name);
    }
    return names;
}

void SetWebcamChooser(WebcamChooser chooser)
{
    // An empty chooser restores the built-in one, so Webcam() does not end up holding an empty
    // function.
    Webcam() = chooser ? std::move(chooser) : WebcamChooser(PickWebcam);
}

std::intptr_t RunChangeTextDialog(WindowHandle owner, ZString& text)
{
    return dialogs::RunDialog(IDD_CHANGE_TEXT, owner, [&](const WindowMessage& m) { return ChangeTextProc(m, text); });
}

std::intptr_t RunTexturesAndEffectDialog(WindowHandle owner, ZTextureDialogRecord& record)
{
    // The dialog object has to outlive RunDialog, because the lambda refers to it, and to the
    // caller's record through it.
    TexturesDialog dialog(record);
    return dialogs::RunDialog(IDD_TEXTURES_AND_EFFECT, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}

std::intptr_t RunLayerPropertiesDialog(WindowHandle owner, ZLayerPropertiesRecord& record)
{
    return dialogs::RunDialog(IDD_LAYER_PROPERTIES, owner,
                              [&](const WindowMessage& m) { return LayerPropertiesProc(m, record); });
}

std::intptr_t RunLoadPresetDialog(WindowHandle owner, ZPresetDialogRecord& record)
{
    return dialogs::RunDialog(IDD_LOAD_PRESET, owner,
                              [&](const WindowMessage& m) { return LoadPresetProc(m, record); });
}
