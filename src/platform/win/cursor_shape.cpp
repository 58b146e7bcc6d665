/*
 * Maps the two-value cursor choice onto the Qt cursor of the widget covering a window's client
 * area, both for setting it and for reading it back.
 */
#include "platform/win/cursor_shape.h"

#include "platform/win/widget_handles.h"

#include <QCursor>
#include <QWidget>

namespace zplat {

namespace {

QWidget* CursorWidget(WindowHandle window)
{
    // A dialog's client widget covers its area; other windows take it themselves.
    if (QWidget* client = detail::ClientWidgetOf(window))
        return client;
    return detail::WidgetOf(window);
}

}  // namespace

void SetClientCursor(WindowHandle window, CursorShape shape)
{
    QWidget* w = CursorWidget(window);
    if (!w)
        return;
    const Qt::CursorShape wanted = shape == CursorShape::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Touches the widget only when the shape differs, as callers may ask on every mouse move.
    if (w->cursor().shape() != wanted)
        w->setCursor(wanted);
}

CursorShape GetClientCursor(WindowHandle window)
{
    QWidget* w = CursorWidget(window);
    // A missing window, or any shape but the pointing hand, reads as Arrow.
    return w && w->cursor().shape() == Qt::PointingHandCursor ? CursorShape::Hand : CursorShape::Arrow;
}

}  // namespace zplat
