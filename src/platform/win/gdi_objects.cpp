// GDI handles: the object and device-context tables, stock objects, selection
// and the per-context state.
#include "platform/win/gdi_store.h"

#include <QApplication>

#include <map>

namespace zplat {
namespace {

// The ranges are kept apart: stock indexes 0..19 give 0x100..0x113, the default bitmap sits just
// below at 0xFF, and created objects start at 0x10000. GetStockObject therefore cannot hand out
// the default bitmap.
constexpr GdiObject kStockBase = 0x100;       // stock objects: kStockBase + index
constexpr GdiObject kStockBitmap = 0xFF;      // the 1 x 1 bitmap a memory context starts with
constexpr int kStockCount = 20;

// A std::map keeps its elements in place when others are added, so pointers from FindGdiObject
// stay valid until that object is erased.
std::map<GdiObject, GdiRecord>& Objects()
{
    static std::map<GdiObject, GdiRecord> objects;
    return objects;
}

std::map<DcHandle, DcRecord>& Contexts()
{
    static std::map<DcHandle, DcRecord> contexts;
    return contexts;
}

// Both counters only move forward, so deleting something does not free its handle for the next
// creation.
GdiObject g_nextObject = 0x10000;
DcHandle g_nextDc = 0x20000;
int g_createdObjects = 0;  // live objects that are not stock ones

// Turns the logical description into a Qt font. An empty face or one of the listed system names is
// replaced by DejaVu Sans.
QFont FontFromLog(const LogFont& lf)
{
    QFont font;
    QString face = QString::fromUtf16(lf.faceName.data(), static_cast<qsizetype>(lf.faceName.size()));
    if (face.isEmpty() || face == QLatin1String("MS Shell Dlg") || face == QLatin1String("MS Shell Dlg 2") ||
        face == QLatin1String("System"))
        face = QStringLiteral("DejaVu Sans");
    font.setFamily(face);
    int height = lf.height;
    if (height == 0)
        height = -12;
    // A negative height is the em size itself, so -11 gives 11 pixels.
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        // A positive height is the cell (ascent + descent): shrink the em to fit it.
        font.setPixelSize(height);
        QFontMetrics metrics(font);
        // Scales by the measured ratio in whole numbers: if 16 is wanted and the font measures 19,
        // the size becomes 16 * 16 / 19 = 13. The floor of 1 keeps the size valid for Qt.
        if (metrics.height() > 0 && metrics.height() != height)
            font.setPixelSize(std::max(1, height * height / metrics.height()));
    }
    font.setWeight(lf.weight >= 600 ? QFont::Bold : lf.weight >= 500 ? QFont::Medium : QFont::Normal);
    font.setItalic(lf.italic);
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);
    font.setStyleStrategy(lf.quality == ANTIALIASED_QUALITY || lf.quality == PROOF_QUALITY ||
                                  lf.quality == DEFAULT_QUALITY
                              ? QFont::PreferAntialias
                              : QFont::NoAntialias);
    return font;
}

void MakeStockObjects()
{
    // The record at the base handle doubles as the mark that the table is filled, so index 0 must
    // be among the objects added below.
    if (Objects().count(kStockBase))
        return;
    // The stock flag set here makes DeleteObject leave these records in place.
    auto add = [](int index, GdiRecord record) {
        record.stock = true;
        Objects()[kStockBase + static_cast<GdiObject>(index)] = std::move(record);
    };
    auto brush = [](ColorRef c, bool null = false) {
        GdiRecord r;
        r.kind = GdiKind::Brush;
        r.color = c;
        r.nullBrush = null;
        return r;
    };
    auto pen = [](ColorRef c, int style = PS_SOLID) {
        GdiRecord r;
        r.kind = GdiKind::Pen;
        r.color = c;
        r.penStyle = style;
        return r;
    };
    add(WHITE_BRUSH, brush(0xFFFFFF));
    add(LTGRAY_BRUSH, brush(0xC0C0C0));
    add(GRAY_BRUSH, brush(0x808080));
    add(DKGRAY_BRUSH, brush(0x404040));
    add(BLACK_BRUSH, brush(0x000000));
    add(NULL_BRUSH, brush(0, true));
    add(WHITE_PEN, pen(0xFFFFFF));
    add(BLACK_PEN, pen(0x000000));
    add(NULL_PEN, pen(0, PS_NULL));
    // With dcColor set, the colour stored here is not used for drawing; BrushColor and PenColor
    // read the context's colour each time.
    GdiRecord dcBrush = brush(0xFFFFFF);
    dcBrush.dcColor = true;
    add(DC_BRUSH, dcBrush);
    GdiRecord dcPen = pen(0);
    dcPen.dcColor = true;
    add(DC_PEN, dcPen);
    // Only the logical fonts are stored here; DcFont builds the Qt font when one is needed.
    LogFont system;
    system.height = 16;
    system.weight = FW_BOLD;
    GdiRecord systemFont;
    systemFont.kind = GdiKind::Font;
    systemFont.logFont = system;
    add(SYSTEM_FONT, systemFont);
    LogFont gui;
    gui.height = -11;
    gui.faceName = u"MS Shell Dlg";
    GdiRecord guiFont;
    guiFont.kind = GdiKind::Font;
    guiFont.logFont = gui;
    add(DEFAULT_GUI_FONT, guiFont);
    GdiRecord bitmap;
    bitmap.kind = GdiKind::Bitmap;
    bitmap.stock = true;
    bitmap.image = QImage(1, 1, QImage::Format_RGB32);
    bitmap.image.fill(0);
    // Stored directly because this handle lies below kStockBase, where add cannot reach with a
    // stock index.
    Objects()[kStockBitmap] = std::move(bitmap);
}

// Every created pen, brush, font and bitmap enters the table here, which keeps the live count in
// step with the decrement in DeleteObject.
GdiObject AddObject(GdiRecord record)
{
    MakeStockObjects();
    GdiObject handle = g_nextObject++;
    Objects()[handle] = std::move(record);
    ++g_createdObjects;
    return handle;
}

// Gives every context the default pen, brush and font, overwriting what the record held. Only a
// memory context, with neither window nor screen set, also gets the shared 1 x 1 bitmap.
DcHandle AddContext(DcRecord record)
{
    MakeStockObjects();
    record.pen = kStockBase + BLACK_PEN;
    record.brush = kStockBase + WHITE_BRUSH;
    record.font = kStockBase + SYSTEM_FONT;
    DcHandle handle = g_nextDc++;
    if (!record.window && !record.screen) {
        record.bitmap = kStockBitmap;
    }
    Contexts()[handle] = record;
    return handle;
}

}  // namespace

GdiRecord* FindGdiObject(GdiObject object)
{
    // Filling the table here lets stock handles resolve even if this is the first GDI call made.
    MakeStockObjects();
    auto it = Objects().find(object);
    return it == Objects().end() ? nullptr : &it->second;
}

DcRecord* FindDc(DcHandle dc)
{
    auto it = Contexts().find(dc);
    return it == Contexts().end() ? nullptr : &it->second;
}

// Finds the pixels a context draws on: the window's surface, or the selected bitmap for a memory
// context. A screen context has none, so drawing calls on it fail. The image belongs to the window
// or the object table, not to the caller.
QImage* DcTarget(DcHandle dc)
{
    DcRecord* record = FindDc(dc);
    if (!record || record->screen)
        return nullptr;
    if (record->window)
        return WindowSurface(record->window);
    GdiRecord* bitmap = FindGdiObject(record->bitmap);
    return bitmap && !bitmap->image.isNull() ? &bitmap->image : nullptr;
}

// Only window contexts pass the change on; a memory bitmap has nothing on screen to refresh. The
// rectangle may be empty when a call changed no pixel.
void DcChanged(DcHandle dc, const QRect& rect)
{
    DcRecord* record = FindDc(dc);
    if (record && record->window)
        NoteWindowSurfaceChanged(record->window, rect);
}

ColorRef PenColor(const DcRecord& dc, const GdiRecord& pen) { return pen.dcColor ? dc.dcPenColor : pen.color; }
ColorRef BrushColor(const DcRecord& dc, const GdiRecord& brush)
{
    return brush.dcColor ? dc.dcBrushColor : brush.color;
}

QFont DcFont(const DcRecord& dc)
{
    GdiRecord* font = FindGdiObject(dc.font);
    if (!font || font->kind != GdiKind::Font)
        return FontFromLog(LogFont{});
    // The font is built when the record has no usable one and is then kept there, so later text
    // calls skip the measuring in FontFromLog.
    if (font->font.family().isEmpty() || font->font.pixelSize() <= 0)
        font->font = FontFromLog(font->logFont);
    return font->font;
}

ColorRef GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_BTNFACE: return MakeColorRef(240, 240, 240);
    case COLOR_BTNSHADOW: return MakeColorRef(160, 160, 160);
    case COLOR_GRAYTEXT: return MakeColorRef(109, 109, 109);
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    // Unlisted indexes give black, which a caller cannot tell from a real black entry.
    default: return 0;
    }
}

GdiObject GetStockObject(int index)
{
    MakeStockObjects();
    if (index < 0 || index >= kStockCount)
        return 0;
    GdiObject handle = kStockBase + static_cast<GdiObject>(index);
    // Some indexes in range have no object behind them, so the table is checked before the handle
    // is returned.
    return Objects().count(handle) ? handle : 0;
}

// Unknown styles become solid and widths below 1 become 1, so every pen record holds values the
// drawing code can use.
GdiObject CreatePen(int style, int width, ColorRef color)
{
    if (style < PS_SOLID || style > PS_NULL)
        style = PS_SOLID;
    GdiRecord r;
    r.kind = GdiKind::Pen;
    r.penStyle = style;
    r.penWidth = width < 1 ? 1 : width;
    r.color = color & 0xFFFFFF;
    return AddObject(std::move(r));
}

GdiObject CreateSolidBrush(ColorRef color)
{
    GdiRecord r;
    r.kind = GdiKind::Brush;
    r.color = color & 0xFFFFFF;
    return AddObject(std::move(r));
}

GdiObject CreateFontIndirect(const LogFont& font)
{
    GdiRecord r;
    r.kind = GdiKind::Font;
    r.logFont = font;
    return AddObject(std::move(r));
}

GdiObject CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                     bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision, int quality,
                     int pitchAndFamily, const std::u16string& faceName)
{
    LogFont lf;
    lf.height = height;
    lf.width = width;
    lf.escapement = escapement;
    lf.orientation = orientation;
    lf.weight = weight;
    lf.italic = italic;
    lf.underline = underline;
    lf.strikeOut = strikeOut;
    lf.charSet = charSet;
    lf.outPrecision = outPrecision;
    lf.clipPrecision = clipPrecision;
    lf.quality = quality;
    lf.pitchAndFamily = pitchAndFamily;
    // A Windows LOGFONT face name holds 32 characters including the terminator, so at most 31 are
    // kept.
    lf.faceName = faceName.substr(0, 31);
    return CreateFontIndirect(lf);
}

GdiObject CreateCompatibleBitmap(DcHandle, int width, int height)
{
    // The side limits alone are not enough: 32768 x 32768 passes them but is 2^30 pixels, above
    // the 2^28 total. 16384 x 16384 is exactly 2^28 and is accepted.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        static_cast<long long>(width) * height > (1LL << 28))
        return 0;
    GdiRecord r;
    r.kind = GdiKind::Bitmap;
    r.image = QImage(width, height, QImage::Format_RGB32);
    if (r.image.isNull())
        return 0;
    // A new QImage has undefined contents, so it is cleared before anyone can read it.
    r.image.fill(0);
    return AddObject(std::move(r));
}

GdiObject AdoptBitmapImage(QImage image)
{
    if (image.isNull())
        return 0;
    GdiRecord r;
    r.kind = GdiKind::Bitmap;
    // The drawing code reads scan lines as QRgb values, so every bitmap in the table has to be in
    // this 32-bit format.
    r.image = image.convertToFormat(QImage::Format_RGB32);
    return AddObject(std::move(r));
}

bool GetBitmapInfo(GdiObject bitmap, BitmapInfo& out)
{
    GdiRecord* r = FindGdiObject(bitmap);
    if (!r || r->kind != GdiKind::Bitmap)
        return false;
    out.width = r->image.width();
    out.height = r->image.height();
    // Fixed at 32 because bitmaps are stored that way whatever depth they were loaded from.
    out.bitsPerPixel = 32;
    return true;
}

bool DeleteObject(GdiObject object)
{
    auto it = Objects().find(object);
    if (it == Objects().end())
        return false;
    if (it->second.stock)
        return true;  // the system ignores deleting a stock object
    // An object still selected into a device context is not deleted.
    for (const auto& [handle, dc] : Contexts())
        if (dc.pen == object || dc.brush == object || dc.font == object || dc.bitmap == object)
            return false;
    Objects().erase(it);
    --g_createdObjects;
    return true;
}

// The object's kind decides which slot is replaced. The old handle is returned so the caller can
// restore it, and 0 means nothing was changed.
GdiObject SelectObject(DcHandle dc, GdiObject object)
{
    DcRecord* d = FindDc(dc);
    GdiRecord* r = FindGdiObject(object);
    if (!d || !r)
        return 0;
    GdiObject previous = 0;
    switch (r->kind) {
    case GdiKind::Pen: previous = d->pen; d->pen = object; break;
    case GdiKind::Brush: previous = d->brush; d->brush = object; break;
    case GdiKind::Font: previous = d->font; d->font = object; break;
    case GdiKind::Bitmap:
        // Window and screen contexts do not draw on a selected bitmap, so they refuse one.
        if (d->window || d->screen)
            return 0;
        // A bitmap may be selected into one context at a time. The default bitmap is exempt
        // because every new memory context shares it.
        if (r->selectedInto && r->selectedInto != dc && object != kStockBitmap)
            return 0;
        previous = d->bitmap;
        // The old bitmap is released before the new one is marked. Selecting the same bitmap again
        // therefore clears the mark and sets it back, leaving it correct.
        if (GdiRecord* old = FindGdiObject(previous))
            old->selectedInto = 0;
        d->bitmap = object;
        if (object != kStockBitmap)
            r->selectedInto = dc;
        break;
    }
    return previous;
}

// Window 0 means the screen. Each call adds a new context with default state, so each needs its
// own ReleaseDC; settings do not carry over.
DcHandle GetDC(WindowHandle window)
{
    DcRecord r;
    if (!window) {
        r.screen = true;
        return AddContext(r);
    }
    if (!WindowSurface(window))
        return 0;
    r.window = window;
    return AddContext(r);
}

int ReleaseDC(WindowHandle, DcHandle dc)
{
    DcRecord* d = FindDc(dc);
    // Memory contexts are refused here; they end through DeleteDC, which also releases their
    // bitmap.
    if (!d || (!d->window && !d->screen))
        return 0;
    Contexts().erase(dc);
    return 1;
}

// The argument is only checked for validity, and 0 is accepted; nothing is copied from it. The new
// context starts on the 1 x 1 bitmap, so a larger one must be selected before useful drawing.
DcHandle CreateCompatibleDC(DcHandle dc)
{
    if (dc && !FindDc(dc))
        return 0;
    return AddContext(DcRecord{});
}

bool DeleteDC(DcHandle dc)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return false;
    // Clearing the mark lets the bitmap be selected elsewhere. The bitmap itself survives and
    // still has to be deleted by its owner.
    if (GdiRecord* bitmap = FindGdiObject(d->bitmap))
        bitmap->selectedInto = 0;
    Contexts().erase(dc);
    return true;
}

// Memory and screen contexts have no window, so they give 0 just as an unknown handle does.
WindowHandle WindowFromDC(DcHandle dc)
{
    DcRecord* d = FindDc(dc);
    return d ? d->window : 0;
}

// Like the other colour setters, keeps the low 24 bits and returns the old value for restoring. An
// unknown context gives kInvalidColor.
ColorRef SetTextColor(DcHandle dc, ColorRef color)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return kInvalidColor;
    ColorRef old = d->textColor;
    d->textColor = color & 0xFFFFFF;
    return old;
}

ColorRef SetBkColor(DcHandle dc, ColorRef color)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return kInvalidColor;
    ColorRef old = d->bkColor;
    d->bkColor = color & 0xFFFFFF;
    return old;
}

int SetBkMode(DcHandle dc, int mode)
{
    DcRecord* d = FindDc(dc);
    // An unknown mode is rejected with 0 and the current one stays in force.
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

// Affects only brushes with dcColor set. They read this value when drawing, so a change applies
// from the next call without selecting the brush again.
ColorRef SetDCBrushColor(DcHandle dc, ColorRef color)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return kInvalidColor;
    ColorRef old = d->dcBrushColor;
    d->dcBrushColor = color & 0xFFFFFF;
    return old;
}

ColorRef SetDCPenColor(DcHandle dc, ColorRef color)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return kInvalidColor;
    ColorRef old = d->dcPenColor;
    d->dcPenColor = color & 0xFFFFFF;
    return old;
}

// StretchBlt reads this mode from the destination context, and HALFTONE is the value that turns on
// smooth scaling there.
int SetStretchBltMode(DcHandle dc, int mode)
{
    DcRecord* d = FindDc(dc);
    if (!d || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int old = d->stretchMode;
    d->stretchMode = mode;
    return old;
}

// Stock objects are not counted, so after balanced creation and deletion this returns to its
// earlier value.
int CountGdiObjects() { return g_createdObjects; }
int CountDeviceContexts() { return static_cast<int>(Contexts().size()); }

}  // namespace zplat
