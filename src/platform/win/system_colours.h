#pragma once
// The system's colours as COLORREF values (0x00BBGGRR).
#include <cstdint>

namespace zplat {

// The face colour of buttons and dialogs (240, 240, 240), the colour the
// dialogs of this layer are painted with.
std::uint32_t GetButtonFaceColorRef();

}  // namespace zplat
