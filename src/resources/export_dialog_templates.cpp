// Dialogs 159 (Export Movie) and 177 (Export Picture): the file format on the
// left, the rate or the render size on the right, post processing below.
#include "resources/editor_dialog_templates.h"

using namespace zplat;

namespace {

// Each entry gives kind, id, text, then x, y, width and height. The radio ids have a gap: 1147 is
// the frame rate combo box, so the formats are 1143 to 1146 and 1148, and a loop from first to
// last would hit the combo box. Ids 1 and 2 are the Windows values of IDOK and IDCANCEL.
const ControlTemplate kMovieControls[] = {
    {ControlKind::GroupBox, 1187, u"File Format", 8, 8, 256, 132},
    {ControlKind::RadioButton, 1143, u"Uncompressed AVI", 18, 28, 240, 18},
    {ControlKind::RadioButton, 1144, u"Uncompressed AVI with Transparency", 18, 50, 240, 18},
    {ControlKind::RadioButton, 1145, u"Compressed AVI", 18, 72, 240, 18},
    {ControlKind::RadioButton, 1146, u"Numbered TARGA frames", 18, 94, 240, 18},
    {ControlKind::RadioButton, 1148, u"TARGA frames with Transparency", 18, 116, 240, 18},
    {ControlKind::GroupBox, 1190, u"Frames per Second", 272, 8, 180, 60},
    {ControlKind::Edit, 1085, u"", 282, 32, 48, 22},
    {ControlKind::ComboBox, 1147, u"", 336, 32, 106, 22},
    {ControlKind::GroupBox, 1235, u"Resolution", 272, 74, 180, 66},
    {ControlKind::Label, 1236, u"", 282, 92, 160, 18},
    {ControlKind::PushButton, 1234, u"Set Resolution...", 282, 112, 140, 22},
    {ControlKind::GroupBox, 1188, u"Post Processing", 8, 146, 444, 82},
    {ControlKind::CheckBox, 1150, u"Blur", 18, 164, 424, 18},
    {ControlKind::CheckBox, 1151, u"Scale down to half size with bilinear interpolation", 18, 184, 424, 18},
    {ControlKind::CheckBox, 1149, u"Looping (do not export last frame)", 18, 204, 424, 18},
    {ControlKind::GroupBox, 1189, u"Field Rendering", 8, 234, 444, 54},
    {ControlKind::ComboBox, 1152, u"", 18, 256, 424, 22},
    {ControlKind::DefPushButton, 1, u"OK", 292, 298, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 376, 298, 76, 24},
};

// Although Blur and the half-size option read as in the movie dialog, their ids differ (1181 and
// 1182 here, 1150 and 1151 there), so code for one dialog cannot address the other's boxes. The
// format radios 1177 to 1179 are consecutive.
const ControlTemplate kPictureControls[] = {
    {ControlKind::GroupBox, 1191, u"File Format", 8, 8, 236, 90},
    {ControlKind::RadioButton, 1177, u"BMP", 18, 28, 220, 18},
    {ControlKind::RadioButton, 1178, u"TARGA", 18, 50, 220, 18},
    {ControlKind::RadioButton, 1179, u"TARGA with Transparency", 18, 72, 220, 18},
    {ControlKind::GroupBox, 1238, u"Resolution", 252, 8, 200, 90},
    {ControlKind::Label, 1239, u"", 262, 30, 180, 18},
    {ControlKind::PushButton, 1237, u"Set Resolution...", 262, 56, 140, 22},
    {ControlKind::GroupBox, 1192, u"Post Processing", 8, 104, 444, 62},
    {ControlKind::CheckBox, 1181, u"Blur", 18, 122, 424, 18},
    {ControlKind::CheckBox, 1182, u"Scale down to half size with bilinear interpolation", 18, 142, 424, 18},
    {ControlKind::DefPushButton, 1, u"OK", 292, 176, 76, 24},
    {ControlKind::PushButton, 2, u"Cancel", 376, 176, 76, 24},
};

}  // namespace

// The size follows from the controls plus an 8-pixel margin: Cancel ends at 376 + 76 = 452 and 298
// + 24 = 322, which gives 460 by 330. Moving the bottom row means changing the height as well.
const DialogTemplate kExportMovieDialog{IDD_EXPORT_MOVIE, u"ZanthMirova DX9 Export as Movie", 460, 330,
                                        kMovieControls};
// The same margin applies here: the buttons end at 176 + 24 = 200, hence the height of 208.
const DialogTemplate kExportPictureDialog{IDD_EXPORT_PICTURE, u"ZanthMirova DX9 Export as Picture", 460, 208,
                                          kPictureControls};
