#pragma once
// The file prompts of the whole program run the system's file dialog.
#include "foundation/browse_file.h"

class ZSystemFileDialogs : public FileDialogHandler
{
public:
    bool Run(FileDialogRequest& request, ZString& chosenPath) override;
    bool ConfirmOverwrite(const ZString& path) override;
};
