#pragma once
// The browser-mode dialogs: Internet Options (201), Add a Favorite (200) and
// Organize Favorites (202). They edit the settings object's internet values
// and favourites.
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

#include <cstdint>

// The texts of the deletion reports (information messages).
extern const char16_t* const kCacheDeletedText;    // "Internet cache deleted"
extern const char16_t* const kHistoryDeletedText;  // "Browser history deleted"
extern const char16_t* const kAllDeletedText;      // "Internet cache and browser history deleted"

// The day count typed: an invalid number reads as 0, the result lies in -1..1000.
int ClampDaysInCache(int days);
// The name Add a Favorite proposes: the address's file name up to its first ".".
ZString ProposedFavoriteName(const ZString& address);

// OK after the settings were stored, or Cancel. Deleting the cache or the
// history takes effect at once, also when the dialog is then cancelled.
std::intptr_t RunInternetOptionsDialog(zplat::WindowHandle owner, const ZString& currentAddress);
// OK (after Add Favorite, whether or not anything was added) or Cancel.
// Folders added with Add Folder stay, also when the dialog is cancelled.
std::intptr_t RunAddFavoriteDialog(zplat::WindowHandle owner, const ZString& currentAddress);
// OK or Cancel (closing the window); deletions take effect at once.
std::intptr_t RunOrganizeFavoritesDialog(zplat::WindowHandle owner);
