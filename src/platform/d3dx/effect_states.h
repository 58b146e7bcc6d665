// The states a pass or a sampler_state block may set, by their effect-file
// names, and their values (enumeration names, booleans, numbers).
#pragma once

#include <string>

#include "platform/gfx/d3d_types.h"

namespace zfx {

enum class StateTarget { Render, Sampler, Texture, Ignored, Unknown };

struct StateInfo {
    StateTarget target = StateTarget::Unknown;
    DWORD state = 0;  // D3DRS_ or D3DSAMP_ value
};

// The state of an effect-file name (case ignored).
StateInfo LookUpState(const std::string& name);
// The value of a state; false when it cannot be read.
bool ParseStateValue(const StateInfo& info, const std::string& value, DWORD* out);

}  // namespace zfx
