// The key timeline: geometry, the stripes of short shows, key lines and the
// key count label; the strip is also saved as a picture to look at.
#include "ui/key_timeline.h"
#include "ui/skin_toolbar.h"
#include "ui_test_support.h"

#include "locale/zlocale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zplat;

const ColorRef kBack = MakeColorRef(228, 228, 228);    // face x 0.95
const ColorRef kStripe = MakeColorRef(216, 216, 216);  // face x 0.9

class KeyTimeline : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { uitest::StartWindows(); }
    void SetUp() override
    {
        window = CreateAppWindow(u"timeline", WS_OVERLAPPEDWINDOW, 0, 0, 700, 60, DefWindowProc);
        ASSERT_NE(window, 0u);
        SetWindowBackgroundColor(window, GetSysColor(COLOR_BTNFACE));
    }
    void TearDown() override { DestroyWindow(window); }

    void Draw(int length, int now, const std::vector<int>& keys)
    {
        DcHandle dc = GetDC(window);
        keytimeline::Draw(dc, strip, length, now, keys.data(), static_cast<int>(keys.size()));
        ReleaseDC(window, dc);
    }
    ColorRef At(int x, int y) { return uitest::WindowPixel(window, x, y); }

    WindowHandle window = 0;
    // The strip of a slider at (20, 40)-(620, 70): 600 wide, thumb travel 574.
    Rect strip = keytimeline::RectFromSlider(Rect{20, 40, 620, 70});
};

TEST_F(KeyTimeline, GeometryFollowsTheSlider)
{
    EXPECT_EQ(strip.left, 33);
    EXPECT_EQ(strip.right, 607);
    EXPECT_EQ(strip.top, 19);
    EXPECT_EQ(strip.bottom, 38);
    // Integer arithmetic, multiplication first: the ends of the show lie on the edges.
    EXPECT_EQ(keytimeline::TimeToX(strip, 0, 3000), 33);
    EXPECT_EQ(keytimeline::TimeToX(strip, 3000, 3000), 607);
    EXPECT_EQ(keytimeline::TimeToX(strip, 1000, 3000), 33 + 574 / 3);
    EXPECT_EQ(keytimeline::TimeToX(strip, 299999, 300000), 33 + static_cast<int>(299999LL * 574 / 300000));
}

TEST_F(KeyTimeline, ShortShowsShadeEveryOtherSecond)
{
    // 3000 ms: 1000-2000 shaded; the stripe from 3000 starts at the right edge and vanishes.
    Draw(3000, 0, {});
    const int x1 = 33 + 574 * 1000 / 3000, x2 = 33 + 574 * 2000 / 3000;
    EXPECT_EQ(At(x1, 25), kStripe);
    EXPECT_EQ(At(x2 - 1, 25), kStripe);
    EXPECT_EQ(At(x1 - 1, 25), kBack);
    EXPECT_EQ(At(x2, 25), kBack);
    EXPECT_EQ(At(606, 25), kBack);
    // The background spans one pixel around the strip: rows 18..38, columns 32..607.
    EXPECT_EQ(At(32, 18), kBack);
    EXPECT_EQ(At(607, 38), kBack);
    EXPECT_EQ(At(31, 25), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(608, 25), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(100, 17), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(100, 39), GetSysColor(COLOR_BTNFACE));
    // The stripe too covers the row above and below the strip.
    EXPECT_EQ(At(x1 + 5, 18), kStripe);
    EXPECT_EQ(At(x1 + 5, 38), kStripe);

    // 20000 ms and longer: no stripes.
    Draw(20000, 0, {});
    for (int x = 33; x < 607; x += 7)
        ASSERT_EQ(At(x, 25), kBack) << x;
    Draw(19999, 0, {});
    EXPECT_EQ(At(33 + 574 * 1000 / 19999, 25), kStripe);
    EXPECT_EQ(At(33 + 574 * 19000 / 19999, 25), kStripe);
}

TEST_F(KeyTimeline, KeysAreBlackAndTheCurrentOneBlue)
{
    Draw(20000, 5000, {0, 5000, 12345, 20000});
    const int xs[] = {33, 33 + 574 * 5000 / 20000, 33 + static_cast<int>(574LL * 12345 / 20000), 607};
    EXPECT_EQ(At(xs[0], 19), 0x000000u);  // on the left edge, from the top row
    EXPECT_EQ(At(xs[0], 37), 0x000000u);
    EXPECT_EQ(At(xs[0], 38), kBack);      // the line leaves out its last point
    EXPECT_EQ(At(xs[1], 25), keytimeline::kCurrentKeyColour);
    EXPECT_EQ(At(xs[1], 25), MakeColorRef(0x00, 0x55, 0xEA));
    EXPECT_EQ(At(xs[2], 30), 0x000000u);
    EXPECT_EQ(At(xs[2] + 1, 30), kBack);
    EXPECT_EQ(At(xs[3], 20), 0x000000u);  // a key at the show's end lies on the right edge

    // A show without length places no keys (no division by zero).
    Draw(0, 0, {0, 10});
    EXPECT_EQ(At(33, 25), kBack);
}

TEST_F(KeyTimeline, KeyCountLabel)
{
    ZLocale english;
    ZLocale* saved = g_pLocale;
    g_pLocale = &english;
    EXPECT_EQ(keytimeline::KeyCountText(0), ZString(u"0 Keys"));
    EXPECT_EQ(keytimeline::KeyCountText(17), ZString(u"17 Keys"));
    g_pLocale = saved;
}

TEST_F(KeyTimeline, PictureOfTheStrip)
{
    // A tool-window-like strip: 7.5 s show, keys every 1.5 s, the current one at 4.5 s.
    MoveWindow(window, {0, 0, 952, 60});
    strip = keytimeline::RectFromSlider(Rect{8, 40, 944, 70});
    Draw(7500, 4500, {0, 1500, 3000, 4500, 6000, 7500});
    DcHandle dc = GetDC(window);
    SetBkMode(dc, TRANSPARENT);
    Rect label{strip.left, 42, strip.right, 58};
    GdiObject font = GetStockObject(DEFAULT_GUI_FONT);
    GdiObject old = SelectObject(dc, font);
    DrawText(dc, u"6 Keys", label, DT_RIGHT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    const std::string png = uitest::SaveWindowPng(window, "key_timeline");
    EXPECT_FALSE(png.empty());
    EXPECT_EQ(At(strip.left + static_cast<int>(4500LL * strip.Width() / 7500), 30), keytimeline::kCurrentKeyColour);
}

}  // namespace

#include "foundation/control_helpers.h"
#include "layers/camera_layer.h"
#include "resources/resources.h"
#include "show/show.h"

namespace {

TEST(KeyTimelineOnToolWindow, StripAboveTheSliderAndTheKeyCount)
{
    uitest::StartWindows();
    ZLocale english;
    ZLocale* saved = g_pLocale;
    g_pLocale = &english;
    const zplat::DialogTemplate* dialogTemplate = FindDialogResource(IDD_TOOL_WINDOW);
    ASSERT_NE(dialogTemplate, nullptr);
    WindowHandle dialog = CreateDialogFromTemplate(*dialogTemplate, 0, [](const WindowMessage&) { return 0; });
    ASSERT_NE(dialog, 0u);

    Rect slider, strip;
    ASSERT_TRUE(GetDlgItemRect(dialog, keytimeline::kTimeSliderId, slider));
    ASSERT_TRUE(keytimeline::GetRect(dialog, strip));
    EXPECT_EQ(strip.left, slider.left + 13);
    EXPECT_EQ(strip.right, slider.right - 13);
    EXPECT_EQ(strip.top, slider.top - 21);
    EXPECT_EQ(strip.bottom, slider.top - 2);
    EXPECT_FALSE(keytimeline::GetRect(0, strip));

    ZShow show;
    auto* camera = new ZCameraLayer(&show);
    ASSERT_TRUE(show.AddLayer(camera));
    keytimeline::DrawOnDialog(dialog, &show, camera);
    EXPECT_EQ(GetDlgItemTextString(dialog, keytimeline::kKeyCountId, 0), ZString(u"0 Keys"));

    for (int t : {0, 1000, 3000}) {
        camera->CurrentValues().time = t;
        camera->SetKey();
    }
    show.SetShowTime(1000);
    keytimeline::DrawOnDialog(dialog, &show, camera);
    EXPECT_EQ(GetDlgItemTextString(dialog, keytimeline::kKeyCountId, 0),
              keytimeline::KeyCountText(camera->GetKeyCount()));
    ASSERT_EQ(camera->GetKeyCount(), 3);
    const int length = show.GetLength();
    const int y = (strip.top + strip.bottom) / 2;
    EXPECT_EQ(uitest::WindowPixel(dialog, keytimeline::TimeToX(strip, 0, length), y), 0x000000u);
    EXPECT_EQ(uitest::WindowPixel(dialog, keytimeline::TimeToX(strip, 1000, length), y), keytimeline::kCurrentKeyColour);
    EXPECT_EQ(uitest::WindowPixel(dialog, keytimeline::TimeToX(strip, 3000, length), y),
              3000 <= length ? 0x000000u : MakeColorRef(228, 228, 228));

    // Nothing without a show or layer.
    keytimeline::DrawOnDialog(dialog, nullptr, camera);
    keytimeline::DrawOnDialog(dialog, &show, nullptr);
    DestroyWindow(dialog);
    g_pLocale = saved;
}

}  // namespace
