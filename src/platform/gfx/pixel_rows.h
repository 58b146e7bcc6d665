// Copying rows of 32-bit pixels between the device's read order (R, G, B, A)
// and the window's and the grabber's (B, G, R, A) in the one pass the copy
// makes anyway.
#pragma once

#include <cstdint>

namespace zgfx {

// Copies count pixels of 4 bytes; with swapRedBlue the first and third byte
// of each change places, with opaque the fourth becomes 255. from and to may
// be the same row, not otherwise overlap.
void CopyPixelRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedBlue, bool opaque);

// Copies count pixels of 4 bytes as pixels of 3, their fourth byte left out;
// with swapRedBlue the first and third byte change places. Writes exactly
// count * 3 bytes; the rows may not overlap.
void PackPixelRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedBlue);

}  // namespace zgfx
