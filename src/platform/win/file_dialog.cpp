/*
 * Shows Qt's own file dialog and overwrite question for callers that use window handles and UTF-16
 * strings. RunFileDialog turns the options into dialog settings, runs it, and writes the filter
 * and path back. Both functions count themselves as modal windows while open, so IsModalDialogOpen
 * covers them too.
 */
#include "platform/win/file_dialog.h"

#include "platform/sys/path.h"
#include "platform/win/dialogs.h"
#include "platform/win/widget_handles.h"
#include "platform/win/window_system.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace zplat {
namespace {

QString ToQ(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string FromQ(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// "Bitmap Files (.BMP) (*.BMP *.bmp)": the patterns are written the Windows way
// in upper case; on a case-sensitive file system each is offered in both cases.
QString NameFilter(const std::u16string& description, const std::u16string& patterns)
{
    // "*.BMP;*.Jpg" becomes "*.BMP *.bmp *.Jpg *.jpg *.JPG": each pattern as written, then in
    // lower and upper case, without repeats. Blank patterns drop out.
    QStringList globs;
    for (const QString& p : ToQ(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString glob = p.trimmed();
        for (const QString& variant : {glob, glob.toLower(), glob.toUpper()})
            if (!variant.isEmpty() && !globs.contains(variant))
                globs << variant;
    }
    // Qt takes the patterns from the last pair of parentheses, so the description may contain its
    // own.
    return ToQ(description) + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QWidget* OwnerWidget(WindowHandle owner)
{
    QWidget* w = owner ? detail::WidgetOf(owner) : nullptr;
    return w ? w->window() : nullptr;
}

}  // namespace

bool RunFileDialog(FileDialogOptions& options, std::u16string& chosen)
{
    if (!InitWindowSystem())
        return false;
    const std::string folder =
        options.startFolder.empty() ? std::string() : ResolvePath(ToQ(options.startFolder).toStdString());
    QFileDialog dialog(OwnerWidget(options.owner), ToQ(options.title), QString::fromStdString(folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(options.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(options.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!options.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const auto& [description, patterns] : options.filters)
        filters << NameFilter(description, patterns);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index out of range falls back to the first filter: 3 with two filters selects
        // filters[0].
        const int index = options.filterIndex >= 1 && options.filterIndex <= filters.size() ? options.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!options.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQ(options.defaultExtension));
    // exec() runs Qt's own loop and not DialogBoxFromTemplate's, so the modal count has to be kept
    // by hand around it.
    EnterModalWindow();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    LeaveModalWindow();
    // Done before the result is checked, so the last filter is written back even when the user
    // cancels.
    const qsizetype filter = filters.indexOf(dialog.selectedNameFilter());
    if (filter >= 0)
        options.filterIndex = static_cast<int>(filter) + 1;
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty() || files.first().isEmpty())
        return false;
    // A folder or missing file is refused in the same way as a cancel, leaving chosen untouched.
    if (options.fileMustExist && !QFileInfo(files.first()).isFile())
        return false;
    chosen = FromQ(files.first());
    return true;
}

bool ConfirmFileOverwrite(WindowHandle owner, const std::u16string& path)
{
    if (!InitWindowSystem())
        return false;
    EnterModalWindow();
    // No is the default button, so pressing Enter straight away keeps the existing file; any
    // answer but Yes gives false.
    const auto answer = QMessageBox::question(OwnerWidget(owner), QStringLiteral("ZanthMirova DX9"),
                                              ToQ(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    LeaveModalWindow();
    return answer == QMessageBox::Yes;
}

}  // namespace zplat
