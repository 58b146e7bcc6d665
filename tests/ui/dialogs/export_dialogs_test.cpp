// The Export Movie and Export Picture dialogs: the frame-rate preselection,
// the rate field's limits, the interlace warning, the compressed AVI's field
// rendering, and what OK, Cancel and Set Resolution leave in the settings.
#include "app/editor_dialogs.h"
#include "dialog_test_support.h"
#include "foundation/message_box.h"
#include "ui/dialogs/export_dialogs.h"

using namespace dlgtest;
using namespace zplat;

namespace {

// Runs the two export dialogs inside their modal loop and checks both what they show and what they
// leave in the settings. A test fills its own settings, puts a Driver in scope and calls a Run
// function, which blocks while the driver's lambda reads and works the controls. The lambda's last
// click closes the dialog, and the Run function returns that button's result. The stored settings
// are therefore checked only after the call, and the Driver has to exist before it.
constexpr int kFpsEdit = 1085, kRateCombo = 1147, kFieldCombo = 1152;

TEST(ExportMovieDialog, PreselectsTheRateRowAndShowsTheSettings)
{
    SettingsScope scope;
    struct Case {
        float fps;
        int row;
        const char* shown;
    };
    // A rate with a row of its own selects that row, as 25 does row 5 and 29.97 row 6. Rates
    // without one, here 24 and 12.5, fall back to row 0, which is Custom. The text carries no
    // trailing zeros.
    const Case cases[] = {{25, 5, "25"}, {24, 0, "24"}, {29.97f, 6, "29.97"}, {10, 1, "10"}, {12.5f, 0, "12.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        scope.settings.fps = c.fps;
        // The method counts up from button 1143, so 3 must check 1146 and leave 1143 clear.
        scope.settings.exportMovieMethod = 3;
        scope.settings.fieldRendering = 2;
        scope.settings.blur = true;
        Driver driver([&](WindowHandle d) {
            EXPECT_EQ(DlgComboGetSelection(d, kRateCombo), c.row);
            EXPECT_EQ(Text(d, kFpsEdit), c.shown);
            EXPECT_TRUE(Checked(d, 1146));
            EXPECT_FALSE(Checked(d, 1143));
            EXPECT_TRUE(Checked(d, 1150));
            EXPECT_FALSE(Checked(d, 1151));
            EXPECT_EQ(DlgComboGetSelection(d, kFieldCombo), 2);
            EXPECT_EQ(ComboGetItemText(Item(d, kFieldCombo), 1).ToUtf8(), "Interlaced: even lines first (PAL)");
            EXPECT_EQ(ComboGetItemText(Item(d, kRateCombo), 5).ToUtf8(), "PAL (25)");
            EXPECT_EQ(Text(d, 1236), "720 x 576 pixels");
            EXPECT_EQ(Text(d, 1145), "Compressed AVI");
            EXPECT_EQ(Text(d, 1149), "Looping (do not export last frame)");
            EXPECT_EQ(Text(d, 1234), "Set Resolution...");
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(RunExportMovieDialog(0, 720, 576), kDialogCancel);
    }
}

TEST(ExportMovieDialog, TypedRatesAreLimitedAndChosenRowsWriteTheirRate)
{
    SettingsScope scope;
    struct Case {
        const char* typed;
        float stored;
    };
    // Numbers are held between 1 and 100, and text that gives no number ends at 1. The last case
    // shows that the field's length is limited too: only 99.9999 is kept, while the whole text
    // would round to 100 as a float.
    const Case cases[] = {{"250", 100}, {"0.5", 1}, {"", 1}, {"abc", 1}, {"12.5", 12.5f}, {"99.99999999", 99.9999f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Put back in each pass, so a value left by the case before cannot pass for the result of
        // this one. No case expects 25.
        scope.settings.fps = 25;
        Driver driver([&](WindowHandle d) {
            Type(d, kFpsEdit, c.typed);
            EXPECT_EQ(DlgComboGetSelection(d, kRateCombo), 0);  // typing means Custom
            Click(d, IDOK);
        });
        EXPECT_EQ(RunExportMovieDialog(0, 500, 375), kDialogOk);
        EXPECT_FLOAT_EQ(scope.settings.fps, c.stored);
    }

    // Choosing NTSC writes its rate and keeps the row: the dialog's own write is no typing.
    Driver driver([&](WindowHandle d) {
        // The last case left 99.9999 in the settings, a rate without a row, so choosing row 6 is a
        // real change here.
        Choose(d, kRateCombo, 6);
        EXPECT_EQ(Text(d, kFpsEdit), "29.97");
        EXPECT_EQ(DlgComboGetSelection(d, kRateCombo), 6);
        Choose(d, kRateCombo, 0);  // Custom changes nothing
        EXPECT_EQ(Text(d, kFpsEdit), "29.97");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunExportMovieDialog(0, 500, 375), kDialogOk);
    EXPECT_FLOAT_EQ(scope.settings.fps, 29.97f);
}

TEST(ExportMovieDialog, InterlacingWarnsAndCompressedAviHasNoFieldRendering)
{
    SettingsScope scope;
    // Has to live while the dialog runs, since the lambda counts the warnings through it.
    MessageBoxCapture boxes;
    scope.settings.exportMovieMethod = 2;
    scope.settings.fieldRendering = 1;
    Driver driver([&](WindowHandle d) {
        // Opened on the compressed method, the box stays enabled until a method is clicked.
        EXPECT_TRUE(IsWindowEnabled(Item(d, kFieldCombo)));
        // Both interlaced rows warn when chosen and row 0 does not, so the count goes 1, 1, 2 over
        // the three choices.
        Choose(d, kFieldCombo, 2);
        // ASSERT rather than EXPECT, because the next line reads the first box.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Warning: only use interlacing if you know exactly what you're doing.");
        Choose(d, kFieldCombo, 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        Choose(d, kFieldCombo, 1);
        EXPECT_EQ(boxes.Shown().size(), 2u);
        // Choosing the compressed method disables the box and also sets it back to row 0. Clicking
        // 1148 enables it again but does not bring back row 1, which is why OK stores a field
        // rendering of 0.
        Click(d, 1145);
        EXPECT_FALSE(IsWindowEnabled(Item(d, kFieldCombo)));
        EXPECT_EQ(DlgComboGetSelection(d, kFieldCombo), 0);
        Click(d, 1148);
        EXPECT_TRUE(IsWindowEnabled(Item(d, kFieldCombo)));
        Click(d, 1149);
        Click(d, 1151);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunExportMovieDialog(0, 500, 375), kDialogOk);
    // Button 1148 stands for method 4, not 5, because the id 1147 in between belongs to the rate
    // box.
    EXPECT_EQ(scope.settings.exportMovieMethod, 4);
    EXPECT_EQ(scope.settings.fieldRendering, 0);
    EXPECT_TRUE(scope.settings.exportLoopingAnimation);
    EXPECT_TRUE(scope.settings.scaleDown);
}

TEST(ExportMovieDialog, SetResolutionAndCancelStoreNothing)
{
    SettingsScope scope;
    // Both buttons close the dialog with their own id as the result, so one loop can check them
    // alike.
    for (int button : {1234, IDCANCEL}) {
        scope.settings.fps = 25;
        Driver driver([&](WindowHandle d) {
            Type(d, kFpsEdit, "50");
            Click(d, 1143);
            Click(d, 1150);
            Click(d, button);
        });
        EXPECT_EQ(RunExportMovieDialog(0, 500, 375), button);
        EXPECT_EQ(scope.settings.fps, 25);
        EXPECT_EQ(scope.settings.exportMovieMethod, 0);
        EXPECT_FALSE(scope.settings.blur);
    }
}

TEST(ExportPictureDialog, ShowsTheSettingsAndStoresThemOnOk)
{
    SettingsScope scope;
    // Picture methods count up from button 1177: method 1 checks 1178, and the click on 1179 below
    // stores 2.
    scope.settings.exportPictureMethod = 1;
    scope.settings.scaleDown = true;
    Driver driver([&](WindowHandle d) {
        EXPECT_TRUE(Checked(d, 1178));
        EXPECT_TRUE(Checked(d, 1182));
        EXPECT_FALSE(Checked(d, 1181));
        EXPECT_EQ(Text(d, 1179), "TARGA with Transparency");
        EXPECT_EQ(Text(d, 1181), "Blur");
        EXPECT_EQ(Text(d, 1191), "File Format");
        EXPECT_EQ(Text(d, 1239), "320 x 240 pixels");
        Click(d, 1179);
        Click(d, 1181);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunExportPictureDialog(0, 320, 240), kDialogOk);
    EXPECT_EQ(scope.settings.exportPictureMethod, 2);
    EXPECT_TRUE(scope.settings.blur);

    // Constructing a second Driver replaces the one in force, so this lambda serves the next
    // opening although the first Driver is still alive.
    Driver again([&](WindowHandle d) {
        Click(d, 1177);
        Click(d, 1237);
    });
    EXPECT_EQ(RunExportPictureDialog(0, 320, 240), 1237);
    // Method 0 was picked before leaving by button 1237, yet the 2 stored by the earlier OK
    // remains.
    EXPECT_EQ(scope.settings.exportPictureMethod, 2);
}

}  // namespace
