// The capabilities record the adapter reports for each device type.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace zgfx {

// False for a device type the adapter does not offer (only HAL is offered).
bool BuildCaps(D3DDEVTYPE type, D3DCAPS9* caps);

}  // namespace zgfx
