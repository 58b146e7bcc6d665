#pragma once
// Dialogs 198 (encoder chooser) and 199 (capture-device chooser).
#include "resources/resources.h"

extern const zplat::DialogTemplate kEncoderChooserDialog;
extern const zplat::DialogTemplate kCaptureDeviceChooserDialog;
