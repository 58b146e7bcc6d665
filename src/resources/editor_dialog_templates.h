/*
 * Gives the editor's dialog templates their resource ids and makes them visible to the id lookup,
 * while the templates themselves are defined in three source files grouped by subject.
 */
#pragma once
// The templates of the export, show and layer dialogs.
#include "resources/resources.h"

// The ids follow no order, so a new one must be checked against the ids in the other dialog
// headers too.
constexpr int IDD_EXPORT_MOVIE = 159;
constexpr int IDD_EXPORT_PICTURE = 177;
constexpr int IDD_SHOW_SIZE = 172;
constexpr int IDD_SHOW_LENGTH = 153;
constexpr int IDD_SHOW_PROPERTIES = 203;
constexpr int IDD_BACKGROUND_COLOUR = 197;
constexpr int IDD_SAFE_AREA = 174;
constexpr int IDD_CHANGE_FONT = 160;
constexpr int IDD_CHANGE_TEXT = 196;
constexpr int IDD_TEXTURES_AND_EFFECT = 195;
constexpr int IDD_LAYER_PROPERTIES = 1001;
constexpr int IDD_LOAD_PRESET = 173;

// A const object at namespace scope is private to its source file unless declared extern first, so
// the defining files must include this header to link.
extern const zplat::DialogTemplate kExportMovieDialog;
extern const zplat::DialogTemplate kExportPictureDialog;
extern const zplat::DialogTemplate kShowSizeDialog;
extern const zplat::DialogTemplate kShowLengthDialog;
extern const zplat::DialogTemplate kShowPropertiesDialog;
extern const zplat::DialogTemplate kBackgroundColourDialog;
extern const zplat::DialogTemplate kSafeAreaDialog;
extern const zplat::DialogTemplate kChangeFontDialog;
extern const zplat::DialogTemplate kChangeTextDialog;
extern const zplat::DialogTemplate kTexturesAndEffectDialog;
extern const zplat::DialogTemplate kLayerPropertiesDialog;
extern const zplat::DialogTemplate kLoadPresetDialog;
