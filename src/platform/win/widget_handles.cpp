/*
 * Keeps the table that links window handles to Qt widgets, their kind and their window procedure.
 * The way back from a widget to its handle goes through the widget's zmHandle property, checked
 * against the table. The table does not own the widgets: once one is deleted WidgetOf gives null,
 * while its kind and procedure can still be read until UnregisterWidget removes the entry. There
 * is no locking.
 */
#include "platform/win/widget_handles.h"

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

namespace zplat::detail {
namespace {

struct Entry {
    QPointer<QWidget> widget;
    WidgetKind kind = WidgetKind::Control;
    WindowProc proc;
};

std::map<WindowHandle, Entry>& Entries()
{
    static std::map<WindowHandle, Entry> entries;
    return entries;
}

// Counts upward and does not take back numbers, so a stale handle does not come to name a newer
// widget.
WindowHandle g_next = 0x1000;

}  // namespace

WindowHandle NewWindowHandle()
{
    return g_next++;
}

// Registering a handle again replaces its whole entry. The widget must not be null.
void RegisterWidget(WindowHandle handle, QWidget* widget, WidgetKind kind, WindowProc proc)
{
    Entries()[handle] = Entry{widget, kind, std::move(proc)};
    widget->setProperty("zmHandle", QVariant::fromValue<qulonglong>(handle));
}

void UnregisterWidget(WindowHandle handle)
{
    Entries().erase(handle);
}

QWidget* WidgetOf(WindowHandle handle)
{
    auto it = Entries().find(handle);
    return it == Entries().end() ? nullptr : it->second.widget.data();
}

WidgetKind KindOf(WindowHandle handle)
{
    auto it = Entries().find(handle);
    // An unknown handle also reads as Control, so test it with WidgetOf where the difference
    // matters.
    return it == Entries().end() ? WidgetKind::Control : it->second.kind;
}

WindowHandle HandleOf(const QWidget* widget)
{
    if (!widget)
        return 0;
    QVariant v = widget->property("zmHandle");
    if (!v.isValid())
        return 0;
    WindowHandle h = static_cast<WindowHandle>(v.toULongLong());
    // The property outlives UnregisterWidget, so it counts only while the table still maps the
    // handle to this same widget.
    return WidgetOf(h) == widget ? h : 0;
}

WindowProc ProcOf(WindowHandle handle)
{
    auto it = Entries().find(handle);
    return it == Entries().end() ? WindowProc() : it->second.proc;
}

QWidget* ClientWidgetOf(WindowHandle handle)
{
    QWidget* w = WidgetOf(handle);
    if (!w)
        return nullptr;
    if (QWidget* client = w->findChild<QWidget*>(QStringLiteral("zmClient"), Qt::FindDirectChildrenOnly))
        return client;
    return w;
}

int MenuBarHeight(const QWidget* topLevel)
{
    if (!topLevel)
        return 0;
    QMenuBar* bar = topLevel->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    // isHidden rather than isVisible: a bar in a window not shown yet is not visible, but it will
    // take up its height.
    return bar && !bar->isHidden() ? bar->height() : 0;
}

int ClientOffsetOf(const QWidget* control)
{
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    // A control inside a zmClient widget gets 0, because its parent is not a window and already
    // starts below the bar.
    return parent && parent->isWindow() ? MenuBarHeight(parent) : 0;
}

QString ToQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text)
{
    return text.toStdU16String();
}

}  // namespace zplat::detail
