#pragma once
// The system's open and save file dialog (the common dialog's stand-in).
#include "platform/win/window_message.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zplat {

struct FileDialogOptions
{
    WindowHandle owner = 0;
    std::u16string title;
    std::u16string startFolder;  // either slash, any case
    // Description and patterns ("*.BMP;*.JPG"), matched without regard to case.
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    std::u16string defaultExtension;  // without a dot; empty for none
    bool save = false;
    bool confirmOverwrite = false;
    bool fileMustExist = false;
    int filterIndex = 1;  // 1-based, in and out
};

// Runs the dialog modally; true with the chosen path (the file system's own
// form) when the user accepted. The filter the user ended on is written back.
bool RunFileDialog(FileDialogOptions& options, std::u16string& chosen);
// The question whether an existing file may be replaced; true for Yes.
bool ConfirmFileOverwrite(WindowHandle owner, const std::u16string& path);

}  // namespace zplat
