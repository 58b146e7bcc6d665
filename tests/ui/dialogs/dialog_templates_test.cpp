// Every export, show and layer dialog opens from its own template through its
// hook, with its controls where the template puts them, its caption from the
// locale lists, and Cancel (or closing) leaving its record alone.
#include "app/application.h"
#include "app/editor_dialogs.h"
#include "locale/zlocale.h"
#include "platform/sys/file.h"
#include "ui/dialogs/export_dialogs.h"
#include "dialog_test_support.h"
#include "resources/editor_dialog_templates.h"
#include "show/layer_dialogs.h"
#include "show/show.h"
#include "ui/dialogs/editor_dialog_set.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <set>

using namespace dlgtest;
using namespace zplat;

namespace {

// One row of the table: the template to expect, the caption it must show in English, and the call
// that opens it and returns its result.
struct Opened {
    int id;
    const char* caption;
    std::function<std::intptr_t()> open;
};

// Checks each template on its own first, then opens the dialog and compares the real controls with
// it, and last confirms that the cancelled dialogs changed nothing.
TEST(EditorDialogTemplates, EachDialogOpensFromItsTemplateWithItsControlsInPlace)
{
    SettingsScope scope;
    ZShow show;
    ZEditorDialogSet editor;
    ZLayerDialogSet layer;
    ZShowSizeRecord size{640, 480, &show};
    int32_t length = 10;
    ZShowPropertiesRecord properties;
    ZBackgroundColourRecord colour{0.5f, 0.5f, 0.5f, &show};
    ZFontDialogRecord font;
    ZString text(u"text");
    ZTextureDialogRecord textures;
    ZLayerPropertiesRecord layerProperties;
    ZPresetDialogRecord preset;
    // Ten captions carry the program's name in front, while the safe area and preset dialogs show
    // theirs without it.
    const Opened dialogs[] = {
        {IDD_EXPORT_MOVIE, "ZanthMirova DX9 Export as Movie", [&] { return editor.ExportMovie(0, 640, 480); }},
        {IDD_EXPORT_PICTURE, "ZanthMirova DX9 Export as Picture", [&] { return editor.ExportPicture(0, 640, 480); }},
        {IDD_SHOW_SIZE, "ZanthMirova DX9 Set Show Size", [&] { return editor.SetShowSize(0, size); }},
        {IDD_SHOW_LENGTH, "ZanthMirova DX9 Set Show Duration", [&] { return editor.SetShowLength(0, length); }},
        {IDD_SHOW_PROPERTIES, "ZanthMirova DX9 Show Properties", [&] { return editor.ShowProperties(0, properties); }},
        {IDD_BACKGROUND_COLOUR, "ZanthMirova DX9 Set Background Colour",
         [&] { return editor.SetBackgroundColour(0, colour); }},
        {IDD_SAFE_AREA, "Set safe Area", [&] { return editor.SetSafeArea(0); }},
        {IDD_CHANGE_FONT, "ZanthMirova DX9 Change Font", [&] { return layer.ChangeFont(0, font); }},
        {IDD_CHANGE_TEXT, "ZanthMirova DX9 Change Text", [&] { return layer.ChangeText(0, text); }},
        {IDD_TEXTURES_AND_EFFECT, "ZanthMirova DX9 Change Textures and Effect",
         [&] { return layer.ChangeTexturesAndEffect(0, textures); }},
        {IDD_LAYER_PROPERTIES, "ZanthMirova DX9 Layer Properties",
         [&] { return layer.SetLayerProperties(0, layerProperties); }},
        {IDD_LOAD_PRESET, "Select Preset", [&] { return layer.LoadPreset(0, preset); }},
    };
    for (const Opened& o : dialogs) {
        SCOPED_TRACE(o.id);
        const DialogTemplate* resource = FindDialogResource(o.id);
        ASSERT_NE(resource, nullptr);
        std::set<int> ids;
        for (const ControlTemplate& c : resource->controls) {
            // insert() reports false for an id already in the set. Ids must be unique within a
            // dialog because the checks below look controls up by id.
            EXPECT_TRUE(ids.insert(c.id).second) << "control " << c.id << " twice";
            EXPECT_GE(c.x, 0);
            // A control may touch the right or bottom edge, so a sum equal to the dialog's size
            // still passes.
            EXPECT_LE(c.x + c.width, resource->width) << c.id;
            EXPECT_LE(c.y + c.height, resource->height) << c.id;
        }
        Driver driver([&](WindowHandle d) {
            EXPECT_EQ(GetDialogTemplateId(d), o.id);
            EXPECT_EQ(Caption(d), o.caption);
            for (const ControlTemplate& c : resource->controls) {
                Rect r;
                // The rectangle is compared only after the lookup succeeded, since a failed ASSERT
                // leaves the lambda at once.
                ASSERT_TRUE(GetDlgItemRect(d, c.id, r)) << c.id;
                EXPECT_EQ(r.left, c.x) << c.id;
                EXPECT_EQ(r.top, c.y) << c.id;
                EXPECT_EQ(r.Width(), c.width) << c.id;
                EXPECT_EQ(r.Height(), c.height) << c.id;
            }
            // OK is checked only where the dialog has such a button, while Cancel is expected in
            // all of them.
            if (GetDlgItem(d, IDOK)) {
                EXPECT_EQ(Text(d, IDOK), "OK");
            }
            EXPECT_EQ(Text(d, IDCANCEL), "Cancel");
            // Closing the window counts as Cancel.
            QApplication::activeModalWidget() ? (void)QApplication::activeModalWidget()->close()
                                              : Click(d, IDCANCEL);
        });
        EXPECT_EQ(o.open(), kDialogCancel);
        EXPECT_EQ(driver.opened, 1);
    }
    // The three values still equal what they were set to before the loop, so opening and
    // cancelling wrote nothing back.
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(text.ToUtf8(), "text");
    EXPECT_FALSE(IsModalDialogOpen());
}

// Reads the skin input flag at three moments: inside the dialog, inside the file chooser opened
// from it, and after both are gone.
TEST(EditorDialogTemplates, WithAnApplicationTheDialogsRunWithSkinInputOff)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    ZApplication app;
    app.SetSkinInputEnabled(true);
    ZShowPropertiesRecord record;
    // Both start as true, so the final checks for false pass only if the callbacks ran and saw the
    // input switched off.
    bool skinInputInside = true, skinInputInFileDialog = true;
    // Answers the file request without showing a window: it notes the flag, hands back a fixed
    // path and reports success. A local struct cannot use the test's variables directly, so it is
    // given pointers to them.
    struct : FileDialogHandler {
        ZApplication* app = nullptr;
        bool* seen = nullptr;
        bool Run(FileDialogRequest&, ZString& chosen) override
        {
            *seen = app->IsSkinInputEnabled();
            chosen = ZString(u"/shows/next.zm");
            return true;
        }
        bool ConfirmOverwrite(const ZString&) override { return true; }
    } probe;
    probe.app = &app;
    probe.seen = &skinInputInFileDialog;
    // The earlier handler is kept and put back after the dialog, because the probe is a local.
    FileDialogHandler* before = SetFileDialogHandler(&probe);
    Driver driver([&](WindowHandle d) {
        skinInputInside = app.IsSkinInputEnabled();
        EXPECT_TRUE(IsModalDialogOpen());
        // This click leads to the probe's Run(), and the path it chose then appears in control
        // 1283. OK afterwards carries that path into the record.
        Click(d, 1281);
        EXPECT_EQ(Text(d, 1283), "/shows/next.zm");
        Click(d, IDOK);
    });
    // Returns cancel without opening anything, so the driver is still waiting for the next call.
    // Had a dialog opened, the driver would have clicked OK.
    EXPECT_EQ(EditorDialogs().ShowProperties(0, record), kDialogCancel);  // no dialogs installed yet
    ZEditorDialogSet dialogs;
    EXPECT_EQ(dialogs.ShowProperties(0, record), kDialogOk);
    SetFileDialogHandler(before);
    EXPECT_FALSE(skinInputInside);
    EXPECT_FALSE(skinInputInFileDialog);
    // The flag was on before the dialog, so it must be on again once the dialog has ended.
    EXPECT_TRUE(app.IsSkinInputEnabled());
    EXPECT_EQ(record.nextShow.ToUtf8(), "/shows/next.zm");
}

TEST(EditorDialogTemplates, TextsComeFromTheLocaleTableEachTimeADialogOpens)
{
    SettingsScope scope;
    const std::string path = uitest::TempFolder() + "/german.txt";
    // A list is a heading, its entries in order and a blank line. Entries are matched by position:
    // the first under SAVEMOVIEDIALOG becomes the caption and the second the text of control 1190,
    // while GENERAL supplies OK and Cancel.
    ASSERT_TRUE(zplat::WriteWholeFile(path, "ZanthMirova Locale 1.0\r\nGENERAL\r\nJa\r\nAbbrechen\r\n\r\n"
                                            "SAVEMOVIEDIALOG\r\nFilm exportieren\r\nBilder pro Sekunde\r\n\r\n"));
    ZLocale german;
    ASSERT_TRUE(german.Load(ZString::FromUtf8(path)));
    ZLocale* previous = g_pLocale;
    // The locale is switched before the dialog opens, since its texts are looked up at that
    // moment.
    g_pLocale = &german;
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Caption(d), "ZanthMirova DX9 Film exportieren");
        EXPECT_EQ(Text(d, 1190), "Bilder pro Sekunde");
        EXPECT_EQ(Text(d, IDOK), "Ja");
        EXPECT_EQ(Text(d, IDCANCEL), "Abbrechen");
        EXPECT_EQ(Text(d, 1150), "Blur");  // not in the file: still English
        Click(d, IDCANCEL);
    });
    RunExportMovieDialog(0, 640, 480);
    // Put back before the local table is destroyed, so later dialogs do not read from it.
    g_pLocale = previous;
}

TEST(EditorDialogTemplates, TheEditorServicesInstallTheDialogs)
{
    InstallEditorDialogSets();
    // The pointer form of dynamic_cast gives null for another type, so this proves which class was
    // installed and not merely that something was.
    EXPECT_NE(dynamic_cast<ZEditorDialogSet*>(&EditorDialogs()), nullptr);
    EXPECT_NE(dynamic_cast<ZLayerDialogSet*>(&LayerDialogs()), nullptr);
    // Leaves nothing installed for tests that run later in the same process. The skin input test
    // relies on this for its first call, which must return cancel.
    SetEditorDialogs(nullptr);
    SetLayerDialogs(nullptr);
}

}  // namespace
