// Dialogs 160 (Change Font), 196 (Change Text), 195 (Change Textures and
// Effect), 1001 (Layer Properties) and 173 (Load Preset).
#include "resources/editor_dialog_templates.h"

using namespace zplat;

namespace {

// The character map fills the left part: from (8, 4) to 8 pixels left of the
// font combo and down to the Cancel button's bottom, 16 x 16 cells of 24 x 22
// pixels below a 78-pixel band for the typed text.
const ControlTemplate kFontControls[] = {
    {ControlKind::Label, 1169, u"Font Family", 400, 6, 200, 18},
    {ControlKind::ComboBox, 1089, u"", 400, 26, 200, 22},
    {ControlKind::Label, 1170, u"Character Set", 400, 58, 200, 18},
    {ControlKind::ComboBox, 1134, u"", 400, 78, 200, 22},
    {ControlKind::Label, 1141, u"", 400, 112, 200, 20, kControlBorder},
    {ControlKind::DefPushButton, 1, u"OK", 400, 372, 200, 26},
    {ControlKind::PushButton, 2, u"Cancel", 400, 404, 200, 26},
};

// Id 1207 is the text box here but the effect's edit field in the textures dialog below. Control
// ids are unique within one dialog, not across dialogs, so a handler must know which dialog it
// serves.
const ControlTemplate kTextControls[] = {
    {ControlKind::Edit, 1207, u"", 8, 8, 404, 150, kControlMultiline},
    {ControlKind::DefPushButton, 1, u"OK", 252, 166, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 336, 166, 76, 24},
};

// The button ids follow no pattern across the three groups: Select Picture is 1202 for the first
// texture and 1211 for the second, and the Clear buttons are 1213, 1205 and 1209 from top to
// bottom. Handlers have to name each id rather than compute it from the group. The second texture
// offers no video or webcam button. The first row fills the width of its edit field exactly: 382 +
// 80 = 18 + 444 = 462.
const ControlTemplate kTextureControls[] = {
    {ControlKind::GroupBox, 1226, u"First Texture", 8, 8, 464, 78},
    {ControlKind::Edit, 1201, u"", 18, 28, 444, 20},
    {ControlKind::PushButton, 1202, u"Select Picture...", 18, 56, 110, 22},
    {ControlKind::PushButton, 1210, u"Select Video...", 134, 56, 110, 22},
    {ControlKind::PushButton, 1212, u"Use Webcam", 250, 56, 126, 22},
    {ControlKind::PushButton, 1213, u"Clear", 382, 56, 80, 22},
    {ControlKind::GroupBox, 1227, u"Second Texture", 8, 92, 464, 78},
    {ControlKind::Edit, 1204, u"", 18, 112, 444, 20},
    {ControlKind::PushButton, 1211, u"Select Picture...", 18, 140, 104, 22},
    {ControlKind::PushButton, 1205, u"Clear", 128, 140, 80, 22},
    {ControlKind::GroupBox, 1228, u"Effect", 8, 176, 464, 100},
    {ControlKind::Edit, 1207, u"", 18, 196, 444, 20},
    {ControlKind::PushButton, 1208, u"Select Effect...", 18, 224, 104, 22},
    {ControlKind::PushButton, 1209, u"Clear", 128, 224, 80, 22},
    {ControlKind::Label, 1232, u"", 18, 252, 444, 18},
    {ControlKind::CheckBox, 1223, u"Try to keep Textures and Effect matched", 8, 286, 300, 18},
    {ControlKind::DefPushButton, 1, u"OK", 312, 284, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 396, 284, 76, 24},
};

// Browse is one pixel taller than the Link field on each side (39 to 61 against 40 to 60), which
// keeps the two centred on one line. Its right edge, 298 + 94 = 392, matches that of the Name
// field.
const ControlTemplate kLayerPropertiesControls[] = {
    {ControlKind::Label, 1256, u"Name", 8, 12, 60, 20},
    {ControlKind::Edit, 1217, u"", 72, 12, 320, 20},
    {ControlKind::Label, 1257, u"Link", 8, 40, 60, 20},
    {ControlKind::Edit, 1218, u"", 72, 40, 220, 20},
    {ControlKind::PushButton, 1264, u"Browse", 298, 39, 94, 22},
    {ControlKind::DefPushButton, 1, u"OK", 232, 76, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 316, 76, 76, 24},
};

// The button labelled Default is an ordinary push button with id 1117; the dialog's default button
// in the control sense is OK. The list's id, 1114, is also an edit field in the show size dialog.
const ControlTemplate kPresetControls[] = {
    {ControlKind::ListBox, 1114, u"", 8, 8, 284, 240},
    {ControlKind::PushButton, 1117, u"Default", 8, 256, 80, 24},
    {ControlKind::DefPushButton, 1, u"OK", 132, 256, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 216, 256, 76, 24},
};

}  // namespace

// The width ties in with the character map: 16 cells of 24 pixels are 384, which from x 8 ends at
// 392, 8 pixels short of the combo at 400. The right column then ends at 600, leaving 8 more. A
// change of cell width therefore moves the whole right column and this width.
const DialogTemplate kChangeFontDialog{IDD_CHANGE_FONT, u"Change Font", 608, 438, kFontControls};
const DialogTemplate kChangeTextDialog{IDD_CHANGE_TEXT, u"Change Text", 420, 198, kTextControls};
// The bottom row ends at 284 + 24 = 308, and 8 more make the height of 316.
const DialogTemplate kTexturesAndEffectDialog{IDD_TEXTURES_AND_EFFECT, u"Change Textures and Effect", 480, 316,
                                              kTextureControls};
const DialogTemplate kLayerPropertiesDialog{IDD_LAYER_PROPERTIES, u"Layer Properties", 400, 108,
                                            kLayerPropertiesControls};
// Cancel ends at 216 + 76 = 292 and 256 + 24 = 280, so the 8-pixel margin gives 300 by 288.
const DialogTemplate kLoadPresetDialog{IDD_LOAD_PRESET, u"Select Preset", 300, 288, kPresetControls};
