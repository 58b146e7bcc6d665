// Dialogs 201 (Internet Options), 200 (Add a Favorite), 202 (Organize
// Favorites), 149 (About) and 176 (VJ). Their procedures set the texts from
// the locale lists; the texts here are the English ones for the layout.
#include "resources/internet_help_dialog_templates.h"

#include "platform/win/gdi.h"

#include <cstddef>

using namespace zplat;

namespace {

// Controls inside a group box are placed in dialog coordinates, not relative to the box, so moving
// a box means moving its contents too. Security spans y 168 to 336, and its extension list ends at
// 234 + 92 = 326. That list is indented to x 36 to show that it belongs to the second radio
// button.
const ControlTemplate kInternetControls[] = {
    {ControlKind::GroupBox, 1276, u"Home Page", 8, 6, 424, 56},
    {ControlKind::Edit, 1258, u"", 18, 28, 276, 22},
    {ControlKind::PushButton, 1259, u"Use Current", 302, 27, 120, 24},
    {ControlKind::GroupBox, 1277, u"Browsing History", 8, 70, 424, 90},
    {ControlKind::PushButton, 1261, u"Delete Cache", 18, 92, 128, 24},
    {ControlKind::PushButton, 1262, u"Delete History", 154, 92, 128, 24},
    {ControlKind::PushButton, 1267, u"Delete All", 290, 92, 132, 24},
    {ControlKind::Label, 1268, u"Days to keep files in cache", 18, 128, 260, 20},
    {ControlKind::Edit, 1269, u"", 334, 126, 88, 22, kControlRightAlign},
    {ControlKind::GroupBox, 1278, u"Security", 8, 168, 424, 168},
    {ControlKind::RadioButton, 1272, u"Never connect to the internet", 18, 188, 404, 20},
    {ControlKind::RadioButton, 1273, u"Only download files with the following extensions:", 18, 210, 404, 20},
    {ControlKind::Edit, 1274, u"", 36, 234, 290, 92, kControlMultiline},
    {ControlKind::PushButton, 1275, u"Reset", 334, 234, 88, 24},
    {ControlKind::GroupBox, 1280, u"Streaming", 8, 344, 424, 50},
    {ControlKind::CheckBox, 1279, u"Stream video and audio files from the internet", 18, 366, 404, 20},
    {ControlKind::DefPushButton, IDOK, u"OK", 268, 404, 78, 24},
    {ControlKind::PushButton, IDCANCEL, u"Cancel", 354, 404, 78, 24},
};

// The default button is Add Favorite with id 1248, and no control here has the id IDOK, so the
// dialog's main action arrives under 1248. The second group has its own edit and button, 1250 and
// 1251, for making a folder.
const ControlTemplate kAddFavoriteControls[] = {
    {ControlKind::GroupBox, 1252, u"Add a Favorite", 8, 6, 404, 120},
    {ControlKind::Label, 1253, u"Name", 18, 30, 80, 20},
    {ControlKind::Edit, 1245, u"", 104, 28, 298, 22},
    {ControlKind::Label, 1254, u"URL", 18, 60, 80, 20},
    {ControlKind::Edit, 1246, u"", 104, 58, 298, 22},
    {ControlKind::Label, 1266, u"Create in", 18, 92, 80, 20},
    {ControlKind::ComboBox, 1247, u"", 104, 90, 170, 22},
    {ControlKind::DefPushButton, 1248, u"Add Favorite", 282, 89, 120, 24},
    {ControlKind::GroupBox, 1255, u"Create new Folder", 8, 134, 404, 56},
    {ControlKind::Edit, 1250, u"", 18, 158, 256, 22},
    {ControlKind::PushButton, 1251, u"Add Folder", 282, 157, 120, 24},
    {ControlKind::PushButton, IDCANCEL, u"Cancel", 334, 200, 78, 24},
};

// There is no Cancel button in this list, just Delete and OK. OK ends at 224 + 24 = 248, level
// with the bottom of the list box at 8 + 240.
const ControlTemplate kOrganizeControls[] = {
    {ControlKind::ListBox, 1263, u"", 8, 8, 324, 240},
    {ControlKind::PushButton, 1265, u"Delete", 340, 8, 84, 24},
    {ControlKind::DefPushButton, IDOK, u"OK", 340, 224, 84, 24},
};

// The About box paints itself; only its OK button is a control, placed
// 20 pixels inside the bottom-right corner by the dialog procedure.
const ControlTemplate kAboutControls[] = {
    {ControlKind::DefPushButton, IDOK, u"OK", 662, 376, 78, 24},
};

// Start is the default button and has its own id, 1174, in place of IDOK; Cancel keeps the usual
// id.
const ControlTemplate kVjControls[] = {
    {ControlKind::Label, 1172, u"MIDI Channel", 12, 16, 120, 20},
    {ControlKind::Edit, 1173, u"", 140, 14, 60, 22},
    {ControlKind::CheckBox, 1176, u"Fullscreen", 12, 48, 188, 20},
    {ControlKind::DefPushButton, 1174, u"Start", 44, 84, 78, 24},
    {ControlKind::PushButton, IDCANCEL, u"Cancel", 130, 84, 78, 24},
};

}  // namespace

// The height leaves 8 pixels below the buttons: 404 + 24 + 8 = 436. A taller group needs the same
// amount added here and to the y of everything below it.
const DialogTemplate kInternetOptionsDialog{IDD_INTERNET_OPTIONS, u"Internet Options", 440, 436, kInternetControls};
const DialogTemplate kAddFavoriteDialog{IDD_ADD_FAVORITE, u"Add Favorite", 420, 232, kAddFavoriteControls};
const DialogTemplate kOrganizeFavoritesDialog{IDD_ORGANIZE_FAVORITES, u"Organize Favorites", 432, 256,
                                              kOrganizeControls};
// The size agrees with the OK button's 20-pixel inset: 662 + 78 + 20 = 760 and 376 + 24 + 20 =
// 420.
const DialogTemplate kAboutDialog{IDD_ABOUT, u"About", 760, 420, kAboutControls};
const DialogTemplate kVjDialog{IDD_VJ, u"VJ", 220, 118, kVjControls};

// The picture's bytes are defined in another source file. The array is declared without a bound,
// so sizeof cannot be used on it here and its length has to come from the separate size constant.
extern const unsigned char kAboutPictureData[];
extern const std::size_t kAboutPictureDataSize;

void RegisterBitmapResources()
{
    // A function-local static is initialised the first time control reaches it, and C++ makes
    // concurrent callers wait for that, so repeated calls register the picture once. The variable
    // exists to carry this initialiser; its value is not used, and the cast to void keeps the
    // compiler from warning about that.
    static const bool registered =
        RegisterBitmapResourceData(IDB_ABOUT_PICTURE, kAboutPictureData, kAboutPictureDataSize);
    (void)registered;
}
