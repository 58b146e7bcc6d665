// Dialog 147, the tool window: the layer list, the property panel, the time
// field, the time slider with the key timeline strip above it, and the
// transport and key buttons that the skin buttons replace. The skin rows move
// the controls 32 pixels down and make the dialog 32 pixels taller. The check
// boxes and the reset button leave room for translations longer than English.
#include "resources/tool_window_dialog.h"

using namespace zplat;

namespace {

const ControlTemplate kControls[] = {
    // Layer list, visibility and animation curve.
    {ControlKind::ComboBox, 1055, u"", 8, 8, 192, 22},
    {ControlKind::CheckBox, 1057, u"Visible", 206, 10, 80, 18},
    {ControlKind::ComboBox, 1067, u"", 290, 8, 110, 22},
    // The current layer's text and choice lists.
    {ControlKind::Edit, 1031, u"", 8, 36, 392, 84, kControlMultiline},
    {ControlKind::ComboBox, 1048, u"", 8, 126, 128, 22},
    {ControlKind::ComboBox, 1053, u"", 140, 126, 128, 22},
    {ControlKind::ComboBox, 1054, u"", 272, 126, 128, 22},
    // The property list with its three value sliders and fields.
    {ControlKind::ComboBox, 1035, u"", 410, 8, 190, 22},
    {ControlKind::CheckBox, 1075, u"All Layers", 606, 10, 112, 18},
    {ControlKind::CheckBox, 1036, u"All Keys", 722, 10, 130, 18},
    {ControlKind::TrackBar, 1032, u"", 410, 36, 440, 22, kControlNoTicks},
    {ControlKind::TrackBar, 1033, u"", 410, 60, 440, 22, kControlNoTicks},
    {ControlKind::TrackBar, 1034, u"", 410, 84, 440, 22, kControlNoTicks},
    {ControlKind::Edit, 1058, u"", 856, 36, 88, 20},
    {ControlKind::Edit, 1059, u"", 856, 60, 88, 20},
    {ControlKind::Edit, 1060, u"", 856, 84, 88, 20},
    // Time: the slider (the key timeline is the strip 21 pixels above it),
    // the reset button, the time field and the key count.
    {ControlKind::TrackBar, 1037, u"", 410, 131, 534, 24, kControlNoTicks},
    {ControlKind::PushButton, 1133, u"Reset", 8, 158, 100, 24},
    {ControlKind::Edit, 1224, u"00:00.000", 114, 160, 90, 20},
    {ControlKind::Label, 1061, u"0 Keys", 300, 160, 100, 20, kControlRightAlign},
    // Transport and key buttons (hidden when the skin buttons stand in).
    {ControlKind::PushButton, 1049, u"|<<", 410, 158, 32, 24},
    {ControlKind::PushButton, 1038, u"|<", 442, 158, 32, 24},
    {ControlKind::PushButton, 1039, u">|", 474, 158, 32, 24},
    {ControlKind::PushButton, 1050, u">>|", 506, 158, 32, 24},
    {ControlKind::PushButton, 1040, u">", 556, 158, 32, 24},
    {ControlKind::PushButton, 1041, u".", 588, 158, 32, 24},
    {ControlKind::PushButton, 1042, u"O", 638, 158, 32, 24},
    {ControlKind::PushButton, 1043, u"X", 670, 158, 32, 24},
    {ControlKind::PushButton, 1044, u"C", 702, 158, 32, 24},
    {ControlKind::PushButton, 1045, u"P", 734, 158, 32, 24},
    {ControlKind::PushButton, 1051, u"<-|", 784, 158, 32, 24},
    {ControlKind::PushButton, 1047, u"|->", 816, 158, 32, 24},
    {ControlKind::PushButton, 1052, u"<->", 848, 158, 32, 24},
    {ControlKind::PushButton, 1056, u"-><-", 880, 158, 32, 24},
};

}  // namespace

const DialogTemplate kToolWindowDialog{IDD_TOOL_WINDOW, u"ZanthMirova", kToolWindowWidth, kToolWindowHeight, kControls};
