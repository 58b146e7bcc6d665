// BMP, TARGA, DDS, PNG and JPEG files through the texture loader's decoding and level
// preparation (what runs before anything reaches the device), as a 2D texture and, for
// DDS files, also as the cube or volume texture a file may hold.
#include "fuzz_support.h"
#include "platform/d3dx/image_data.h"
#include "platform/d3dx/texture_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zplat::ZImageData image;
    image.maxSide = 4096;  // a device's limit: also keeps a fuzz run's memory small
    if (!zplat::DecodeImage(data, size, image))
        return 0;
    const struct
    {
        D3DRESOURCETYPE type;
        UINT width, height, depth, mips;
    } loads[] = {
        {D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT},
        {D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, 1},
        {D3DRTYPE_CUBETEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT},
        {D3DRTYPE_VOLUMETEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 1},
    };
    for (const auto& load : loads)
    {
        if (load.type != D3DRTYPE_TEXTURE && image.info.ImageFileFormat != D3DXIFF_DDS)
            continue;
        zplat::ZTextureLevels levels;
        zplat::PrepareTextureLevels(image, load.type, load.width, load.height, load.depth, load.mips,
                                    D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                                    size > 8 ? 0xFF000000u | data[size - 1] : 0, levels);
    }
    return 0;
}
