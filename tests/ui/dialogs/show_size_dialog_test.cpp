// The Set Show Size dialog: ratio texts, the standard-size preselection, the
// arithmetic between width, height and the two ratios, and OK's limits.
#include "app/editor_dialogs.h"
#include "dialog_test_support.h"
#include "show/show.h"
#include "ui/dialogs/show_size_dialog.h"

using namespace dlgtest;
using namespace zplat;

namespace {

// Control ids through which the tests reach the dialog: four edit fields and the combo box of
// standard sizes. Double (1185) and Halve (1186) are used by number further down.
constexpr int kWidth = 1106, kHeight = 1107, kDisplay = 1112, kPixel = 1114, kSizes = 1122;

TEST(ShowSizeRatios, WrittenAsTheSmallestPairOrAsANumber)
{
    // A pair is written only while its numbers stay small: 32:27 still is one, but 64/45 becomes a
    // number with six significant digits. Zero and 100 are written as plain numbers too, not as
    // 100:1.
    const std::pair<float, const char*> written[] = {
        {4.0f / 3.0f, "4:3"}, {16.0f / 15.0f, "16:15"}, {64.0f / 45.0f, "1.42222"}, {1.0f, "1:1"},
        {16.0f / 9.0f, "16:9"}, {32.0f / 27.0f, "32:27"}, {0.5f, "1:2"}, {0.0f, "0"}, {100.0f, "100"}};
    for (const auto& [value, text] : written)
        EXPECT_EQ(WriteRatioText(value).ToUtf8(), text) << value;
    // A zero on either side, a negative part, empty text, a word and an overflowing number all
    // read as 0, which the dialog takes as no ratio.
    const std::pair<const char*, float> read[] = {{"16:9", 16.0f / 9.0f}, {"4:3", 4.0f / 3.0f}, {"1.5", 1.5f},
                                                  {"0:5", 0.0f},         {"5:0", 0.0f},        {"-4:3", 0.0f},
                                                  {"", 0.0f},            {"abc", 0.0f},        {"1e400", 0.0f}};
    for (const auto& [text, value] : read)
        EXPECT_FLOAT_EQ(static_cast<float>(ReadRatioText(ZString::FromUtf8(text))), value) << text;
}

TEST(ShowSizeDialog, PalDvdIsFoundAndTheRatiosShown)
{
    SettingsScope scope;
    ZShow show;
    // Display ratio = width x pixel ratio / height, so 720 / 576 x 16/15 = 4/3.
    show.SetPixelAspectRatio(16.0f / 15.0f);
    ZShowSizeRecord record{720, 576, &show};
    // The driver has to exist before the dialog runs: the run returns only after the lambda has
    // ended the dialog with a click.
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(DlgComboGetSelection(d, kSizes), 15);  // PAL DVD, the first of the two equal rows
        EXPECT_EQ(ComboGetItemText(Item(d, kSizes), 15).ToUtf8(), "PAL DVD");
        // Row 0 stands for a custom size, so the standard sizes start at row 1.
        EXPECT_EQ(ComboGetCount(Item(d, kSizes)), 22);
        EXPECT_EQ(Text(d, kWidth), "720");
        EXPECT_EQ(Text(d, kHeight), "576");
        EXPECT_EQ(Text(d, kDisplay), "4:3");
        EXPECT_EQ(Text(d, kPixel), "16:15");
        EXPECT_EQ(Text(d, 1110), "Width in Pixels");
        EXPECT_EQ(Text(d, 1185), "Double");
        EXPECT_EQ(Text(d, 1186), "Halve");
        EXPECT_EQ(Text(d, 1113), "Display Aspect Ratio");  // the resource's own text
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunShowSizeDialog(0, record), kDialogCancel);

    // 720 x 576 with square pixels is no standard size.
    show.SetPixelAspectRatio(1.0f);
    Driver custom([&](WindowHandle d) {
        EXPECT_EQ(DlgComboGetSelection(d, kSizes), 0);
        // 720 / 576 = 1.25, which is 5:4 with square pixels.
        EXPECT_EQ(Text(d, kDisplay), "5:4");
        Click(d, IDCANCEL);
    });
    RunShowSizeDialog(0, record);
}

TEST(ShowSizeDialog, TypedValuesRecomputeTheOtherField)
{
    SettingsScope scope;
    ZShow show;
    ZShowSizeRecord record{720, 576, &show};
    Driver driver([&](WindowHandle d) {
        // A typed display ratio keeps the width and changes the height: 720 / (16/9) = 405.
        Type(d, kDisplay, "16:9");
        EXPECT_EQ(Text(d, kHeight), "405");
        EXPECT_EQ(DlgComboGetSelection(d, kSizes), 0);
        // Texts that read as 0 give no usable ratio, so the height must stay as it was instead of
        // being divided by zero.
        for (const char* nothing : {"0", "abc", "0:9"}) {
            Type(d, kDisplay, nothing);
            EXPECT_EQ(Text(d, kHeight), "405") << nothing;
        }
        // A typed width keeps the height and changes the display ratio: 1024 / 405 = 2.5284, too
        // odd for a pair.
        Type(d, kWidth, "1024");
        EXPECT_EQ(Text(d, kDisplay), "2.5284");
        Type(d, kHeight, "768");
        EXPECT_EQ(Text(d, kDisplay), "4:3");
        // The pixel ratio counts as a factor: 1024 x 2 / 768 = 8/3.
        Type(d, kPixel, "2");
        EXPECT_EQ(Text(d, kDisplay), "8:3");
        Type(d, kHeight, "0");  // no ratio of a zero height
        EXPECT_EQ(Text(d, kDisplay), "8:3");

        // 720 / 576 x 64/45 = 16/9. Choosing a row fills all four fields.
        Choose(d, kSizes, 17);  // PAL DVD Widescreen
        EXPECT_EQ(Text(d, kWidth), "720");
        EXPECT_EQ(Text(d, kHeight), "576");
        EXPECT_EQ(Text(d, kDisplay), "16:9");
        EXPECT_EQ(Text(d, kPixel), "1.42222");
        EXPECT_EQ(DlgComboGetSelection(d, kSizes), 17);  // its own writes do not switch to Custom

        Click(d, 1185);
        EXPECT_EQ(Text(d, kWidth), "1440");
        EXPECT_EQ(Text(d, kHeight), "1152");
        EXPECT_EQ(DlgComboGetSelection(d, kSizes), 0);
        // Halving twice takes 1440 x 1152 to 360 x 288. Both sides change alike, so the display
        // ratio stays 16:9.
        Click(d, 1186);
        Click(d, 1186);
        EXPECT_EQ(Text(d, kWidth), "360");
        EXPECT_EQ(Text(d, kHeight), "288");
        EXPECT_EQ(Text(d, kDisplay), "16:9");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunShowSizeDialog(0, record), kDialogOk);
    EXPECT_EQ(record.width, 360);
    EXPECT_EQ(record.height, 288);
    // OK reads the ratio back from the field's text, so the stored value is the rounded 1.42222.
    // The exact 64/45 differs by about 0.000002 and would fail this comparison.
    EXPECT_FLOAT_EQ(show.GetPixelAspectRatio(), 1.42222f);
    EXPECT_FLOAT_EQ(scope.settings.par, 1.42222f);
}

TEST(ShowSizeDialog, OkRaisesToSixtyFourAndLimitsToTheScreen)
{
    SettingsScope scope;
    ZShow show;
    show.SetPixelAspectRatio(1.25f);
    int screenWidth = 0, screenHeight = 0;
    // The upper limit depends on the screen the tests run on, so it is asked for and not written
    // as a number.
    GetScreenSize(screenWidth, screenHeight);
    struct Case {
        const char *width, *height, *par;
        int storedWidth, storedHeight;
        float storedPar;
    };
    // Sizes below 64, negative ones and words become 64, and 5000 is cut to the screen. A pixel
    // ratio of 0 or 10 is refused and the old 1.25 kept, while 9 is still accepted.
    const Case cases[] = {
        {"30", "20", "1", 64, 64, 1.0f},
        {"5000", "5000", "0", screenWidth, screenHeight, 1.25f},
        {"abc", "-7", "10", 64, 64, 1.25f},
        {"200", "100", "9:1", 200, 100, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Both places are reset, because OK stores the ratio in each of them and the next case may
        // expect 1.25 to survive.
        show.SetPixelAspectRatio(1.25f);
        scope.settings.par = 1.25f;
        ZShowSizeRecord record{640, 480, &show};
        Driver driver([&](WindowHandle d) {
            Type(d, kWidth, c.width);
            Type(d, kHeight, c.height);
            Type(d, kPixel, c.par);
            Click(d, IDOK);
        });
        EXPECT_EQ(RunShowSizeDialog(0, record), kDialogOk);
        EXPECT_EQ(record.width, c.storedWidth);
        EXPECT_EQ(record.height, c.storedHeight);
        EXPECT_FLOAT_EQ(show.GetPixelAspectRatio(), c.storedPar);
        EXPECT_FLOAT_EQ(scope.settings.par, c.storedPar);
    }
}

TEST(ShowSizeDialog, WithoutAShowTheFieldsStayEmpty)
{
    SettingsScope scope;
    // With no show the dialog still opens, but even the record's own 640 x 480 is not put into the
    // fields.
    ZShowSizeRecord record{640, 480, nullptr};
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Text(d, kWidth), "");
        EXPECT_EQ(Text(d, kPixel), "");
        EXPECT_EQ(Caption(d), "Set Show Size");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunShowSizeDialog(0, record), kDialogCancel);
    EXPECT_EQ(record.width, 640);
}

}  // namespace
