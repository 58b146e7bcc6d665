/*
 * Turns key presses in the program's widgets into commands for one target window.
 * InstallAccelerators puts a single event filter on the application object and gives it the table
 * and the target. The filter translates a key press, looks it up with FindAccelerator and posts
 * the command; a key without a match goes on to its widget.
 */
#include "platform/win/accelerators.h"

#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/widget_handles.h"

#include <QApplication>
#include <QKeyEvent>

namespace zplat {
namespace {

class AcceleratorFilter : public QObject
{
public:
    const AcceleratorTable* table = nullptr;
    WindowHandle target = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application also sees events sent to objects that are not widgets, such
        // as a QWindow; those pass through.
        if (event->type() != QEvent::KeyPress || !table || !watched->isWidgetType())
            return false;
        // Under a modal dialog the keys belong to the dialog.
        if (IsModalDialogOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        unsigned vk = detail::VirtualKeyOf(key->key());
        if (!vk)
            return false;
        unsigned modifiers = 0;
        if (key->modifiers() & Qt::ControlModifier) modifiers |= kAccelControl;
        if (key->modifiers() & Qt::ShiftModifier) modifiers |= kAccelShift;
        if (key->modifiers() & Qt::AltModifier) modifiers |= kAccelAlt;
        int command = FindAccelerator(*table, vk, modifiers);
        if (!command || !IsWindow(target))
            return false;
        PostMessage(target, WM_COMMAND, MakeWParam(command, 1), 0);
        return true;
    }
};

AcceleratorFilter* g_filter = nullptr;

}  // namespace

void InstallAccelerators(const AcceleratorTable* table, WindowHandle target)
{
    if (!InitWindowSystem())
        return;
    if (!g_filter) {
        g_filter = new AcceleratorFilter();
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
    // A null table leaves the filter installed but lets the keys through.
    g_filter->table = table;
    g_filter->target = target;
}

void SetAcceleratorTarget(WindowHandle target)
{
    if (g_filter)
        g_filter->target = target;
}

// The modifiers must match exactly: Ctrl+Shift gives 0x0C, which does not find an entry for 0x08.
// The first match in the table wins.
int FindAccelerator(const AcceleratorTable& table, unsigned virtualKey, unsigned modifiers)
{
    for (const Accelerator& a : table.keys)
        if (a.virtualKey == virtualKey && a.modifiers == modifiers)
            return a.command;
    return 0;
}

}  // namespace zplat
