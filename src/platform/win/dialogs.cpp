/*
 * Runs Win32-style dialogs on Qt widgets: a template becomes a top-level widget whose client area
 * holds the controls, and Qt events turn into window messages for the dialog's procedure.
 * MakeDialog registers the handle before it creates the controls; both creating functions then
 * send WM_INITDIALOG, and the modal one pumps messages until EndDialog sets the dialog's ended
 * flag. Mouse and paint messages are posted, while size, close and key commands are sent at once.
 * Destruction unregisters the handles first and leaves the widget to Qt's deferred delete.
 */
#include "platform/win/dialogs.h"

#include "platform/win/controls_internal.h"
#include "platform/win/gdi_surface_qt.h"
#include "platform/win/widget_handles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include <map>

namespace zplat {
namespace {

// A count and not a flag, since modal windows nest: a dialog opened from another makes it 2, and
// closing the inner one leaves 1, still modal.
int g_modalDepth = 0;

class DialogWidget;

// The client area: holds the controls, shows the retained surface below them
// and turns mouse input into client-area messages for the dialog procedure.
class DialogClient : public QWidget
{
public:
    DialogClient(QWidget* parent, WindowHandle dialog) : QWidget(parent), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("zmClient"));
        setMouseTracking(true);
        setAutoFillBackground(false);
    }

protected:
    // A repaint the window system asks for becomes WM_PAINT for the dialog
    // procedure; a repaint after drawing into the window (marked by the
    // drawing code) does not, or drawing on WM_PAINT would never end.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        PaintWindowSurface(m_dialog, painter, event->rect());
        // Only what was drawn needs showing: nothing to ask the procedure for.
        const bool onlyDrawn = (event->region() - drawn).isEmpty();
        // The marks hold for one paint. After drawing 50 x 20 pixels, a repaint of just that area
        // posts nothing, while one reaching outside it posts WM_PAINT.
        drawn = QRegion();
        if (!onlyDrawn)
            PostMessage(m_dialog, WM_PAINT, 0, 0);
    }

public:
    // The area drawn into since the last paint: NoteDrawingUpdate adds to it, paintEvent empties
    // it.
    QRegion drawn;

protected:
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDOWN, e);
        else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONDOWN, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONUP, e);
        else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONUP, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDBLCLK, e);
    }

private:
    void Mouse(unsigned message, QMouseEvent* e)
    {
        // buttons() is the state after the event, so a press includes its own button and a release
        // does not: letting go of the left button with Shift held gives MK_SHIFT alone.
        WParam keys = 0;
        if (e->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
        if (e->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
        if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
        if (e->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
        QPoint p = e->position().toPoint();
        PostMessage(m_dialog, message, keys, MakeLParam(p.x(), p.y()));
    }

    WindowHandle m_dialog;
};

class DialogWidget : public QWidget
{
public:
    DialogWidget(QWidget* owner, WindowHandle handle, const DialogTemplate& t)
        : QWidget(owner, Qt::Dialog), m_handle(handle), m_templateId(t.id)
    {
        setWindowTitle(detail::ToQString(std::u16string(t.caption)));
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(11);
        setFont(small);
        // Painted in the system's button-face colour, which the drawing code mixes with.
        QPalette face = palette();
        face.setColor(QPalette::Window, QColor(240, 240, 240));
        face.setColor(QPalette::Button, QColor(240, 240, 240));
        setPalette(face);
        // Must exist before resize(), because resizeEvent lays out the client.
        client = new DialogClient(this, handle);
        // The dialog's drawing surface is its client area, cleared to the face colour.
        AttachWindowSurface(handle, client);
        SetWindowBackgroundColor(handle, GetSysColor(COLOR_BTNFACE));
        client->setGeometry(0, 0, t.width, t.height);
        resize(t.width, t.height);
    }

    DialogClient* client = nullptr;
    std::map<int, WindowHandle> items;
    bool modal = false;
    // Set together with result by EndDialog; the modal loop stops on it and then reads result.
    bool ended = false;
    std::intptr_t result = 0;
    int defaultButton = IDOK;

    WindowHandle Handle() const { return m_handle; }
    int TemplateId() const { return m_templateId; }

    void LayoutClient()
    {
        int bar = 0;
        // isHidden() is not true merely because the dialog is still unshown, so a menu bar counts
        // from the start. A 22-pixel bar in a dialog 300 pixels high puts the client at y 22 with
        // a height of 278.
        if (QMenuBar* menu = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); menu && !menu->isHidden()) {
            bar = menu->sizeHint().height();
            menu->setGeometry(0, 0, width(), bar);
        }
        client->setGeometry(0, bar, width(), std::max(0, height() - bar));
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Comes first so that WM_SIZE carries the client's new size, without the menu bar.
        LayoutClient();
        SendMessage(m_handle, WM_SIZE, SIZE_RESTORED, MakeLParam(client->width(), client->height()));
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Qt must not close the window itself; the procedure decides. A nonzero answer to WM_CLOSE
        // ends the matter. Otherwise Cancel is sent, and if that gives 0 a modal dialog is ended
        // here, while a modeless one stays open unless its procedure acts.
        e->ignore();
        if (SendMessage(m_handle, WM_CLOSE, 0, 0) != 0)
            return;
        // Closing the window counts as Cancel.
        if (SendMessage(m_handle, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0) == 0 && modal)
            EndDialog(m_handle, IDCANCEL);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            SendMessage(m_handle, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            WindowHandle button = 0;
            // When no control has the default id (IDOK unless the template names a button), the
            // command still goes out, with a control handle of 0.
            auto it = items.find(defaultButton);
            if (it != items.end())
                button = it->second;
            SendMessage(m_handle, WM_COMMAND, MakeWParam(defaultButton, BN_CLICKED), static_cast<LParam>(button));
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    WindowHandle m_handle;
    int m_templateId;
};

DialogWidget* Dialog(WindowHandle handle)
{
    // The kind has to be checked before the static_cast, which is valid only for a DialogWidget.
    if (detail::KindOf(handle) != detail::WidgetKind::Dialog)
        return nullptr;
    return static_cast<DialogWidget*>(detail::WidgetOf(handle));
}

DialogWidget* MakeDialog(const DialogTemplate& t, WindowHandle owner, WindowProc proc)
{
    if (!InitWindowSystem())
        return nullptr;
    WindowHandle handle = detail::NewWindowHandle();
    // The owner may be a control; its top-level window then becomes the parent.
    QWidget* ownerWidget = detail::WidgetOf(owner);
    if (ownerWidget)
        ownerWidget = ownerWidget->window();
    auto* dialog = new DialogWidget(ownerWidget, handle, t);
    detail::RegisterWidget(handle, dialog, detail::WidgetKind::Dialog, std::move(proc));
    for (const ControlTemplate& c : t.controls) {
        WindowHandle control = detail::CreateControl(c, dialog->client, handle);
        if (!control)
            continue;
        // A control with id -1 is made but cannot be found through GetDlgItem. When an id repeats,
        // emplace keeps the first control.
        if (c.id != -1)
            dialog->items.emplace(c.id, control);
        if (c.kind == ControlKind::DefPushButton)
            dialog->defaultButton = c.id;
    }
    return dialog;
}

}  // namespace

WindowHandle CreateDialogFromTemplate(const DialogTemplate& t, WindowHandle owner, WindowProc proc)
{
    DialogWidget* dialog = MakeDialog(t, owner, std::move(proc));
    if (!dialog)
        return 0;
    WindowHandle handle = dialog->Handle();
    SendMessage(handle, WM_INITDIALOG, 0, 0);
    // The procedure may destroy the dialog during WM_INITDIALOG; the caller then gets 0 and not a
    // dead handle.
    return IsWindow(handle) ? handle : 0;
}

std::intptr_t DialogBoxFromTemplate(const DialogTemplate& t, WindowHandle owner, WindowProc proc)
{
    DialogWidget* dialog = MakeDialog(t, owner, std::move(proc));
    if (!dialog)
        return -1;
    // Turns null when the widget is deleted while messages are handled, which also ends the loop
    // below.
    QPointer<DialogWidget> guard(dialog);
    WindowHandle handle = dialog->Handle();
    dialog->modal = true;
    dialog->setWindowModality(Qt::ApplicationModal);
    // Counted before WM_INITDIALOG, so the procedure already sees IsModalDialogOpen as true. If it
    // calls EndDialog there, the code below neither shows the dialog nor enters the loop.
    ++g_modalDepth;
    SendMessage(handle, WM_INITDIALOG, 0, 0);
    if (guard && !guard->ended) {
        // Centred on the owner, or on the screen without one.
        QRect area = guard->parentWidget() ? guard->parentWidget()->frameGeometry()
                     : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                        : QRect(0, 0, 1280, 1024);
        guard->move(area.center() - QPoint(guard->width() / 2, guard->height() / 2));
        guard->show();
        guard->raise();
        guard->activateWindow();
    }
    WindowMessage message;
    while (guard && !guard->ended) {
        if (PeekMessage(message, true)) {
            if (message.message == WM_QUIT) {
                // Put back for the loop outside this one, which has to see the quit as well.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            DispatchMessage(message);
        } else {
            // Sleeps until Qt has an event, and only once no posted message is left.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    --g_modalDepth;
    // Read before DestroyWindow, since the result lives in the widget. A widget that has already
    // gone counts as Cancel.
    std::intptr_t result = guard ? guard->result : IDCANCEL;
    if (guard)
        DestroyWindow(handle);
    return result;
}

void EndDialog(WindowHandle handle, std::intptr_t result)
{
    if (DialogWidget* dialog = Dialog(handle)) {
        // Only marks and hides the dialog. A modal one is destroyed by its own loop; a modeless
        // one keeps its handle until it is destroyed separately.
        dialog->ended = true;
        dialog->result = result;
        dialog->hide();
        // Wakes a modal loop that waits for events.
        QCoreApplication::postEvent(dialog, new QEvent(QEvent::User));
    }
}

bool IsModalDialogOpen()
{
    return g_modalDepth > 0;
}

// Each call needs a matching LeaveModalWindow, or IsModalDialogOpen stays true.
void EnterModalWindow() { ++g_modalDepth; }
void LeaveModalWindow() { --g_modalDepth; }

WindowHandle GetDlgItem(WindowHandle handle, int id)
{
    DialogWidget* dialog = Dialog(handle);
    if (!dialog)
        return 0;
    auto it = dialog->items.find(id);
    // Destroying a single control leaves its entry in items, so a handle found there is checked
    // again.
    return it == dialog->items.end() || !IsWindow(it->second) ? 0 : it->second;
}

int GetDlgCtrlID(WindowHandle control)
{
    return detail::ControlIdOf(control);
}

WindowHandle GetParent(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w)
        return 0;
    // A control's search starts at its top-level window, a window's at its owner. Widgets without
    // a handle are passed over on the way up.
    QWidget* parent = w->isWindow() ? w->parentWidget() : w->window();
    while (parent) {
        if (WindowHandle h = detail::HandleOf(parent))
            return h;
        parent = parent->parentWidget();
    }
    return 0;
}

int GetDialogTemplateId(WindowHandle handle)
{
    DialogWidget* dialog = Dialog(handle);
    return dialog ? dialog->TemplateId() : 0;
}

void SetForegroundWindow(WindowHandle window)
{
    if (QWidget* w = detail::WidgetOf(window)) {
        w->window()->raise();
        w->window()->activateWindow();
        // The whole top-level window is raised and activated, but the focus goes to the given
        // widget, which may be a control in it.
        w->setFocus();
    }
}

void PlaceWindowBehind(WindowHandle window, WindowHandle after)
{
    QWidget* w = detail::WidgetOf(window);
    QWidget* a = detail::WidgetOf(after);
    if (!w)
        return;
    if (a)
        w->window()->stackUnder(a->window());
    else
        w->window()->lower();
}

namespace detail {

void DestroyChildOrDialog(WindowHandle handle)
{
    QWidget* w = WidgetOf(handle);
    if (!w)
        return;
    const bool isDialog = KindOf(handle) == WidgetKind::Dialog;
    if (isDialog) {
        // Sent while the handles still work, so the procedure can reach its controls one last
        // time.
        SendMessage(handle, WM_DESTROY, 0, 0);
        if (DialogWidget* dialog = Dialog(handle)) {
            for (auto& item : dialog->items)
                UnregisterWidget(item.second);
            dialog->items.clear();
        }
    }
    // Looked up again because the procedure may have destroyed the dialog while handling
    // WM_DESTROY.
    w = WidgetOf(handle);
    UnregisterWidget(handle);
    if (isDialog)
        DetachWindowSurface(handle);
    if (w) {
        w->hide();
        // Deferred because the call can come from one of the widget's own event handlers, which
        // still has to return.
        w->deleteLater();
    }
}

void NoteDrawingUpdate(QWidget* client, const QRect& rect)
{
    // Lets paintEvent tell this repaint from one the procedure has to answer.
    if (auto* c = dynamic_cast<DialogClient*>(client))
        c->drawn += rect;
    else
        NoteRenderWindowDrawing(client, rect);
}

void LayoutDialogClient(QWidget* widget)
{
    if (auto* dialog = dynamic_cast<DialogWidget*>(widget))
        dialog->LayoutClient();
}

}  // namespace detail
}  // namespace zplat
