// Resizing and mip-chain building of decoded pictures (0xAARRGGBB words).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace zplat {

// Allocates without filling: a level is written whole by its maker, so the
// zeros a plain vector writes first would only be overwritten.
template <class T>
struct ZNoFillAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = ZNoFillAllocator<U>;
    };
    ZNoFillAllocator() = default;
    template <class U>
    ZNoFillAllocator(const ZNoFillAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One box of pixels: width x height x depth, rows top first, slices front first.
struct ZPixelBox {
    UINT width = 0, height = 0, depth = 1;
    std::vector<std::uint32_t, ZNoFillAllocator<std::uint32_t>> pixels;
};

// A box of pixels held elsewhere (a decoded picture read in place).
struct ZPixelView {
    UINT width = 0, height = 0, depth = 1;
    const std::uint32_t* pixels = nullptr;
};

inline ZPixelView ViewOf(const ZPixelBox& box) { return {box.width, box.height, box.depth, box.pixels.data()}; }

// The resizer uses the widest vector instructions the processor has (the
// default) or only the baseline ones; both give the same texels (tests
// compare them).
void UseWideVectorResampling(bool allowed);

// Smallest power of two >= n (n >= 1; at most 2^31).
UINT NextPowerOfTwo(UINT n);
// Number of levels of a full chain down to 1 x 1 x 1.
UINT FullMipCount(UINT width, UINT height, UINT depth);

// Resamples src to the given size with a tent filter (each channel apart, no
// premultiplying). Edges are mirrored when mirror is set, else clamped.
// False when memory runs out. When half is given, the next mip level may be
// made on the way (as HalveBox would make it, while the rows are at hand);
// half->width stays 0 when it was not. Likewise quarter, the level after
// half, made from half's rows while they are at hand.
bool ResampleBox(const ZPixelView& src, UINT width, UINT height, UINT depth, bool mirror, ZPixelBox& dst,
                 ZPixelBox* half = nullptr, ZPixelBox* quarter = nullptr);

// The next mip level: every side halved (not below 1), each texel the mean of
// the 2 x 2 (x 2) texels it covers.
bool HalveBox(const ZPixelBox& src, ZPixelBox& dst);

}  // namespace zplat
