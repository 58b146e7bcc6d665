// Skin toolbars: the skin bitmap's checks and messages, the blend of each
// image over the button face, hover edges, clicks and enabling.
#include "ui/skin_toolbar.h"
#include "ui_test_support.h"

#include "foundation/message_box.h"

#include <gtest/gtest.h>

namespace {

using namespace zplat;

constexpr int kFace = 240;  // the button face, every channel

class SkinToolbar : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { uitest::StartWindows(); }
    void SetUp() override
    {
        window = CreateAppWindow(u"toolbar", WS_OVERLAPPEDWINDOW, 0, 0, 400, 120, DefWindowProc);
        ASSERT_NE(window, 0u);
        folder = uitest::TempFolder();
    }
    void TearDown() override { DestroyWindow(window); }

    // A skin whose cell of icon i holds: normal (i, 100, 200), hover (200, i, 50),
    // mask blue = 3 i (red and green of the mask are decoys); column 0 of the
    // cell is fully opaque pure red in the normal image.
    std::string TestSkin(int width = 1387, int height = 100)
    {
        const std::string path = folder + "/skin_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
        uitest::WriteBmp(path, width, height, [](int x, int y) -> ColorRef {
            const int cell = (x - 1) / 33, px = (x - 1) % 33;
            if (x == 0 || px == 32)
                return 0x00FF00;
            if (y >= 1 && y <= 32)
                return px == 0 ? MakeColorRef(255, 0, 0) : MakeColorRef(cell, 100, 200);
            if (y >= 34 && y <= 65)
                return MakeColorRef(200, cell, 50);
            if (y >= 67 && y <= 98)
                return px == 0 ? MakeColorRef(0, 0, 255) : MakeColorRef(7, 9, 3 * cell);
            return 0x00FF00;
        });
        return path;
    }

    WindowHandle window = 0;
    std::string folder;
};

TEST_F(SkinToolbar, BlendUsesTwoIntegerDivisions)
{
    struct Case { int face, colour, alpha, expected; } cases[] = {
        {240, 100, 100, 184},  // 155*240/255 = 145, 100*100/255 = 39
        {240, 100, 0, 240},    // transparent: the face
        {240, 100, 255, 100},  // opaque: the skin pixel
        {240, 216, 255, 216},  // the disabled colour
        {240, 216, 128, 227},  // 127*240/255 = 119, 128*216/255 = 108
        {0, 255, 1, 1},
        {255, 0, 254, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZSkinToolbar::BlendChannel(c.face, c.colour, c.alpha), c.expected)
            << c.face << " " << c.colour << " " << c.alpha;
    EXPECT_EQ(ZSkinToolbar::ButtonFace(1.0), MakeColorRef(kFace, kFace, kFace));
    EXPECT_EQ(ZSkinToolbar::ButtonFace(0.9), MakeColorRef(216, 216, 216));  // trunc(240 * 0.9)
    EXPECT_EQ(ZSkinToolbar::ButtonFace(0.95), MakeColorRef(228, 228, 228));
    EXPECT_EQ(ZSkinToolbar::ButtonFace(2.0), MakeColorRef(255, 255, 255));  // clamped
}

TEST_F(SkinToolbar, ImagesAreTheSkinLaidOverTheFaceThroughTheMask)
{
    MessageBoxCapture boxes;
    ZSkinToolbar bar(window, ZString::FromUtf8(TestSkin()));
    EXPECT_TRUE(boxes.Shown().empty());
    for (int icon : {0, 7, 41}) {
        const int a = 3 * icon;  // the mask's blue byte
        const DcHandle normal = bar.GetImage(icon, 0), hover = bar.GetImage(icon, 1), disabled = bar.GetImage(icon, 2);
        ASSERT_NE(normal, 0u);
        auto blend = [&](int c) { return ZSkinToolbar::BlendChannel(kFace, c, a); };
        EXPECT_EQ(GetPixel(normal, 5, 6), MakeColorRef(blend(icon), blend(100), blend(200))) << icon;
        EXPECT_EQ(GetPixel(hover, 31, 31), MakeColorRef(blend(200), blend(icon), blend(50))) << icon;
        EXPECT_EQ(GetPixel(disabled, 9, 0), MakeColorRef(blend(216), blend(216), blend(216))) << icon;
        // Column 0 of each cell: opaque pure red, read from the right place.
        EXPECT_EQ(GetPixel(normal, 0, 3), MakeColorRef(255, 0, 0)) << icon;
        EXPECT_EQ(GetPixel(disabled, 0, 3), MakeColorRef(216, 216, 216)) << icon;
    }
    // Icon 0 has mask 0 away from column 0: the plain face.
    EXPECT_EQ(GetPixel(bar.GetImage(0, 0), 10, 10), MakeColorRef(kFace, kFace, kFace));
}

TEST_F(SkinToolbar, ABarMadeForSomeIconsHasExactlyTheirImages)
{
    MessageBoxCapture boxes;
    const ZString skin = ZString::FromUtf8(TestSkin());
    ZSkinToolbar full(window, skin);
    // Repeats and icons outside 0..41 are passed over.
    const int icons[] = {7, 41, 7, 42, -1};
    ZSkinToolbar lean(window, skin, icons);
    EXPECT_TRUE(boxes.Shown().empty());
    auto samePixels = [](DcHandle a, DcHandle b) {
        for (int y = 0; y < ZSkinToolbar::kButtonSize; ++y)
            for (int x = 0; x < ZSkinToolbar::kButtonSize; ++x)
                if (GetPixel(a, x, y) != GetPixel(b, x, y))
                    return false;
        return true;
    };
    for (int icon = 0; icon < ZSkinToolbar::kIconCount; ++icon)
        for (int state = 0; state < ZSkinToolbar::kStateCount; ++state) {
            if (icon == 7 || icon == 41) {
                ASSERT_NE(lean.GetImage(icon, state), 0u) << icon << " " << state;
                EXPECT_TRUE(samePixels(lean.GetImage(icon, state), full.GetImage(icon, state))) << icon << " " << state;
            } else {
                EXPECT_EQ(lean.GetImage(icon, state), 0u) << icon << " " << state;
            }
        }
    // A later skin change reloads the images the bar has.
    const std::string other = folder + "/other.bmp";
    uitest::WriteBmp(other, 1387, 100, [](int, int y) -> ColorRef {
        return y >= 67 ? MakeColorRef(0, 0, 255) : MakeColorRef(10, 20, 30);
    });
    ASSERT_TRUE(lean.LoadSkin(ZString::FromUtf8(other)));
    EXPECT_EQ(GetPixel(lean.GetImage(41, 0), 4, 4), MakeColorRef(10, 20, 30));
    EXPECT_EQ(lean.GetImage(8, 0), 0u);
}

TEST_F(SkinToolbar, WrongSizesAndMissingFilesAreRefusedAndKeepThePreviousImages)
{
    MessageBoxCapture boxes;
    ZSkinToolbar bar(window, ZString::FromUtf8(TestSkin()));
    const ColorRef before = GetPixel(bar.GetImage(7, 0), 5, 6);

    EXPECT_FALSE(bar.LoadSkin(ZString::FromUtf8(TestSkin(1387, 101))));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, ZString(u"Skin BMP must be 1387 x 100 pixels!"));
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    EXPECT_FALSE(bar.LoadSkin(ZString::FromUtf8(TestSkin(1386, 100))));

    const ZString missing = ZString::FromUtf8(folder + "/no_such_skin.bmp");
    EXPECT_FALSE(bar.LoadSkin(missing));
    EXPECT_EQ(boxes.Shown().back().text.ToUtf8(), "Could not load skin " + folder + "/no_such_skin.bmp");

    const std::string broken = folder + "/broken_skin.bmp";
    std::ofstream(broken, std::ios::binary) << "BM this is no bitmap";
    EXPECT_FALSE(bar.LoadSkin(ZString::FromUtf8(broken)));
    EXPECT_EQ(boxes.Shown().back().text.ToUtf8(), "Could not load skin " + broken);
    EXPECT_EQ(GetPixel(bar.GetImage(7, 0), 5, 6), before);

    // A toolbar whose skin failed keeps the images filled with the face x 0.95.
    ZSkinToolbar plain(window, missing);
    EXPECT_EQ(GetPixel(plain.GetImage(3, 1), 16, 16), MakeColorRef(228, 228, 228));
}

TEST_F(SkinToolbar, HoverEdgesAreInclusiveAndTheLastButtonUnderTheCursorWins)
{
    MessageBoxCapture boxes;
    ZSkinToolbar bar(window, ZString::FromUtf8(TestSkin()));
    ASSERT_EQ(bar.AddButton(10, 20, 40012, 0), 1);
    ASSERT_EQ(bar.AddButton(42, 20, -1040, 26), 2);  // shares the edge x = 42 with the first

    struct Case { int x, y, hot, state0, state1; } cases[] = {
        {9, 30, -1, 0, 0},   // left of the first
        {10, 30, 0, 1, 0},   // on its left edge
        {41, 52, 0, 1, 0},   // bottom edge (top + 32) counts
        {42, 30, 1, 1, 1},   // on the shared edge: both inside, the last wins
        {74, 30, 1, 0, 1},   // right edge of the second (left + 32)
        {75, 30, -1, 0, 0},
        {50, 53, -1, 0, 0},  // below the bottom edge
        {50, 19, -1, 0, 0},
    };
    for (const Case& c : cases) {
        bar.UpdateHoverAt(c.x, c.y);
        EXPECT_EQ(bar.GetHotIndex(), c.hot) << c.x << "," << c.y;
        EXPECT_EQ(bar.GetButton(0).shownState, c.state0) << c.x << "," << c.y;
        EXPECT_EQ(bar.GetButton(1).shownState, c.state1) << c.x << "," << c.y;
    }

    // The hover image is drawn on the parent when the state changes.
    bar.UpdateHoverAt(20, 30);
    EXPECT_EQ(uitest::WindowPixel(window, 10 + 5, 20 + 6), GetPixel(bar.GetImage(0, 1), 5, 6));
    bar.UpdateHoverAt(0, 0);
    EXPECT_EQ(uitest::WindowPixel(window, 42 + 5, 20 + 6), GetPixel(bar.GetImage(26, 0), 5, 6));
}

TEST_F(SkinToolbar, ClicksEnablingAndLimits)
{
    MessageBoxCapture boxes;
    ZSkinToolbar bar(window, ZString::FromUtf8(TestSkin()));
    bar.AddButton(0, 0, 40024, 3);
    bar.AddButton(32, 0, -1049, 22);
    bar.AddButton(64, 0, 40024, 3);  // the same command a second time

    EXPECT_EQ(bar.TakeClickedCommand(), -1);  // no press
    bar.UpdateHoverAt(40, 10);
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), -1049);
    EXPECT_EQ(bar.TakeClickedCommand(), -1);  // taken once

    bar.UpdateHoverAt(200, 10);
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), 0);  // pressed beside every button

    // Disabling a shared command disables only the first button; the state shows at the next hover update.
    bar.EnableCommand(40024, false);
    EXPECT_FALSE(bar.GetButton(0).enabled);
    EXPECT_TRUE(bar.GetButton(2).enabled);
    bar.UpdateHoverAt(10, 10);
    EXPECT_EQ(bar.GetButton(0).shownState, 2);
    EXPECT_EQ(bar.GetHotIndex(), -1);
    EXPECT_EQ(uitest::WindowPixel(window, 5, 6), GetPixel(bar.GetImage(3, 2), 5, 6));
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), 0);  // over a disabled button
    bar.EnableCommand(1049, true);           // by absolute value
    bar.EnableCommand(40024, true);
    EXPECT_TRUE(bar.GetButton(0).enabled);

    // Icons outside 0..41 and a 43rd button are not added.
    EXPECT_EQ(bar.AddButton(0, 40, 1, 42), 0);
    EXPECT_EQ(bar.AddButton(0, 40, 1, -1), 0);
    while (bar.GetButtonCount() < ZSkinToolbar::kMaxButtons)
        bar.AddButton(0, 40, 1, 5);
    bar.AddButton(0, 40, 1, 5);
    EXPECT_EQ(bar.GetButtonCount(), 42);

    // Freeing the icons no button uses keeps the used ones.
    ZSkinToolbar lean(window, ZString::FromUtf8(TestSkin()));
    lean.AddButton(0, 0, 40012, 0);
    lean.SetButtonPosition(0, 100, 50);
    EXPECT_EQ(lean.GetButton(0).right, 132);
    EXPECT_EQ(lean.GetButton(0).bottom, 82);
    lean.FreeUnusedIcons();
    EXPECT_NE(lean.GetImage(0, 2), 0u);
    EXPECT_EQ(lean.GetImage(1, 0), 0u);
    lean.DrawAllButtons();  // a missing image draws nothing, a present one its pixels
    EXPECT_EQ(uitest::WindowPixel(window, 100, 50 + 3), MakeColorRef(255, 0, 0));
}

TEST_F(SkinToolbar, ShippedSkinInTheToolWindowLayout)
{
    MessageBoxCapture boxes;
    MoveWindow(window, {0, 0, 952, 112});
    SetWindowBackgroundColor(window, GetSysColor(COLOR_BTNFACE));
    ZSkinToolbar bar(window, ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Skins/skin.bmp"));
    EXPECT_TRUE(boxes.Shown().empty());
    // Row 1: 22 buttons from x0 = 8 with gaps after buttons 0, 7, 11, 17 and 20 up to x1 = 944.
    const int row1[22][2] = {{40012, 0},  {40023, 1},  {40022, 2},  {40037, 6},  {40080, 7},  {40024, 3},
                             {40152, 4},  {40153, 5},  {40017, 8},  {40041, 9},  {40105, 10}, {40107, 11},
                             {40124, 12}, {40117, 13}, {40217, 14}, {40126, 15}, {40020, 16}, {40042, 17},
                             {40011, 18}, {40289, 19}, {40277, 20}, {40040, 21}};
    const int gap1 = (944 - 8 - 704) / 5;
    int x = 8;
    for (int i = 0; i < 22; ++i) {
        bar.AddButton(x, 2, row1[i][0], row1[i][1]);
        x += 32;
        if (i == 0 || i == 7 || i == 11 || i == 17 || i == 20)
            x += gap1;
    }
    EXPECT_EQ(x, 944 - (944 - 8 - 704) % 5);
    // Row 2: the 14 key and transport buttons with gaps after buttons 3, 5 and 9.
    const int row2[14][2] = {{-1049, 22}, {-1038, 24}, {-1039, 25}, {-1050, 23}, {-1040, 26}, {-1041, 27},
                             {-1042, 28}, {-1043, 29}, {-1044, 30}, {-1045, 31}, {-1051, 32}, {-1047, 33},
                             {-1052, 35}, {-1056, 34}};
    const int gap2 = (936 - 448) / 3;
    x = 8;
    for (int i = 0; i < 14; ++i) {
        bar.AddButton(x, 40, row2[i][0], row2[i][1]);
        x += 32;
        if (i == 3 || i == 5 || i == 9)
            x += gap2;
    }
    // The browser bar's icons below.
    const int browser[6] = {36, 37, 38, 39, 40, 41};
    for (int i = 0; i < 6; ++i)
        bar.AddButton(8 + 40 * i, 78, 40301 + i, browser[i]);
    bar.FreeUnusedIcons();
    bar.EnableCommand(40153, false);  // Redo greyed
    bar.UpdateHoverAt(8 + 32 + gap1 + 16, 18);  // New Show under the mouse
    bar.DrawAllButtons();
    uitest::SaveWindowPng(window, "skin_toolbar");

    EXPECT_EQ(bar.GetHotIndex(), 1);
    EXPECT_EQ(bar.GetButton(7).shownState, 2);
    // Play (icon 26) is a green ball with a white triangle; Stop Loading (38) a red octagon.
    const ZSkinButton& play = bar.GetButton(22 + 4);
    const ColorRef ball = uitest::WindowPixel(window, play.left + 5, play.top + 16);
    EXPECT_GT(ColorGreen(ball), ColorRed(ball) + 40);
    EXPECT_EQ(uitest::WindowPixel(window, play.left + 16, play.top + 16), 0xFFFFFFu);
    const ZSkinButton& stopLoading = bar.GetButton(36 + 2);
    const ColorRef red = uitest::WindowPixel(window, stopLoading.left + 4, stopLoading.top + 16);
    EXPECT_GT(ColorRed(red), ColorGreen(red) + 80);
    // The greyed button shows only the face and its darker shape.
    const ZSkinButton& redo = bar.GetButton(7);
    for (int y = redo.top; y < redo.bottom; y += 3)
        for (int x2 = redo.left; x2 < redo.right; x2 += 3) {
            const ColorRef p = uitest::WindowPixel(window, x2, y);
            ASSERT_TRUE(ColorRed(p) == ColorGreen(p) && ColorGreen(p) == ColorBlue(p) && ColorRed(p) >= 216)
                << x2 << "," << y;
        }
}

}  // namespace
