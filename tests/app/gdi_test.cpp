// The drawing layer: colour order, exclusive rectangles and lines, block
// transfers, text, bitmap files and the retained window surfaces.
#include "platform/win/gdi.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zplat;

class Gdi : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(InitWindowSystem());
    }
    void SetUp() override { m_objects = CountGdiObjects(); m_contexts = CountDeviceContexts(); }
    void TearDown() override
    {
        EXPECT_EQ(CountGdiObjects(), m_objects) << "objects leaked";
        EXPECT_EQ(CountDeviceContexts(), m_contexts) << "device contexts leaked";
    }

    // A memory context with its own w x h bitmap, cleared to a colour.
    struct Canvas {
        DcHandle dc = 0;
        GdiObject bitmap = 0, old = 0;
        Canvas(int w, int h, ColorRef clear = 0xFFFFFF)
        {
            dc = CreateCompatibleDC(0);
            bitmap = CreateCompatibleBitmap(dc, w, h);
            old = SelectObject(dc, bitmap);
            GdiObject brush = CreateSolidBrush(clear);
            FillRect(dc, {0, 0, w, h}, brush);
            DeleteObject(brush);
        }
        ~Canvas()
        {
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    };

    int m_objects = 0, m_contexts = 0;
};

TEST_F(Gdi, ColourValuesAreBlueGreenRed)
{
    EXPECT_EQ(MakeColorRef(0x00, 0x55, 0xEA), 0xEA5500u);
    EXPECT_EQ(ColorRed(0xEA5500), 0x00);
    EXPECT_EQ(ColorGreen(0xEA5500), 0x55);
    EXPECT_EQ(ColorBlue(0xEA5500), 0xEA);

    Canvas c(3, 2);
    EXPECT_EQ(SetPixel(c.dc, 1, 0, 0xEA5500), 0xEA5500u);
    EXPECT_EQ(GetPixel(c.dc, 1, 0), 0xEA5500u);
    EXPECT_EQ(GetPixel(c.dc, 3, 0), kInvalidColor);

    // The device-independent rows store blue, green, red; row 0 is the top in top-down order.
    std::vector<unsigned char> rows(2 * DibRowBytes(3, 24));
    ASSERT_EQ(DibRowBytes(3, 24), 12);
    SelectObject(c.dc, c.old);  // the bitmap must not be selected while it is read
    ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, rows.data(), 24, true), 2);
    EXPECT_EQ(rows[3], 0xEA);
    EXPECT_EQ(rows[4], 0x55);
    EXPECT_EQ(rows[5], 0x00);
    EXPECT_EQ(rows[12 + 3], 0xFF);  // second row, untouched white
    ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, rows.data(), 24, false), 2);
    EXPECT_EQ(rows[12 + 3], 0xEA);  // bottom-up: the top row comes second
    c.old = SelectObject(c.dc, c.bitmap);
}

TEST_F(Gdi, DeviceIndependentPicturesDrawClippedInEitherRowOrder)
{
    // A 2 x 2 picture, rows padded to 8 bytes: top row blue, red; bottom row green, black.
    const unsigned char topDown24[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0,   //
                                       0, 0xFF, 0, 0, 0, 0, 0, 0};
    const unsigned char bottomUp32[] = {0, 0xFF, 0, 9, 0, 0, 0, 9,   //
                                        0xFF, 0, 0, 9, 0, 0, 0xFF, 9};
    struct Case {
        const char* what;
        const unsigned char* bits;
        int bitsPerPixel;
        bool topDown;
        int x, y;
    };
    for (const Case& c : {Case{"24-bit top-down", topDown24, 24, true, 1, 1},
                          Case{"32-bit bottom-up", bottomUp32, 32, false, 1, 1},
                          Case{"clipped at the top left", topDown24, 24, true, -1, -1}}) {
        SCOPED_TRACE(c.what);
        Canvas canvas(3, 3);
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc, c.x, c.y, 2, 2, c.bits, c.bitsPerPixel, c.topDown), 2);
        if (c.x < 0) {
            // Only the bottom right pixel (black) falls on the surface, at (0, 0).
            EXPECT_EQ(GetPixel(canvas.dc, 0, 0), 0x000000u);
            EXPECT_EQ(GetPixel(canvas.dc, 1, 0), 0xFFFFFFu);
            EXPECT_EQ(GetPixel(canvas.dc, 0, 1), 0xFFFFFFu);
            continue;
        }
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), MakeColorRef(0, 0, 0xFF));
        EXPECT_EQ(GetPixel(canvas.dc, 2, 1), MakeColorRef(0xFF, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, 1, 2), MakeColorRef(0, 0xFF, 0));
        EXPECT_EQ(GetPixel(canvas.dc, 2, 2), 0x000000u);
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), 0xFFFFFFu);  // outside the picture
    }
    Canvas canvas(3, 3);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, topDown24, 16, true), 0);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, nullptr, 24, true), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), 0xFFFFFFu);
}

TEST_F(Gdi, RectanglesExcludeTheirRightAndBottomEdges)
{
    Canvas c(40, 40);
    GdiObject pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    GdiObject brush = CreateSolidBrush(0x00FF00);
    GdiObject oldPen = SelectObject(c.dc, pen);
    GdiObject oldBrush = SelectObject(c.dc, brush);
    ASSERT_TRUE(Rectangle(c.dc, 0, 0, 32, 32));
    // Outline on pixels 0 and 31, fill inside, nothing at 32.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), 0x0000FFu);
    EXPECT_EQ(GetPixel(c.dc, 31, 31), 0x0000FFu);
    EXPECT_EQ(GetPixel(c.dc, 31, 10), 0x0000FFu);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), 0x00FF00u);
    EXPECT_EQ(GetPixel(c.dc, 30, 30), 0x00FF00u);
    EXPECT_EQ(GetPixel(c.dc, 32, 10), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(c.dc, 10, 32), 0xFFFFFFu);
    // Deleting an object that is still selected fails.
    EXPECT_FALSE(DeleteObject(pen));

    // Without a pen the figure is one pixel smaller.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    GdiObject red = CreateSolidBrush(0x0000FF);
    SelectObject(c.dc, red);
    Rectangle(c.dc, 34, 34, 38, 38);
    EXPECT_EQ(GetPixel(c.dc, 34, 34), 0x0000FFu);
    EXPECT_EQ(GetPixel(c.dc, 36, 36), 0x0000FFu);
    EXPECT_EQ(GetPixel(c.dc, 37, 37), 0xFFFFFFu);

    // FillRect covers left..right-1, top..bottom-1.
    FillRect(c.dc, {2, 35, 5, 37}, brush);
    EXPECT_EQ(GetPixel(c.dc, 4, 36), 0x00FF00u);
    EXPECT_EQ(GetPixel(c.dc, 5, 36), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(c.dc, 4, 37), 0xFFFFFFu);

    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_NE(GetStockObject(BLACK_PEN), 0u);
}

TEST_F(Gdi, LinesLeaveOutTheirLastPoint)
{
    Canvas c(20, 20);
    GdiObject old = SelectObject(c.dc, GetStockObject(BLACK_PEN));
    const Point vertical[2] = {{5, 2}, {5, 12}};
    ASSERT_TRUE(Polyline(c.dc, vertical, 2));
    EXPECT_EQ(GetPixel(c.dc, 5, 2), 0u);
    EXPECT_EQ(GetPixel(c.dc, 5, 11), 0u);
    EXPECT_EQ(GetPixel(c.dc, 5, 12), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(c.dc, 5, 1), 0xFFFFFFu);

    MoveToEx(c.dc, 10, 10, nullptr);
    LineTo(c.dc, 14, 14);
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ(GetPixel(c.dc, i, i), 0u) << i;
    EXPECT_EQ(GetPixel(c.dc, 14, 14), 0xFFFFFFu);
    // The current position is the end point.
    Point previous;
    MoveToEx(c.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 14);
    EXPECT_EQ(previous.y, 14);

    SelectObject(c.dc, GetStockObject(NULL_PEN));
    const Point hidden[2] = {{1, 15}, {8, 15}};
    Polyline(c.dc, hidden, 2);
    EXPECT_EQ(GetPixel(c.dc, 3, 15), 0xFFFFFFu);
    SelectObject(c.dc, old);
}

TEST_F(Gdi, BlockTransfersCopyStretchMirrorAndClip)
{
    Canvas src(4, 2);
    SetPixel(src.dc, 0, 0, 0x0000FF);
    SetPixel(src.dc, 3, 1, 0xFF0000);
    Canvas dst(10, 10, 0x000000);

    ASSERT_TRUE(BitBlt(dst.dc, 2, 3, 4, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 2, 3), 0x0000FFu);
    EXPECT_EQ(GetPixel(dst.dc, 5, 4), 0xFF0000u);
    EXPECT_EQ(GetPixel(dst.dc, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dst.dc, 6, 3), 0x000000u);

    // Clipped at the destination's edge without harm.
    EXPECT_TRUE(BitBlt(dst.dc, 8, 9, 4, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 8, 9), 0x0000FFu);

    // Twice the size: each source pixel becomes a 2 x 2 block.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 5, 8, 4, src.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 6), 0x0000FFu);
    EXPECT_EQ(GetPixel(dst.dc, 2, 6), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dst.dc, 7, 8), 0xFF0000u);
    EXPECT_EQ(GetPixel(dst.dc, 6, 8), 0xFF0000u);

    // A negative width mirrors.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 2, src.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 3, 0), 0x0000FFu);
    EXPECT_EQ(GetPixel(dst.dc, 0, 1), 0xFF0000u);

    // Raster operations that combine.
    Canvas a(1, 1, 0x0F0F0F);
    Canvas b(1, 1, 0xF0F000);
    BitBlt(b.dc, 0, 0, 1, 1, a.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(b.dc, 0, 0), 0xFFFF0Fu);
    BitBlt(b.dc, 0, 0, 1, 1, a.dc, 0, 0, SRCAND);
    EXPECT_EQ(GetPixel(b.dc, 0, 0), 0x0F0F0Fu);
    BitBlt(b.dc, 0, 0, 1, 1, 0, 0, 0, BLACKNESS);
    EXPECT_EQ(GetPixel(b.dc, 0, 0), 0u);
    EXPECT_FALSE(BitBlt(b.dc, 0, 0, 1, 1, 0, 0, 0, SRCCOPY));  // no source
}

TEST_F(Gdi, TextIsDrawnInTheTextColourInsideItsRectangle)
{
    Canvas c(120, 30);
    GdiObject font = CreateFont(-16, 0, 0, 0, FW_BOLD, false, false, false, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0,
                                u"Arial");
    GdiObject old = SelectObject(c.dc, font);
    SetTextColor(c.dc, 0x0000FF);
    SetBkMode(c.dc, TRANSPARENT);
    Rect r{10, 5, 110, 25};
    Rect measure = r;
    EXPECT_GT(DrawText(c.dc, u"Keys", measure, DT_CALCRECT | DT_SINGLELINE), 0);
    EXPECT_GT(measure.Width(), 10);
    EXPECT_LT(measure.Width(), 100);
    EXPECT_GT(DrawText(c.dc, u"Keys", r, DT_RIGHT | DT_SINGLELINE), 0);
    int reddish = 0, outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            ColorRef p = GetPixel(c.dc, x, y);
            if (ColorRed(p) > 200 && ColorGreen(p) < 100) {
                ++reddish;
                if (x < 10 || x >= 110 || y < 5 || y >= 25)
                    ++outside;
            }
        }
    EXPECT_GT(reddish, 10);
    EXPECT_EQ(outside, 0);
    // Right-aligned: the ink sits in the right half.
    EXPECT_EQ(GetPixel(c.dc, 20, 15), 0xFFFFFFu);
    int w = 0, h = 0;
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, u"Keys", w, h));
    EXPECT_EQ(w, measure.Width());
    SelectObject(c.dc, old);
    DeleteObject(font);
}

TEST_F(Gdi, BitmapFilesLoadAndMalformedOnesAreRefused)
{
    const char* tmp = std::getenv("ZM_TEST_TMP");
    std::string folder = tmp ? tmp : "/tmp";
    std::string mkdir = "mkdir -p '" + folder + "'";
    ASSERT_EQ(std::system(mkdir.c_str()), 0);
    // A 3 x 2 bitmap of 24 bits, bottom row first, rows padded to 12 bytes.
    std::string bmp = "BM";
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](std::uint16_t v) { bmp += static_cast<char>(v & 0xFF); bmp += static_cast<char>(v >> 8); };
    u32(54 + 24); u32(0); u32(54);
    u32(40); u32(3); u32(2); u16(1); u16(24); u32(0); u32(24); u32(2835); u32(2835); u32(0); u32(0);
    const unsigned char bottom[12] = {0xEA, 0x55, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char top[12] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x10, 0x20, 0x30, 0, 0, 0};
    bmp.append(reinterpret_cast<const char*>(bottom), 12);
    bmp.append(reinterpret_cast<const char*>(top), 12);
    const std::string good = folder + "/gdi_good.bmp";
    std::ofstream(good, std::ios::binary) << bmp;
    GdiObject bitmap = LoadBitmapFromFile(good);
    ASSERT_NE(bitmap, 0u);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(bitmap, info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    DcHandle dc = CreateCompatibleDC(0);
    GdiObject old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 1), 0xEA5500u);  // bottom-left pixel: blue EA, green 55, red 00
    EXPECT_EQ(GetPixel(dc, 2, 0), MakeColorRef(0x30, 0x20, 0x10));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    const std::string cut = folder + "/gdi_cut.bmp";
    std::ofstream(cut, std::ios::binary) << bmp.substr(0, 60);
    EXPECT_EQ(LoadBitmapFromFile(cut), 0u);
    EXPECT_EQ(LoadBitmapFromFile(folder + "/gdi_missing.bmp"), 0u);
    std::string huge = bmp;
    huge[18] = '\xFF'; huge[19] = '\xFF'; huge[20] = '\xFF'; huge[21] = '\x7F';
    const std::string hugePath = folder + "/gdi_huge.bmp";
    std::ofstream(hugePath, std::ios::binary) << huge;
    EXPECT_EQ(LoadBitmapFromFile(hugePath), 0u);
}

TEST_F(Gdi, WindowPixelsAreRetainedAndShownOnPaint)
{
    WindowHandle w = CreateAppWindow(u"surface", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, DefWindowProc);
    ASSERT_TRUE(IsWindow(w));
    SetWindowBackgroundColor(w, GetSysColor(COLOR_BTNFACE));
    DcHandle dc = GetDC(w);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(WindowFromDC(dc), w);
    SetPixel(dc, 3, 4, 0xEA5500);
    EXPECT_EQ(ReleaseDC(w, dc), 1);

    // A later context sees the same pixels: nothing is lost between paints.
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 3, 4), 0xEA5500u);
    // A presented picture replaces only the part it covers.
    std::vector<std::uint8_t> frame(8 * 2 * 4, 0x20);
    SetWindowPicture(w, frame.data(), 8, 2, 8 * 4);
    EXPECT_EQ(GetPixel(dc, 1, 1), 0x202020u);
    EXPECT_EQ(GetPixel(dc, 3, 4), 0xEA5500u);
    // A frame placed into a render area below a bar; bottom-up rows: the first row given is the lowest.
    std::vector<std::uint8_t> area(4 * 3 * 4, 0x40);
    area[0] = 0x11, area[1] = 0x22, area[2] = 0x33;
    SetWindowPicture(w, area.data(), 4, 3, 4 * 4, 10, 20);
    EXPECT_EQ(GetPixel(dc, 10, 22), MakeColorRef(0x33, 0x22, 0x11));
    EXPECT_EQ(GetPixel(dc, 13, 20), 0x404040u);
    EXPECT_EQ(GetPixel(dc, 14, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 10, 19), GetSysColor(COLOR_BTNFACE));
    SetWindowPicture(w, area.data(), 4, 3, 4 * 4, 62, 46);  // cut at the window's edge
    // Rows stored top first (as the device reads them): the last row and a
    // negative stride; the first row stored is the top one.
    SetWindowPicture(w, area.data() + 2 * 4 * 4, 4, 3, -4 * 4, 30, 20);
    EXPECT_EQ(GetPixel(dc, 30, 20), MakeColorRef(0x33, 0x22, 0x11));
    EXPECT_EQ(GetPixel(dc, 30, 22), 0x404040u);
    EXPECT_EQ(GetPixel(dc, 33, 20), 0x404040u);
    // Bytes in the order the device reads them (R, G, B, A) land as the same colours,
    // a row wider than four pixels (copied four at a time) and its rest alike.
    std::vector<std::uint8_t> read(7 * 2 * 4);
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = static_cast<std::uint8_t>(0x10 + 3 * i);
    SetWindowPicture(w, read.data(), 7, 2, 7 * 4, 40, 30, true);
    for (int x = 0; x < 7; ++x) {
        const std::uint8_t* p = read.data() + x * 4;  // the first row given is the lower one
        EXPECT_EQ(GetPixel(dc, 40 + x, 31), MakeColorRef(p[0], p[1], p[2])) << x;
        EXPECT_EQ(GetPixel(dc, 40 + x, 30), MakeColorRef(p[28], p[29], p[30])) << x;
    }
    // Bitmaps cannot be selected into a window's context.
    GdiObject bitmap = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bitmap), 0u);
    DeleteObject(bitmap);
    ReleaseDC(w, dc);

    // Growing the window keeps the pixels and clears the new part to the background.
    MoveWindow(w, {0, 0, 100, 80});
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 3, 4), 0xEA5500u);
    EXPECT_EQ(GetPixel(dc, 90, 70), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(w, dc);
    DestroyWindow(w);
    EXPECT_EQ(GetDC(w), 0u);
}

}  // namespace

namespace {

TEST_F(Gdi, ErasingLeavesOnlyTheBackgroundWhateverWasDrawnSince)
{
    WindowHandle w = CreateAppWindow(u"erase", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, DefWindowProc);
    ASSERT_TRUE(IsWindow(w));
    SetWindowBackgroundColor(w, 0x102030);
    auto onlyBackground = [&](ColorRef background) {
        const Rect r = GetClientRect(w);
        DcHandle dc = GetDC(w);
        int other = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                other += GetPixel(dc, x, y) != background;
        ReleaseDC(w, dc);
        return r.Width() > 0 && other == 0;
    };
    std::vector<std::uint8_t> frame(8 * 2 * 4, 0x20);
    // Each step draws right after an erase (no reading in between), through a
    // context taken before the erases, a presented picture and a brush.
    DcHandle held = GetDC(w);
    SetPixel(held, 3, 4, 0xEA5500);
    EraseWindow(w);
    EraseWindow(w);
    SetPixel(held, 5, 6, 0xEA5500);
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x102030));
    EraseWindow(w);
    SetWindowPicture(w, frame.data(), 8, 2, 8 * 4);
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x102030));
    EraseWindow(w);
    GdiObject brush = CreateSolidBrush(0x00FF00);
    FillRect(held, {0, 0, 10, 10}, brush);
    DeleteObject(brush);
    ReleaseDC(w, held);
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x102030));
    // A new background, and a new size after drawing: all of it in the background.
    EraseWindow(w);
    SetWindowBackgroundColor(w, 0x405060);
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x405060));
    SetWindowPicture(w, frame.data(), 8, 2, 8 * 4);
    MoveWindow(w, {0, 0, 100, 80});
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x405060));
    EXPECT_EQ(GetClientRect(w).Width(), 100);
    // An erase keeps the colour it was made with when the background changes
    // after it, also at a new size; the next erase takes the new colour.
    MoveWindow(w, {0, 0, 90, 70});
    EraseWindow(w);
    SetWindowBackgroundColor(w, 0x708090);
    EXPECT_TRUE(onlyBackground(0x405060));
    EraseWindow(w);
    EXPECT_TRUE(onlyBackground(0x708090));
    DestroyWindow(w);
}

TEST_F(Gdi, RedrawingTheSamePixelsAsksForNoRepaint)
{
    // A window that draws on every paint must not keep repainting itself:
    // only drawing that changes pixels schedules a paint.
    int paints = 0;
    WindowHandle w = CreateAppWindow(u"quiet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 60,
                                     [&paints](const WindowMessage& m) -> LResult {
                                         if (m.message == WM_PAINT)
                                             ++paints;
                                         return DefWindowProc(m);
                                     });
    auto drawAll = [&] {
        DcHandle dc = GetDC(w);
        GdiObject brush = CreateSolidBrush(0x3366CC);
        FillRect(dc, {0, 0, 60, 30}, brush);
        DeleteObject(brush);
        SetPixel(dc, 70, 10, 0x00FF00);
        Rect r{0, 30, 120, 60};
        SetTextColor(dc, 0x0000FF);
        DrawText(dc, u"Label", r, DT_LEFT | DT_SINGLELINE);
        Canvas c(8, 8, 0xABCDEF);
        BitBlt(dc, 100, 0, 8, 8, c.dc, 0, 0, SRCCOPY);
        ReleaseDC(w, dc);
    };
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            WindowMessage m;
            while (PeekMessage(m, true))
                DispatchMessage(m);
        }
    };
    drawAll();
    settle();
    const int first = paints;
    EXPECT_GT(first, 0);
    drawAll();  // the same picture again
    settle();
    EXPECT_EQ(paints, first);
    DestroyWindow(w);
}

}  // namespace
