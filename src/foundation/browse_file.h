#pragma once
// The open and save file dialog of every file prompt. The dialog itself is drawn
// by a handler that the user interface installs; here are the path rules.
#include "foundation/zstring.h"

#include <vector>

struct FileDialogFilter
{
    ZString description;
    ZString pattern;  // e.g. "*.BMP;*.JPG"
};

struct FileDialogRequest
{
    void* owner = nullptr;
    ZString title;
    ZString startFolder;
    std::vector<FileDialogFilter> filters;
    ZString defaultExtension;  // without dots; empty for none
    bool save = false;
    // Save dialogs ask before overwriting; open dialogs want an existing file and path.
    bool confirmOverwrite = false;
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool hideReadOnly = true;
    int filterIndex = 1;       // 1-based, as the dialog starts
};

class FileDialogHandler
{
public:
    virtual ~FileDialogHandler() = default;
    // Shows the dialog. True with the chosen path when the user accepted; the filter
    // index the user ended on is written back in every case. A save dialog with a
    // default extension must ask its overwrite question about
    // ForceDefaultExtension(chosen, extension), the name that will be written.
    virtual bool Run(FileDialogRequest& request, ZString& chosenPath) = 0;
    // Asked when forcing the extension names an existing file other than the one
    // the dialog returned (a handler that ignored the rule above); false cancels.
    virtual bool ConfirmOverwrite(const ZString& path) = 0;
};

// Installs the handler (null: every dialog counts as cancelled). Returns the previous.
FileDialogHandler* SetFileDialogHandler(FileDialogHandler* handler);

// Splits "description|pattern|description|pattern" (or the same with NUL-free
// separators '|') into filter pairs.
std::vector<FileDialogFilter> ParseFileFilter(const ZString& filter);

// The name a save dialog's path gets for a default extension: unchanged when its
// last extension already is the default one (any case); otherwise "." and the
// extension are appended, so "clip.final" gives "clip.final.zm" and no other
// existing file is chosen behind the user's back. A name ending in '.' loses it.
ZString ForceDefaultExtension(const ZString& path, const ZString& extension);

// The common open or save dialog. filter as in ParseFileFilter; defaultExtension's
// dots are dropped. Empty when cancelled; filterIndex receives the chosen filter.
ZString BrowseFile(void* owner, const ZString& title, const ZString& startFolder,
                   const ZString& filter, const ZString& defaultExtension, bool save,
                   int* filterIndex);
