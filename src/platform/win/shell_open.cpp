#include "platform/win/shell_open.h"

#include "platform/win/widget_handles.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWidget>

namespace zplat {
namespace {

std::function<bool(const std::u16string&)>& TestOpen()
{
    static std::function<bool(const std::u16string&)> open;
    return open;
}

}  // namespace

bool ShellOpen(const std::u16string& url)
{
    if (TestOpen())
        return TestOpen()(url);
    if (!InitWindowSystem())
        return false;
    QString text = detail::ToQString(url);
    QUrl target = QUrl(text, QUrl::StrictMode);
    // A path (with either slash) opens as a local file.
    if (!target.isValid() || target.scheme().size() <= 1) {
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        target = QUrl::fromLocalFile(QDir::cleanPath(text));
    }
    return QDesktopServices::openUrl(target);
}

void MinimizeWindow(WindowHandle window)
{
    if (QWidget* w = detail::WidgetOf(window))
        w->window()->showMinimized();
}

void SetShellOpenForTesting(std::function<bool(const std::u16string&)> open)
{
    TestOpen() = std::move(open);
}

}  // namespace zplat
