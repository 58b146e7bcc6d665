/*
 * Supplies one fixed light grey that ignores the desktop's theme.
 */
#include "platform/win/system_colours.h"

namespace zplat {

std::uint32_t GetButtonFaceColorRef()
{
    return 0x00F0F0F0;
}

}  // namespace zplat
