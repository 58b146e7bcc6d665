/*
 * Picks a reader by the file's leading bytes and gives the readers a shared, limit-checked way to
 * size their pixel buffer. Allocate records the dimensions only after the buffer exists.
 */
#include "platform/d3dx/image_data.h"

#include <new>

namespace zplat {

bool ZImageData::Allocate(UINT width, UINT height, UINT depth, UINT faceCount)
{
    if (width == 0 || height == 0 || depth == 0 || faceCount == 0) return false;
    const UINT side = maxSide < kMaxImageSide ? maxSide : kMaxImageSide;
    if (width > side || height > side || depth > side) return false;
    const std::uint64_t total = std::uint64_t(width) * height * depth * faceCount;
    // A separate test from the side limit: 8192 x 8192 is exactly 2^26 and passes, while 16384 x
    // 16384 fails.
    if (total > kMaxImagePixels) return false;
    try {
        pixels.assign(static_cast<std::size_t>(total), 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    info.Width = width;
    info.Height = height;
    info.Depth = depth;
    faces = faceCount;
    return true;
}

bool DecodeImage(const unsigned char* data, std::size_t size, ZImageData& out)
{
    // Four bytes cover the longest signature compared below.
    if (!data || size < 4) return false;
    if (data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out);
    if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return DecodePng(data, size, out);
    if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, out);
    if (data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ') return DecodeDds(data, size, out);
    return DecodeTga(data, size, out);
}

}  // namespace zplat
