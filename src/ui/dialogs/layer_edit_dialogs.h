#pragma once
// The Change Text (196), Change Textures and Effect (195), Layer Properties
// (1001) and Load Preset (173) dialogs.
#include "show/layer_dialogs.h"
#include "platform/win/window_system.h"

#include <cstdint>
#include <functional>
#include <vector>

std::intptr_t RunChangeTextDialog(zplat::WindowHandle owner, ZString& text);
std::intptr_t RunTexturesAndEffectDialog(zplat::WindowHandle owner, ZTextureDialogRecord& record);
std::intptr_t RunLayerPropertiesDialog(zplat::WindowHandle owner, ZLayerPropertiesRecord& record);
// OK (or a double click) with the chosen file name, 1117 with "DEFAULT", or Cancel.
std::intptr_t RunLoadPresetDialog(zplat::WindowHandle owner, ZPresetDialogRecord& record);

// The "*.zp" files of the folder whose preset class is the given one, in the
// folder's order.
std::vector<ZString> ListPresetsOfClass(const ZString& folder, int presetClass);

// Picks a capture device for the texture dialog's Use Webcam: true with the
// device's name and index when one was chosen. The device chooser (dialog
// 199) by default; tests install a fake (empty restores the chooser).
using WebcamChooser = std::function<bool(zplat::WindowHandle owner, const ZString& currentName, ZString& name,
                                         int& index)>;
void SetWebcamChooser(WebcamChooser chooser);
