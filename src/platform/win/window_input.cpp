/*
 * Holds the state behind dropped files, mouse capture and window cursors, keyed by handles. A drop
 * is stored by PostDroppedFiles, announced by a posted WM_DROPFILES, read through the query
 * functions and kept until DragFinish. Capture is one window at a time, recorded in g_capture and
 * backed by a Qt mouse grab where possible.
 */
#include "platform/win/window_input.h"

#include "platform/win/widget_handles.h"
#include "platform/win/window_system.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <map>
#include <vector>

namespace zplat {
namespace {

struct DropRecord {
    std::vector<std::u16string> files;
};

std::map<DropHandle, DropRecord>& Drops()
{
    static std::map<DropHandle, DropRecord> drops;
    return drops;
}

// Incremented before use, so the first drop is 0x5D001 and 0 stays free to mean failure.
DropHandle g_nextDrop = 0x5D000;
WindowHandle g_capture = 0;

std::map<WindowHandle, int>& Cursors()
{
    static std::map<WindowHandle, int> cursors;
    return cursors;
}

}  // namespace

void DragAcceptFiles(WindowHandle window, bool accept)
{
    if (QWidget* w = detail::WidgetOf(window))
        w->setAcceptDrops(accept);
}

bool AcceptsDroppedFiles(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    return w && w->acceptDrops();
}

int DragQueryFileCount(DropHandle drop)
{
    auto it = Drops().find(drop);
    return it == Drops().end() ? 0 : static_cast<int>(it->second.files.size());
}

std::u16string DragQueryFile(DropHandle drop, int index)
{
    auto it = Drops().find(drop);
    if (it == Drops().end() || index < 0 || index >= static_cast<int>(it->second.files.size()))
        return {};
    // Returned as a copy, so the name stays usable after DragFinish.
    return it->second.files[static_cast<std::size_t>(index)];
}

void DragFinish(DropHandle drop) { Drops().erase(drop); }

DropHandle PostDroppedFiles(WindowHandle window, const std::u16string* files, int count)
{
    if (!AcceptsDroppedFiles(window) || !files || count <= 0)
        return 0;
    const DropHandle drop = ++g_nextDrop;
    // Stored before posting, so the record is there whenever the receiver handles the message.
    Drops()[drop].files.assign(files, files + count);
    if (!PostMessage(window, WM_DROPFILES, drop, 0)) {
        // No receiver will call DragFinish for a message that was not posted, so the record is
        // removed here.
        Drops().erase(drop);
        return 0;
    }
    return drop;
}

int PendingDropCount() { return static_cast<int>(Drops().size()); }

void SetCapture(WindowHandle window)
{
    // The old capture ends first, even when the new handle turns out to have no widget; then
    // nothing has the capture afterwards.
    ReleaseCapture();
    QWidget* w = detail::ClientWidgetOf(window);
    if (!w)
        return;
    g_capture = window;
    // A grab needs a visible widget on a platform with a real pointer; the
    // window counts as capturing all the same, so the messages' order stays
    // the same everywhere.
    if (w->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->grabMouse();
}

void ReleaseCapture()
{
    if (!g_capture)
        return;
    if (QWidget* w = detail::ClientWidgetOf(g_capture))
        if (QWidget::mouseGrabber() == w)
            w->releaseMouse();
    g_capture = 0;
}

WindowHandle GetCapture()
{
    // A window destroyed while capturing is noticed here, and the stale handle is dropped.
    if (g_capture && !detail::WidgetOf(g_capture))
        g_capture = 0;
    return g_capture;
}

void SetWindowCursor(WindowHandle window, int cursor)
{
    QWidget* w = detail::ClientWidgetOf(window);
    if (!w)
        return;
    // The value is kept as given, while the shape has only two cases: 32649 shows the hand and any
    // other number the arrow, yet GetWindowCursor returns that other number unchanged.
    Cursors()[window] = cursor;
    const Qt::CursorShape shape = cursor == IDC_HAND ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (w->cursor().shape() != shape)
        w->setCursor(shape);
}

int GetWindowCursor(WindowHandle window)
{
    auto it = Cursors().find(window);
    return it == Cursors().end() ? IDC_ARROW : it->second;
}

}  // namespace zplat
