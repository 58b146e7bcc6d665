/*
 * Gives Win32-style tooltips on top of Qt's single QToolTip. A Qt tooltip event on an owner's
 * client widget reaches OwnerFilter, which calls ShowFor; that tries the tooltip windows in
 * creation order until one has a tool at the point and gets text for it from the owner.
 * ShowTooltipAt enters the same path without an event. Tool rectangles are in client co-ordinates,
 * which start below the menu bar, while Qt's positions on a top-level widget include the bar, so
 * each crossing between the two shifts y by its height.
 */
#include "platform/win/tooltips.h"

#include "platform/win/control_messages.h"
#include "platform/win/widget_handles.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <vector>

namespace zplat {
namespace {

// The rectangle includes its left and top edges but not right and bottom: with left 10 and right
// 50, x = 10 hits and x = 50 misses.
struct Tool {
    WindowHandle owner;
    std::uintptr_t id;
    Rect rect;
};

class TooltipWindow;
// Entries stay in the list after their window is deleted; the QPointer then reads null, so users
// of the list must test it.
std::vector<QPointer<TooltipWindow>>& AllTooltips()
{
    static std::vector<QPointer<TooltipWindow>> all;
    return all;
}

// Stands for the tooltip window: holds the tools and watches their owners.
class TooltipWindow : public QWidget
{
public:
    TooltipWindow()
    {
        // QToolTip has no signal for its closing, so a running tip is polled every 100 ms and
        // TTN_POP can come that much late.
        m_watch.setInterval(100);
        QObject::connect(&m_watch, &QTimer::timeout, this, [this] { Watch(); });
    }

    std::vector<Tool> tools;
    int popMs = 5000;

    // The first tool of this owner containing the point decides: if its text is empty the search
    // ends here with false, and later overlapping tools are not asked.
    bool ShowAt(WindowHandle owner, QPoint clientPos, QPoint globalPos)
    {
        for (const Tool& tool : tools) {
            if (tool.owner != owner || clientPos.x() < tool.rect.left || clientPos.x() >= tool.rect.right ||
                clientPos.y() < tool.rect.top || clientPos.y() >= tool.rect.bottom)
                continue;
            ToolTipTextRequest request;
            request.header.from = detail::HandleOf(this);
            request.header.id = tool.id;
            request.header.code = TTN_GETDISPINFOW;
            request.flags = 0;
            SendMessage(owner, WM_NOTIFY, tool.id, reinterpret_cast<LParam>(&request));
            // The owner may answer with a pointer or by filling the buffer; the pointer wins when
            // set. The text is copied at once, so it need not outlive the request.
            std::u16string text = request.text ? std::u16string(request.text) : std::u16string(request.buffer);
            if (text.empty())
                return false;
            QWidget* client = detail::ClientWidgetOf(owner);
            int bar = client && client->isWindow() ? detail::MenuBarHeight(client) : 0;
            // Qt hides the tip when the mouse leaves this area, which must be in widget
            // co-ordinates: a tool top of 5 under a 20 pixel menu bar becomes 25.
            QRect area(tool.rect.left, tool.rect.top + bar, tool.rect.Width(), tool.rect.Height());
            QToolTip::showText(globalPos, detail::ToQString(text), client, area, popMs);
            m_owner = owner;
            m_id = tool.id;
            m_shown = true;
            NotifyOwner(TTN_SHOW);
            m_watch.start();
            return true;
        }
        return false;
    }

private:
    void Watch()
    {
        if (m_shown && !QToolTip::isVisible()) {
            // The state is cleared and the timer stopped before the owner hears of it, so a tip
            // shown from within its TTN_POP handler keeps its own state and timer.
            m_shown = false;
            m_watch.stop();
            NotifyOwner(TTN_POP);
        }
    }
    void NotifyOwner(int code)
    {
        NotifyHeader header{detail::HandleOf(this), m_id, code};
        SendMessage(m_owner, WM_NOTIFY, m_id, reinterpret_cast<LParam>(&header));
    }

    QTimer m_watch;
    WindowHandle m_owner = 0;
    std::uintptr_t m_id = 0;
    bool m_shown = false;
};

// Null for an unknown handle and for a widget of another class. The class has no Q_OBJECT macro,
// so qobject_cast could not be used here.
TooltipWindow* AsTooltip(WindowHandle h)
{
    return dynamic_cast<TooltipWindow*>(detail::WidgetOf(h));
}

bool ShowFor(WindowHandle owner, QPoint clientPos, QPoint globalPos)
{
    for (auto& tip : AllTooltips())
        if (tip && tip->ShowAt(owner, clientPos, globalPos))
            return true;
    return false;
}

// Turns the owner's tooltip events into requests for its tools.
class OwnerFilter : public QObject
{
public:
    explicit OwnerFilter(WindowHandle owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        QPoint p = help->pos();
        // From widget to client co-ordinates: y = 25 under a 20 pixel bar is client y = 5.
        if (widget->isWindow())
            p.ry() -= detail::MenuBarHeight(widget);
        // Without this, a tip from an earlier position could stay up while the mouse rests where
        // no tool answers.
        if (!ShowFor(m_owner, p, help->globalPos()))
            QToolTip::hideText();
        // Consumes the event, so the widget's own Qt tooltip handling does not run as well.
        return true;
    }

private:
    WindowHandle m_owner;
};

}  // namespace

WindowHandle CreateTooltipWindow(WindowHandle owner)
{
    if (!detail::WidgetOf(owner))
        return 0;
    auto* tip = new TooltipWindow();
    // This widget stays hidden: it exists to have a handle and to be the sender of the
    // notifications, while QToolTip draws the tip. It has no parent, hence the connection below
    // that deletes it.
    tip->hide();
    WindowHandle h = detail::NewWindowHandle();
    detail::RegisterWidget(h, tip, detail::WidgetKind::Control);
    AllTooltips().push_back(tip);
    // The tooltip goes with its owner.
    QObject::connect(detail::WidgetOf(owner), &QObject::destroyed, tip, [tip] { tip->deleteLater(); });
    return h;
}

bool AddTooltipTool(WindowHandle tooltip, WindowHandle owner, std::uintptr_t toolId, const Rect& rect)
{
    TooltipWindow* tip = AsTooltip(tooltip);
    QWidget* client = detail::ClientWidgetOf(owner);
    if (!tip || !client)
        return false;
    tip->tools.push_back({owner, toolId, rect});
    // One filter per client widget is enough, since ShowFor already asks all tooltip windows; the
    // property marks a widget that has its filter.
    if (!client->property("zmTooltipOwner").toBool()) {
        client->setProperty("zmTooltipOwner", true);
        auto* filter = new OwnerFilter(owner);
        // As a child of the widget the filter is deleted along with it.
        filter->setParent(client);
        client->installEventFilter(filter);
        // Qt otherwise sends tooltip events only in active windows.
        client->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    return true;
}

bool SetTooltipToolRect(WindowHandle tooltip, WindowHandle owner, std::uintptr_t toolId, const Rect& rect)
{
    TooltipWindow* tip = AsTooltip(tooltip);
    if (!tip)
        return false;
    // Only the first tool with this owner and id is moved, so a repeated id leaves later ones
    // where they were.
    for (Tool& tool : tip->tools)
        if (tool.owner == owner && tool.id == toolId) {
            tool.rect = rect;
            return true;
        }
    return false;
}

void SetTooltipPopDelay(WindowHandle tooltip, int ms)
{
    if (TooltipWindow* tip = AsTooltip(tooltip))
        tip->popMs = ms;
}

int GetTooltipPopDelay(WindowHandle tooltip)
{
    TooltipWindow* tip = AsTooltip(tooltip);
    return tip ? tip->popMs : 0;
}

bool ShowTooltipAt(WindowHandle owner, int x, int y)
{
    QWidget* client = detail::ClientWidgetOf(owner);
    if (!client)
        return false;
    int bar = client->isWindow() ? detail::MenuBarHeight(client) : 0;
    // The tool search gets the plain client point; only the screen position has the menu bar
    // added.
    return ShowFor(owner, QPoint(x, y), client->mapToGlobal(QPoint(x, y + bar)));
}

bool IsTooltipVisible()
{
    return QToolTip::isVisible();
}

}  // namespace zplat
