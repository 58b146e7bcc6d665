#pragma once
// Drawing on windows and memory bitmaps with the graphics device interface's
// shapes: device contexts, pens, brushes, fonts and bitmaps are handles,
// colours are 0x00BBGGRR, rectangles exclude their right and bottom edges and
// lines exclude their last point. A window's pixels live in a retained
// surface: they can be drawn at any time and show at the window's next paint.
#include "platform/win/window_message.h"
#include "platform/win/window_system.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zplat {

using ColorRef = std::uint32_t;   // 0x00BBGGRR
using GdiObject = std::uintptr_t; // pen, brush, font or bitmap; 0: none
using DcHandle = std::uintptr_t;  // device context; 0: none

constexpr ColorRef MakeColorRef(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int ColorRed(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr ColorRef kInvalidColor = 0xFFFFFFFF;  // a failed colour query

struct Point {
    int x = 0, y = 0;
};

// System colours.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
ColorRef GetSysColor(int index);

// Stock objects (never deleted).
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13,
              DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;
GdiObject GetStockObject(int index);

// Pens and brushes.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5;
GdiObject CreatePen(int style, int width, ColorRef color);
GdiObject CreateSolidBrush(ColorRef color);

// Fonts. A negative height is the character (em) height in pixels, a positive
// one the cell height, 0 a default size.
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr int ANSI_CHARSET = 0, DEFAULT_CHARSET = 1;
constexpr int OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0;
constexpr int DEFAULT_QUALITY = 0, ANTIALIASED_QUALITY = 4, PROOF_QUALITY = 2;
constexpr int DEFAULT_PITCH = 0, FF_DONTCARE = 0;
struct LogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = DEFAULT_CHARSET;
    int outPrecision = OUT_DEFAULT_PRECIS;
    int clipPrecision = CLIP_DEFAULT_PRECIS;
    int quality = DEFAULT_QUALITY;
    int pitchAndFamily = DEFAULT_PITCH;
    std::u16string faceName;
};
GdiObject CreateFontIndirect(const LogFont& font);
GdiObject CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                     bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision, int quality,
                     int pitchAndFamily, const std::u16string& faceName);

// Bitmaps: 32-bit colour pictures, black when made.
GdiObject CreateCompatibleBitmap(DcHandle dc, int width, int height);
// The bitmap loader: a BMP file (any of its bit depths); 0 when the file is
// missing or not a readable BMP.
GdiObject LoadBitmapFromFile(const std::string& path);
struct BitmapInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
bool GetBitmapInfo(GdiObject bitmap, BitmapInfo& out);
// Rows of a bitmap as a device-independent picture: bitsPerPixel 24 (B, G, R)
// or 32 (B, G, R, 0), each row padded to a multiple of 4 bytes; topDown false
// gives the bottom row first. Reads rows [startRow, startRow + rowCount) in
// the order asked and returns how many were copied (0 on failure). The
// bitmap must not be selected into a device context, as the system demands.
int GetDIBits(DcHandle dc, GdiObject bitmap, int startRow, int rowCount, void* bits, int bitsPerPixel,
              bool topDown);
// Draws such a picture, width x height pixels, at (x, y) on the context's surface,
// clipped to it, as one change of the surface (bitsPerPixel 24 or 32; the fourth
// byte of a 32-bit pixel is ignored). Returns the rows of the picture it was given
// (0 on failure), as the system does.
int SetDIBitsToDevice(DcHandle dc, int x, int y, int width, int height, const void* bits, int bitsPerPixel,
                      bool topDown);
// Bytes in one such row.
constexpr int DibRowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// Bitmaps registered by resource id (the program's pictures), made from files
// or pixels by the resource tables at start-up.
bool RegisterBitmapResource(int id, const std::string& path);
// A picture compiled into the program (PNG or BMP bytes, kept by the caller
// for the whole run) as the bitmap resource of that id.
bool RegisterBitmapResourceData(int id, const unsigned char* data, std::size_t size);
GdiObject LoadBitmapResource(int id);

bool DeleteObject(GdiObject object);
// Selects a pen, brush, font or bitmap (bitmaps only into memory device
// contexts) and returns the object it replaces; 0 on failure.
GdiObject SelectObject(DcHandle dc, GdiObject object);

// Device contexts. GetDC(0) is the screen's.
DcHandle GetDC(WindowHandle window);
int ReleaseDC(WindowHandle window, DcHandle dc);
DcHandle CreateCompatibleDC(DcHandle dc);
bool DeleteDC(DcHandle dc);
WindowHandle WindowFromDC(DcHandle dc);

constexpr int TRANSPARENT = 1, OPAQUE = 2;
ColorRef SetTextColor(DcHandle dc, ColorRef color);
ColorRef SetBkColor(DcHandle dc, ColorRef color);
int SetBkMode(DcHandle dc, int mode);
ColorRef SetDCBrushColor(DcHandle dc, ColorRef color);
ColorRef SetDCPenColor(DcHandle dc, ColorRef color);

// Shapes, drawn with the selected pen (outline) and brush (fill).
bool Rectangle(DcHandle dc, int left, int top, int right, int bottom);
int FillRect(DcHandle dc, const Rect& rect, GdiObject brush);
int FrameRect(DcHandle dc, const Rect& rect, GdiObject brush);
bool MoveToEx(DcHandle dc, int x, int y, Point* previous);
bool LineTo(DcHandle dc, int x, int y);
bool Polyline(DcHandle dc, const Point* points, int count);
ColorRef SetPixel(DcHandle dc, int x, int y, ColorRef color);
ColorRef GetPixel(DcHandle dc, int x, int y);

// Block transfers. Raster operations combine source S and destination D.
constexpr std::uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                        SRCINVERT = 0x00660046, NOTSRCCOPY = 0x00330008, DSTINVERT = 0x00550009,
                        PATCOPY = 0x00F00021, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
bool BitBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sourceX, int sourceY,
            std::uint32_t rop);
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
int SetStretchBltMode(DcHandle dc, int mode);
// Negative widths or heights mirror, as the system does.
bool StretchBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, std::uint32_t rop);

// Text in the selected font and text colour; the background behind the
// characters is filled with the background colour in OPAQUE mode.
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000;
// Returns the height of the drawn text; with DT_CALCRECT measures into rect and draws nothing.
int DrawText(DcHandle dc, const std::u16string& text, Rect& rect, unsigned format);
bool TextOut(DcHandle dc, int x, int y, const std::u16string& text);
bool GetTextExtentPoint32(DcHandle dc, const std::u16string& text, int& width, int& height);

// The colour a window's surface is cleared to where nothing was drawn yet (the
// window class's background brush). Black unless set.
void SetWindowBackgroundColor(WindowHandle window, ColorRef color);
// Asks for the window to be repainted from its surface (the whole client area for null).
void InvalidateRect(WindowHandle window, const Rect* rect);
// Clears the window's whole surface to its background colour and repaints it
// (an invalidation with the background erased).
void EraseWindow(WindowHandle window);

// Live objects and device contexts, for leak checks in tests.
int CountGdiObjects();
int CountDeviceContexts();

}  // namespace zplat
