#include "platform/win/gdi_surface_qt.h"

#include "platform/win/widget_handles.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace zplat {
namespace {

struct Surface {
    QPointer<QWidget> widget;
    QImage image;
    ColorRef background = 0;
    // Nothing has been drawn since the last erase: the image is all background
    // (or, when it is not of the widget's size, still to be made so).
    bool erased = false;
};

std::map<WindowHandle, Surface>& Surfaces()
{
    static std::map<WindowHandle, Surface> surfaces;
    return surfaces;
}

// The surface at the widget's size, for reading only: an erased one stays erased.
QImage* SurfaceImage(Surface& s)
{
    const QSize size = s.widget->size().expandedTo(QSize(1, 1));
    if (s.image.size() != size) {
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(ColorRefToRgb(s.background));
        if (!s.image.isNull()) {
            QPainter painter(&grown);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, s.image);
        }
        s.image = std::move(grown);
    }
    return &s.image;
}

}  // namespace

void AttachWindowSurface(WindowHandle window, QWidget* widget)
{
    if (!window || !widget)
        return;
    Surface& s = Surfaces()[window];
    s.widget = widget;
}

void DetachWindowSurface(WindowHandle window)
{
    Surfaces().erase(window);
}

// Every drawing into a surface gets it here, so it no longer counts as erased.
QImage* WindowSurface(WindowHandle window)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget)
        return nullptr;
    it->second.erased = false;
    return SurfaceImage(it->second);
}

void NoteWindowSurfaceChanged(WindowHandle window, const QRect& rect)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget || rect.isEmpty())
        return;
    QWidget* widget = it->second.widget;
    // Drawing is no request to paint: a dialog's procedure is not told WM_PAINT
    // for it (or drawing on WM_PAINT would never end). A top-level window's
    // menu bar lies above its client area.
    detail::NoteDrawingUpdate(widget, rect);
    widget->update(rect.translated(0, widget->isWindow() ? detail::MenuBarHeight(widget) : 0));
}

void PaintWindowSurface(WindowHandle window, QPainter& painter, const QRect& rect)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget)
        return;
    if (QImage* image = SurfaceImage(it->second))
        painter.drawImage(rect.topLeft(), *image, rect);
}

void SetWindowBackgroundColor(WindowHandle window, ColorRef color)
{
    auto it = Surfaces().find(window);
    if (it != Surfaces().end() && it->second.background != color) {
        // An erase still to be made takes the colour it was given.
        if (it->second.widget && it->second.erased)
            SurfaceImage(it->second);
        it->second.background = color;
        it->second.erased = false;
    }
}

void InvalidateRect(WindowHandle window, const Rect* rect)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget)
        return;
    if (rect)
        it->second.widget->update(QRect(rect->left, rect->top, rect->Width(), rect->Height())
                                      .translated(0, it->second.widget->isWindow()
                                                         ? detail::MenuBarHeight(it->second.widget)
                                                         : 0));
    else
        it->second.widget->update();
}

void EraseWindow(WindowHandle window)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget)
        return;
    Surface& s = it->second;
    const QSize size = s.widget->size().expandedTo(QSize(1, 1));
    // A surface of a new size is made only when it is first drawn or shown,
    // from the background alone, and one that is still erased needs no second
    // fill: start-up erases on each change of size before anything is drawn.
    if (s.image.size() != size)
        s.image = QImage();
    else if (!s.erased)
        s.image.fill(ColorRefToRgb(s.background));
    s.erased = true;
    s.widget->update();
}

}  // namespace zplat
