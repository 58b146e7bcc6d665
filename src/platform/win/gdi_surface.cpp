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
};

std::map<WindowHandle, Surface>& Surfaces()
{
    static std::map<WindowHandle, Surface> surfaces;
    return surfaces;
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

QImage* WindowSurface(WindowHandle window)
{
    auto it = Surfaces().find(window);
    if (it == Surfaces().end() || !it->second.widget)
        return nullptr;
    Surface& s = it->second;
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
    if (QImage* image = WindowSurface(window))
        painter.drawImage(rect.topLeft(), *image, rect);
}

void SetWindowBackgroundColor(WindowHandle window, ColorRef color)
{
    auto it = Surfaces().find(window);
    if (it != Surfaces().end())
        it->second.background = color;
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
    if (QImage* image = WindowSurface(window))
        image->fill(ColorRefToRgb(it->second.background));
    it->second.widget->update();
}

}  // namespace zplat
