// Windows bitmaps (.bmp, .dib): core and info headers, 1/4/8-bit palettes,
// 16/24/32-bit pixels, bit-field masks, RLE4 and RLE8 compression, bottom-up
// and top-down rows.
#include "platform/d3dx/image_bytes.h"
#include "platform/d3dx/image_data.h"

namespace zplat {
namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Decodes RLE data into palette indices (one byte per pixel, bottom-up rows).
bool DecodeRle(const ByteReader& r, std::size_t pos, int width, int height, bool four,
               std::vector<std::uint8_t>& indices)
{
    // Index 0 fills everything first, so pixels that a delta or an early end of line skips, or
    // that follow an early end of bitmap, take palette entry 0.
    indices.assign(static_cast<std::size_t>(width) * height, 0);
    int x = 0, y = 0;
    // Pixels past the end of a row are dropped (x stops at width, so it cannot overflow).
    auto put = [&](std::uint8_t v) {
        if (x >= width) return;
        indices[static_cast<std::size_t>(y) * width + x] = v;
        ++x;
    };
    // x and y persist across commands, and y changes only at the end of a pass, so put always
    // writes to a row below height. A full row does not wrap by itself: further pixels are dropped
    // until an end of line or a delta moves y. Data that runs out before the end-of-bitmap mark or
    // the last row fails.
    while (y < height) {
        if (!r.Has(pos, 2)) return false;
        const std::uint8_t count = r.U8(pos), value = r.U8(pos + 1);
        pos += 2;
        if (count > 0) {
            // In RLE4 the value byte holds two indices used in turn, high nibble first: count 5
            // with value 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (!r.Has(pos, 2)) return false;
            // A delta moves right and up from the current position. One that takes y to height or
            // beyond just ends the loop, and the picture still counts as decoded.
            x += r.U8(pos);
            if (x > width) x = width;
            y += r.U8(pos + 1);
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to 16 bits
            // For RLE4, 5 pixels take (5 + 1) / 2 = 3 bytes, and pos then moves on by 4 to stay on
            // a 16-bit boundary.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!r.Has(pos, bytes)) return false;
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = r.U8(pos + (four ? i / 2 : i));
                put(four ? ((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            pos += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

}  // namespace

// Works in stages: read the header, reject unsupported combinations, build the palette or masks,
// check the data size, allocate, then convert rows. Both pixel loops rely on those earlier checks.
// A failure in the RLE data comes after out has been allocated and described.
bool DecodeBmp(const unsigned char* data, std::size_t size, ZImageData& out)
{
    const ByteReader r(data, size);
    // 14 bytes of file header plus 12 for the smallest info header, so the two fields read next
    // are present.
    if (!r.Has(0, 14 + 12) || r.U8(0) != 'B' || r.U8(1) != 'M') return false;
    const std::uint32_t pixelOffset = r.U32(10);
    const std::uint32_t headerSize = r.U32(14);
    if (headerSize < 12 || !r.Has(14, headerSize)) return false;

    // 64 bits wide so that negating the most negative 32-bit height cannot overflow.
    std::int64_t width, height;
    unsigned bits;
    std::uint32_t compression = kRgb, paletteCount = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // r, g, b, a
    std::size_t paletteEntry;
    if (headerSize == 12) {  // core header
        width = r.U16(18);
        height = static_cast<std::int16_t>(r.U16(20));
        bits = r.U16(24);
        paletteEntry = 3;
    } else {
        if (headerSize < 40) return false;
        width = r.S32(18);
        height = r.S32(22);
        bits = r.U16(28);
        compression = r.U32(30);
        paletteCount = r.U32(46);
        paletteEntry = 4;
        if (compression == kBitFields || compression == kAlphaBitFields) {
            // Masks follow the 40-byte header (or sit inside a larger one).
            if (!r.Has(54, 12)) return false;
            masks[0] = r.U32(54);
            masks[1] = r.U32(58);
            masks[2] = r.U32(62);
            if (headerSize >= 56 || compression == kAlphaBitFields) masks[3] = r.U32(66);
        }
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Runs after the sign is removed from height. The cap makes the casts to int lossless and
    // keeps the stride products small.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) return false;
    // Ties each RLE kind to its depth, so the palette built below has an entry for every index
    // DecodeRle can produce.
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4)) return false;
    if (compression != kRgb && compression != kRle8 && compression != kRle4 && compression != kBitFields &&
        compression != kAlphaBitFields)
        return false;
    if ((compression == kBitFields || compression == kAlphaBitFields) && bits != 16 && bits != 32) return false;
    if (topDown && (compression == kRle8 || compression == kRle4)) return false;

    // Palette.
    std::vector<std::uint32_t> palette;
    if (paletted) {
        const std::uint32_t maxColours = 1u << bits;
        std::uint32_t n = paletteCount == 0 || paletteCount > maxColours ? maxColours : paletteCount;
        const std::size_t start = 14 + headerSize + ((compression == kBitFields && headerSize == 40) ? 12 : 0);
        // All entries the depth can address exist and start as opaque black, so a pixel index
        // beyond a short palette still reads a valid entry.
        palette.assign(maxColours, Argb(255, 0, 0, 0));
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t o = start + i * paletteEntry;
            if (!r.Has(o, 3)) return false;
            palette[i] = Argb(255, r.U8(o + 2), r.U8(o + 1), r.U8(o));
        }
    }
    // Plain 16-bit pixels are 5-5-5. The alpha mask stays 0, which makes every pixel opaque below.
    if (compression == kRgb && bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (compression == kRgb && bits >= 24) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }

    // Uncompressed rows must all be in the file before the picture is made: a short
    // file claiming a large picture is refused without allocating it.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    if (compression != kRle8 && compression != kRle4 && !r.Has(pixelOffset, stride * h)) {
        // Some writers leave the padding off the last row.
        const std::size_t lastRow = (static_cast<std::size_t>(w) * bits + 7) / 8;
        // Three 24-bit pixels fill 9 bytes but the stride is 12, so a two-row picture passes with
        // 21 bytes instead of 24.
        if (!r.Has(pixelOffset, stride * (h - 1) + lastRow)) return false;
    }

    if (!out.Allocate(static_cast<UINT>(w), static_cast<UINT>(h), 1, 1)) return false;
    out.info.MipLevels = 1;
    out.info.ResourceType = D3DRTYPE_TEXTURE;
    out.info.ImageFileFormat = D3DXIFF_BMP;
    // The later lines override this choice, so their order matters: a 16-bit picture with a 0x07E0
    // green mask ends as R5G6B5 even if it has an alpha mask.
    out.info.Format = paletted ? D3DFMT_A8R8G8B8 /* expanded */ : (bits == 16 ? D3DFMT_X1R5G5B5 : D3DFMT_X8R8G8B8);
    if (bits == 24) out.info.Format = D3DFMT_R8G8B8;
    if (masks[3]) out.info.Format = bits == 16 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
    if (bits == 16 && masks[1] == 0x07E0) out.info.Format = D3DFMT_R5G6B5;

    auto rowOut = [&](int fileRow) -> std::uint32_t* {
        // With h = 4, file row 0 of a bottom-up picture lands in output row 3.
        const int y = topDown ? fileRow : h - 1 - fileRow;
        return out.pixels.data() + static_cast<std::size_t>(y) * w;
    };

    if (compression == kRle8 || compression == kRle4) {
        std::vector<std::uint8_t> idx;
        if (!DecodeRle(r, pixelOffset, w, h, compression == kRle4, idx)) return false;
        for (int fy = 0; fy < h; ++fy) {
            std::uint32_t* dst = rowOut(fy);
            for (int x = 0; x < w; ++x) dst[x] = palette[idx[static_cast<std::size_t>(fy) * w + x]];
        }
        return true;
    }

    for (int fy = 0; fy < h; ++fy) {
        const std::size_t row = pixelOffset + stride * fy;
        std::uint32_t* dst = rowOut(fy);
        for (int x = 0; x < w; ++x) {
            if (paletted) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const std::uint8_t b = r.U8(row + bit / 8);
                // Leftmost pixels sit in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
                // by 0.
                const unsigned shift = 8 - bits - (bit % 8);
                dst[x] = palette[(b >> shift) & ((1u << bits) - 1)];
            } else if (bits == 24) {
                // Every row's pixels were checked to be in the file above.
                const unsigned char* p = data + row + static_cast<std::size_t>(x) * 3;
                dst[x] = Argb(255, p[2], p[1], p[0]);
            } else {
                const std::uint32_t p = bits == 16 ? r.U16(row + x * 2) : r.U32(row + x * 4);
                const std::uint32_t a = masks[3] ? MaskedChannel(p, masks[3]) : 255;
                // Each field is stretched to 0..255: with mask 0x7C00, pixel 0x4000 has red 16,
                // which becomes (16 * 255 + 15) / 31 = 132.
                dst[x] = Argb(a, MaskedChannel(p, masks[0]), MaskedChannel(p, masks[1]), MaskedChannel(p, masks[2]));
            }
        }
    }
    return true;
}

}  // namespace zplat
