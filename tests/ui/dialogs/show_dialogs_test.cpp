// The Set Show Length, Show Properties, Set Background Colour and Set Safe
// Area dialogs: their fields, their results and the limits of what they store.
#include "app/editor_dialogs.h"
#include "dialog_test_support.h"
#include "layers/layer_kinds.h"
#include "platform/win/colour_chooser.h"
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/show.h"
#include "ui/dialogs/show_dialogs.h"

#include <climits>
#include <string>

using namespace dlgtest;
using namespace zplat;

namespace {

// Covers four dialogs that edit show-wide values, checking how typed text is cut, parsed and
// limited before it is stored. Three of them hand results back through an argument, while the safe
// area goes to the settings, which is why that test reads it from there. A driver lambda works the
// controls during the blocking Run call, and results are checked afterwards. The colour chooser is
// replaced for the whole of its test and taken out again at the end.
TEST(ShowLengthDialog, StretchAndExtendGiveMillisecondsThatFit)
{
    SettingsScope scope;
    struct Case {
        const char* typed;
        int button;
        std::int32_t stored;
    };
    // The field keeps seven characters, so 123456789 becomes 1234567 seconds. Seven digits can
    // still overflow: 9999999 * 1000 exceeds the 32-bit maximum of 2147483647, so the seconds are
    // held at 2147483 first. Text after the digits is ignored, and negative or empty input gives
    // 0.
    const Case cases[] = {
        {"90", kShowLengthStretch, 90000},
        {"12abc", kShowLengthExtend, 12000},
        {"9999999", kShowLengthStretch, 2147483000},  // seven digits of seconds: limited before scaling
        {"123456789", kShowLengthExtend, 1234567 * 1000},
        {"-5", kShowLengthStretch, 0},
        {"", kShowLengthExtend, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::int32_t length = 42;
        Driver driver([&](WindowHandle d) {
            EXPECT_EQ(Text(d, 1072), "42");
            EXPECT_EQ(Text(d, 1078), "New duration in seconds");
            EXPECT_EQ(Text(d, kShowLengthStretch), "Stretch");
            EXPECT_EQ(Text(d, kShowLengthExtend), "Extend / Clip");
            Type(d, 1072, c.typed);
            Click(d, c.button);
        });
        // The caller learns from the result which of the two buttons was used, as the length alone
        // does not tell.
        EXPECT_EQ(RunShowLengthDialog(0, length), c.button);
        EXPECT_EQ(length, c.stored);
    }
    std::int32_t length = 42;
    Driver cancel([&](WindowHandle d) {
        Type(d, 1072, "7");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunShowLengthDialog(0, length), kDialogCancel);
    EXPECT_EQ(length, 42);
}

TEST(ShowPropertiesDialog, ShowsTheRecordAndStoresItsLimitedTexts)
{
    SettingsScope scope;
    MediaFoldersScope folders;
    ZShowPropertiesRecord record{ZString(u"Title"), ZString(u"Some info"), ZString(u"next.zm")};
    FakeFileDialog files(ZString(u"/shows/other.zm"));
    // Each text is longer than its field's limit, which is 100 for the title, 500 for the
    // information and 260 for the path.
    const std::string longTitle(150, 'T'), longInfo(600, 'i'), longPath(300, 'p');
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Text(d, 1292), "Title");
        EXPECT_EQ(Text(d, 1282), "Some info");
        EXPECT_EQ(Text(d, 1283), "next.zm");
        EXPECT_EQ(Text(d, 1285), "Successive Show");
        EXPECT_EQ(Text(d, 1281), "Browse");
        // Browse fills the field first. The typing further down replaces that path, so the record
        // ends with the typed one.
        Click(d, 1281);
        EXPECT_EQ(Text(d, 1283), "/shows/other.zm");
        EXPECT_EQ(files.runs, 1);
        Type(d, 1292, longTitle.c_str());
        Type(d, 1282, longInfo.c_str());
        Type(d, 1283, longPath.c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(RunShowPropertiesDialog(0, record), kDialogOk);
    EXPECT_EQ(record.title.ToUtf8(), longTitle.substr(0, 100));
    EXPECT_EQ(record.info.ToUtf8(), longInfo.substr(0, 500));
    EXPECT_EQ(record.nextShow.ToUtf8(), longPath.substr(0, 260));
}

// The swatch lies under the OK button's columns, level with Choose Colour.
ColorRef SwatchPixel(WindowHandle d)
{
    // The swatch is found from its neighbours: the middle of OK gives x and the middle of button
    // 1211 gives y. Moving either control in the layout moves the point that is read.
    Rect ok, choose;
    EXPECT_TRUE(GetDlgItemRect(d, IDOK, ok));
    EXPECT_TRUE(GetDlgItemRect(d, 1211, choose));
    return uitest::WindowPixel(d, (ok.left + ok.right) / 2, (choose.top + choose.bottom) / 2);
}

TEST(BackgroundColourDialog, TheSwatchAndTheChooserFollowTheAmbientCheck)
{
    SettingsScope scope;
    InstallLayerKinds();
    ZShow show;
    // An ambient light brighter than 1 in red: the chooser starts from its clamped bytes.
    ASSERT_TRUE(show.AddLayer(GetLayerFactory()->MakeCamera(&show)));
    // For display each part is limited to 1, scaled by 255 and cut: 1.5 gives 255, 0.5 gives 127
    // and 0.25 gives 63.
    ASSERT_TRUE(show.AddLayer(GetLayerFactory()->MakeLight(&show, 0, 1.5f, 0.5f, 0.25f)));
    std::uint32_t offered = 0xFFFFFFFF;
    // Notes the colour it is offered and answers with a fixed one, as a user who chose it and
    // pressed OK.
    SetColourChooserForTesting([&](std::uint32_t& colour, std::uint32_t*) {
        offered = colour;
        colour = MakeColorRef(51, 102, 204);
        return true;
    });
    // Parts of -1 mean that the background follows the ambient light, so the box opens checked.
    ZBackgroundColourRecord record{-1, -1, -1, &show};
    Driver driver([&](WindowHandle d) {
        EXPECT_TRUE(Checked(d, 1210));
        EXPECT_EQ(Text(d, 1210), "Use Ambient Light Colour as Background Colour");
        EXPECT_EQ(SwatchPixel(d), MakeColorRef(255, 127, 63));
        Click(d, 1211);
        EXPECT_EQ(offered, MakeColorRef(255, 127, 63));
        // Choosing a colour clears the box by itself, since the background no longer follows the
        // light.
        EXPECT_FALSE(Checked(d, 1210));
        EXPECT_EQ(SwatchPixel(d), MakeColorRef(51, 102, 204));
        Click(d, 1210);  // checked: the ambient light again
        EXPECT_EQ(SwatchPixel(d), MakeColorRef(255, 127, 63));
        Click(d, 1210);  // unchecked: the record takes the ambient colour
        Click(d, IDOK);
    });
    EXPECT_EQ(RunBackgroundColourDialog(0, record), kDialogOk);
    // The record takes the light's own values, not the limited bytes of the swatch: red stays 1.5.
    EXPECT_FLOAT_EQ(record.red, 1.5f);
    EXPECT_FLOAT_EQ(record.green, 0.5f);
    EXPECT_FLOAT_EQ(record.blue, 0.25f);

    Driver chosen([&](WindowHandle d) {
        Click(d, 1211);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunBackgroundColourDialog(0, record), kDialogOk);
    // A chosen colour is stored as fractions of 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ(record.red, 51 / 255.0f);
    EXPECT_FLOAT_EQ(record.blue, 204 / 255.0f);

    Driver ambient([&](WindowHandle d) {
        // The record holds a real colour by now, so the box opens unchecked and one click checks
        // it. OK then writes -1 again.
        Click(d, 1210);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunBackgroundColourDialog(0, record), kDialogOk);
    EXPECT_EQ(record.red, -1.0f);
    EXPECT_EQ(record.green, -1.0f);
    // The chooser refers to a local variable of this test and must not outlive it.
    SetColourChooserForTesting({});
}

TEST(SafeAreaDialog, ShowsPercentagesAndReadsThemBack)
{
    SettingsScope scope;
    // The parts are in the order left, top, right, bottom, so field 1127 for the top shows 2% and
    // field 1130 for the left 1%.
    scope.settings.SetSafeArea(ZSettingsRect{1, 2, 3, 4});
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(Caption(d), "Set safe Area");
        EXPECT_EQ(Text(d, 1127), "2%");
        EXPECT_EQ(Text(d, 1128), "3%");
        EXPECT_EQ(Text(d, 1129), "4%");
        EXPECT_EQ(Text(d, 1130), "1%");
        EXPECT_EQ(Text(d, 1123), "Top");
        EXPECT_EQ(Text(d, 1126), "Left");
        // Percent signs are dropped wherever they stand, so %7% reads as 7, and text without a
        // number reads as 0. The last value shows that nothing holds the number to 100.
        Type(d, 1127, "12%");
        Type(d, 1128, "abc");
        Type(d, 1129, "%7%");
        Type(d, 1130, "123456789");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunSafeAreaDialog(0), kDialogOk);
    const ZSettingsRect area = scope.settings.GetSafeArea();
    EXPECT_EQ(area.top, 12);
    EXPECT_EQ(area.right, 0);
    EXPECT_EQ(area.bottom, 7);
    EXPECT_EQ(area.left, 12345678);  // eight characters at most
}

}  // namespace
