// Dialogs 198 and 199: the encoder and capture-device choosers, a combo box
// of names above OK and Cancel. Their procedures set the captions and texts.
#include "resources/chooser_dialogs.h"

using namespace zplat;

namespace {

const ControlTemplate kChooserControls[] = {
    {ControlKind::ComboBox, 1241, u"", 12, 16, 336, 22},
    {ControlKind::DefPushButton, IDOK, u"OK", 188, 60, 76, 24},
    {ControlKind::PushButton, IDCANCEL, u"Cancel", 272, 60, 76, 24},
};

}  // namespace

const DialogTemplate kEncoderChooserDialog{198, u"Select DirectShow Encoder Filter", 360, 96, kChooserControls};
const DialogTemplate kCaptureDeviceChooserDialog{199, u"Select DirectShow Video Capture Device", 360, 96,
                                                 kChooserControls};
