// PNG pictures through libpng's simplified reader (every colour type and bit
// depth, transparency chunks included), converted to B, G, R, A bytes.
#include <png.h>

#include <cstring>

#include "platform/d3dx/image_data.h"

namespace zplat {

bool DecodePng(const unsigned char* data, std::size_t size, ZImageData& out)
{
    if (!data || size < 8) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    if (!out.Allocate(image.width, image.height, 1, 1)) {
        png_image_free(&image);
        return false;
    }
    // B, G, R, A bytes are exactly the little-endian 0xAARRGGBB words.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    out.info.MipLevels = 1;
    out.info.ResourceType = D3DRTYPE_TEXTURE;
    out.info.ImageFileFormat = D3DXIFF_PNG;
    out.info.Format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return true;
}

}  // namespace zplat
