#pragma once
// The records behind GDI handles, shared by the files of the drawing layer.
#include "platform/win/gdi_surface_qt.h"

#include <QFont>
#include <QImage>

#include <memory>

namespace zplat {

enum class GdiKind { Pen, Brush, Font, Bitmap };

struct GdiRecord {
    GdiKind kind = GdiKind::Pen;
    bool stock = false;
    // Pen and brush.
    int penStyle = PS_SOLID;
    int penWidth = 1;
    ColorRef color = 0;
    bool nullBrush = false;
    bool dcColor = false;  // DC_PEN / DC_BRUSH: the device context's own colour
    // Font.
    LogFont logFont;
    QFont font;
    // Bitmap.
    QImage image;                  // Format_RGB32
    DcHandle selectedInto = 0;     // a bitmap lives in at most one device context
};

struct DcRecord {
    WindowHandle window = 0;  // 0: a memory device context (or the screen's)
    bool screen = false;
    GdiObject pen = 0, brush = 0, font = 0, bitmap = 0;
    ColorRef textColor = 0x000000;
    ColorRef bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    ColorRef dcBrushColor = 0xFFFFFF;
    ColorRef dcPenColor = 0x000000;
    Point position;
    int stretchMode = BLACKONWHITE;
};

GdiRecord* FindGdiObject(GdiObject object);
DcRecord* FindDc(DcHandle dc);
// The pixels a device context draws into: the window's surface or the
// selected bitmap; null when there are none.
QImage* DcTarget(DcHandle dc);
// After drawing on a window device context: the widget repaints the part.
void DcChanged(DcHandle dc, const QRect& rect);
// The selected pen's or brush's effective colour (DC_PEN/DC_BRUSH resolved).
ColorRef PenColor(const DcRecord& dc, const GdiRecord& pen);
ColorRef BrushColor(const DcRecord& dc, const GdiRecord& brush);
QFont DcFont(const DcRecord& dc);
// A new bitmap object holding the picture (converted to 32-bit colour).
GdiObject AdoptBitmapImage(QImage image);

}  // namespace zplat
