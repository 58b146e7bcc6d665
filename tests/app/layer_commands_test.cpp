// The Layer and Preset menus on a real show: every add with its dialog and
// its limit, the new text's look, deleting, naming, and presets saved and
// loaded (also where the program's folder cannot be written).
#include "app/application.h"
#include "app/layer_commands.h"
#include "app/settings.h"
#include "export/device_choosers.h"
#include "foundation/browse_file.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "foundation/modal_dialog_driver.h"
#include "layers/layer_kinds.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/plasma_layer.h"
#include "layers/text_layer.h"
#include "platform/media/ds_capture.h"
#include "platform/media/ds_guids.h"
#include "show/layer.h"
#include "show/layer_dialogs.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/media_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

// Menu commands are sent by number through OnLayerCommand to a real application and show, with
// fakes standing in only where a person would answer a dialog. A test first sets the answer in
// files or dialogs, then sends the command, and then checks the layers, the modified flag and the
// request the fake kept. The fixture LayerCommandsTest installs the fakes as process-wide handlers
// and removes them again, and gives each test its own home folder for presets. The services here
// report that the tool window exists, as in the editor.
class EditorServices : public ZAppServices
{
public:
    bool ToolWindowExists() override { return true; }
    void RegisterShowExtension() override {}
};

// The services go in during construction, so they are in place before a show is adopted, and the
// application owns them from then on.
class EditorApp : public ZApplication
{
public:
    EditorApp() { SetServices(std::make_unique<EditorServices>()); }
};

// Passes the questions of the show code on to the application, so both give the same answer when
// SetState ends editing or another layer is selected.
class EditorHooks : public ZShowAppHooks
{
public:
    explicit EditorHooks(ZApplication& app) : m_app(app) {}
    bool IsEditable() override { return m_app.IsEditable(); }
    bool ToolWindowExists() override { return true; }
    ZLayer* GetCurrentLayer() override { return m_app.GetCurrentLayer(); }

private:
    ZApplication& m_app;
};

// Answers file dialogs without showing one. An empty answer plays the user pressing Cancel;
// anything else is returned as the chosen path, whether or not the file exists.
class FakeFiles : public FileDialogHandler
{
public:
    ZString answer;
    FileDialogRequest last;
    int calls = 0;
    bool Run(FileDialogRequest& request, ZString& chosen) override
    {
        ++calls;
        // A copy is kept because the request belongs to the caller; tests read the title and start
        // folder from it after the command has finished.
        last = request;
        chosen = answer;
        return !answer.isEmpty();
    }
    bool ConfirmOverwrite(const ZString&) override { return true; }
};

// Answers the preset chooser and the properties dialog. The results start as Cancel, so a test has
// to ask for a change before one can happen.
class FakeLayerDialogs : public ZLayerDialogs
{
public:
    std::intptr_t presetResult = kDialogCancel;
    ZString presetName;
    // The value -2 means that the chooser was not asked, and LoadPreset overwrites it with the
    // class it was given.
    int presetClass = -2;
    int presetCalls = 0;
    std::intptr_t propertiesResult = kDialogCancel;
    ZLayerPropertiesRecord properties;
    ZLayerPropertiesRecord shown;

    std::intptr_t LoadPreset(std::uintptr_t, ZPresetDialogRecord& record) override
    {
        ++presetCalls;
        presetClass = record.presetClass;
        // The name is filled in even when the result is Cancel, so the command has to go by the
        // result and not by the name.
        record.chosenName = presetName;
        return presetResult;
    }
    std::intptr_t SetLayerProperties(std::uintptr_t, ZLayerPropertiesRecord& record) override
    {
        // The incoming record is saved before it can be overwritten, so a test sees what the
        // dialog would have displayed. On OK the whole record is replaced, including fields the
        // test left empty.
        shown = record;
        if (propertiesResult == kDialogOk)
            record = properties;
        return propertiesResult;
    }
};

// Returns an empty folder for one test, under ZM_TEST_TMP if that is set and under /tmp otherwise.
fs::path Scratch(const std::string& name)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("layer_commands_" + name);
    std::error_code ec;
    // An earlier run may have stopped while the folder was read-only, and its contents could then
    // not be removed. The error code also absorbs the usual case that the folder does not exist
    // yet.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    // Has no error code, so a folder that cannot be made throws here instead of confusing the test
    // later.
    fs::create_directories(dir);
    return dir;
}

ZString Z(const fs::path& p) { return ZString::FromUtf8(p.string()); }

class LayerCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name keeps the folders of different tests apart.
        home = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
        // Comes after ZANTHMIROVA_HOME is set, so that the media folders are found below this
        // test's own home.
        MakeFolders();
        previousFiles = SetFileDialogHandler(&files);
        SetLayerDialogs(&dialogs);
        SetShowAppHooks(&hooks);
        auto show = std::make_unique<ZShow>();
        // The new show holds four layers: the camera at 0, two lights at 1 and 2, and a text at 3.
        // Several tests count on these positions.
        show->NewShowContents(u"Zanth\nMirova", ZString());
        app.AdoptShow(std::move(show));
        // Most commands act on the current layer, so each test starts with the text selected.
        app.SelectLayer(show_()->FindLastTextLayer());
    }
    // The handlers and the global folder pointer refer to members of this fixture, so they are
    // taken out before those members are destroyed.
    void TearDown() override
    {
        SetShowAppHooks(nullptr);
        SetLayerDialogs(nullptr);
        SetFileDialogHandler(previousFiles);
        g_pMediaFolders = nullptr;
        unsetenv("ZANTHMIROVA_HOME");
    }
    // The global pointer is cleared before the old object is replaced, so it does not point to a
    // destroyed one. A test that changes the environment calls this again to have the folders
    // chosen anew.
    void MakeFolders()
    {
        g_pMediaFolders = nullptr;
        folders = std::make_unique<ZMediaFolders>();
        g_pMediaFolders = folders.get();
    }
    ZShow* show_() const { return app.GetShow(); }
    int Count() const { return show_()->GetLayerCount(); }
    ZLayer* Current() const { return app.GetCurrentLayer(); }

    fs::path home;
    EditorApp app;
    // Keeps a reference to app, so it has to be declared after it; members are destroyed in
    // reverse order and the hooks go first.
    EditorHooks hooks{app};
    FakeFiles files;
    FileDialogHandler* previousFiles = nullptr;
    FakeLayerDialogs dialogs;
    std::unique_ptr<ZMediaFolders> folders;
    MessageBoxCapture boxes;
};

// Finds a property's row by its code, so the tests do not depend on the order of the table, which
// differs between kinds of layer.
int Row(const ZLayer& layer, const char16_t* code)
{
    return FindPropertyByCode(layer.GetPropertyTable(), layer.GetPropertyCount(), code);
}

TEST_F(LayerCommandsTest, EveryAddMakesItsKindSelectsItAndMarksTheShow)
{
    struct Case {
        int command;
        int kind;
        const char* dialogTitle;  // the file dialog asked, or null
        int presetClass;          // the preset chooser's class, or -2
    } cases[] = {
        {40016, kLayerLight, nullptr, -2},
        {40017, kLayerText, nullptr, -2},
        {40198, kLayerText, "Open EPS File", -2},
        {40272, kLayerScroller, nullptr, -2},
        {40041, kLayerMedia, "Open Texture File", -2},
        {40018, kLayerMedia, "Open Video File", -2},
        {40119, kLayerAudio, "Open Audio File", -2},
        {40231, kLayerModel, "Open 3D Model File", -2},
        {40337, kLayerSketch, "Open Sketch File", -2},
        {40105, kLayerPlasma, nullptr, kPresetPlasma},
        {40107, kLayerParticle, nullptr, kPresetParticle},
        {40215, kLayerPassePartout, nullptr, kPresetPassePartout},
    };
    // The DEFAULT answer lets the plasma, particle and passe-partout layers be made without a
    // preset file.
    dialogs.presetResult = kDialogPresetDefault;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = Count();
        // Cleared before each command, so that a set flag afterwards can only come from this one.
        show_()->SetModifiedFlag(false);
        files.calls = 0;
        dialogs.presetClass = -2;
        // The file does not exist on purpose: the layer must be added all the same, so adding does
        // not depend on loading the file.
        files.answer = Z(home / "missing.file");
        ASSERT_TRUE(app.OnLayerCommand(0, c.command));
        ASSERT_EQ(Count(), before + 1);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->GetType(), c.kind);
        EXPECT_TRUE(show_()->IsModified());
        EXPECT_EQ(files.calls, c.dialogTitle ? 1 : 0);
        if (c.dialogTitle) {
            EXPECT_EQ(files.last.title.ToUtf8(), c.dialogTitle);
        }
        EXPECT_EQ(dialogs.presetClass, c.presetClass);

        // A cancelled dialog adds nothing.
        if (c.dialogTitle || c.presetClass != -2) {
            // Both fakes are set to cancel, since each case uses one or the other. The command
            // still returns true, because it was recognised even though nothing was added.
            files.answer = ZString();
            dialogs.presetResult = kDialogCancel;
            EXPECT_TRUE(app.OnLayerCommand(0, c.command));
            EXPECT_EQ(Count(), before + 1);
            dialogs.presetResult = kDialogPresetDefault;
        }
    }
    // The light is a point light; the scroller reads the product's line.
    bool light = false, scroller = false;
    for (int i = 0; i < Count(); ++i) {
        const ZLayer* l = show_()->GetLayer(i);
        if (l->GetType() == kLayerScroller) {
            scroller = true;
            EXPECT_EQ(l->GetText().ToUtf8(), "Have more fun with fonts with ZanthMirova!");
            EXPECT_EQ(l->GetFontName().ToUtf8(), "Arial Black");
        }
        // Indexes 1 and 2 are the lights the show started with, so only a light after them can be
        // the one added here.
        if (l->GetType() == kLayerLight && i > 2)
            light = l->GetChoice(0) == ZLightLayer::kPoint;
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(scroller);
    EXPECT_FALSE(app.OnLayerCommand(0, 40001)) << "not a layer command";
}

TEST_F(LayerCommandsTest, AFullShowTakesNoMoreLayersAndAsksNothing)
{
    while (Count() < kMaxLayers)
        ASSERT_TRUE(show_()->AddLayer(new ZLightLayer(show_(), 0, -1, -1, -1)));
    // Both answers would let an add succeed, so only the limit itself can keep the count where it
    // is.
    dialogs.presetResult = kDialogPresetDefault;
    files.answer = Z(home / "x.bmp");
    // Command 40148 opens a device chooser that has no answer prepared here, so it too has to stop
    // at the limit before its dialog.
    for (int command : {40016, 40017, 40198, 40272, 40041, 40018, 40148, 40119, 40105, 40107, 40231, 40215, 40337}) {
        EXPECT_TRUE(app.OnLayerCommand(0, command)) << command;
        EXPECT_EQ(Count(), kMaxLayers) << command;
    }
    // The limit is checked before asking, so the user does not choose a file that could not be
    // used.
    EXPECT_EQ(files.calls, 0);
    EXPECT_EQ(dialogs.presetCalls, 0);
}

TEST_F(LayerCommandsTest, NothingHappensOutsideEditing)
{
    app.SetState(PlayingWindowed);
    const int before = Count();
    // True means only that the command belongs to the layer menu; while the show plays, it changes
    // nothing.
    EXPECT_TRUE(app.OnLayerCommand(0, 40017));
    EXPECT_TRUE(app.OnLayerCommand(0, 40020));
    EXPECT_EQ(Count(), before);
}

TEST_F(LayerCommandsTest, ANewTextTakesTheLookOfTheLastTextButNotItsEpsDrawing)
{
    ZLayer* last = Current();
    ASSERT_EQ(last->GetType(), kLayerText);
    // A text's font name can also be the path of an EPS drawing. The new text must not take over
    // the drawing, so it falls back to Arial Black while colour and character set are still
    // copied.
    last->SetFontName(u"C:\\Drawings\\logo.eps");
    // Differs from the 19 that a text gets when there is none to copy from, so the 0 found below
    // must have been copied.
    last->SetCharacterSet(0);
    last->SetValue(Row(*last, u"COL"), {0.5f, 0.25f, 1.0f});
    ASSERT_TRUE(app.OnLayerCommand(0, 40017));
    ZLayer* added = Current();
    ASSERT_NE(added, last);
    EXPECT_EQ(added->GetText().ToUtf8(), "NEW");
    EXPECT_EQ(added->GetFontName().ToUtf8(), "Arial Black");
    EXPECT_EQ(added->GetCharacterSet(), 0);
    const ZPropertyTriple colour = added->GetValue(Row(*added, u"COL"));
    EXPECT_FLOAT_EQ(colour.x, 0.5f);
    EXPECT_FLOAT_EQ(colour.y, 0.25f);
    EXPECT_FLOAT_EQ(colour.z, 1.0f);

    // A face name is carried over as it is.
    added->SetFontName(u"Arial");
    ASSERT_TRUE(app.OnLayerCommand(0, 40017));
    EXPECT_EQ(Current()->GetFontName().ToUtf8(), "Arial");

    // Without any text layer: white Arial Black in character set 19.
    while (show_()->FindLastTextLayer() > 0 && show_()->GetLayer(show_()->FindLastTextLayer())->GetType() == kLayerText)
        show_()->RemoveLayer(show_()->FindLastTextLayer());
    ASSERT_TRUE(app.OnLayerCommand(0, 40017));
    EXPECT_EQ(Current()->GetFontName().ToUtf8(), "Arial Black");
    EXPECT_EQ(Current()->GetCharacterSet(), 19);
    // The earlier texts passed on 0.25 here, so 1.0 shows the default colour and not another copy.
    EXPECT_FLOAT_EQ(Current()->GetValue(Row(*Current(), u"COL")).y, 1.0f);
}

TEST_F(LayerCommandsTest, DeleteLeavesTheCameraAndTakesAttachedLayersAlong)
{
    app.SelectLayer(0);
    // The command is accepted but leaves the camera, so the four layers of the new show remain.
    EXPECT_TRUE(app.OnLayerCommand(0, 40020));
    EXPECT_EQ(Count(), 4);

    const int text = show_()->FindLastTextLayer();
    // The eighth argument is the index of the parent layer, which attaches this border to the
    // text; elsewhere -1 stands for no parent.
    auto* border = new ZTextLayer(show_(), ZString(), 0, 0, 0, ZString(), 19, text, u"DEFAULT");
    ASSERT_TRUE(show_()->AddLayer(border));
    ASSERT_EQ(Count(), 5);
    app.SelectLayer(text);
    show_()->SetModifiedFlag(false);
    EXPECT_TRUE(app.OnLayerCommand(0, 40020));
    // Deleting the text takes its border along, so 5 becomes 3 and only the camera and the two
    // lights are left.
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(show_()->IsModified());
    // The selection follows whatever FindLastTextLayer answers, even though no text layer remains.
    EXPECT_EQ(app.GetCurrentLayerIndex(), show_()->FindLastTextLayer());
}

TEST_F(LayerCommandsTest, LayerPropertiesAreShownAndStoredOnOk)
{
    ZLayer* layer = Current();
    layer->SetName(u"Old");
    // Cancel is tried first: the dialog must be filled from the layer, but neither the name nor
    // the modified flag may change.
    dialogs.propertiesResult = kDialogCancel;
    show_()->SetModifiedFlag(false);
    EXPECT_TRUE(app.OnLayerCommand(0, 40312));
    EXPECT_EQ(dialogs.shown.name.ToUtf8(), "Old");
    EXPECT_EQ(layer->GetName().ToUtf8(), "Old");
    EXPECT_FALSE(show_()->IsModified());

    dialogs.propertiesResult = kDialogOk;
    dialogs.properties.name = u"Title";
    dialogs.properties.link = u"C:\\Shows\\next.zm";
    EXPECT_TRUE(app.OnLayerCommand(0, 40312));
    EXPECT_EQ(layer->GetName().ToUtf8(), "Title");
    EXPECT_EQ(layer->GetLink().ToUtf8(), "C:\\Shows\\next.zm");
    EXPECT_TRUE(show_()->IsModified());
    // The list counts from 1 while indexes count from 0, so the text at index 3 reads LAYER 4:
    // Title.
    EXPECT_EQ(app.LayerListEntryText(app.GetCurrentLayerIndex()).ToUtf8(),
              "LAYER " + std::to_string(app.GetCurrentLayerIndex() + 1) + ": Title");
}

TEST_F(LayerCommandsTest, PresetsRoundTripAndABadPresetLeavesTheLayerAlone)
{
    ZLayer* layer = Current();
    const int colour = Row(*layer, u"COL");
    layer->SetValue(colour, {0.1f, 0.2f, 0.3f});
    layer->SetChoice(1, 5);

    // Saved into the user's presets folder through the Presets file dialog.
    const fs::path saved = home / "Media" / "Presets" / "gold.zp";
    // The folder's name uses backslashes after the home path, so it is compared as text and not as
    // a path.
    EXPECT_EQ(folders->GetUserPresetsFolder().ToUtf8(), home.string() + "\\Media\\Presets");
    files.answer = Z(saved);
    EXPECT_TRUE(app.OnLayerCommand(0, 40133));
    EXPECT_EQ(files.last.title.ToUtf8(), "Save ZanthMirova DX9 Preset File");
    ASSERT_TRUE(fs::exists(saved));

    // Loaded back by name after the layer changed.
    layer->SetValue(colour, {1, 1, 1});
    layer->SetChoice(1, 0);
    dialogs.presetResult = kDialogOk;
    // Only the file's name is given, so loading has to find it in the preset folders by itself.
    dialogs.presetName = u"gold.zp";
    show_()->SetModifiedFlag(false);
    EXPECT_TRUE(app.OnLayerCommand(0, 40132));
    // The class offered by the chooser comes from the selected layer, here a text without a
    // parent.
    EXPECT_EQ(dialogs.presetClass, kPresetText);
    EXPECT_FLOAT_EQ(layer->GetValue(colour).x, 0.1f);
    EXPECT_FLOAT_EQ(layer->GetValue(colour).z, 0.3f);
    EXPECT_EQ(layer->GetChoice(1), 5);
    EXPECT_TRUE(show_()->IsModified());
    EXPECT_TRUE(boxes.Shown().empty());

    // A light's preset, or a file that is no preset, is refused with a
    // message before anything is reset.
    ZLightLayer light(show_(), 1, -1, -1, -1);
    // This light is not part of the show; it serves only to write a well-formed preset of the
    // wrong kind.
    ASSERT_TRUE(light.SavePreset(Z(saved.parent_path() / "lamp.zp")));
    std::ofstream(saved.parent_path() / "junk.zp") << "not a preset\n";
    layer->SetValue(colour, {0.7f, 0.7f, 0.7f});
    // The extra key gives the refused loads something more to destroy. A load that reset the layer
    // before checking the file would change the key count as well as the colour.
    layer->SetKey();
    const int keys = layer->GetKeyCount();
    // Three ways to fail: a preset of another kind, a file that is no preset, and a name that does
    // not exist. Each must give one error box naming the file.
    for (const char16_t* name : {u"lamp.zp", u"junk.zp", u"nowhere.zp"}) {
        boxes.Clear();
        dialogs.presetName = name;
        EXPECT_TRUE(app.OnLayerCommand(0, 40132));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
        EXPECT_NE(boxes.Shown()[0].text.ToUtf8().find(ZString(name).ToUtf8()), std::string::npos);
        EXPECT_FLOAT_EQ(layer->GetValue(colour).x, 0.7f);
        EXPECT_EQ(layer->GetKeyCount(), keys);
        // Still the 5 that came from gold.zp, so the refused presets did not touch the choices
        // either.
        EXPECT_EQ(layer->GetChoice(1), 5);
    }

    // DEFAULT only resets the layer to its kind's defaults.
    dialogs.presetResult = kDialogPresetDefault;
    EXPECT_TRUE(app.OnLayerCommand(0, 40132));
    // The expected value is read from the layer's own table, so the test stays right if the
    // default colour changes.
    EXPECT_FLOAT_EQ(layer->GetValue(colour).x, layer->GetPropertyTable()[colour].defaultValue[0]);

    // Cancelled: nothing.
    dialogs.presetResult = kDialogCancel;
    layer->SetValue(colour, {0.4f, 0.4f, 0.4f});
    EXPECT_TRUE(app.OnLayerCommand(0, 40132));
    EXPECT_FLOAT_EQ(layer->GetValue(colour).x, 0.4f);
}

TEST_F(LayerCommandsTest, PresetClassesFollowKindAndParent)
{
    const int text = show_()->FindLastTextLayer();
    // The border is never added to the show; its parent index alone is enough to put it in another
    // class than a plain text.
    ZTextLayer border(show_(), ZString(), 0, 0, 0, ZString(), 19, text, u"DEFAULT");
    EXPECT_EQ(PresetClassOfLayer(*show_()->GetLayer(0)), kPresetCamera);
    EXPECT_EQ(PresetClassOfLayer(*show_()->GetLayer(1)), kPresetLight);
    EXPECT_EQ(PresetClassOfLayer(*show_()->GetLayer(text)), kPresetText);
    EXPECT_EQ(PresetClassOfLayer(border), kPresetTextWithParent);
}

TEST_F(LayerCommandsTest, AnInstalledProgramKeepsUserPresetsInTheUsersDataFolder)
{
    // A shipped preset, then the program's folder made read-only.
    ZLightLayer lamp(show_(), 1, 0.5f, 0.5f, 0.5f);
    // Has to be written now, because the program's folder is about to lose its write permission.
    ASSERT_TRUE(lamp.SavePreset(Z(home / "Media" / "Presets" / "shipped.zp")));
    // Lies beside the home folder and not inside it, since nothing new can be created in there
    // once it is read-only.
    const fs::path data = home.parent_path() / (home.filename().string() + "_xdg");
    fs::remove_all(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The folders are chosen again for the new environment; with the home folder read-only, the
    // user's presets must move to the data folder.
    MakeFolders();
    const fs::path user = data / "zanthmirova" / "Presets";
    EXPECT_EQ(folders->GetUserPresetsFolder().ToUtf8(), user.string());
    // Choosing the folder also creates it, so a first save has somewhere to go.
    EXPECT_TRUE(fs::is_directory(user));

    // Save Preset starts in the user's folder; the preset is read back from
    // there, and the shipped one is still found.
    app.SelectLayer(1);
    files.answer = Z(user / "mine.zp");
    EXPECT_TRUE(app.OnLayerCommand(0, 40133));
    EXPECT_EQ(files.last.startFolder.ToUtf8(), user.string());
    EXPECT_TRUE(fs::exists(user / "mine.zp"));
    ZPresetRecord record;
    EXPECT_EQ(ReadPreset(u"mine.zp", record), kPresetLight);
    // The user's folder holds no shipped.zp, so finding it shows that the program's own presets
    // are searched as well.
    EXPECT_EQ(ReadPreset(u"shipped.zp", record), kPresetLight) << folders->GetPresetsFolder().ToUtf8();

    // Gives write access back, so that the folder can be cleared again later.
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::add);
    unsetenv("XDG_DATA_HOME");
}

// Lists the given names as the capture devices for one test.
class FakeCaptureDevices
{
public:
    // The list is copied into the provider, so it stays valid after the constructor's argument is
    // gone. Opening a device always fails, so no camera is needed and none is started.
    explicit FakeCaptureDevices(std::vector<std::u16string> names)
    {
        zplat::ds::RegisterDeviceCategory(
            zplat::ds::CLSID_VideoInputDeviceCategory,
            zplat::ds::DeviceCategoryProvider{[names] { return names; }, [](const std::u16string&, zplat::ds::IBaseFilter**) {
                                                  return zplat::ds::VFW_E_NOT_FOUND;
                                              }});
    }
    // The category is registered for the whole process, so the real capture provider is put back
    // for whatever runs next.
    ~FakeCaptureDevices()
    {
        zplat::ds::RegisterDeviceCategory(zplat::ds::CLSID_VideoInputDeviceCategory,
                                          zplat::ds::V4l2CaptureProvider());
    }
};

TEST_F(LayerCommandsTest, ACaptureLayerNamesTheChosenDeviceByItsNumber)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The device chooser is a real dialog, unlike the faked ones, so it needs the window system
    // running.
    ASSERT_TRUE(InitWindowSystem());
    ZSettings settings;
    settings.SetVideoCaptureDeviceName(u"Cam B");
    SetSettings(&settings);
    std::vector<std::u16string> names;
    // Ten devices, Cam A to Cam J, are two more than a layer can show, which leaves entries to
    // test beyond the limit.
    for (int i = 0; i < 10; ++i)
        names.push_back(u"Cam " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    FakeCaptureDevices devices(names);
    // Picks entry `choose` (or cancels for -1) in the next chooser.
    auto pick = [&](int choose) {
        // Stays at -2 if the chooser never opens. The callback writes to it by reference, which is
        // valid because the command runs the dialog to its end before this function returns.
        int preselected = -2;
        modal_test::OnNextModalDialog([&, choose](WindowHandle dialog) {
            preselected = DlgComboGetSelection(dialog, IDC_CHOOSER_COMBO);
            if (choose >= 0)
                DlgComboSetSelection(dialog, IDC_CHOOSER_COMBO, choose);
            modal_test::Click(dialog, choose >= 0 ? IDOK : IDCANCEL);
        });
        EXPECT_TRUE(app.OnLayerCommand(0, 40148));
        return preselected;
    };
    const int before = Count();
    // Cam B is the second name, so it is found at index 1; entry 2, Cam C, is then chosen and
    // becomes the new setting.
    EXPECT_EQ(pick(2), 1) << "the device named in the settings is preselected";
    ASSERT_EQ(Count(), before + 1);
    EXPECT_EQ(Current()->GetType(), kLayerMedia);
    EXPECT_EQ(settings.GetVideoCaptureDeviceName().ToUtf8(), "Cam C");
    // The fake device cannot be opened, so the name may turn up either in the layer's texture path
    // or in a message about it, and both are accepted.
    bool named = Current()->GetTexturePath(0).ToUtf8() == "videocapture2";
    for (const MessageBoxRequest& box : boxes.Shown())
        named = named || box.text.ToUtf8().find("videocapture2") != std::string::npos;
    EXPECT_TRUE(named) << "the layer shows videocapture2";

    // Cancelled, or a device beyond the eighth: nothing is added.
    boxes.Clear();
    pick(-1);
    EXPECT_EQ(Count(), before + 1);
    EXPECT_TRUE(boxes.Shown().empty());
    // Entry 8 is the ninth device, Cam I, the first one past the limit.
    pick(8);
    EXPECT_EQ(Count(), before + 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Only the first 8 video capture devices can be shown in a layer.");
    // A refused choice must not be remembered, so the setting keeps the last device that was
    // really added.
    EXPECT_EQ(settings.GetVideoCaptureDeviceName().ToUtf8(), "Cam C");
    // The settings object is local to this test, so the global pointer has to be dropped before it
    // goes away.
    SetSettings(nullptr);
}

}  // namespace

namespace {

TEST_F(LayerCommandsTest, CloningALayerClonesWhatIsAttachedToIt)
{
    const int text = show_()->FindLastTextLayer();
    ZLayer* source = show_()->GetLayer(text);
    source->SetName(u"Title");
    for (int i = 0; i < 2; ++i) {
        auto* plasma = new ZPlasmaLayer(show_(), text, u"DEFAULT");
        ASSERT_TRUE(show_()->AddLayer(plasma));
    }
    const int before = Count();
    // The index is looked up again from the pointer, since adding layers may have moved the text.
    app.SelectLayer(show_()->IndexOfLayer(source));
    show_()->SetModifiedFlag(false);
    EXPECT_TRUE(app.OnLayerCommand(0, 40042));
    // Three more layers: the copy of the text and a copy of each of its two plasma layers.
    ASSERT_EQ(Count(), before + 3);
    EXPECT_TRUE(show_()->IsModified());
    ZLayer* clone = Current();
    ASSERT_NE(clone, source);
    EXPECT_EQ(clone->GetName().ToUtf8(), "Title");
    // Counting both sides shows that the copies hang on the clone and that the source kept its own
    // two; copies left on the source would give 4 and 0.
    int onSource = 0, onClone = 0;
    for (int i = 0; i < Count(); ++i) {
        const ZLayer* l = show_()->GetLayer(i);
        if (l->GetType() != kLayerPlasma)
            continue;
        onSource += l->GetParentLayer() == show_()->GetLayer(show_()->IndexOfLayer(source));
        onClone += l->GetParentLayer() == clone;
    }
    EXPECT_EQ(onSource, 2);
    EXPECT_EQ(onClone, 2);

    // The camera is not cloned.
    app.SelectLayer(0);
    EXPECT_TRUE(app.OnLayerCommand(0, 40042));
    EXPECT_EQ(Count(), before + 3);
}

TEST_F(LayerCommandsTest, BordersWithAllLayersGoToParentlessTextsOnly)
{
    // Camera, two lights, a text; a picture and a second text.
    ASSERT_TRUE(show_()->AddLayer(new ZMediaLayer(show_(), ZString())));
    ASSERT_TRUE(show_()->AddLayer(new ZTextLayer(show_(), u"Two", 1, 1, 1, u"Arial Black", 19, -1, ZString())));
    const int before = Count();
    app.SelectLayer(show_()->FindLastTextLayer());
    // With this set on the current layer, the command works on every suitable layer and not only
    // on the selected one.
    Current()->SetAllLayers(true);
    dialogs.presetResult = kDialogPresetDefault;
    EXPECT_TRUE(app.OnLayerCommand(0, 40124));
    EXPECT_EQ(dialogs.presetClass, kPresetTextWithParent);
    // Two texts have no parent, so two borders are added; the camera, the lights and the picture
    // get none.
    ASSERT_EQ(Count(), before + 2);
    int borders = 0;
    for (int i = 0; i < Count(); ++i) {
        const ZLayer* l = show_()->GetLayer(i);
        if (l->GetType() == kLayerText && l->GetParentLayer()) {
            ++borders;
            EXPECT_EQ(l->GetParentLayer()->GetType(), kLayerText);
            // A border's parent must itself be without a parent, so a border added during the run
            // does not get a border of its own.
            EXPECT_EQ(l->GetParentLayer()->GetParentLayer(), nullptr);
        }
    }
    EXPECT_EQ(borders, 2);

    // Delete all attached Layers, with All Layers still set, takes both away.
    EXPECT_TRUE(app.OnLayerCommand(0, 40126));
    EXPECT_EQ(Count(), before);
}
}  // namespace
