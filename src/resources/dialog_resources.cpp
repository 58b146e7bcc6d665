// The dialog templates by resource id.
#include "resources/chooser_dialogs.h"
#include "resources/editor_dialog_templates.h"
#include "resources/internet_help_dialog_templates.h"
#include "resources/resources.h"
#include "resources/tool_window_dialog.h"

const zplat::DialogTemplate* FindDialogResource(int id)
{
    // A template can be found by id after it is listed here; defining and declaring it is not
    // enough. The static array holds addresses, so it is not rebuilt on each call.
    static const zplat::DialogTemplate* const kDialogs[] = {
        &kToolWindowDialog,
        &kExportMovieDialog,
        &kExportPictureDialog,
        &kShowSizeDialog,
        &kShowLengthDialog,
        &kShowPropertiesDialog,
        &kBackgroundColourDialog,
        &kSafeAreaDialog,
        &kChangeFontDialog,
        &kChangeTextDialog,
        &kTexturesAndEffectDialog,
        &kLayerPropertiesDialog,
        &kLoadPresetDialog,
        &kEncoderChooserDialog,
        &kCaptureDeviceChooserDialog,
        &kInternetOptionsDialog,
        &kAddFavoriteDialog,
        &kOrganizeFavoritesDialog,
        &kAboutDialog,
        &kVjDialog,
    };
    // The first match wins, so a repeated id would hide the later template. Id 1001 stops at the
    // twelfth entry, kLayerPropertiesDialog.
    for (const zplat::DialogTemplate* dialog : kDialogs)
        if (dialog->id == id)
            return dialog;
    return nullptr;
}
