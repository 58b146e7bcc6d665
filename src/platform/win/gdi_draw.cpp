// Shapes, lines, pixels and block transfers, rasterised by hand so that every
// pixel lands where the system puts it: rectangles cover left..right-1 and
// top..bottom-1, lines leave out their last point.
#include "platform/win/gdi_store.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zplat {
namespace {

// Fills [x0, x1) x [y0, y1) clipped to the image; returns the part filled.
QRect FillSpan(QImage& image, int x0, int y0, int x1, int y1, QRgb color)
{
    // Clipping turns a span of -3..5 on an image 4 wide into 0..4. Reversed or empty spans fall
    // out at the test below and draw nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width());
    y1 = std::min(y1, image.height());
    if (x0 >= x1 || y0 >= y1)
        return {};
    // Only pixels that really change ask for a repaint: a window that redraws
    // the same picture on every paint must not keep itself repainting.
    bool changed = false;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x < x1; ++x)
            if (row[x] != color) {
                changed = true;
                row[x] = color;
            }
    }
    // The result is the whole clipped rectangle even if a single pixel differed, and an empty one
    // if none did. Callers merge these and hand them to DcChanged.
    return changed ? QRect(x0, y0, x1 - x0, y1 - y0) : QRect();
}

struct PenInfo {
    bool draws = false;
    QRgb color = 0;
    int width = 1;
};

// Resolves the context's pen handle once per drawing call. A missing object, one of another kind
// or a PS_NULL pen leaves draws false, which callers treat as no outline.
PenInfo SelectedPen(const DcRecord& dc)
{
    PenInfo info;
    GdiRecord* pen = FindGdiObject(dc.pen);
    if (!pen || pen->kind != GdiKind::Pen || pen->penStyle == PS_NULL)
        return info;
    info.draws = true;
    // PenColor is asked rather than the record's own colour, because a pen with dcColor set takes
    // its colour from the context.
    info.color = ColorRefToRgb(PenColor(dc, *pen));
    info.width = pen->penWidth;
    return info;
}

// One pen dot at (x, y): a square of the pen's width centred on the point.
QRect PenDot(QImage& image, const PenInfo& pen, int x, int y)
{
    if (pen.width <= 1) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return {};
        QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        if (pixel == pen.color)
            return {};
        pixel = pen.color;
        return QRect(x, y, 1, 1);
    }
    // An odd width is centred and an even one leans to the left and top: at x = 10, width 3 covers
    // 9..11 and width 4 covers 8..11.
    const int half = pen.width / 2;
    return FillSpan(image, x - half, y - half, x - half + pen.width, y - half + pen.width, pen.color);
}

// Bresenham from (x0, y0) towards (x1, y1), the last point left out.
QRect DrawLine(QImage& image, const PenInfo& pen, int x0, int y0, int x1, int y1)
{
    QRect changed;
    if (!pen.draws)
        return changed;
    if (pen.width <= 1 && (x0 == x1 || y0 == y1)) {
        // Straight lines: one span.
        if (x0 == x1 && y0 == y1)
            return changed;
        // FillSpan needs ascending bounds, so an upward line is shifted by one to keep its start
        // and drop its end: from y = 5 to y = 2 it fills rows 3, 4 and 5.
        if (x0 == x1)
            return y1 > y0 ? FillSpan(image, x0, y0, x0 + 1, y1, pen.color)
                           : FillSpan(image, x0, y1 + 1, x0 + 1, y0 + 1, pen.color);
        return x1 > x0 ? FillSpan(image, x0, y0, x1, y0 + 1, pen.color)
                       : FillSpan(image, x1 + 1, y0, x0 + 1, y0 + 1, pen.color);
    }
    // dy is kept negative so one error term serves both axes. From (0, 0) to (3, 1), dx = 3, dy =
    // -1 and err starts at 2; the dots fall on (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        changed |= PenDot(image, pen, x, y);
        // Both tests below must see the error from before this step, so it is saved before either
        // branch changes err. When both pass, the move is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return changed;
}

// Applies the raster operation to the 24 colour bits and forces the top byte to FF, so stored
// pixels compare equal when their colours do. For example, NOTSRCCOPY on 00FF00 gives FFFF00FF.
// SRCCOPY takes the default branch.
QRgb Combine(QRgb source, QRgb dest, std::uint32_t rop)
{
    const QRgb s = source & 0xFFFFFF, d = dest & 0xFFFFFF;
    QRgb v;
    switch (rop) {
    case SRCPAINT: v = s | d; break;
    case SRCAND: v = s & d; break;
    case SRCINVERT: v = s ^ d; break;
    case NOTSRCCOPY: v = ~s; break;
    case DSTINVERT: v = ~d; break;
    case BLACKNESS: v = 0; break;
    case WHITENESS: v = 0xFFFFFF; break;
    default: v = s; break;
    }
    return 0xFF000000u | (v & 0xFFFFFF);
}

// For these four operations StretchBlt never looks up the source context, so callers may pass 0
// for it.
bool RopUsesSource(std::uint32_t rop) { return rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS && rop != PATCOPY; }

// StretchBlt checks this first, because Combine would treat an unlisted code as a plain copy.
bool KnownRop(std::uint32_t rop)
{
    switch (rop) {
    case SRCCOPY: case SRCPAINT: case SRCAND: case SRCINVERT: case NOTSRCCOPY: case DSTINVERT: case PATCOPY:
    case BLACKNESS: case WHITENESS: return true;
    default: return false;
    }
}

}  // namespace

bool Rectangle(DcHandle dc, int left, int top, int right, int bottom)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    if (!d || !image)
        return false;
    // Corners may come in either order; the spans below need left <= right and top <= bottom.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const PenInfo pen = SelectedPen(*d);
    if (!pen.draws) {
        // Without an outline the figure is one pixel smaller each way.
        --right;
        --bottom;
    }
    QRect changed;
    GdiRecord* brush = FindGdiObject(d->brush);
    if (brush && brush->kind == GdiKind::Brush && !brush->nullBrush) {
        // The interior stops short of the outline. Filling beneath it would change those pixels
        // and then change them back, so an identical redraw would still report a change.
        const int inset = pen.draws ? pen.width : 0;
        changed |= FillSpan(*image, left + inset, top + inset, right - inset, bottom - inset,
                            ColorRefToRgb(BrushColor(*d, *brush)));
    }
    if (pen.draws && right > left && bottom > top) {
        // The pen is narrowed to the smaller side so the edges stay inside the figure: a pen of 3
        // on a 10 x 2 rectangle draws with w = 2.
        const int w = std::min(pen.width, std::max(1, std::min(right - left, bottom - top)));
        changed |= FillSpan(*image, left, top, right, top + w, pen.color);
        changed |= FillSpan(*image, left, bottom - w, right, bottom, pen.color);
        changed |= FillSpan(*image, left, top, left + w, bottom, pen.color);
        changed |= FillSpan(*image, right - w, top, right, bottom, pen.color);
    }
    DcChanged(dc, changed);
    return true;
}

// The brush is passed in, so the one selected in the context is not used. A null brush paints
// nothing but still returns 1.
int FillRect(DcHandle dc, const Rect& rect, GdiObject brush)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    GdiRecord* b = FindGdiObject(brush);
    if (!d || !image || !b || b->kind != GdiKind::Brush)
        return 0;
    if (!b->nullBrush)
        DcChanged(dc, FillSpan(*image, rect.left, rect.top, rect.right, rect.bottom, ColorRefToRgb(BrushColor(*d, *b))));
    return 1;
}

// Draws a border one pixel thick inside the rectangle, coloured by the brush and not by the pen.
// Empty or reversed rectangles succeed without drawing. The corners are covered twice in the same
// colour, which does no harm.
int FrameRect(DcHandle dc, const Rect& rect, GdiObject brush)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    GdiRecord* b = FindGdiObject(brush);
    if (!d || !image || !b || b->kind != GdiKind::Brush)
        return 0;
    if (b->nullBrush || rect.right <= rect.left || rect.bottom <= rect.top)
        return 1;
    const QRgb c = ColorRefToRgb(BrushColor(*d, *b));
    QRect changed;
    changed |= FillSpan(*image, rect.left, rect.top, rect.right, rect.top + 1, c);
    changed |= FillSpan(*image, rect.left, rect.bottom - 1, rect.right, rect.bottom, c);
    changed |= FillSpan(*image, rect.left, rect.top, rect.left + 1, rect.bottom, c);
    changed |= FillSpan(*image, rect.right - 1, rect.top, rect.right, rect.bottom, c);
    DcChanged(dc, changed);
    return 1;
}

// The position lives in the context record and is where the next LineTo starts. No drawing surface
// is needed, so this also works on a screen context.
bool MoveToEx(DcHandle dc, int x, int y, Point* previous)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return false;
    if (previous)
        *previous = d->position;
    d->position = {x, y};
    return true;
}

bool LineTo(DcHandle dc, int x, int y)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    if (!d)
        return false;
    // With no surface nothing is drawn, yet the position below still moves; the return value
    // reports the missing surface.
    if (image)
        DcChanged(dc, DrawLine(*image, SelectedPen(*d), d->position.x, d->position.y, x, y));
    d->position = {x, y};
    return image != nullptr;
}

// Neither reads nor moves the context's current position. Each segment omits its end, which the
// next one draws as its start, so only the final point of an open line is left out.
bool Polyline(DcHandle dc, const Point* points, int count)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    if (!d || !image || !points || count < 2)
        return false;
    const PenInfo pen = SelectedPen(*d);
    QRect changed;
    for (int i = 1; i < count; ++i)
        changed |= DrawLine(*image, pen, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    DcChanged(dc, changed);
    return true;
}

ColorRef SetPixel(DcHandle dc, int x, int y, ColorRef color)
{
    QImage* image = DcTarget(dc);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return kInvalidColor;
    QRgb& pixel = reinterpret_cast<QRgb*>(image->scanLine(y))[x];
    // Writing an equal colour is skipped, so repeated calls ask for no repaint.
    if (pixel != ColorRefToRgb(color)) {
        pixel = ColorRefToRgb(color);
        DcChanged(dc, QRect(x, y, 1, 1));
    }
    return color & 0xFFFFFF;
}

ColorRef GetPixel(DcHandle dc, int x, int y)
{
    QImage* image = DcTarget(dc);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return kInvalidColor;
    return RgbToColorRef(reinterpret_cast<const QRgb*>(image->constScanLine(y))[x]);
}

// Passing the same sizes for both sides makes the scale one to one and cancels mirroring, even for
// negative sizes.
bool BitBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sourceX, int sourceY,
            std::uint32_t rop)
{
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool StretchBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, std::uint32_t rop)
{
    DcRecord* d = FindDc(dest);
    QImage* target = DcTarget(dest);
    if (!d || !target || !KnownRop(rop) || width == 0 || height == 0)
        return false;
    const bool usesSource = RopUsesSource(rop);
    const QImage* src = nullptr;
    QImage sourceCopy;
    if (usesSource) {
        src = DcTarget(source);
        if (!src || sourceWidth == 0 || sourceHeight == 0)
            return false;
        // Two handles can lead to the same surface, so the images are compared and not the
        // handles.
        if (src == target) {
            sourceCopy = src->copy();  // overlapping transfers read the old pixels
            src = &sourceCopy;
        }
    }
    QRgb pattern = 0xFF000000u;
    if (rop == PATCOPY) {
        GdiRecord* brush = FindGdiObject(d->brush);
        // A null or missing brush leaves the target untouched, and the call still succeeds.
        if (!brush || brush->kind != GdiKind::Brush || brush->nullBrush)
            return true;
        pattern = ColorRefToRgb(BrushColor(*d, *brush));
    }
    // Negative sizes mirror: a negative destination and source size cancel out.
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    // A negative size extends to the left and includes x itself: x = 10 with width -4 gives x0 = 7
    // and covers 7..10. The other three origins follow the same rule.
    int x0 = width < 0 ? x + width + 1 : x;
    int y0 = height < 0 ? y + height + 1 : y;
    const int w = std::abs(width), h = std::abs(height);
    int sx0 = sourceWidth < 0 ? sourceX + sourceWidth + 1 : sourceX;
    int sy0 = sourceHeight < 0 ? sourceY + sourceHeight + 1 : sourceY;
    const int sw = std::abs(sourceWidth), sh = std::abs(sourceHeight);
    QImage smooth;
    // HALFTONE resamples the source area to the destination size beforehand. The result starts at
    // its own corner, so the source origin returns to 0. Mirroring is still done in the loop.
    if (usesSource && d->stretchMode == HALFTONE && (sw != w || sh != h)) {
        smooth = src->copy(sx0, sy0, sw, sh).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        src = &smooth;
        sx0 = sy0 = 0;
    }
    // A smoothed source already has the destination size, so its scale becomes one to one.
    const int scaleW = src == &smooth ? w : sw;
    const int scaleH = src == &smooth ? h : sh;
    const bool identityX = scaleW == w;
    // Clipped bounds limit the loops, while x0 and y0 stay unclipped so source positions do not
    // shift when part of the target is hidden.
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x0 + w, target->width()), cy1 = std::min(y0 + h, target->height());
    if (cx0 >= cx1 || cy0 >= cy1)
        return true;
    bool changed = false;
    auto put = [&changed](QRgb& pixel, QRgb value) {
        if (pixel != value) {
            pixel = value;
            changed = true;
        }
    };
    for (int ty = cy0; ty < cy1; ++ty) {
        auto* out = reinterpret_cast<QRgb*>(target->scanLine(ty));
        int row = ty - y0;
        if (mirrorY)
            row = h - 1 - row;
        const QRgb* in = nullptr;
        if (usesSource) {
            // Maps to the nearest row at or before the exact position: stretching 2 rows to 4
            // reads rows 0, 0, 1, 1. The product is formed in long long because it can exceed int.
            const int sy = sy0 + static_cast<int>(static_cast<long long>(row) * scaleH / h);
            if (sy < 0 || sy >= src->height())
                continue;  // outside the source: the system leaves those pixels alone
            in = reinterpret_cast<const QRgb*>(src->constScanLine(sy));
        }
        for (int tx = cx0; tx < cx1; ++tx) {
            int col = tx - x0;
            if (mirrorX)
                col = w - 1 - col;
            // PATCOPY writes the brush colour directly; the other source-free operations go
            // through Combine with a dummy source of 0.
            if (!usesSource) {
                put(out[tx], rop == PATCOPY ? pattern : Combine(0, out[tx], rop));
                continue;
            }
            const int sx = identityX ? sx0 + col : sx0 + static_cast<int>(static_cast<long long>(col) * scaleW / w);
            if (sx < 0 || sx >= src->width())
                continue;
            put(out[tx], Combine(in[sx], out[tx], rop));
        }
    }
    // The whole clipped area is reported once, after the loops, and only if some pixel took a new
    // value.
    if (changed)
        DcChanged(dest, QRect(cx0, cy0, cx1 - cx0, cy1 - cy0));
    return true;
}

}  // namespace zplat
