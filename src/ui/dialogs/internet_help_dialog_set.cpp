// The internet, favourites, About and VJ dialogs behind the editor's dialog hooks.
#include "ui/dialogs/editor_dialog_set.h"
#include "ui/dialogs/help_dialogs.h"
#include "ui/dialogs/internet_dialogs.h"

using zplat::WindowHandle;

// The owner arrives as a plain integer, so this interface needs no window-system type, and becomes
// a WindowHandle only here. The dialog's end code is returned unchanged.
std::intptr_t ZEditorDialogSet::InternetOptions(std::uintptr_t owner, const ZString& currentAddress)
{
    return RunInternetOptionsDialog(static_cast<WindowHandle>(owner), currentAddress);
}

std::intptr_t ZEditorDialogSet::AddFavorite(std::uintptr_t owner, const ZString& currentAddress)
{
    return RunAddFavoriteDialog(static_cast<WindowHandle>(owner), currentAddress);
}

std::intptr_t ZEditorDialogSet::OrganizeFavorites(std::uintptr_t owner)
{
    return RunOrganizeFavoritesDialog(static_cast<WindowHandle>(owner));
}

std::intptr_t ZEditorDialogSet::About(std::uintptr_t owner)
{
    return RunAboutDialog(static_cast<WindowHandle>(owner));
}

// A result of kVjStart means that the dialog was confirmed and playback can begin; IDCANCEL means
// that the settings were left alone.
std::intptr_t ZEditorDialogSet::VjSettings(std::uintptr_t owner)
{
    return RunVjDialog(static_cast<WindowHandle>(owner));
}
