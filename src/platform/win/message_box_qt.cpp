/*
 * Puts up a modal Qt message box and turns the pressed button into a Win32 button id. The window
 * system is started first. When that fails, or when Qt runs on the offscreen platform, the call
 * returns a fixed answer instead of blocking in exec().
 */
#include "platform/win/message_box_qt.h"

#include "platform/win/window_system.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace zplat {

int ShowMessageBox(WindowHandle, const std::u16string& caption, const std::u16string& text, int icon, int buttons)
{
    // The fixed answer is 1 for an OK box and 2 for both other sets, so a caller asking Yes/No
    // must be ready for 2 as well as 6 and 7.
    if (!InitWindowSystem())
        return buttons == kBoxButtonsOk ? 1 : 2;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody could answer a box nobody sees: it is written out and answered at once.
        std::string utf8 = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
        std::fprintf(stderr, "%s\n", utf8.c_str());
        return buttons == kBoxButtonsOk ? 1 : 2;
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    box.setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    switch (icon) {
    case kBoxIconError: box.setIcon(QMessageBox::Critical); break;
    case kBoxIconInformation: box.setIcon(QMessageBox::Information); break;
    case kBoxIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kBoxIconWarning: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // A value outside the known sets falls through to a lone OK button, so the box can still be
    // answered.
    if (buttons == kBoxButtonsYesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (buttons == kBoxButtonsYesNoCancel)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    int pressed = box.exec();
    switch (pressed) {
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Ok: return 1;
    default: return buttons == kBoxButtonsOk ? 1 : 2;  // closed by the frame: Cancel
    }
}

}  // namespace zplat
