// The Change Text, Change Textures and Effect, Layer Properties and Load
// Preset dialogs.
#include "dialog_test_support.h"
#include "engine/effect_catalogue.h"
#include "platform/sys/file.h"
#include "ui/dialogs/layer_edit_dialogs.h"

#include <string>

using namespace dlgtest;
using namespace zplat;

namespace {

TEST(ChangeTextDialog, OkStoresAtMostFiveHundredCharacters)
{
    SettingsScope scope;
    ZString text(u"Hello\r\nWorld");
    const std::string typed(700, 'x');
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Caption(d), "ZanthMirova DX9 Change Text");
        EXPECT_EQ(Text(d, 1207), "Hello\r\nWorld");
        Type(d, 1207, typed.c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(RunChangeTextDialog(0, text), kDialogOk);
    EXPECT_EQ(text.ToUtf8(), typed.substr(0, 500));
}

// Control ids are unique only within one dialog: 1207 is the effect path here and the text field
// in the Change Text dialog.
constexpr int kFirst = 1201, kSecond = 1204, kEffect = 1207, kKeep = 1223;

TEST(TexturesDialog, WithoutMatchingAPictureChangesOnlyTheFirstTexture)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    ZEffectCatalogue catalogue;
    // Every Browse or Select button in this test would get this same path, since the fake does not
    // look at what is asked for.
    FakeFileDialog files(ZString(u"/pictures/new.jpg"));
    ZTextureDialogRecord record{ZString(u"/old/first.bmp"), ZString(u"second.bmp"), ZString(), false};
    Driver driver([&](WindowHandle d) {
        EXPECT_FALSE(Checked(d, kKeep));
        EXPECT_EQ(Text(d, kFirst), "/old/first.bmp");
        EXPECT_EQ(Text(d, 1202), "Select Picture...");
        EXPECT_EQ(Text(d, 1212), "Use Webcam");
        EXPECT_EQ(Text(d, 1226), "First Texture");
        EXPECT_EQ(Text(d, kKeep), "Try to keep Textures and Effect matched");
        // The fake answers at once, so by the time the click returns the new path is in the field
        // and the start folder has been noted.
        Click(d, 1202);
        // The dialog opened in the folder of the current picture.
        EXPECT_EQ(files.startFolder.ToUtf8(), "/old");
        EXPECT_EQ(Text(d, kFirst), "/pictures/new.jpg");
        // With matching off, the new picture must leave the second texture and the effect as they
        // were.
        EXPECT_EQ(Text(d, kSecond), "second.bmp");
        EXPECT_EQ(Text(d, kEffect), "");
        EXPECT_EQ(Text(d, 1232), "");
        Click(d, 1205);
        EXPECT_EQ(Text(d, kSecond), "");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunTexturesAndEffectDialog(0, record), kDialogOk);
    EXPECT_EQ(record.firstTexture.ToUtf8(), "/pictures/new.jpg");
    EXPECT_TRUE(record.secondTexture.isEmpty());
    EXPECT_TRUE(record.effectPath.isEmpty());
}

TEST(TexturesDialog, KeptMatchedAPictureBringsAnEffectThatTakesIt)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    ZEffectCatalogue catalogue;
    FakeFileDialog files(ZString(u"/pictures/new.jpg"));
    // Points the effects folder at the source tree's effects, so the dialog has real ones to
    // choose from. It has to be set before the dialog opens.
    g_pMediaFolders->SetFolder(PathEffects, ZString::FromUtf8(ZM_SOURCE_DIR "/media/Effects"));
    ZTextureDialogRecord record{ZString(), ZString(), ZString(), true};
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Text(d, kEffect), "");
        Click(d, 1202);
        EXPECT_EQ(Text(d, kFirst), "/pictures/new.jpg");
        // Checks only that some effect was chosen, since which one depends on the effects in the
        // folder.
        EXPECT_NE(Text(d, kEffect), "");
        EXPECT_NE(Text(d, 1232), "");  // the chosen effect's description
        Click(d, 1209);  // clearing the effect empties its description
        EXPECT_EQ(Text(d, 1232), "");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunTexturesAndEffectDialog(0, record), kDialogOk);
    EXPECT_EQ(record.firstTexture.ToUtf8(), "/pictures/new.jpg");
}

TEST(TexturesDialog, TheCheckBoxPersistsAndCancelKeepsThePaths)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    // Braces are needed, because files(ZString()) would declare a function and install no handler.
    // The empty answer makes Run return false.
    FakeFileDialog files{ZString()};  // every file dialog cancelled
    ZTextureDialogRecord record{ZString(u"a.bmp"), ZString(), ZString(), true};
    Driver driver([&](WindowHandle d) {
        EXPECT_TRUE(Checked(d, kKeep));
        Click(d, kKeep);
        Click(d, 1202);  // cancelled: nothing changes
        EXPECT_EQ(Text(d, kFirst), "a.bmp");
        // Empties the field in the dialog only. Cancel then leaves a.bmp in the record.
        Click(d, 1213);
        EXPECT_EQ(Text(d, kFirst), "");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunTexturesAndEffectDialog(0, record), kDialogCancel);
    EXPECT_FALSE(record.keepMatched);  // set at once, whatever the ending
    EXPECT_EQ(record.firstTexture.ToUtf8(), "a.bmp");
}

TEST(TexturesDialog, AWebcamBecomesAVideoCaptureTextureOfIndexZeroToSeven)
{
    SettingsScope scope;
    scope.settings.SetVideoCaptureDeviceName(ZString(u"Old Camera"));
    struct Case {
        bool chosen;
        int index;
        const char* first;
        const char* device;
    };
    // A camera is taken only when the chooser reports success and the index lies from 0 to 7.
    // Index 2 gives videocapture2, while -1, 8 and a cancelled choice leave both the texture and
    // the stored device name alone.
    const Case cases[] = {
        {true, 2, "videocapture2", "Camera 2"},
        {true, 0, "videocapture0", "Camera 0"},
        {true, -1, "keep.bmp", "Old Camera"},  // OK without devices: no texture
        {true, 8, "keep.bmp", "Old Camera"},
        {false, 3, "keep.bmp", "Old Camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Set again in each pass, because an accepted camera overwrites the name and the next case
        // expects to be offered the old one.
        scope.settings.SetVideoCaptureDeviceName(ZString(u"Old Camera"));
        ZString offered;
        // Receives the stored device name as the current one and fills in a name and an index,
        // even when it reports a cancelled choice. This shows that the dialog goes by the return
        // value.
        SetWebcamChooser([&](WindowHandle, const ZString& current, ZString& name, int& index) {
            offered = current;
            name = ZString::FromUtf8("Camera " + std::to_string(c.index));
            index = c.index;
            return c.chosen;
        });
        ZTextureDialogRecord record{ZString(u"keep.bmp"), ZString(), ZString(), false};
        Driver driver([&](WindowHandle d) {
            Click(d, 1212);
            Click(d, IDOK);
        });
        EXPECT_EQ(RunTexturesAndEffectDialog(0, record), kDialogOk);
        EXPECT_EQ(offered.ToUtf8(), "Old Camera");
        EXPECT_EQ(record.firstTexture.ToUtf8(), c.first);
        EXPECT_EQ(scope.settings.GetVideoCaptureDeviceName().ToUtf8(), c.device);
    }
    // The last lambda refers to variables of the loop body that no longer exist, so it must not
    // stay installed.
    SetWebcamChooser({});
}

TEST(LayerPropertiesDialog, ShowsNameAndLinkAndBrowsesForAShow)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    FakeFileDialog files(ZString(u"/shows/linked.zm"));
    ZLayerPropertiesRecord record{ZString(u"Logo"), ZString()};
    // Longer than the 256 characters that are kept of a name.
    const std::string longName(300, 'n');
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Text(d, 1217), "Logo");
        EXPECT_EQ(Text(d, 1256), "Name");
        EXPECT_EQ(Text(d, 1257), "Link");
        EXPECT_EQ(Text(d, 1264), "Browse");
        Click(d, 1264);
        EXPECT_EQ(Text(d, 1218), "/shows/linked.zm");
        Type(d, 1217, longName.c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(RunLayerPropertiesDialog(0, record), kDialogOk);
    EXPECT_EQ(record.name.ToUtf8(), longName.substr(0, 256));
    EXPECT_EQ(record.link.ToUtf8(), "/shows/linked.zm");
}

// Writes a small preset file of tab-separated lines. The kind after LAY and the number after PAL
// are what the listing test varies: a preset with PAL 0 is listed, one with PAL 2 is not.
void WritePreset(const std::string& folder, const std::string& name, const std::string& kind, int parent)
{
    const std::string text = "ZanthMirova Preset 4\r\n\r\nLAY\t" + kind + "\r\nKEY\t0\r\nPAL\t" +
                             std::to_string(parent) + "\r\n";
    ASSERT_TRUE(zplat::WriteWholeFile(folder + "/" + name, text));
}

TEST(LoadPresetDialog, ListsOnlyThePresetsOfTheLayersClass)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    // The folder lies in the scratch tree, so the list holds nothing but what is written here.
    const std::string presets = g_pMediaFolders->GetPresetsFolder().ToUtf8();
    WritePreset(presets, "Title.zp", "Text", 0);
    WritePreset(presets, "Sparks.zp", "Particle", 0);
    WritePreset(presets, "Caption.ZP", "Text", 0);
    // From here on come entries that must not be listed: a preset with a PAL other than 0, another
    // extension, a folder with a preset's name and a file without the preset header. The
    // upper-case extension above is accepted.
    WritePreset(presets, "Child.zp", "Text", 2);
    WritePreset(presets, "Notes.txt", "Text", 0);
    ASSERT_TRUE(zplat::MakeFolder(presets + "/Folder.zp"));
    ASSERT_TRUE(zplat::WriteWholeFile(presets + "/Broken.zp", "nonsense"));

    ZPresetDialogRecord record{ZString(), 3};  // a text layer
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Caption(d), "Select Preset");
        EXPECT_EQ(Text(d, 1117), "Default");
        const WindowHandle list = Item(d, 1114);
        ASSERT_EQ(ListBoxGetCount(list), 2);
        // Sorted by name: Caption was written after Title but comes first.
        EXPECT_EQ(ListBoxGetText(list, 0), u"Caption.ZP");
        EXPECT_EQ(ListBoxGetText(list, 1), u"Title.zp");
        EXPECT_EQ(ListBoxGetCurSel(list), 0);
        DlgListBoxSetSelection(d, 1114, 1);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunLoadPresetDialog(0, record), kDialogOk);
    EXPECT_EQ(record.chosenName.ToUtf8(), "Title.zp");

    record.presetClass = 6;  // a particle layer
    Driver twice([&](WindowHandle d) {
        ASSERT_EQ(ListBoxGetCount(Item(d, 1114)), 1);
        // A double click arrives as a WM_COMMAND with the notification in the high word, and ends
        // the dialog as OK does. The test selects no row, so the result comes from the preselected
        // first one.
        SendMessage(d, WM_COMMAND, MakeWParam(1114, LBN_DBLCLK), static_cast<LParam>(Item(d, 1114)));
    });
    EXPECT_EQ(RunLoadPresetDialog(0, record), kDialogOk);
    EXPECT_EQ(record.chosenName.ToUtf8(), "Sparks.zp");

    Driver byDefault([&](WindowHandle d) { Click(d, 1117); });
    // The Default button has a result of its own and writes a fixed word in place of a file name.
    EXPECT_EQ(RunLoadPresetDialog(0, record), kDialogPresetDefault);
    EXPECT_EQ(record.chosenName.ToUtf8(), "DEFAULT");

    // Nothing to load: OK loads nothing.
    record = ZPresetDialogRecord{ZString(u"kept"), 10};
    Driver empty([&](WindowHandle d) { Click(d, IDOK); });
    // With an empty list even OK returns the cancel result, so a caller need not check for an
    // empty name, and the old name stays.
    EXPECT_EQ(RunLoadPresetDialog(0, record), kDialogCancel);
    EXPECT_EQ(record.chosenName.ToUtf8(), "kept");
}

}  // namespace
