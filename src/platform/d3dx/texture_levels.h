// Turning a decoded picture into the levels of a texture: size choice
// (powers of two unless asked otherwise), resampling, colour key and the mip
// chain. The graphics device uploads the result.
#pragma once

#include "platform/d3dx/d3dx_common.h"
#include "platform/d3dx/image_data.h"
#include "platform/d3dx/image_resample.h"

namespace zplat {

struct ZTextureLevels {
    D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
    // faces[f][level]; one face for 2D and volume textures, six for cube maps.
    std::vector<std::vector<ZPixelBox>> faces;

    UINT LevelCount() const { return faces.empty() ? 0 : static_cast<UINT>(faces[0].size()); }
    const ZPixelBox& Top() const { return faces[0][0]; }
};

// Sizes: 0 or D3DX_DEFAULT rounds the file's size up to a power of two;
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep it; other values are used as
// given. A cube map takes width as its edge. Mip levels: 0 or D3DX_DEFAULT is
// the full chain, D3DX_FROM_FILE the file's count, other values at most the
// full chain. Filters: D3DX_FILTER_NONE places the picture at the top left
// without resampling (the rest black); any other filter resamples with a
// tent, mirrored at the edges with D3DX_FILTER_MIRROR_*; a mip filter of
// D3DX_FILTER_NONE leaves the lower levels black. colourKey (when not 0)
// turns pixels of exactly that colour into transparent black first.
// A cube map needs a cube file; a 2D texture takes the first face or slice;
// a volume takes a 2D picture as one slice.
HRESULT PrepareTextureLevels(const ZImageData& image, D3DRESOURCETYPE type, UINT width, UINT height, UINT depth,
                             UINT mipLevels, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                             ZTextureLevels& out);

}  // namespace zplat
