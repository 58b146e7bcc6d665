// DirectDraw surface files: 2D textures, cube maps and volumes; DXT1 to DXT5
// blocks and uncompressed pixels described by bit masks (up to 32 bits).
// Only the top mip level is decoded; the texture loader builds its own chain.
#include <algorithm>

#include "platform/d3dx/image_bytes.h"
#include "platform/d3dx/image_data.h"

namespace zplat {
namespace {

// Turns a DDS file held in memory into 32-bit ARGB pixels, one surface after another. DecodeDds
// checks the header, has ReadLayout reduce the pixel format to a PixelLayout, then sizes the data
// with LevelBytes and calls DecodeSurface once per cube face or volume slice. DecodeSurface either
// unpacks 4x4 blocks through DecodeBlock or gathers each pixel's bytes and splits them by mask. It
// does no range check of its own, so DecodeDds must test each surface against the file size first.
constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40,
                        kPfLuminance = 0x20000;
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2Volume = 0x200000;
// Index f is also the face's place in out.pixels, so the order of these bits matters.
constexpr std::uint32_t kCubeFaces[6] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};

struct PixelLayout {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Non-zero selects the block path in LevelBytes and DecodeSurface; otherwise bits must be set.
    unsigned blockBytes = 0;  // compressed: bytes per 4x4 block
    unsigned bits = 0;        // uncompressed: bits per pixel
    // Red, green, blue, alpha. A zero alpha mask means opaque.
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool luminance = false;

    // Partial blocks count whole: 5x5 in DXT1 is 2 * 2 * 8 = 32 bytes. Uncompressed rows are
    // rounded up to a byte, with no further padding: 3 pixels of 24 bits take 9 bytes.
    std::uint64_t LevelBytes(std::uint64_t w, std::uint64_t h) const
    {
        if (blockBytes) return std::max<std::uint64_t>(1, (w + 3) / 4) * std::max<std::uint64_t>(1, (h + 3) / 4) * blockBytes;
        return ((w * bits + 7) / 8) * h;
    }
};

std::uint32_t Colour565(std::uint32_t c)
{
    return Argb(255, ScaleChannel((c >> 11) & 31, 5), ScaleChannel((c >> 5) & 63, 6), ScaleChannel(c & 31, 5));
}

// Weighted mean of the three colour channels, truncated; wa + wb must equal div to stay within a
// byte. 255 and 0 weighted 2:1 give 510 / 3 = 170. Alpha is forced to 255.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned wa, unsigned wb, unsigned div)
{
    std::uint32_t r = 0;
    for (int s = 0; s < 24; s += 8) {
        const std::uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        r |= ((ca * wa + cb * wb) / div) << s;
    }
    return r | 0xFF000000u;
}

// Colour part of a block: 16 colours with alpha 255 (or 0 for the DXT1 transparent entry).
void DecodeColourBlock(const unsigned char* p, bool dxt1, std::uint32_t out[16])
{
    const std::uint32_t c0 = p[0] | (p[1] << 8), c1 = p[2] | (p[3] << 8);
    std::uint32_t table[4];
    table[0] = Colour565(c0);
    table[1] = Colour565(c1);
    // The order of the raw 565 values is the DXT1 mode switch: c0 > c1 gives four opaque colours,
    // while equal or ascending values give three and a transparent entry. Other formats use four
    // colours whatever the order.
    if (!dxt1 || c0 > c1) {
        table[2] = Mix(table[0], table[1], 2, 1, 3);
        table[3] = Mix(table[0], table[1], 1, 2, 3);
    } else {
        table[2] = Mix(table[0], table[1], 1, 1, 2);
        table[3] = 0;  // transparent black
    }
    const std::uint32_t bits = p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<std::uint32_t>(p[7]) << 24);
    // Two bits per texel, lowest first, row by row: a first index byte of 0x1B picks entries 3, 2,
    // 1, 0.
    for (int i = 0; i < 16; ++i) out[i] = table[(bits >> (2 * i)) & 3];
}

void SetAlpha(std::uint32_t& px, std::uint32_t a) { px = (px & 0x00FFFFFFu) | (a << 24); }

void DecodeBlock(const unsigned char* p, D3DFORMAT format, std::uint32_t out[16])
{
    if (format == D3DFMT_DXT1) {
        DecodeColourBlock(p, true, out);
        return;
    }
    // Alpha fills the first 8 bytes and colour the last 8. Colour goes first because it writes
    // whole pixels, alpha 255 included, which SetAlpha then replaces.
    DecodeColourBlock(p + 8, false, out);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Even texels use the low nibble, so texel 5 is the high half of p[2]. Multiplying by
            // 17 spreads 0..15 over 0..255 exactly.
            const std::uint32_t nibble = (p[i / 2] >> ((i & 1) * 4)) & 0x0F;
            SetAlpha(out[i], nibble * 17);
        }
        return;
    }
    const std::uint32_t a0 = p[0], a1 = p[1];
    std::uint32_t table[8] = {a0, a1};
    // With a0 > a1 six steps lie between the ends: 210 and 0 give 180, 150, 120, 90, 60, 30.
    // Otherwise there are four steps, plus fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // The 16 three-bit indices take 48 bits, and texel 10 spans bits 30 to 32, so a 32-bit word
    // would not do.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(p[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) SetAlpha(out[i], table[(bits >> (3 * i)) & 7]);
}

// Fills layout from the header, or returns false for a format that is not handled. The caller must
// already have checked that the 128 header bytes exist.
bool ReadLayout(const ByteReader& r, PixelLayout& layout)
{
    const std::size_t pf = 4 + 72;  // pixel format record inside the header
    if (r.U32(pf) != 32) return false;
    const std::uint32_t flags = r.U32(pf + 4);
    if (flags & kPfFourCC) {
        const std::uint32_t cc = r.U32(pf + 8);
        const D3DFORMAT formats[] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
        // The D3DFMT_DXTn values are themselves the four-character codes, so they compare
        // directly.
        for (D3DFORMAT f : formats)
            if (cc == static_cast<std::uint32_t>(f)) {
                layout.format = f;
                layout.blockBytes = f == D3DFMT_DXT1 ? 8 : 16;
                return true;
            }
        // Old files name plain formats by number.
        if (cc == D3DFMT_A8R8G8B8 || cc == D3DFMT_X8R8G8B8) {
            layout.format = static_cast<D3DFORMAT>(cc);
            layout.bits = 32;
            layout.masks[0] = 0x00FF0000;
            layout.masks[1] = 0x0000FF00;
            layout.masks[2] = 0x000000FF;
            layout.masks[3] = cc == D3DFMT_A8R8G8B8 ? 0xFF000000u : 0;
            return true;
        }
        return false;  // other codes, including the extended header, are not read
    }
    layout.bits = r.U32(pf + 12);
    // Whole bytes only, since DecodeSurface steps through pixels by bits / 8.
    if (layout.bits != 8 && layout.bits != 16 && layout.bits != 24 && layout.bits != 32) return false;
    for (int i = 0; i < 4; ++i) layout.masks[i] = r.U32(pf + 16 + 4 * i);
    // A mask without its flag is dropped, which makes DecodeSurface write alpha 255.
    if (!(flags & (kPfAlphaPixels | kPfAlpha))) layout.masks[3] = 0;
    if (flags & kPfLuminance) {
        layout.luminance = true;
        layout.format = layout.masks[3] ? D3DFMT_A8L8 : D3DFMT_L8;
    } else if (flags & kPfRgb) {
        // The format chosen here only labels the result; DecodeSurface takes these pixels apart by
        // their masks.
        if (layout.bits == 32)
            layout.format = layout.masks[3] ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        else if (layout.bits == 24)
            layout.format = D3DFMT_R8G8B8;
        else if (layout.bits == 16)
            layout.format = layout.masks[1] == 0x07E0 ? D3DFMT_R5G6B5
                                                      : (layout.masks[3] ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5);
        else
            layout.format = D3DFMT_R3G3B2;
    } else if (flags & kPfAlpha) {
        layout.format = D3DFMT_A8;
    } else {
        return false;
    }
    return true;
}

// Decodes one w x h surface at data into dst (rows of w pixels).
void DecodeSurface(const ByteReader& r, std::size_t pos, const PixelLayout& layout, UINT w, UINT h,
                   std::uint32_t* dst)
{
    if (layout.blockBytes) {
        const UINT bw = std::max(1u, (w + 3) / 4), bh = std::max(1u, (h + 3) / 4);
        std::uint32_t block[16];
        for (UINT by = 0; by < bh; ++by)
            for (UINT bx = 0; bx < bw; ++bx) {
                DecodeBlock(r.At(pos + (static_cast<std::size_t>(by) * bw + bx) * layout.blockBytes), layout.format,
                            block);
                for (UINT y = 0; y < 4; ++y)
                    for (UINT x = 0; x < 4; ++x) {
                        const UINT px = bx * 4 + x, py = by * 4 + y;
                        // Blocks overhang sides that are not multiples of 4. At width 5 the second
                        // block covers columns 4 to 7, and writing 5 to 7 would spill into the
                        // next row.
                        if (px < w && py < h) dst[static_cast<std::size_t>(py) * w + px] = block[y * 4 + x];
                    }
            }
        return;
    }
    const std::size_t bpp = layout.bits / 8;
    // Must agree with LevelBytes, on which the caller's range check rests.
    const std::size_t pitch = (static_cast<std::size_t>(w) * layout.bits + 7) / 8;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const std::size_t o = pos + y * pitch + x * bpp;
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < bpp; ++b) v |= static_cast<std::uint32_t>(r.U8(o + b)) << (8 * b);
            const std::uint32_t a = layout.masks[3] ? MaskedChannel(v, layout.masks[3]) : 255;
            std::uint32_t px;
            if (layout.format == D3DFMT_A8) {
                px = Argb(a, 0, 0, 0);
            } else if (layout.luminance) {
                const std::uint32_t l = MaskedChannel(v, layout.masks[0]);
                px = Argb(a, l, l, l);
            } else {
                px = Argb(a, MaskedChannel(v, layout.masks[0]), MaskedChannel(v, layout.masks[1]),
                          MaskedChannel(v, layout.masks[2]));
            }
            dst[static_cast<std::size_t>(y) * w + x] = px;
        }
}

}  // namespace

bool DecodeDds(const unsigned char* data, std::size_t size, ZImageData& out)
{
    const ByteReader r(data, size);
    // The length test comes first and covers the fixed header offsets read below and in
    // ReadLayout.
    if (!r.Has(0, 128) || r.U32(0) != 0x20534444u /* "DDS " */ || r.U32(4) != 124) return false;
    const std::uint32_t flags = r.U32(8);
    const std::uint32_t height = r.U32(12), width = r.U32(16);
    const std::uint32_t caps2 = r.U32(4 + 108);
    const bool cube = caps2 & kCaps2Cube;
    // A file flagged as both is read as a cube map.
    const bool volume = !cube && (caps2 & kCaps2Volume);
    const std::uint32_t depth = volume ? r.U32(24) : 1;
    std::uint32_t mips = (flags & kFlagMipCount) ? r.U32(28) : 1;
    if (mips == 0) mips = 1;
    // Keeps the shifts by m below within the 32 bits of the sizes.
    if (mips > 32) return false;
    PixelLayout layout;
    if (!ReadLayout(r, layout)) return false;
    if (width == 0 || height == 0 || depth == 0) return false;
    if (!out.Allocate(width, height, depth, cube ? 6 : 1)) return false;
    // The file's own count is reported, although only the top level is decoded.
    out.info.MipLevels = mips;
    out.info.Format = layout.format;
    out.info.ResourceType = cube ? D3DRTYPE_CUBETEXTURE : (volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE);
    out.info.ImageFileFormat = D3DXIFF_DDS;

    // Bytes of one face (or of the whole volume) with all its mip levels.
    std::uint64_t chain = 0;
    // Sides stop at 1, and small levels still take a whole block: 4x4 DXT1 with three levels is 8
    // + 8 + 8 = 24 bytes.
    for (std::uint32_t m = 0; m < mips; ++m) {
        const std::uint64_t w = std::max<std::uint64_t>(1, width >> m), h = std::max<std::uint64_t>(1, height >> m);
        const std::uint64_t d = std::max<std::uint64_t>(1, depth >> m);
        chain += layout.LevelBytes(w, h) * (volume ? d : 1);
    }
    const std::uint64_t slice = layout.LevelBytes(width, height);
    std::size_t pos = 128;
    const std::size_t plane = static_cast<std::size_t>(width) * height;
    if (cube) {
        // Faces missing from a partial cube map stay black.
        for (int f = 0; f < 6; ++f) {
            // An absent face takes no room in the file, so pos stays put for the next one.
            if (!(caps2 & kCubeFaces[f])) continue;
            // Only the top level has to be present; pos then skips the face's smaller levels as
            // well.
            if (!r.Has(pos, static_cast<std::size_t>(slice))) return false;
            DecodeSurface(r, pos, layout, width, height, out.pixels.data() + plane * f);
            pos += static_cast<std::size_t>(chain);
        }
        return true;
    }
    // All slices of the top level lie together ahead of the smaller levels, so one check covers
    // the loop.
    if (!r.Has(pos, static_cast<std::size_t>(slice * depth))) return false;
    for (std::uint32_t z = 0; z < depth; ++z)
        DecodeSurface(r, pos + static_cast<std::size_t>(slice) * z, layout, width, height,
                      out.pixels.data() + plane * z);
    return true;
}

}  // namespace zplat
