/*
 * Draws rectangles, bitmap resources and labels with GDI objects that live for one call only. Each
 * window variant borrows the window's device context, hands it to the variant that takes a context
 * and releases it afterwards. Objects created here are selected out of the context before they are
 * deleted, because GDI does not properly free an object that is still in use by a context.
 */
#include "ui/gdi_helpers.h"

#include <string>

using namespace zplat;

void FillRectangle(DcHandle dc, int top, int right, int bottom, int left, ColorRef fill, ColorRef outline)
{
    if (!dc)
        return;
    const GdiObject pen = CreatePen(PS_SOLID, 1, outline);
    const GdiObject brush = CreateSolidBrush(fill);
    const GdiObject oldPen = SelectObject(dc, pen);
    const GdiObject oldBrush = SelectObject(dc, brush);
    // With left 0 and right 10 the outline's last column is 9, so rectangles that share an edge
    // value do not overlap.
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void FillWindowRectangle(WindowHandle window, int top, int right, int bottom, int left, ColorRef fill,
                         ColorRef outline)
{
    if (!window)
        return;
    const DcHandle dc = GetDC(window);
    // GetDC may return null; the call then does nothing and there is no context to release.
    FillRectangle(dc, top, right, bottom, left, fill, outline);
    if (dc)
        ReleaseDC(window, dc);
}

// The instance parameter is unnamed and has no effect: the resource is found by its id alone.
void DrawBitmapResource(DcHandle dc, std::uintptr_t, int bitmapId)
{
    if (!dc)
        return;
    const GdiObject bitmap = LoadBitmapResource(bitmapId);
    if (!bitmap)
        return;
    BitmapInfo info;
    // A bitmap can be copied only through a context it is selected into, hence the temporary
    // memory context. It takes its size from the bitmap itself, so the copy is never scaled.
    const DcHandle memory = CreateCompatibleDC(dc);
    if (memory && GetBitmapInfo(bitmap, info)) {
        const GdiObject old = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, info.width, info.height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    DeleteObject(bitmap);
}

void DrawWindowBitmapResource(WindowHandle window, std::uintptr_t instance, int bitmapId)
{
    if (!window)
        return;
    const DcHandle dc = GetDC(window);
    DrawBitmapResource(dc, instance, bitmapId);
    if (dc)
        ReleaseDC(window, dc);
}

void DrawLabelText(DcHandle dc, const Rect& rect, const ZString& text, ColorRef colour, int height, int alignment)
{
    if (!dc)
        return;
    const GdiObject font = CreateFont(height, 0, 0, 0, FW_BOLD, false, false, false, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Arial");
    const GdiObject oldFont = SelectObject(dc, font);
    SetTextColor(dc, colour);
    // In the default opaque mode the text would stand on a box of the context's background colour.
    SetBkMode(dc, TRANSPARENT);
    const unsigned format = alignment == kLabelCentre ? DT_CENTER : alignment == kLabelRight ? DT_RIGHT : DT_LEFT;
    Rect box = rect;
    DrawText(dc, std::u16string(text.View()), box, format);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void DrawWindowLabelText(WindowHandle window, const Rect& rect, const ZString& text, ColorRef colour, int height,
                         int alignment)
{
    // An empty text is turned away before a context is fetched or a font created.
    if (!window || text.isEmpty())
        return;
    const DcHandle dc = GetDC(window);
    DrawLabelText(dc, rect, text, colour, height, alignment);
    if (dc)
        ReleaseDC(window, dc);
}
