#include "platform/win/shell_open.h"

#include "platform/win/widget_handles.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace zplat {
namespace {

// An opener still running after this long has started a program that holds
// the document (xdg-open waits for some browsers to end).
constexpr int kOpenerPatienceMs = 3000;

std::function<bool(const std::u16string&)>& TestOpen()
{
    static std::function<bool(const std::u16string&)> open;
    return open;
}

QUrl TargetOf(const std::u16string& url)
{
    QString text = detail::ToQString(url);
    QUrl target = QUrl(text, QUrl::StrictMode);
    // A path (with either slash) opens as a local file.
    if (!target.isValid() || target.scheme().size() <= 1) {
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        target = QUrl::fromLocalFile(QDir::cleanPath(text));
    }
    return target;
}

}  // namespace

bool ShellOpen(const std::u16string& url)
{
    if (TestOpen())
        return TestOpen()(url);
    if (!InitWindowSystem())
        return false;
    return QDesktopServices::openUrl(TargetOf(url));
}

void ShellOpenReporting(const std::u16string& url, std::function<void(bool)> done)
{
    if (TestOpen() || !InitWindowSystem()) {
        done(ShellOpen(url));
        return;
    }
    const QUrl target = TargetOf(url);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // No desktop opener: Qt's own search for a browser, which says whether it found one.
        done(QDesktopServices::openUrl(target));
        return;
    }
    // The opener's exit code tells whether a program took the document. The
    // process object is not owned: deleting it would end a program that xdg-open
    // still waits for, so one still running when the program ends is left alone.
    auto* process = new QProcess();
    auto reported = std::make_shared<bool>(false);
    auto report = [reported, done](bool opened) {
        if (*reported)
            return;
        *reported = true;
        done(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        report(false);
        process->deleteLater();
    });
    QTimer::singleShot(kOpenerPatienceMs, process, [report] { report(true); });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded)});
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
