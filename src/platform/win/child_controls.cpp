#include "platform/win/child_controls.h"

#include "platform/win/controls_internal.h"
#include "platform/win/widget_handles.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

namespace zplat {
namespace {

// Hands the control's key events to the subclass procedure before the control.
class KeyFilter : public QObject
{
public:
    KeyFilter(WindowHandle control, WindowProc proc, QObject* parent)
        : QObject(parent), m_control(control), m_proc(std::move(proc))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const unsigned vk = detail::VirtualKeyOf(key->key());
        bool swallowed = false;
        if (event->type() == QEvent::KeyPress) {
            if (vk)
                swallowed = m_proc({m_control, WM_KEYDOWN, vk, key->isAutoRepeat() ? (1 << 30) | 1 : 1}) != 0;
            if (!swallowed)
                for (QChar c : key->text())
                    if (m_proc({m_control, WM_CHAR, c.unicode(), 1}) != 0)
                        swallowed = true;
        } else if (vk && !key->isAutoRepeat()) {
            swallowed = m_proc({m_control, WM_KEYUP, vk, static_cast<LParam>(0xC0000001)}) != 0;
        }
        return swallowed;
    }

private:
    WindowHandle m_control;
    WindowProc m_proc;
};

}  // namespace

WindowHandle CreateChildControl(WindowHandle parent, const ControlTemplate& control)
{
    QWidget* client = detail::ClientWidgetOf(parent);
    if (!client)
        return 0;
    return detail::CreateControl(control, client, parent);
}

bool SubclassControl(WindowHandle control, WindowProc proc)
{
    QWidget* widget = detail::WidgetOf(control);
    if (!widget)
        return false;
    // The edit field of a combo box hands its focus to the box, which gets the
    // typed keys and passes them on to the field directly, past the field's
    // filters: the box's keys go to the procedure as well.
    QWidget* combo = nullptr;
    if (auto* box = qobject_cast<QComboBox*>(widget->parentWidget()); box && box->lineEdit() == widget)
        combo = box;
    // KeyFilter has no meta-object of its own: find it by its dynamic type.
    for (QObject* child : widget->children())
        if (auto* old = dynamic_cast<KeyFilter*>(child)) {
            widget->removeEventFilter(old);
            if (combo)
                combo->removeEventFilter(old);
            old->deleteLater();
        }
    if (!proc)
        return true;
    widget->installEventFilter(new KeyFilter(control, proc, widget));
    if (combo)
        combo->installEventFilter(new KeyFilter(control, std::move(proc), widget));
    return true;
}

}  // namespace zplat
