#include "platform/win/window_system.h"
#include "platform/sys/debug_output.h"
#include "platform/gfx/pixel_rows.h"

#include "platform/win/gdi_surface_qt.h"
#include "platform/win/screen_modes.h"
#include "platform/win/widget_handles.h"
#include "platform/win/window_manager.h"
#include "platform/win/window_input.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QPaintEvent>
#include <QRegion>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace zplat {
namespace {

class RenderWidget;
// The edge a user's size drag moves (Qt does not say which one).
constexpr WParam kSizingBottomRight = 8;

struct WindowRecord {
    RenderWidget* widget = nullptr;
    WindowProc proc;
    unsigned style = 0;
    std::unique_ptr<QWindow> foreignParent;
};

std::map<WindowHandle, WindowRecord>& Windows()
{
    static std::map<WindowHandle, WindowRecord> windows;
    return windows;
}

std::deque<WindowMessage>& Queue()
{
    static std::deque<WindowMessage> queue;
    return queue;
}

std::function<void(const WindowMessage&)> g_observer;
int g_argc = 1;
char g_arg0[] = "zanthmirova";
char* g_argv[] = {g_arg0, nullptr};

unsigned VirtualKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>(key);  // 'A'..'Z'
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned>(key);  // '0'..'9'
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Period: return VK_DECIMAL;
    default: return 0;
    }
}

WParam MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WParam flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// The widget behind a window handle: shows the retained picture and turns Qt
// events into window messages.
class RenderWidget : public QWidget
{
public:
    explicit RenderWidget(WindowHandle handle) : m_handle(handle)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_sizeMoveEnd.setSingleShot(true);
        m_sizeMoveEnd.setInterval(150);
        QObject::connect(&m_sizeMoveEnd, &QTimer::timeout, [this] {
            m_inSizeMove = false;
            Send(WM_EXITSIZEMOVE, 0, 0);
        });
    }

    bool programmaticResize = false;

    LResult Send(unsigned message, WParam wParam, LParam lParam) { return SendMessage(m_handle, message, wParam, lParam); }
    void Post(unsigned message, WParam wParam, LParam lParam) { PostMessage(m_handle, message, wParam, lParam); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The window's pixels are its retained surface: presented frames and
        // everything drawn through its device contexts.
        QPainter painter(this);
        // A menu bar sits above the client area that the surface stands for.
        const int bar = detail::MenuBarHeight(this);
        painter.translate(0, bar);
        PaintWindowSurface(m_handle, painter, event->rect().translated(0, -bar));
        // Showing what was drawn (a presented frame, the bars' own drawing)
        // asks nobody to paint: drawing on WM_PAINT would never end otherwise.
        const bool onlyDrawn = (event->region() - drawn).isEmpty();
        drawn = QRegion();
        if (!onlyDrawn)
            Post(WM_PAINT, 0, 0);
    }

public:
    QRegion drawn;

protected:

    void resizeEvent(QResizeEvent*) override
    {
        WParam kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        if (kind == SIZE_RESTORED && !programmaticResize && !m_wasMaximized && !m_wasMinimized && isVisible()) {
            // A user drag: bracket it the way a modal size loop would.
            if (!m_inSizeMove) {
                m_inSizeMove = true;
                Send(WM_ENTERSIZEMOVE, 0, 0);
            }
            Send(WM_SIZING, kSizingBottomRight, 0);
            m_sizeMoveEnd.start();
        }
        m_wasMaximized = kind == SIZE_MAXIMIZED;
        m_wasMinimized = kind == SIZE_MINIMIZED;
        SendClientSize(kind);
    }

public:
    // The menu bar spans the top; the client area is what lies below it.
    void SendClientSize(WParam kind)
    {
        if (QMenuBar* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->setGeometry(0, 0, width(), bar->sizeHint().height());
        Send(WM_SIZE, kind, MakeLParam(width(), height() - detail::MenuBarHeight(this)));
    }

protected:

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            WParam kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            bool changed = (kind == SIZE_MINIMIZED) != m_wasMinimized || (kind == SIZE_MAXIMIZED) != m_wasMaximized;
            if (changed) {
                SendClientSize(kind);
                m_wasMaximized = kind == SIZE_MAXIMIZED;
                m_wasMinimized = kind == SIZE_MINIMIZED;
            }
        } else if (event->type() == QEvent::ActivationChange) {
            Send(WM_ACTIVATEAPP, isActiveWindow() ? 1 : 0, 0);
        }
        QWidget::changeEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The window procedure decides: WM_CLOSE's default handling destroys the window.
        event->ignore();
        Post(WM_CLOSE, 0, 0);
    }

    void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDOWN, e);
        else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONDOWN, e);
        else if (e->button() == Qt::MiddleButton) Mouse(WM_MBUTTONDOWN, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONUP, e);
        else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONUP, e);
        else if (e->button() == Qt::MiddleButton) Mouse(WM_MBUTTONUP, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDBLCLK, e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        int delta = e->angleDelta().y();
        QPoint p = e->position().toPoint() - QPoint(0, detail::MenuBarHeight(this));
        Post(WM_MOUSEWHEEL, (static_cast<WParam>(delta & 0xFFFF) << 16) | MouseKeys(e->buttons(), e->modifiers()),
             MakeLParam(p.x(), p.y()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        unsigned vk = VirtualKey(e->key());
        bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        if (vk)
            Post(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, e->isAutoRepeat() ? (1 << 30) | 1 : 1);
        for (QChar c : e->text())
            if (!alt)
                Post(WM_CHAR, c.unicode(), 1);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        unsigned vk = VirtualKey(e->key());
        if (vk && !e->isAutoRepeat())
            Post((e->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LParam>(0xC0000001));
    }

    // Files dragged from a file manager: local files only, each path whole.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData() && e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->mimeData() && e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        std::vector<std::u16string> files;
        if (e->mimeData())
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile())
                    files.push_back(url.toLocalFile().toStdU16String());
        if (!files.empty() && PostDroppedFiles(m_handle, files.data(), static_cast<int>(files.size())))
            e->acceptProposedAction();
    }

private:
    void Mouse(unsigned message, QMouseEvent* e)
    {
        QPoint p = e->position().toPoint() - QPoint(0, detail::MenuBarHeight(this));
        Post(message, MouseKeys(e->buttons(), e->modifiers()), MakeLParam(p.x(), p.y()));
    }

    WindowHandle m_handle;
    QTimer m_sizeMoveEnd;
    bool m_inSizeMove = false;
    bool m_wasMaximized = false;
    bool m_wasMinimized = false;
};

RenderWidget* Widget(WindowHandle window)
{
    auto it = Windows().find(window);
    return it == Windows().end() ? nullptr : it->second.widget;
}

void ProcessEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A window manager's frame around a top-level window is known once it has
// framed the window (its outer rectangle then differs from the client area).
bool FrameKnown(const QWidget* w)
{
    return w->frameGeometry() != w->geometry();
}

// Where a top-level window goes: its frame's top-left corner, and either its
// outer size (frame included) or the size of the widget inside the frame.
struct Placement {
    QPoint corner;
    QSize size;
    bool inner = false;
};

// Gives a top-level window its placement: the frame's top-left corner goes to
// the corner; the client area takes what the frame leaves of an outer size.
// A placement finished later, once the window manager has framed the window,
// changes the size after the program's own call returned: the program hears of
// it as of a resize by the user, so it fits its render area to it.
void ApplyPlacement(QWidget* w, const Placement& p, bool late = false)
{
    auto* render = dynamic_cast<RenderWidget*>(w);
    if (render && !late)
        render->programmaticResize = true;
    if (FrameKnown(w)) {
        // One client-area request, the frame's margins taken off.
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        const QPoint client = p.corner + (inner.topLeft() - frame.topLeft());
        const int dw = p.inner ? 0 : frame.width() - inner.width();
        const int dh = p.inner ? 0 : frame.height() - inner.height();
        w->setGeometry(client.x(), client.y(), std::max(1, p.size.width() - dw), std::max(1, p.size.height() - dh));
    } else {
        // A window not shown yet takes the position as its frame's once it shows,
        // where the window system knows the frame by then.
        w->move(p.corner);
        w->resize(std::max(1, p.size.width()), std::max(1, p.size.height()));
    }
    if (render)
        render->programmaticResize = false;
}

bool Placed(const QWidget* w, const Placement& p)
{
    const QRect frame = w->frameGeometry();
    return frame.topLeft() == p.corner && (p.inner ? w->geometry().size() : frame.size()) == p.size;
}

const QString kPlacementWatcher = QStringLiteral("zm-outer-placement");

// Forgets a placement still waiting for the window manager's frame: a window
// that goes fullscreen meanwhile must not be put back into it.
void CancelPendingPlacement(QWidget* w)
{
    for (QTimer* old : w->findChildren<QTimer*>(kPlacementWatcher, Qt::FindDirectChildrenOnly))
        delete old;
}

// The placement of a top-level window, kept also when the window manager
// frames the window only after this call: until then an outer size can only
// be given to the client area, so it is given again, frame included, as soon
// as the frame is known. Otherwise a position stored from the frame and
// restored to the client area would creep by the frame's size at every start.
void PlaceTopLevel(QWidget* w, const Placement& placement)
{
    CancelPendingPlacement(w);
    ApplyPlacement(w, placement);
    if (FrameKnown(w))
        return;
    auto* watcher = new QTimer(w);
    watcher->setObjectName(kPlacementWatcher);
    watcher->setInterval(50);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto tries = std::make_shared<int>(0);
    QObject::connect(watcher, &QTimer::timeout, w, [w, watcher, placement, started, tries] {
        // No frame after 10 s: no window manager frames this window.
        if (started->elapsed() > 10000 || *tries >= 3 || w->isFullScreen()) {
            watcher->deleteLater();
            return;
        }
        if (!FrameKnown(w))
            return;
        if (Placed(w, placement)) {
            watcher->deleteLater();
            return;
        }
        ApplyPlacement(w, placement, true);
        ++*tries;
    });
    watcher->start();
}

void PlaceTopLevel(QWidget* w, const QRect& outer)
{
    // Before the frame is known the window reports its client area as its
    // outer rectangle: a rectangle of that size moves the window and keeps its
    // client area whole once the frame comes (given back unchanged, the window
    // stays as it is, and a placement waiting for the frame goes on waiting).
    if (!FrameKnown(w) && w->frameGeometry().size() == outer.size()) {
        if (w->frameGeometry().topLeft() != outer.topLeft())
            PlaceTopLevel(w, Placement{outer.topLeft(), w->geometry().size(), true});
        return;
    }
    PlaceTopLevel(w, Placement{outer.topLeft(), outer.size(), false});
}

}  // namespace

bool InitWindowSystem()
{
    if (QApplication::instance())
        return true;
    ChooseWindowSystemPlatform();
    // The toolkit's own notes (runtime folder, plugins, input methods) are for a
    // developer: on the terminal only with the debug output on. Its critical
    // messages stay.
    static const QtMessageHandler toolkit = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtCriticalMsg && type != QtFatalMsg && !IsDebugOutputOn())
            return;
        if (toolkit)
            toolkit(type, context, text);
        else
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ReportScreenModes();  // before the graphics object lists its modes
    return QApplication::instance() != nullptr;
}

bool IsWindowSystemReady()
{
    return QApplication::instance() != nullptr;
}

WindowHandle CreateAppWindow(const std::u16string& title, unsigned style, int x, int y, int width, int height,
                             WindowProc proc, NativeWindowId nativeParent)
{
    if (!InitWindowSystem())
        return 0;
    WindowHandle handle = detail::NewWindowHandle();
    WindowRecord& record = Windows()[handle];
    record.proc = std::move(proc);
    record.style = style;
    record.widget = new RenderWidget(handle);
    detail::RegisterWidget(handle, record.widget, detail::WidgetKind::RenderWindow);
    AttachWindowSurface(handle, record.widget);
    record.widget->setWindowTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
    record.widget->programmaticResize = true;
    if (nativeParent) {
        record.foreignParent.reset(QWindow::fromWinId(static_cast<WId>(nativeParent)));
        record.widget->setAttribute(Qt::WA_NativeWindow);
        record.widget->winId();
        if (record.widget->windowHandle() && record.foreignParent)
            record.widget->windowHandle()->setParent(record.foreignParent.get());
        record.widget->setGeometry(x, y, width, height);
    } else {
        record.widget->setGeometry(x, y, width, height);
    }
    record.widget->programmaticResize = false;
    if (style & WS_VISIBLE)
        record.widget->show();
    return handle;
}

bool IsWindow(WindowHandle window)
{
    return Widget(window) != nullptr || detail::WidgetOf(window) != nullptr;
}

void DestroyWindow(WindowHandle window)
{
    auto it = Windows().find(window);
    if (it == Windows().end()) {
        if (detail::WidgetOf(window))
            detail::DestroyChildOrDialog(window);
        return;
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    it = Windows().find(window);  // the procedure may have destroyed it already
    if (it == Windows().end())
        return;
    RenderWidget* widget = it->second.widget;
    std::unique_ptr<QWindow> parent = std::move(it->second.foreignParent);
    Windows().erase(it);
    detail::UnregisterWidget(window);
    DetachWindowSurface(window);
    widget->hide();
    delete widget;
}

void ShowWindow(WindowHandle window, bool show)
{
    if (RenderWidget* w = Widget(window)) {
        w->programmaticResize = true;
        w->setVisible(show);
        w->programmaticResize = false;
    } else if (QWidget* other = detail::WidgetOf(window)) {
        other->setVisible(show);
    }
}

bool IsWindowVisible(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    return w && w->isVisible();
}

void SetWindowText(WindowHandle window, const std::u16string& text)
{
    if (RenderWidget* w = Widget(window))
        w->setWindowTitle(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    else if (QWidget* other = detail::WidgetOf(window))
        detail::SetWidgetText(other, detail::ToQString(text));
}

std::u16string GetWindowText(WindowHandle window)
{
    if (RenderWidget* w = Widget(window))
        return w->windowTitle().toStdU16String();
    QWidget* other = detail::WidgetOf(window);
    return other ? detail::WidgetText(other).toStdU16String() : std::u16string();
}

Rect GetClientRect(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w)
        return {};
    if (QWidget* client = detail::ClientWidgetOf(window); client != w)
        return {0, 0, client->width(), client->height()};
    return {0, 0, w->width(), w->height() - (w->isWindow() ? detail::MenuBarHeight(w) : 0)};
}

Rect GetWindowRect(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w)
        return {};
    if (!w->isWindow()) {
        QPoint origin = w->mapToGlobal(QPoint(0, 0));
        return {origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
    }
    QRect g = w->frameGeometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void MoveWindow(WindowHandle window, const Rect& r)
{
    if (RenderWidget* w = Widget(window)) {
        // The rectangle is the outer one, frame included (as GetWindowRect gives
        // it back); the client area is what the frame leaves of it.
        if (w->isWindow()) {
            PlaceTopLevel(w, QRect(r.left, r.top, r.Width(), r.Height()));
        } else {
            w->programmaticResize = true;
            w->setGeometry(r.left, r.top, r.Width(), r.Height());
            w->programmaticResize = false;
        }
    } else if (QWidget* other = detail::WidgetOf(window)) {
        // A top-level window takes its outer rectangle; a control its rectangle in
        // the parent's client co-ordinates.
        if (other->isWindow()) {
            PlaceTopLevel(other, QRect(r.left, r.top, r.Width(), r.Height()));
        } else {
            other->setGeometry(r.left, r.top + detail::ClientOffsetOf(other), r.Width(), r.Height());
        }
    }
}

void MoveWindowClient(WindowHandle window, int left, int top, int clientWidth, int clientHeight)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w || !w->isWindow()) {
        MoveWindow(window, {left, top, left + clientWidth, top + clientHeight});
        return;
    }
    // What the window holds around its client area besides the frame: the menu
    // bar, or the parts beside a client widget of its own.
    QSize extra(0, detail::MenuBarHeight(w));
    if (QWidget* client = detail::ClientWidgetOf(window); client != w)
        extra = w->size() - client->size();
    PlaceTopLevel(w, Placement{QPoint(left, top), QSize(clientWidth, clientHeight) + extra, true});
}

void SetWindowStyle(WindowHandle window, unsigned style)
{
    auto it = Windows().find(window);
    if (it == Windows().end())
        return;
    it->second.style = style;
    RenderWidget* w = it->second.widget;
    w->programmaticResize = true;
    if (style & WS_POPUP) {
        // The window takes the screen itself: without a window manager nobody
        // else honours the fullscreen request.
        CancelPendingPlacement(w);
        w->showFullScreen();
        // A window manager does it in its own time; a rectangle given meanwhile
        // would take the window out of the fullscreen state again.
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (screen && w->geometry() != screen->geometry() && !WindowManagerDoesFullscreen())
            w->setGeometry(screen->geometry());
    } else if (w->isFullScreen()) {
        w->showNormal();
    }
    w->programmaticResize = false;
}

unsigned GetWindowStyle(WindowHandle window)
{
    auto it = Windows().find(window);
    return it == Windows().end() ? 0 : it->second.style;
}

void SetMinimumTrackSize(WindowHandle window, int width, int height)
{
    if (RenderWidget* w = Widget(window))
        w->setMinimumSize(width, height);
}

void SetCursorVisible(WindowHandle window, bool visible)
{
    if (RenderWidget* w = Widget(window))
        w->setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
}

void SetWindowPicture(WindowHandle window, const std::uint8_t* bgra, int width, int height, int stride, int destX,
                      int destY, bool redFirst)
{
    RenderWidget* w = Widget(window);
    if (!w || !bgra || width <= 0 || height <= 0 || std::abs(stride) < width * 4)
        return;
    QImage* surface = WindowSurface(window);
    if (!surface)
        return;
    // B, G, R, A bytes are RGB32 words on little-endian; what lies beyond the
    // window is cut.
    const int x0 = std::max(destX, 0), y0 = std::max(destY, 0);
    const int x1 = std::min(destX + width, surface->width()), y1 = std::min(destY + height, surface->height());
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y) {
        const int sourceRow = y - destY;
        const std::uint8_t* row =
            bgra + static_cast<std::ptrdiff_t>(height - 1 - sourceRow) * stride + static_cast<std::ptrdiff_t>(x0 - destX) * 4;
        // Copied, put in B, G, R, A order and made opaque in one pass.
        zgfx::CopyPixelRow(row, surface->scanLine(y) + static_cast<std::ptrdiff_t>(x0) * 4, x1 - x0, redFirst, true);
    }
    NoteWindowSurfaceChanged(window, QRect(x0, y0, x1 - x0, y1 - y0));
}

void GetScreenSize(int& width, int& height)
{
    width = 1280;
    height = 1024;
    if (!QGuiApplication::instance())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->geometry().width();
        height = screen->geometry().height();
    }
}

bool GetCursorClientPos(WindowHandle window, int& x, int& y)
{
    QWidget* w = detail::ClientWidgetOf(window);
    if (!w)
        return false;
    QPoint p = w->mapFromGlobal(QCursor::pos());
    if (w->isWindow())
        p.ry() -= detail::MenuBarHeight(w);
    x = p.x();
    y = p.y();
    return true;
}

bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    if (window != 0 && !IsWindow(window))
        return false;
    Queue().push_back({window, message, wParam, lParam});
    return true;
}

void PostQuitMessage(int code)
{
    Queue().push_back({0, WM_QUIT, static_cast<WParam>(code), 0});
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    return DispatchMessage({window, message, wParam, lParam});
}

bool PeekMessage(WindowMessage& out, bool remove)
{
    if (Queue().empty())
        ProcessEvents();
    if (Queue().empty())
        return false;
    out = Queue().front();
    if (remove)
        Queue().pop_front();
    return true;
}

void GetMessage(WindowMessage& out)
{
    while (Queue().empty()) {
        if (!QCoreApplication::instance()) {
            out = {0, WM_NULL, 0, 0};
            return;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    out = Queue().front();
    Queue().pop_front();
}

LResult DispatchMessage(const WindowMessage& message)
{
    if (g_observer)
        g_observer(message);
    auto it = Windows().find(message.window);
    if (it == Windows().end() || !it->second.proc) {
        if (WindowProc proc = detail::ProcOf(message.window))
            return proc(message);
        return DefWindowProc(message);
    }
    WindowProc proc = it->second.proc;  // the procedure may destroy its window
    return proc(message);
}

LResult DefWindowProc(const WindowMessage& message)
{
    if (message.message == WM_CLOSE)
        DestroyWindow(message.window);
    else if (message.message == WM_DROPFILES)
        DragFinish(message.wParam);  // a drop nobody took is freed all the same
    return 0;
}

void SetMessageObserver(std::function<void(const WindowMessage&)> observer)
{
    g_observer = std::move(observer);
}

namespace detail {

bool NoteRenderWindowDrawing(QWidget* widget, const QRect& rect)
{
    auto* w = dynamic_cast<RenderWidget*>(widget);
    if (!w)
        return false;
    w->drawn += rect.translated(0, MenuBarHeight(w));
    return true;
}

unsigned VirtualKeyOf(int qtKey)
{
    return VirtualKey(qtKey);
}

void RelayoutAfterMenuChange(WindowHandle window)
{
    if (RenderWidget* w = Widget(window)) {
        // Controls placed on the window keep their client co-ordinates below the bar.
        const int bar = MenuBarHeight(w);
        const int delta = bar - w->property("zmMenuOffset").toInt();
        w->setProperty("zmMenuOffset", bar);
        if (delta != 0)
            for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (HandleOf(child) && !child->isWindow())  // owned windows stay where they are
                    child->move(child->x(), child->y() + delta);
        w->programmaticResize = true;
        w->SendClientSize(w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
        w->update();
        w->programmaticResize = false;
    } else if (QWidget* other = WidgetOf(window)) {
        LayoutDialogClient(other);
    }
}

}  // namespace detail
}  // namespace zplat
