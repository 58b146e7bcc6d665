// Resizing and mip-chain building of decoded pictures (0xAARRGGBB words).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace zplat {

// One box of pixels: width x height x depth, rows top first, slices front first.
struct ZPixelBox {
    UINT width = 0, height = 0, depth = 1;
    std::vector<std::uint32_t> pixels;
};

// A box of pixels held elsewhere (a decoded picture read in place).
struct ZPixelView {
    UINT width = 0, height = 0, depth = 1;
    const std::uint32_t* pixels = nullptr;
};

inline ZPixelView ViewOf(const ZPixelBox& box) { return {box.width, box.height, box.depth, box.pixels.data()}; }

// Smallest power of two >= n (n >= 1; at most 2^31).
UINT NextPowerOfTwo(UINT n);
// Number of levels of a full chain down to 1 x 1 x 1.
UINT FullMipCount(UINT width, UINT height, UINT depth);

// Resamples src to the given size with a tent filter (each channel apart, no
// premultiplying). Edges are mirrored when mirror is set, else clamped.
// False when memory runs out.
bool ResampleBox(const ZPixelView& src, UINT width, UINT height, UINT depth, bool mirror, ZPixelBox& dst);

// The next mip level: every side halved (not below 1), each texel the mean of
// the 2 x 2 (x 2) texels it covers.
bool HalveBox(const ZPixelBox& src, ZPixelBox& dst);

}  // namespace zplat
