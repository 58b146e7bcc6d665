// Each export, show and layer dialog as a person sees it: opened through its
// hook on a virtual X server of its own, grabbed from the screen into
// build/test_artifacts/dialogs/<resource id>.png, and cancelled.
#include "app/editor_dialogs.h"
#include "dialog_test_support.h"
#include "foundation/font_list.h"
#include "resources/editor_dialog_templates.h"
#include "show/layer_dialogs.h"
#include "show/show.h"
#include "ui/dialogs/editor_dialog_set.h"
#include "platform/sys/file.h"
#include "platform/win/widget_handles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>

#include "app/x_session.h"

using namespace dlgtest;

namespace {

// Lets the X server map and paint the dialog before it is grabbed.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Runs for the whole time given instead of watching for the window to appear. The clock is
    // read between passes, so the wait can overrun by about one 20 ms slice.
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        zplat::WindowMessage m;
        while (zplat::PeekMessage(m, true))
            zplat::DispatchMessage(m);
    }
}

TEST(DialogScreenshots, EachDialogOnAVirtualXServer)
{
    // The platform is chosen once, when the window system starts, so this test can use X only in a
    // process where that has not happened yet.
    if (zplat::IsWindowSystemReady())
        GTEST_SKIP() << "the window system already runs offscreen in this process; ctest runs this test alone";
    if (!xsession::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    // Declared ahead of the dialog objects, so it is destroyed after them.
    xsession::Server server;
    ASSERT_TRUE(server.Ok());
    // Both variables have to be in place before InitWindowSystem(), because Qt picks its platform
    // and display at start-up.
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ASSERT_TRUE(zplat::InitWindowSystem());

    ZSettings settings;
    // The settings and the font list below are locals put behind global pointers. The earlier
    // pointers are kept so that they can be put back at the end.
    ZSettings* previous = GetSettings();
    SetSettings(&settings);
    settings.fps = 25;
    ZFontList fonts;
    fonts.FillWith({ZString(u"DejaVu Sans"), ZString(u"Liberation Serif")});
    ZFontList* previousFonts = GetFontList();
    SetFontList(&fonts);
    ZShow show;
    // With this ratio 720 by 576 corresponds to 768 by 576 square pixels, which is 4:3.
    show.SetPixelAspectRatio(16.0f / 15.0f);
    ZEditorDialogSet editor;
    ZLayerDialogSet layer;
    ZShowSizeRecord size{720, 576, &show};
    int32_t length = 30;
    ZShowPropertiesRecord properties{ZString(u"Opening Titles"), ZString(u"Made for the spring show."),
                                     ZString(u"/shows/next.zm")};
    ZBackgroundColourRecord colour{0.2f, 0.4f, 0.8f, &show};
    ZFontDialogRecord font{ZString(u"DejaVu Sans"), 0, ZString(u"Title")};
    ZString text(u"Welcome\r\nto the show");
    ZTextureDialogRecord textures{ZString(u"/media/textures/marble.jpg"), ZString(), ZString(), true};
    ZLayerPropertiesRecord layerProperties{ZString(u"Logo"), ZString(u"/shows/intro.zm")};
    // Has to exist before g_pMediaFolders is used on the next line.
    MediaFoldersScope folders;
    const std::string presets = g_pMediaFolders->GetPresetsFolder().ToUtf8();
    for (const char* name : {"Rolling Credits.zp", "Title Card.zp", "Lower Third.zp"})
        ASSERT_TRUE(zplat::WriteWholeFile(presets + "/" + name, "ZanthMirova Preset 4\r\n\r\nLAY\tText\r\n"));
    ZPresetDialogRecord preset{ZString(), 3};
    // The openers return the dialog's result, so the loop can check that it was cancelled. They
    // hold the records above by reference.
    const std::pair<int, std::function<std::intptr_t()>> dialogs[] = {
        {IDD_EXPORT_MOVIE, [&] { return editor.ExportMovie(0, 720, 576); }},
        {IDD_EXPORT_PICTURE, [&] { return editor.ExportPicture(0, 720, 576); }},
        {IDD_SHOW_SIZE, [&] { return editor.SetShowSize(0, size); }},
        {IDD_SHOW_LENGTH, [&] { return editor.SetShowLength(0, length); }},
        {IDD_SHOW_PROPERTIES, [&] { return editor.ShowProperties(0, properties); }},
        {IDD_BACKGROUND_COLOUR, [&] { return editor.SetBackgroundColour(0, colour); }},
        {IDD_SAFE_AREA, [&] { return editor.SetSafeArea(0); }},
        {IDD_CHANGE_FONT, [&] { return layer.ChangeFont(0, font); }},
        {IDD_CHANGE_TEXT, [&] { return layer.ChangeText(0, text); }},
        {IDD_TEXTURES_AND_EFFECT, [&] { return layer.ChangeTexturesAndEffect(0, textures); }},
        {IDD_LAYER_PROPERTIES, [&] { return layer.SetLayerProperties(0, layerProperties); }},
        {IDD_LOAD_PRESET, [&] { return layer.LoadPreset(0, preset); }},
    };
    const std::string folder = std::string(ZM_BINARY_DIR) + "/test_artifacts/dialogs";
    // mkdir -p also succeeds when the folder is there already, and the quotes keep a path with
    // spaces in one piece.
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    for (const auto& [id, open] : dialogs) {
        SCOPED_TRACE(id);
        // Set up before open(), which does not return until the dialog has closed. The id is
        // copied by name because a structured binding cannot be captured implicitly in C++17.
        Driver driver([&, id = id](zplat::WindowHandle d) {
            Settle(400);
            QWidget* widget = zplat::detail::WidgetOf(d);
            ASSERT_NE(widget, nullptr);
            ASSERT_NE(widget->screen(), nullptr);
            // Grabs by window id, so the picture starts at the dialog's own corner and its screen
            // position does not matter.
            const QImage shot = widget->screen()->grabWindow(widget->winId()).toImage();
            const zplat::DialogTemplate* resource = FindDialogResource(id);
            // Template sizes are compared directly with pixels. The width must match exactly,
            // while the height may be larger than the template's.
            EXPECT_EQ(shot.width(), resource->width);
            EXPECT_GE(shot.height(), resource->height);
            // The face colour, with the controls' text drawn dark on it.
            EXPECT_EQ(shot.pixelColor(2, 2).rgb() & 0xFFFFFF, 0xF0F0F0u);
            int dark = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 96;
            // Pixels with a grey value below 96 count as dark. Requiring more than 50 of them
            // makes a dialog that painted its face but no text fail.
            EXPECT_GT(dark, 50);
            EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/" + std::to_string(id) + ".png"), "PNG"));
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(open(), kDialogCancel);
        // Shows that the handler really ran. Without this, a dialog that never opened but returned
        // cancel would pass with none of the picture checks made.
        EXPECT_EQ(driver.opened, 1);
    }
    // Put back before the local settings and fonts are destroyed, so the globals do not point at
    // dead objects.
    SetFontList(previousFonts);
    SetSettings(previous);
}

}  // namespace
