/*
 * Asks for a file path through a replaceable dialog handler. BrowseFile packs its arguments into a
 * request, using ParseFileFilter for the filter text, and runs it on the handler last given to
 * SetFileDialogHandler. For a save, the chosen path then goes through ForceDefaultExtension. The
 * handler pointer is shared by all callers and has no lock.
 */
#include "foundation/browse_file.h"

#include "foundation/files.h"

namespace {

FileDialogHandler*& CurrentHandler()
{
    static FileDialogHandler* handler = nullptr;
    return handler;
}

// Position of the file-name part: after the last '\', '/' or ':'.
int FileNameStart(const ZString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        char16_t c = path.GetAt(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return i + 1;
    }
    return 0;
}

}  // namespace

// Returns the previous handler so that a caller can put it back. Only the pointer is kept, so the
// handler must outlive its use; with null, BrowseFile returns an empty path.
FileDialogHandler* SetFileDialogHandler(FileDialogHandler* handler)
{
    FileDialogHandler* previous = CurrentHandler();
    CurrentHandler() = handler;
    return previous;
}

std::vector<FileDialogFilter> ParseFileFilter(const ZString& filter)
{
    std::vector<FileDialogFilter> out;
    std::vector<ZString> parts;
    ZString current;
    for (int i = 0; i < filter.GetLength(); ++i) {
        char16_t c = filter.GetAt(i);
        if (c == u'|') {
            parts.push_back(current);
            current = ZString();
        } else {
            current.AppendChar(c);
        }
    }
    if (!current.isEmpty())
        parts.push_back(current);
    // Parts are taken as name and pattern pairs, and an odd last part is dropped: "BMP|*.bmp||"
    // splits into "BMP", "*.bmp" and an empty part, giving one filter.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        out.push_back({parts[i], parts[i + 1]});
    }
    return out;
}

// Appends rather than replaces: with "bmp", "clip.tga" becomes "clip.tga.bmp", while "clip.BMP" is
// left alone. Dots in folder names are not looked at.
ZString ForceDefaultExtension(const ZString& path, const ZString& extension)
{
    if (extension.isEmpty() || path.isEmpty())
        return path;
    int nameStart = FileNameStart(path);
    int lastDot = -1;
    for (int i = path.GetLength() - 1; i >= nameStart; --i) {
        if (path.GetAt(i) == u'.') {
            lastDot = i;
            break;
        }
    }
    if (lastDot >= 0) {
        ZString current = lastDot + 1 < path.GetLength()
                              ? ZString(path.GetBuffer(), lastDot + 1, path.GetLength() - 1)
                              : ZString();
        if (current.isEqualNoCase(extension))
            return path;
    }
    ZString out(path);
    if (lastDot == path.GetLength() - 1)
        out.Truncate(lastDot);  // "clip." is "clip"
    if (out.GetLength() <= nameStart)
        return path;  // no name to put an extension on
    out.AppendChar(u'.');
    out.Append(extension);
    return out;
}

ZString BrowseFile(void* owner, const ZString& title, const ZString& startFolder,
                   const ZString& filter, const ZString& defaultExtension, bool save,
                   int* filterIndex)
{
    ZString extension(defaultExtension);
    extension.RemoveChar(u'.');

    FileDialogRequest request;
    request.owner = owner;
    request.title = title;
    request.startFolder = startFolder;
    request.filters = ParseFileFilter(filter);
    request.defaultExtension = extension;
    request.save = save;
    request.confirmOverwrite = save;
    request.fileMustExist = !save;
    request.pathMustExist = !save;
    request.hideReadOnly = true;
    request.filterIndex = 1;

    ZString chosen;
    FileDialogHandler* handler = CurrentHandler();
    bool accepted = handler && handler->Run(request, chosen);
    // Written even when the dialog was cancelled; with no handler it is 1.
    if (filterIndex)
        *filterIndex = request.filterIndex;
    if (!accepted || chosen.isEmpty())
        return ZString();
    if (!save || extension.isEmpty())
        return chosen;
    ZString forced = ForceDefaultExtension(chosen, extension);
    // The dialog could only ask about the name the user chose. If the added extension leads to a
    // different, existing file, the user must be asked again, and a refusal counts as a cancel.
    if (!forced.isEqual(chosen) && FileExists(forced) && !handler->ConfirmOverwrite(forced))
        return ZString();
    return forced;
}
