// Dialogs 172 (Set Show Size), 153 (Set Show Length), 203 (Show Properties),
// 197 (Set Background Colour) and 174 (Set Safe Area).
#include "resources/editor_dialog_templates.h"

using namespace zplat;

namespace {

// The ids do not rise with the position: the pixel aspect field is 1114 and its label 1115, while
// the display aspect field is 1112 and its label 1113. Width and height, 1106 and 1107, have
// labels 1110 and 1111. The edit fields start empty, so their values have to be filled in when the
// dialog opens.
const ControlTemplate kSizeControls[] = {
    {ControlKind::ComboBox, 1122, u"", 8, 8, 364, 22},
    {ControlKind::Label, 1110, u"Width in Pixels", 8, 42, 130, 20},
    {ControlKind::Edit, 1106, u"", 142, 42, 80, 20},
    {ControlKind::Label, 1111, u"Height in Pixels", 8, 68, 130, 20},
    {ControlKind::Edit, 1107, u"", 142, 68, 80, 20},
    {ControlKind::PushButton, 1185, u"Double", 232, 41, 76, 22},
    {ControlKind::PushButton, 1186, u"Halve", 232, 67, 76, 22},
    {ControlKind::Label, 1113, u"Display Aspect Ratio", 8, 100, 130, 20},
    {ControlKind::Edit, 1112, u"", 142, 100, 80, 20},
    {ControlKind::Label, 1115, u"Pixel Aspect Ratio", 8, 126, 130, 20},
    {ControlKind::Edit, 1114, u"", 142, 126, 80, 20},
    {ControlKind::DefPushButton, 1, u"OK", 212, 162, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 296, 162, 76, 24},
};

// Two buttons accept the new duration, so neither uses id 1: Stretch, the default, is 1070 and
// Extend / Clip is 1068. Code waiting for the usual OK id would see neither of them.
const ControlTemplate kLengthControls[] = {
    {ControlKind::Label, 1078, u"New duration in seconds", 8, 14, 170, 20},
    {ControlKind::Edit, 1072, u"", 184, 14, 128, 20},
    {ControlKind::DefPushButton, 1070, u"Stretch", 8, 50, 90, 24},
    {ControlKind::PushButton, 1068, u"Extend / Clip", 104, 50, 124, 24},
    {ControlKind::PushButton, 2, u"Cancel", 234, 50, 78, 24},
};

// The multi-line Info field ends at 40 + 108 = 148 and the next row starts 10 pixels below it.
// Making the field taller means moving that row and the buttons, and raising the dialog's height
// of 226, by the same amount.
const ControlTemplate kPropertiesControls[] = {
    {ControlKind::Label, 1291, u"Title", 8, 12, 116, 20},
    {ControlKind::Edit, 1292, u"", 128, 12, 284, 20},
    {ControlKind::Label, 1284, u"Info", 8, 40, 116, 20},
    {ControlKind::Edit, 1282, u"", 128, 40, 284, 108, kControlMultiline},
    {ControlKind::Label, 1285, u"Successive Show", 8, 158, 116, 20},
    {ControlKind::Edit, 1283, u"", 128, 158, 184, 20},
    {ControlKind::PushButton, 1281, u"Browse", 318, 157, 94, 22},
    {ControlKind::DefPushButton, 1, u"OK", 252, 194, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 336, 194, 76, 24},
};

// The colour swatch is drawn under the OK button's columns, level with Choose Colour.
const ControlTemplate kBackgroundControls[] = {
    {ControlKind::CheckBox, 1210, u"Use Ambient Light Colour as Background Colour", 8, 12, 344, 18},
    {ControlKind::PushButton, 1211, u"Choose Colour...", 8, 44, 150, 24},
    {ControlKind::DefPushButton, 1, u"OK", 192, 88, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 276, 88, 76, 24},
};

// The sides run clockwise from the top. Labels are 1123 to 1126 and fields 1127 to 1130 in the
// same order, so a field's id is its label's plus 4: Bottom is label 1125 and field 1129. Code
// that reads the four in sequence gets top, right, bottom, left, which is not the left, top,
// right, bottom order of a Windows RECT.
const ControlTemplate kSafeAreaControls[] = {
    {ControlKind::Label, 1123, u"Top", 8, 12, 90, 20},
    {ControlKind::Edit, 1127, u"", 104, 12, 64, 20},
    {ControlKind::Label, 1124, u"Right", 8, 38, 90, 20},
    {ControlKind::Edit, 1128, u"", 104, 38, 64, 20},
    {ControlKind::Label, 1125, u"Bottom", 8, 64, 90, 20},
    {ControlKind::Edit, 1129, u"", 104, 64, 64, 20},
    {ControlKind::Label, 1126, u"Left", 8, 90, 90, 20},
    {ControlKind::Edit, 1130, u"", 104, 90, 64, 20},
    {ControlKind::DefPushButton, 1, u"OK", 8, 126, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 92, 126, 76, 24},
};

}  // namespace

// The 8-pixel margin sets the size: Cancel ends at 296 + 76 = 372 and 162 + 24 = 186, which gives
// 380 by 194.
const DialogTemplate kShowSizeDialog{IDD_SHOW_SIZE, u"Set Show Size", 380, 194, kSizeControls};
// The caption says duration where the id and the object's name say length; both mean the dialog
// with id 153.
const DialogTemplate kShowLengthDialog{IDD_SHOW_LENGTH, u"Set Show Duration", 320, 82, kLengthControls};
const DialogTemplate kShowPropertiesDialog{IDD_SHOW_PROPERTIES, u"Show Properties", 420, 226, kPropertiesControls};
// Its ids 1210 and 1211 also occur in the textures dialog, where they are the Select Video button
// and the second Select Picture button.
const DialogTemplate kBackgroundColourDialog{IDD_BACKGROUND_COLOUR, u"Set Background Colour", 360, 120,
                                             kBackgroundControls};
// The width is set by the buttons rather than the fields: 92 + 76 + 8 = 176. The fields end at the
// same edge, 104 + 64 = 168.
const DialogTemplate kSafeAreaDialog{IDD_SAFE_AREA, u"Set safe Area", 176, 158, kSafeAreaControls};
