/*
 * Checks the request, settles size and level count, then builds each face in turn: colour key, top
 * level, then the smaller levels, each derived from the one above unless the resampler has already
 * made it. The output is untouched until the checks have passed, but running out of memory later
 * can leave it partly filled.
 */
#include "platform/d3dx/texture_levels.h"

#include <algorithm>
#include <new>

namespace zplat {
namespace {

// For a file side of 300, a request of 0 gives 512, D3DX_FROM_FILE gives 300 and 200 gives 200.
UINT ChooseSize(UINT requested, UINT fileSize)
{
    if (requested == 0 || requested == D3DX_DEFAULT) return NextPowerOfTwo(fileSize);
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fileSize;
    return requested;
}

// Copies the top-left part of src into a black box of the new size.
void PlaceWithoutFilter(const ZPixelBox& src, UINT w, UINT h, UINT d, ZPixelBox& dst)
{
    dst.width = w;
    dst.height = h;
    dst.depth = d;
    // Zeroed first, so whatever src does not cover stays 0.
    dst.pixels.assign(static_cast<std::size_t>(w) * h * d, 0);
    // The minima crop a larger picture. Each box is indexed by its own row length: from 3x2 into
    // 4x4, the pixel at x 2, y 1 moves from index 5 to index 6.
    for (UINT z = 0; z < std::min(d, src.depth); ++z)
        for (UINT y = 0; y < std::min(h, src.height); ++y)
            for (UINT x = 0; x < std::min(w, src.width); ++x)
                dst.pixels[(static_cast<std::size_t>(z) * h + y) * w + x] =
                    src.pixels[(static_cast<std::size_t>(z) * src.height + y) * src.width + x];
}

}  // namespace

HRESULT PrepareTextureLevels(const ZImageData& image, D3DRESOURCETYPE type, UINT width, UINT height, UINT depth,
                             UINT mipLevels, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey, ZTextureLevels& out)
{
    const D3DRESOURCETYPE fileType = image.info.ResourceType;
    if (image.Width() == 0 || image.Height() == 0 || image.Depth() == 0 || image.pixels.empty())
        return D3DXERR_INVALIDDATA;
    if (type == D3DRTYPE_CUBETEXTURE && fileType != D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
    if (type == D3DRTYPE_VOLUMETEXTURE && fileType == D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE && type != D3DRTYPE_VOLUMETEXTURE)
        return D3DERR_INVALIDCALL;

    const UINT faceCount = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    const UINT srcDepth = type == D3DRTYPE_VOLUMETEXTURE ? image.Depth() : 1;
    UINT w = ChooseSize(width, image.Width());
    UINT h = ChooseSize(height, image.Height());
    UINT d = type == D3DRTYPE_VOLUMETEXTURE ? ChooseSize(depth, srcDepth) : 1;
    if (type == D3DRTYPE_CUBETEXTURE) h = w;
    // The sides are tested first, so the 64-bit product is formed only from bounded values. All
    // six faces of a cube count towards the pixel limit.
    if (w > kMaxImageSide || h > kMaxImageSide || d > kMaxImageSide ||
        std::uint64_t(w) * h * d * faceCount > kMaxImagePixels)
        return D3DERR_INVALIDCALL;
    const UINT full = FullMipCount(w, h, d);
    UINT levels = full;
    // If full is 9, a request for 12 gives 9, and a file that reports 0 levels gives 1.
    if (mipLevels == D3DX_FROM_FILE)
        levels = std::min(std::max(1u, image.info.MipLevels), full);
    else if (mipLevels != 0 && mipLevels != D3DX_DEFAULT)
        levels = std::min(mipLevels, full);

    // D3DX_DEFAULT must be replaced before the masks below, which would otherwise read its bits as
    // a filter kind and flags.
    if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
    if (mipFilter == D3DX_DEFAULT) mipFilter = D3DX_FILTER_BOX;
    const bool noFilter = (filter & 0xFF) == D3DX_FILTER_NONE;
    const bool noMipFilter = (mipFilter & 0xFF) == D3DX_FILTER_NONE;
    const bool mirror = (filter & D3DX_FILTER_MIRROR) != 0;

    try {
        out.type = type;
        out.faces.assign(faceCount, {});
        // Pixels in one face or slice. In a 4x4 cube picture this is 16, so face 2 starts at pixel
        // 32.
        const std::size_t plane = static_cast<std::size_t>(image.Width()) * image.Height();
        for (UINT f = 0; f < faceCount; ++f) {
            // The picture is read in place unless its colour key must be cleared
            // first (or it is placed unfiltered, which copies anyway).
            const std::size_t first = plane * (type == D3DRTYPE_CUBETEXTURE ? f : 0);
            ZPixelView src{image.Width(), image.Height(), srcDepth, image.pixels.data() + first};
            ZPixelBox keyed;
            // Keying has to come before resampling, because blending would alter the key colour at
            // its borders and the exact match would miss it. The view into keyed stays valid for
            // this whole pass of the loop.
            if (colourKey != 0 || noFilter) {
                keyed.width = src.width;
                keyed.height = src.height;
                keyed.depth = src.depth;
                keyed.pixels.assign(src.pixels, src.pixels + plane * srcDepth);
                if (colourKey != 0)
                    for (std::uint32_t& p : keyed.pixels)
                        if (p == colourKey) p = 0;
                src = ViewOf(keyed);
            }
            std::vector<ZPixelBox>& chain = out.faces[f];
            // Sized before half and quarter take the addresses of its elements, since a later
            // resize could move them.
            chain.resize(levels);
            // The second and third levels come with the first when the resampler
            // can make them while the rows are at hand.
            ZPixelBox* half = levels > 1 && !noMipFilter ? &chain[1] : nullptr;
            ZPixelBox* quarter = levels > 2 && !noMipFilter ? &chain[2] : nullptr;
            if (noFilter) {
                PlaceWithoutFilter(keyed, w, h, d, chain[0]);
                half = quarter = nullptr;
            } else if (!ResampleBox(src, w, h, d, mirror, chain[0], half, quarter)) {
                return E_OUTOFMEMORY;
            }
            // A width other than 0 marks a level the resampler has filled. With half filled and
            // quarter not, made is 2 and the loop goes on from level 2.
            const UINT made = half && half->width != 0 ? (quarter && quarter->width != 0 ? 3 : 2) : 1;
            for (UINT l = made; l < levels; ++l) {
                if (noMipFilter) {
                    const ZPixelBox& up = chain[l - 1];
                    ZPixelBox& box = chain[l];
                    // Sides halve but stop at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
                    box.width = std::max(1u, up.width / 2);
                    box.height = std::max(1u, up.height / 2);
                    box.depth = std::max(1u, up.depth / 2);
                    box.pixels.assign(static_cast<std::size_t>(box.width) * box.height * box.depth, 0);
                } else if (!HalveBox(chain[l - 1], chain[l])) {
                    return E_OUTOFMEMORY;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace zplat
