/*
 * Turns the program's file prompts into calls of the platform's file dialog, converting every
 * string to the platform's type and carrying the answer back into the request.
 */
#include "ui/file_dialogs.h"

#include "platform/win/file_dialog.h"

bool ZSystemFileDialogs::Run(FileDialogRequest& request, ZString& chosenPath)
{
    zplat::FileDialogOptions options;
    options.owner = reinterpret_cast<zplat::WindowHandle>(request.owner);
    options.title = std::u16string(request.title.View());
    options.startFolder = std::u16string(request.startFolder.View());
    for (const FileDialogFilter& f : request.filters)
        options.filters.emplace_back(std::u16string(f.description.View()), std::u16string(f.pattern.View()));
    options.defaultExtension = std::u16string(request.defaultExtension.View());
    options.save = request.save;
    options.confirmOverwrite = request.confirmOverwrite;
    options.fileMustExist = request.fileMustExist;
    options.filterIndex = request.filterIndex;
    std::u16string chosen;
    const bool accepted = zplat::RunFileDialog(options, chosen);
    // Copied back whether or not the dialog was accepted. The chosen path, by contrast, is written
    // only on acceptance, so the caller's former path survives a cancel.
    request.filterIndex = options.filterIndex;
    if (accepted)
        chosenPath = ZString(chosen.c_str());
    return accepted;
}

bool ZSystemFileDialogs::ConfirmOverwrite(const ZString& path)
{
    // Owner 0, since this call receives no window to attach the prompt to.
    return zplat::ConfirmFileOverwrite(0, std::u16string(path.View()));
}
