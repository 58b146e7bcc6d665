#pragma once
// The retained surfaces behind windows, for the platform's own widgets: a
// widget that stands for a window handle attaches itself, paints its surface
// in its paint event, and every drawing through a window device context lands
// in that surface and asks the widget to repaint the changed part.
#include "platform/win/gdi.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

class QWidget;

namespace zplat {

void AttachWindowSurface(WindowHandle window, QWidget* widget);
void DetachWindowSurface(WindowHandle window);
// The surface, sized to the widget's client area (content kept, new parts
// cleared to the background colour); null for a window without one.
QImage* WindowSurface(WindowHandle window);
// Asks the widget to repaint the part of its surface that changed.
void NoteWindowSurfaceChanged(WindowHandle window, const QRect& rect);
// Paints the surface (the part in rect) at the widget's origin.
void PaintWindowSurface(WindowHandle window, QPainter& painter, const QRect& rect);

inline QRgb ColorRefToRgb(ColorRef c) { return qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
inline ColorRef RgbToColorRef(QRgb c) { return MakeColorRef(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace zplat
