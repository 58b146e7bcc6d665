#pragma once
// The templates of the internet and favourites dialogs, the About box and the
// VJ dialog, and the About picture.
#include "resources/resources.h"

constexpr int IDD_ADD_FAVORITE = 200;
constexpr int IDD_INTERNET_OPTIONS = 201;
constexpr int IDD_ORGANIZE_FAVORITES = 202;
constexpr int IDD_ABOUT = 149;
constexpr int IDD_VJ = 176;
constexpr int IDB_ABOUT_PICTURE = 171;

extern const zplat::DialogTemplate kAddFavoriteDialog;
extern const zplat::DialogTemplate kInternetOptionsDialog;
extern const zplat::DialogTemplate kOrganizeFavoritesDialog;
extern const zplat::DialogTemplate kAboutDialog;
extern const zplat::DialogTemplate kVjDialog;

// Registers the program's bitmap resources (the About picture) once.
void RegisterBitmapResources();
