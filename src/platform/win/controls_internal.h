#pragma once
// Making the controls of a dialog template (internal to platform/win).
#include "platform/win/dialogs.h"

class QWidget;

namespace zplat::detail {

// Creates the control inside the client area and registers its handle; its
// notifications go to the dialog. 0 when the kind is unknown.
WindowHandle CreateControl(const ControlTemplate& control, QWidget* client, WindowHandle dialog);
int ControlIdOf(WindowHandle control);

}  // namespace zplat::detail
