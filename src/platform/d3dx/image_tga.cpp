// TARGA pictures: uncompressed true colour (type 2), uncompressed grey (3),
// run-length true colour (10) and run-length grey (11); 8, 15, 16, 24 and 32
// bits; either vertical and horizontal origin.
#include <algorithm>

#include "platform/d3dx/image_bytes.h"
#include "platform/d3dx/image_data.h"

namespace zplat {

bool DecodeTga(const unsigned char* data, std::size_t size, ZImageData& out)
{
    const ByteReader r(data, size);
    if (!r.Has(0, 18)) return false;
    const std::uint8_t idLength = r.U8(0);
    const std::uint8_t colourMapType = r.U8(1);
    const std::uint8_t type = r.U8(2);
    const std::uint16_t mapLength = r.U16(5);
    const std::uint8_t mapEntryBits = r.U8(7);
    const std::uint16_t width = r.U16(12), height = r.U16(14);
    const std::uint8_t bits = r.U8(16), descriptor = r.U8(17);
    if (colourMapType > 1) return false;
    if (type != 2 && type != 3 && type != 10 && type != 11) return false;
    const bool grey = type == 3 || type == 11;
    const bool rle = type >= 9;
    if (grey ? (bits != 8 && bits != 16) : (bits != 15 && bits != 16 && bits != 24 && bits != 32)) return false;
    if (width == 0 || height == 0) return false;
    if ((descriptor & 0xC0) != 0) return false;  // interleaved rows are not used

    std::size_t pos = 18 + idLength;
    if (colourMapType == 1) pos += static_cast<std::size_t>(mapLength) * ((mapEntryBits + 7) / 8);
    if (!r.Has(pos, 0)) return false;

    // The pixels must be in the file before they are reserved: a header alone can
    // claim 16384 x 65535. A run-length packet covers at most 128 pixels.
    const std::size_t bpp = (bits + 7) / 8;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    const std::size_t leastBytes = rle ? (count + 127) / 128 * (1 + bpp) : count * bpp;
    if (!r.Has(pos, leastBytes)) return false;

    if (!out.Allocate(width, height, 1, 1)) return false;
    out.info.MipLevels = 1;
    out.info.ResourceType = D3DRTYPE_TEXTURE;
    out.info.ImageFileFormat = D3DXIFF_TGA;
    const unsigned alphaBits = descriptor & 0x0F;
    if (grey)
        out.info.Format = bits == 8 ? D3DFMT_L8 : D3DFMT_A8L8;
    else if (bits == 32)
        out.info.Format = alphaBits ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    else if (bits == 24)
        out.info.Format = D3DFMT_R8G8B8;
    else
        out.info.Format = (bits == 16 && alphaBits) ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;

    auto decodePixel = [&](const unsigned char* p) -> std::uint32_t {
        if (grey) {
            const std::uint32_t l = p[0];
            return Argb(bits == 16 ? p[1] : 255, l, l, l);
        }
        if (bits == 24) return Argb(255, p[2], p[1], p[0]);
        if (bits == 32) return Argb(alphaBits ? p[3] : 255, p[2], p[1], p[0]);
        const std::uint32_t v = p[0] | (p[1] << 8);
        const std::uint32_t a = (bits == 16 && alphaBits) ? ((v & 0x8000) ? 255 : 0) : 255;
        return Argb(a, ScaleChannel((v >> 10) & 31, 5), ScaleChannel((v >> 5) & 31, 5), ScaleChannel(v & 31, 5));
    };

    // Pixels go straight to their place: the file's n-th pixel is row n / width
    // (counted from the bottom unless the origin is at the top), column n % width
    // (from the right when the origin is there).
    const bool topFirst = descriptor & 0x20;
    const bool rightFirst = descriptor & 0x10;
    std::size_t n = 0;
    auto put = [&](std::uint32_t px) {
        const std::size_t fy = n / width, fx = n % width;
        const std::size_t y = topFirst ? fy : height - 1 - fy;
        const std::size_t x = rightFirst ? width - 1 - fx : fx;
        out.pixels[y * width + x] = px;
        ++n;
    };
    if (!rle) {
        for (std::size_t i = 0; i < count; ++i) put(decodePixel(r.At(pos + i * bpp)));
    } else {
        while (n < count) {
            if (!r.Has(pos, 1)) return false;
            const std::uint8_t head = r.U8(pos++);
            const std::size_t run = std::min<std::size_t>((head & 0x7F) + 1u, count - n);
            if (head & 0x80) {
                if (!r.Has(pos, bpp)) return false;
                const std::uint32_t px = decodePixel(r.At(pos));
                pos += bpp;
                for (std::size_t i = 0; i < run; ++i) put(px);
            } else {
                if (!r.Has(pos, run * bpp)) return false;
                for (std::size_t i = 0; i < run; ++i) put(decodePixel(r.At(pos + i * bpp)));
                pos += run * bpp;
            }
        }
    }
    return true;
}

}  // namespace zplat
