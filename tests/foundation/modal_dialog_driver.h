#pragma once
// Drives a modal dialog from a test: the action runs once the dialog is up
// (inside its modal loop) and gets the dialog's handle, so it can read the
// controls, type, click and save a picture of the dialog.
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/widget_handles.h"
#include "platform/win/window_system.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace modal_test {

// The action runs on the next modal dialog that is shown.
inline void OnNextModalDialog(std::function<void(zplat::WindowHandle)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        const zplat::WindowHandle dialog = zplat::detail::HandleOf(w);
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

// A button click as the button sends it.
inline void Click(zplat::WindowHandle dialog, int id)
{
    zplat::SendMessage(dialog, zplat::WM_COMMAND, zplat::MakeWParam(id, zplat::BN_CLICKED),
                       static_cast<zplat::LParam>(zplat::GetDlgItem(dialog, id)));
}

// Closing the window by its frame.
inline void CloseWindow(zplat::WindowHandle dialog)
{
    if (QWidget* w = zplat::detail::WidgetOf(dialog))
        w->close();
}

// Saves the dialog's picture (frame excluded) as a PNG under the build's
// test_artifacts/dialogs folder, named after the resource id.
inline bool SaveDialogPicture(zplat::WindowHandle dialog, const std::string& name)
{
    QWidget* w = zplat::detail::WidgetOf(dialog);
    if (!w)
        return false;
    const QString path = QString::fromStdString(std::string(ZM_BINARY_DIR) + "/test_artifacts/dialogs/" + name + ".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    return w->grab().save(path);
}

}  // namespace modal_test
