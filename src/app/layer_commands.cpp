// The Layer and Preset menus: adding a layer of each kind, deleting,
// reversing and naming the current layer, and loading and saving presets.
#include "app/layer_commands.h"

#include "app/application.h"

#include "app/settings.h"
#include "export/device_choosers.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "layers/audio_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "show/layer.h"
#include "show/layer_dialogs.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/path_type.h"

#include <memory>

using namespace zplat;

namespace {

// The clone, attach and delete-attached ids have no case in OnLayerCommand. They reach
// OnAttachCommand through its default branch, and that function compares them with its own list of
// the same numbers, so an id must change in both places.
enum LayerCommand : int {
    kAddLight = 40016,
    kAddText = 40017,
    kAddVideo = 40018,
    kDeleteLayer = 40020,
    kAddPicture = 40041,
    kCloneLayer = 40042,
    kAddPlasma = 40105,
    kAddParticle = 40107,
    kAttachParticle = 40117,
    kAddAudio = 40119,
    kAttachBorder = 40124,
    kDeleteAttached = 40126,
    kLoadPreset = 40132,
    kSavePreset = 40133,
    kAddCapture = 40148,
    kAddEps = 40198,
    kAddPassePartout = 40215,
    kAttachPlasma = 40217,
    kReverseLayer = 40225,
    kAddModel = 40231,
    kAddScroller = 40272,
    kSetLayerProperties = 40312,
    kAddSketch = 40337,
};

const char16_t kScrollerText[] = u"Have more fun with fonts with ZanthMirova!";
const char16_t kDefaultFont[] = u"Arial Black";
// A marker, not a file name: ChoosePreset returns it for the dialog's default button, and
// LoadPresetIntoCurrentLayer compares with it to reset the layer without reading a preset.
const char16_t kDefaultPreset[] = u"DEFAULT";
// A capture device's media reference is "videocapture" and one digit.
constexpr int kMaxCaptureReference = 7;

std::uintptr_t Owner(WindowHandle w) { return static_cast<std::uintptr_t>(w); }

}  // namespace

// The class both filters the preset dialog and is the value ReadPreset must return before a preset
// is applied. A plasma with a parent keeps the plain plasma class, which is also the one
// OnAttachCommand asks for.
int PresetClassOfLayer(const ZLayer& layer)
{
    const bool child = layer.GetParentLayer() != nullptr;
    switch (layer.GetType()) {
    case kLayerCamera: return kPresetCamera;
    case kLayerLight: return kPresetLight;
    case kLayerPlasma: return kPresetPlasma;
    case kLayerMedia: return kPresetMedia;
    case kLayerText: return child ? kPresetTextWithParent : kPresetText;
    case kLayerParticle: return child ? kPresetParticleWithParent : kPresetParticle;
    case kLayerAudio: return kPresetAudio;
    case kLayerPassePartout: return kPresetPassePartout;
    case kLayerModel: return kPresetModel;
    case kLayerScroller: return kPresetScroller;
    case kLayerSketch: return kPresetSketch;
    default: return kPresetNone;
    }
}

// Like every dialog, the chooser belongs to the window holding the menu,
// whichever window asked for it.
ZString ZApplication::ChoosePreset(WindowHandle /*owner*/, int presetClass)
{
    // The outcome comes back as one string: the DEFAULT marker, the chosen name, or empty for a
    // cancel and any other result. Callers test for empty alone, so an OK without a name counts as
    // a cancel too.
    ZPresetDialogRecord record;
    record.presetClass = presetClass;
    // The former value is put back rather than true, so a caller that had already switched skin
    // input off finds it still off.
    const bool saved = m_skinInputEnabled;
    m_skinInputEnabled = false;
    const std::intptr_t result = LayerDialogs().LoadPreset(Owner(m_services->GetDialogOwner(GetRenderWindow())), record);
    m_skinInputEnabled = saved;
    if (result == kDialogPresetDefault)
        return ZString(kDefaultPreset);
    if (result == kDialogOk)
        return record.chosenName;
    return ZString();
}

// The common tail of every add: resources, into the list, selected, one
// undo step, and the list put back into drawing order.
static bool AddNewLayer(ZApplication& app, std::unique_ptr<ZLayer> layer)
{
    ZShow* show = app.GetShow();
    if (!layer || !show)
        return false;
    // Resources are loaded before the list is offered the layer. If the list refuses it, they are
    // released again here and the unique_ptr destroys the layer on return.
    layer->LoadResources();
    if (!show->AddLayer(layer.get())) {
        layer->ReleaseResources();
        return false;
    }
    // The show has accepted the raw pointer, so ownership is given up here. Doing it before
    // AddLayer succeeded would leak a refused layer; not doing it would destroy one the list still
    // holds.
    layer.release();
    // This relies on the new layer standing last, which holds only until the sort; the selection
    // therefore comes first and the sort carries it along.
    app.SelectLayer(show->GetLayerCount() - 1);
    show->MarkModified();
    app.SortLayersKeepingSelection();
    return true;
}

// A new text layer takes font, character set and colour from the last text
// layer of the list; an EPS drawing used as font is not carried over.
static std::unique_ptr<ZLayer> MakeNewTextLayer(ZShow* show)
{
    ZString font(kDefaultFont);
    int characterSet = kDefaultCharacterSet;
    ZPropertyTriple colour{1.0f, 1.0f, 1.0f};
    // The search runs from the end and stops at the first text layer it meets. Without one, the
    // defaults above stand: Arial Black in white.
    for (int i = show->GetLayerCount() - 1; i >= 0; --i) {
        const ZLayer* last = show->GetLayer(i);
        if (!last || last->GetType() != kLayerText)
            continue;
        font = last->GetFontName();
        // The extension is upper-cased so that a font of logo.eps and one of LOGO.EPS both fall
        // back to Arial Black. Character set and colour are still taken from that layer.
        ZString extension = font.GetExtension();
        extension.MakeUpper();
        if (extension.isEqual(u"EPS") || font.isEmpty())
            font = kDefaultFont;
        characterSet = last->GetCharacterSet();
        const int row = FindPropertyByCode(last->GetPropertyTable(), last->GetPropertyCount(), u"COL");
        if (row >= 0)
            colour = last->GetValue(row);
        break;
    }
    return std::make_unique<ZTextLayer>(show, u"NEW", colour.x, colour.y, colour.z, font, characterSet, -1,
                                        ZString());
}

// True means that the id is known, not that anything was done: a command that is not possible now,
// or was cancelled, also returns true. False comes from OnAttachCommand, for an id neither
// function knows.
bool ZApplication::OnLayerCommand(WindowHandle owner, int command)
{
    ZShow* show = m_show.get();
    const bool editable = IsEditable();
    const bool room = show && show->GetLayerCount() < kMaxLayers;
    ZLayer* current = GetCurrentLayer();

    // The adds: each needs room for one more layer; a cancelled dialog ends it.
    auto addWithFile = [&](int pathType, auto make) {
        if (!editable || !room)
            return;
        const ZString path = PromptForFile(pathType);
        if (!path.isEmpty())
            AddNewLayer(*this, make(path));
    };
    // The preset handed to make may be the DEFAULT marker as well as a chosen name; both are
    // passed on to the layer's constructor.
    auto addWithPreset = [&](int presetClass, auto make) {
        if (!editable || !room)
            return;
        const ZString preset = ChoosePreset(owner, presetClass);
        if (!preset.isEmpty())
            AddNewLayer(*this, make(preset));
    };

    switch (command) {
    case kAddLight:
        if (editable && room)
            AddNewLayer(*this, std::make_unique<ZLightLayer>(show, ZLightLayer::kPoint, -1.0f, -1.0f, -1.0f));
        return true;
    case kAddText:
        if (editable && room)
            AddNewLayer(*this, MakeNewTextLayer(show));
        return true;
    case kAddEps:
        // An EPS drawing is a text layer with empty text and the drawing's path in place of the
        // font name. This is why MakeNewTextLayer has to look at the font's extension.
        addWithFile(PathEps, [&](const ZString& path) {
            return std::make_unique<ZTextLayer>(show, ZString(), 1.0f, 1.0f, 1.0f, path, kDefaultCharacterSet, -1,
                                                ZString());
        });
        return true;
    case kAddScroller:
        if (editable && room)
            AddNewLayer(*this, std::make_unique<ZScrollerLayer>(show, kScrollerText, 1.0f, 1.0f, 1.0f, kDefaultFont,
                                                                kDefaultCharacterSet));
        return true;
    case kAddPicture:
        addWithFile(PathTextures, [&](const ZString& path) { return std::make_unique<ZMediaLayer>(show, path); });
        return true;
    case kAddVideo:
        addWithFile(PathVideos, [&](const ZString& path) { return std::make_unique<ZMediaLayer>(show, path); });
        return true;
    case kAddCapture:
        if (editable && room)
            AddCaptureLayer();
        return true;
    case kAddAudio:
        addWithFile(PathAudio, [&](const ZString& path) { return std::make_unique<ZAudioLayer>(show, path); });
        return true;
    case kAddModel:
        addWithFile(PathModels, [&](const ZString& path) { return std::make_unique<ZModelLayer>(show, path); });
        return true;
    case kAddSketch:
        addWithFile(PathSketches, [&](const ZString& path) { return std::make_unique<ZSketchLayer>(show, path); });
        return true;
    case kAddPlasma:
        addWithPreset(kPresetPlasma, [&](const ZString& preset) {
            return std::make_unique<ZPlasmaLayer>(show, -1, preset);
        });
        return true;
    case kAddParticle:
        addWithPreset(kPresetParticle, [&](const ZString& preset) {
            return std::make_unique<ZParticleLayer>(
                show, MediaPathHooks().GetProgramFolder() + u"\\media\\textures\\particle1.bmp", -1, preset);
        });
        return true;
    case kAddPassePartout:
        addWithPreset(kPresetPassePartout, [&](const ZString& preset) {
            return std::make_unique<ZPassePartoutLayer>(show, preset);
        });
        return true;
    case kDeleteLayer:
        // The layer at index 0 cannot be deleted, just as OnAttachCommand does not clone it.
        if (editable && m_currentLayer > 0 && current) {
            show->RemoveLayer(m_currentLayer);
            // After the removal m_currentLayer no longer stands for the deleted layer, so a new
            // selection is made at once; current must not be used from here on.
            SelectLayer(show->FindLastTextLayer());
            show->MarkModified();
        }
        return true;
    case kReverseLayer:
        if (editable && current) {
            // The show time stays the same; seeking to it again applies the reversed keys at that
            // time.
            current->ReverseKeys();
            Seek(show->GetShowTime());
        }
        return true;
    case kSetLayerProperties:
        if (editable && current) {
            // The dialog edits a copy, so anything but OK leaves the layer's name and link
            // untouched and the show unmodified.
            ZLayerPropertiesRecord record;
            record.name = current->GetName();
            record.link = current->GetLink();
            if (LayerDialogs().SetLayerProperties(Owner(m_services->GetDialogOwner(GetRenderWindow())), record) == kDialogOk) {
                current->SetName(record.name);
                current->SetLink(record.link);
                RefreshToolWindow(false, true);
                show->MarkModified();
            }
        }
        return true;
    case kLoadPreset:
        if (editable && current)
            LoadPresetIntoCurrentLayer(owner);
        return true;
    case kSavePreset:
        if (editable) {
            const ZString path = PromptForFile(PathPresets);
            // A cancelled prompt ends quietly; the message appears only when SavePreset itself
            // reports a failure.
            if (!path.isEmpty() && current && !current->SavePreset(path))
                ShowMessage(ZString(u"Could not save the preset:\n\n\"") + DisplayPath(path) + u"\"", MESSAGE_ERROR);
        }
        return true;
    default:
        return OnAttachCommand(owner, command);
    }
}

void ZApplication::AddCaptureLayer()
{
    ZSettings* settings = GetSettings();
    const ZString current = settings ? settings->GetVideoCaptureDeviceName() : ZString();
    if (!PickCaptureDevice(m_services->GetDialogOwner(GetRenderWindow()), current, IDD_CAPTURE_DEVICE_CHOOSER,
                           IDC_CHOOSER_COMBO))
        return;
    const int index = GetSelectedCaptureDeviceIndex();
    if (index < 0)
        return;
    // This test stands before the device name is stored, so a refused device does not replace the
    // remembered one. Index 7 still passes, index 8 is refused.
    if (index > kMaxCaptureReference) {
        // A show can name only the first eight devices; a longer number would
        // be read back as another device.
        ShowMessage(ZString(u"Only the first 8 video capture devices can be shown in a layer."), MESSAGE_ERROR);
        return;
    }
    if (settings)
        settings->SetVideoCaptureDeviceName(GetSelectedCaptureDeviceName());
    // Index 3 gives the media reference "videocapture3".
    AddNewLayer(*this, std::make_unique<ZMediaLayer>(m_show.get(), ZString(u"videocapture") + ZString(index, 1, 10)));
}

void ZApplication::LoadPresetIntoCurrentLayer(WindowHandle owner)
{
    ZLayer* layer = GetCurrentLayer();
    if (!layer)
        return;
    const int presetClass = PresetClassOfLayer(*layer);
    const ZString choice = ChoosePreset(owner, presetClass);
    if (choice.isEmpty())
        return;
    // The preset is read and checked first: one that cannot be read, or that
    // fits another kind, leaves the layer as it was.
    const bool defaults = choice.isEqual(kDefaultPreset);
    auto record = std::make_unique<ZPresetRecord>();
    // For the marker the first test fails and no file is read. Otherwise the class must match
    // exactly: a preset read as kPresetText is refused for a text layer that has a parent, which
    // needs kPresetTextWithParent.
    if (!defaults && ReadPreset(choice, *record) != presetClass) {
        ShowMessage(ZString(u"Could not load the preset:\n\n\"") + DisplayPath(choice) + u"\"", MESSAGE_ERROR);
        return;
    }
    // The reset comes before ApplyPreset, so a value the preset does not set ends at its default
    // and not at what the layer had before.
    if (layer->GetParentLayer())
        layer->ResetToDefaultsAsChild();
    else
        layer->ResetToDefaults();
    if (!defaults)
        layer->ApplyPreset(*record);
    // What was loaded for the old values is released before the resources for the new ones are
    // loaded; the layer is then selected again at its unchanged index.
    layer->ReleaseResources();
    layer->LoadResources();
    SelectLayer(m_currentLayer);
    if (m_show)
        m_show->MarkModified();
}
