// The dialog templates by resource id.
#include "resources/resources.h"
#include "resources/chooser_dialogs.h"
#include "resources/tool_window_dialog.h"

const zplat::DialogTemplate* FindDialogResource(int id)
{
    static const zplat::DialogTemplate* const kDialogs[] = {
        &kToolWindowDialog,
        &kEncoderChooserDialog,
        &kCaptureDeviceChooserDialog,
    };
    for (const zplat::DialogTemplate* dialog : kDialogs)
        if (dialog->id == id)
            return dialog;
    return nullptr;
}
