// Picture readers and texture preparation, on fixtures made here.
#include <png.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/d3dx/d3dx_texture.h"
#include "platform/d3dx/image_data.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/sys/crt_random.h"

using zplat::ZImageData;
using Bytes = std::vector<unsigned char>;

namespace {

void Put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Test colours as 0xAARRGGBB.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// A 2 x 2 picture: red, green on the top row; blue, white below.
const std::uint32_t kQuad[4] = {kRed, kGreen, kBlue, kWhite};

Bytes Bmp(int bits, int width, int height, const std::vector<std::uint32_t>& topDownPixels, bool topDown = false)
{
    const int stride = ((width * bits + 31) / 32) * 4;
    const int paletteSize = bits == 8 ? 256 * 4 : 0;
    Bytes b = {'B', 'M'};
    Put32(b, 54 + paletteSize + stride * height);
    Put32(b, 0);
    Put32(b, 54 + paletteSize);
    Put32(b, 40);
    Put32(b, width);
    Put32(b, topDown ? -height : height);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, stride * height);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, bits == 8 ? 256 : 0);
    Put32(b, 0);
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        palette = topDownPixels;  // every pixel its own entry
        for (int i = 0; i < 256; ++i) Put32(b, i < int(palette.size()) ? (palette[i] & 0xFFFFFF) : 0);
    }
    for (int fy = 0; fy < height; ++fy) {
        const int y = topDown ? fy : height - 1 - fy;
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = topDownPixels[y * width + x];
            if (bits == 8) {
                row.push_back(static_cast<unsigned char>(y * width + x));
            } else {
                row.push_back(p & 0xFF);
                row.push_back((p >> 8) & 0xFF);
                row.push_back((p >> 16) & 0xFF);
                if (bits == 32) row.push_back(p >> 24);
            }
        }
        row.resize(stride, 0);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes TgaHeader(int type, int width, int height, int bits, int descriptor)
{
    Bytes b = {0, 0, static_cast<unsigned char>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, width);
    Put16(b, height);
    b.push_back(static_cast<unsigned char>(bits));
    b.push_back(static_cast<unsigned char>(descriptor));
    return b;
}

void PutBgr(Bytes& b, std::uint32_t p, int bits)
{
    b.push_back(p & 0xFF);
    b.push_back((p >> 8) & 0xFF);
    b.push_back((p >> 16) & 0xFF);
    if (bits == 32) b.push_back(p >> 24);
}

Bytes DdsHeader(UINT width, UINT height, UINT depth, UINT mips, std::uint32_t pfFlags, std::uint32_t fourCC,
                UINT bits, const std::uint32_t masks[4], std::uint32_t caps2)
{
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007 | (mips > 1 ? 0x20000 : 0) | (depth > 1 ? 0x800000 : 0));
    Put32(b, height);
    Put32(b, width);
    Put32(b, 0);
    Put32(b, depth);
    Put32(b, mips);
    for (int i = 0; i < 11; ++i) Put32(b, 0);
    Put32(b, 32);
    Put32(b, pfFlags);
    Put32(b, fourCC);
    Put32(b, bits);
    for (int i = 0; i < 4; ++i) Put32(b, masks ? masks[i] : 0);
    Put32(b, 0x1000);
    Put32(b, caps2);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    EXPECT_EQ(b.size(), 128u);
    return b;
}

const std::uint32_t kArgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

Bytes Png(int width, int height, const std::vector<std::uint32_t>& argb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
    Bytes b(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, b.data(), &size, 0, argb.data(), 0, nullptr));
    b.resize(size);
    return b;
}

Bytes Jpeg(int width, int height, std::uint32_t colour)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(width * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = (colour >> 16) & 0xFF;
        row[x * 3 + 1] = (colour >> 8) & 0xFF;
        row[x * 3 + 2] = colour & 0xFF;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return b;
}

bool Decode(const Bytes& b, ZImageData& img) { return zplat::DecodeImage(b.data(), b.size(), img); }

int Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

}  // namespace

TEST(PictureFiles, BitmapsOfEachDepth)
{
    const std::vector<std::uint32_t> px(kQuad, kQuad + 4);
    for (int bits : {8, 24, 32}) {
        for (bool topDown : {false, true}) {
            ZImageData img;
            ASSERT_TRUE(Decode(Bmp(bits, 2, 2, px, topDown), img)) << bits;
            EXPECT_EQ(img.Width(), 2u);
            EXPECT_EQ(img.Height(), 2u);
            EXPECT_EQ(img.info.ImageFileFormat, D3DXIFF_BMP);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixels[i], kQuad[i]) << bits << " pixel " << i;
        }
    }
    // A row width that needs padding: 3 pixels of 24 bits.
    ZImageData img;
    const std::vector<std::uint32_t> three = {kRed, kGreen, kBlue, kBlue, kGreen, kRed};
    ASSERT_TRUE(Decode(Bmp(24, 3, 2, three), img));
    EXPECT_EQ(img.pixels[5], kRed);
}

TEST(PictureFiles, BitmapRunLengthEight)
{
    // 4 x 2, palette entries 0 red, 1 green. Bottom row: run of 4 x 1; top row: run of 1 x 0,
    // then a literal of three (1 0 1, padded to an even length).
    Bytes b = {'B', 'M'};
    const Bytes pixels = {4, 1, 0, 0, 1, 0, 0, 3, 1, 0, 1, 0, 0, 1};
    Put32(b, 54 + 8 + pixels.size());
    Put32(b, 0);
    Put32(b, 54 + 8);
    Put32(b, 40);
    Put32(b, 4);
    Put32(b, 2);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 1);  // RLE8
    Put32(b, pixels.size());
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 2);
    Put32(b, 0);
    Put32(b, 0x00FF0000);
    Put32(b, 0x0000FF00);
    b.insert(b.end(), pixels.begin(), pixels.end());
    ZImageData img;
    ASSERT_TRUE(Decode(b, img));
    const std::uint32_t expected[8] = {kRed, kGreen, kRed, kGreen, kGreen, kGreen, kGreen, kGreen};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img.pixels[i], expected[i]) << i;
}

TEST(PictureFiles, TargaTypesAndOrigins)
{
    // Type 2, 24 bits, bottom-left origin: rows stored bottom first.
    Bytes t2 = TgaHeader(2, 2, 2, 24, 0x00);
    for (int i : {2, 3, 0, 1}) PutBgr(t2, kQuad[i], 24);
    // Type 2, 32 bits as this program writes it (top-left origin, 8 alpha bits).
    Bytes t2a = TgaHeader(2, 2, 2, 32, 0x28);
    const std::uint32_t half = 0x80FF0000u;
    for (std::uint32_t p : {half, kGreen, kBlue, kWhite}) PutBgr(t2a, p, 32);
    // Type 10, run-length: one run of 3 red, then a literal white, top-left.
    Bytes t10 = TgaHeader(10, 2, 2, 24, 0x20);
    t10.push_back(0x82);
    PutBgr(t10, kRed, 24);
    t10.push_back(0x00);
    PutBgr(t10, kWhite, 24);
    // Type 3, grey.
    Bytes t3 = TgaHeader(3, 2, 1, 8, 0x20);
    t3.push_back(0);
    t3.push_back(200);
    // Type 2, 16 bits with one alpha bit: opaque pure red (0x7C00 | 0x8000), transparent blue.
    Bytes t16 = TgaHeader(2, 2, 1, 16, 0x21);
    Put16(t16, 0xFC00);
    Put16(t16, 0x001F);

    struct Case {
        const Bytes* file;
        std::vector<std::uint32_t> pixels;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {&t2, {kRed, kGreen, kBlue, kWhite}, D3DFMT_R8G8B8},
        {&t2a, {half, kGreen, kBlue, kWhite}, D3DFMT_A8R8G8B8},
        {&t10, {kRed, kRed, kRed, kWhite}, D3DFMT_R8G8B8},
        {&t3, {0xFF000000u, 0xFFC8C8C8u}, D3DFMT_L8},
        {&t16, {kRed, 0x000000FFu}, D3DFMT_A1R5G5B5},
    };
    for (const Case& c : cases) {
        ZImageData img;
        ASSERT_TRUE(Decode(*c.file, img));
        EXPECT_EQ(img.info.ImageFileFormat, D3DXIFF_TGA);
        EXPECT_EQ(img.info.Format, c.format);
        EXPECT_EQ(img.pixels, c.pixels);
    }
}

TEST(PictureFiles, PngWithAlphaAndJpeg)
{
    std::vector<std::uint32_t> px = {0x80FF0000u, 0x00000000u, kBlue, 0x40FFFFFFu, kGreen, kRed};
    ZImageData img;
    ASSERT_TRUE(Decode(Png(3, 2, px), img));
    EXPECT_EQ(img.info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(img.info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(img.Width(), 3u);
    EXPECT_EQ(img.pixels[0] >> 24, 0x80u);
    EXPECT_EQ(img.pixels[2], kBlue);
    EXPECT_EQ(img.pixels[3] >> 24, 0x40u);

    ZImageData jpg;
    ASSERT_TRUE(Decode(Jpeg(300, 200, 0xFF3080C0u), jpg));
    EXPECT_EQ(jpg.info.ImageFileFormat, D3DXIFF_JPG);
    EXPECT_EQ(jpg.Width(), 300u);
    EXPECT_EQ(jpg.Height(), 200u);
    const std::uint32_t p = jpg.pixels[150 * 100];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(Channel(p, 16), 0x30, 3);
    EXPECT_NEAR(Channel(p, 8), 0x80, 3);
    EXPECT_NEAR(Channel(p, 0), 0xC0, 3);
}

TEST(PictureFiles, DdsCompressedUncompressedCubeAndVolume)
{
    // DXT1, 4 x 4: colour 0 pure red, colour 1 pure blue; row 0 index 0, row 1 index 1,
    // row 2 index 2 (2/3 red + 1/3 blue), row 3 index 3.
    Bytes dxt1 = DdsHeader(4, 4, 1, 1, 0x4, D3DFMT_DXT1, 0, nullptr, 0);
    Put16(dxt1, 0xF800);
    Put16(dxt1, 0x001F);
    for (unsigned char row : {0x00, 0x55, 0xAA, 0xFF}) dxt1.push_back(row);
    ZImageData img;
    ASSERT_TRUE(Decode(dxt1, img));
    EXPECT_EQ(img.info.Format, D3DFMT_DXT1);
    EXPECT_EQ(img.info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(img.pixels[0], kRed);
    EXPECT_EQ(img.pixels[4], kBlue);
    EXPECT_EQ(img.pixels[8], 0xFFAA0055u);
    EXPECT_EQ(img.pixels[12], 0xFF5500AAu);

    // DXT5 alpha: a0 255, a1 0, every index 1 (alpha 0) -> transparent; colour white.
    Bytes dxt5 = DdsHeader(4, 4, 1, 1, 0x4, D3DFMT_DXT5, 0, nullptr, 0);
    dxt5.push_back(255);
    dxt5.push_back(0);
    const unsigned char ones[6] = {0x49, 0x92, 0x24, 0x49, 0x92, 0x24};  // 3-bit 1s
    dxt5.insert(dxt5.end(), ones, ones + 6);
    Put16(dxt5, 0xFFFF);
    Put16(dxt5, 0xFFFF);
    Put32(dxt5, 0);
    ASSERT_TRUE(Decode(dxt5, img));
    EXPECT_EQ(img.pixels[7], 0x00FFFFFFu);

    // Uncompressed A8R8G8B8 2 x 2 with a mip chain of 2 levels: only the top is read.
    Bytes argb = DdsHeader(2, 2, 1, 2, 0x41, 0, 32, kArgbMasks, 0);
    for (std::uint32_t p : kQuad) Put32(argb, p);
    Put32(argb, 0x12345678u);
    ASSERT_TRUE(Decode(argb, img));
    EXPECT_EQ(img.info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(img.info.MipLevels, 2u);
    EXPECT_EQ(img.pixels, std::vector<std::uint32_t>(kQuad, kQuad + 4));

    // Cube map 1 x 1 per face, two levels per face to skip.
    Bytes cube = DdsHeader(2, 2, 1, 2, 0x41, 0, 32, kArgbMasks, 0x200 | 0xFC00);
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < 4; ++i) Put32(cube, 0xFF000000u | (f * 40));
        Put32(cube, 0xDEADBEEFu);
    }
    ASSERT_TRUE(Decode(cube, img));
    EXPECT_EQ(img.info.ResourceType, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(img.faces, 6u);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(img.pixels[f * 4 + 3], 0xFF000000u | (f * 40)) << f;

    // Volume 2 x 2 x 3.
    Bytes volume = DdsHeader(2, 2, 3, 1, 0x41, 0, 32, kArgbMasks, 0x200000);
    for (int z = 0; z < 3; ++z)
        for (int i = 0; i < 4; ++i) Put32(volume, 0xFF000000u | (z << 8) | i);
    ASSERT_TRUE(Decode(volume, img));
    EXPECT_EQ(img.info.ResourceType, D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(img.Depth(), 3u);
    EXPECT_EQ(img.pixels[2 * 4 + 1], 0xFF000201u);
}

TEST(TexturePreparation, PowersOfTwoAndFullMipChains)
{
    ZImageData img;
    ASSERT_TRUE(img.Allocate(300, 200, 1, 1));
    img.info.ResourceType = D3DRTYPE_TEXTURE;
    for (std::uint32_t& p : img.pixels) p = 0xFF336699u;
    zplat::ZTextureLevels levels;
    ASSERT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT,
                                          D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                                          D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, levels),
              S_OK);
    EXPECT_EQ(levels.Top().width, 512u);
    EXPECT_EQ(levels.Top().height, 256u);
    ASSERT_EQ(levels.LevelCount(), 10u);
    EXPECT_EQ(levels.faces[0][9].width, 1u);
    EXPECT_EQ(levels.faces[0][9].height, 1u);
    EXPECT_EQ(levels.faces[0][8].width, 2u);
    // A flat colour stays flat through resampling and halving.
    for (UINT l = 0; l < 10; ++l)
        for (std::uint32_t p : levels.faces[0][l].pixels) ASSERT_EQ(p, 0xFF336699u) << "level " << l;

    // One level when asked; sizes kept with NONPOW2.
    ASSERT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 1,
                                          D3DX_DEFAULT, D3DX_DEFAULT, 0, levels),
              S_OK);
    EXPECT_EQ(levels.LevelCount(), 1u);
    EXPECT_EQ(levels.Top().width, 300u);
}

TEST(TexturePreparation, ResamplingMirrorsAndKeysColour)
{
    // 3 x 1: black, white, black -> 4 wide. Mirrored edges keep the row symmetric.
    ZImageData img;
    ASSERT_TRUE(img.Allocate(3, 1, 1, 1));
    img.info.ResourceType = D3DRTYPE_TEXTURE;
    img.pixels = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};
    zplat::ZTextureLevels levels;
    ASSERT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, 0, 0, 1, 1, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                                          D3DX_DEFAULT, 0, levels),
              S_OK);
    const auto& row = levels.Top().pixels;
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], row[3]);
    EXPECT_EQ(row[1], row[2]);
    EXPECT_GT(Channel(row[1], 0), Channel(row[0], 0));

    // The colour key turns matching pixels into transparent black before filtering.
    img.pixels = {0xFF000000u, 0xFFFF00FFu, 0xFF000000u};
    ASSERT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT_NONPOW2, 1, 1, 1, D3DX_FILTER_NONE,
                                          D3DX_FILTER_NONE, 0xFFFF00FFu, levels),
              S_OK);
    EXPECT_EQ(levels.Top().pixels[1], 0u);

    // A cube map needs a cube file; a 2D texture of a cube file takes face 0.
    EXPECT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_CUBETEXTURE, 0, 0, 1, 1, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                          levels),
              D3DXERR_INVALIDDATA);
}

// The resampler and the halving have fast paths (both directions in one go,
// rows read in place, 2 x 2 means in 16-bit lanes): every texel of every level
// must stay what the plain per-channel passes gave, for growing, shrinking,
// mixed, mirrored, clamped and colour-keyed pictures, with the processor's
// widest vector instructions and with the baseline ones alike.
TEST(TexturePreparation, LevelsKeepTheirTexelsExactly)
{
    struct Case {
        UINT width, height, targetWidth, targetHeight;
        DWORD filter;
        D3DCOLOR key;
        UINT levels, topWidth, topHeight;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {75, 43, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, 8, 128, 64,
         0xccba59f422b62bafull},
        {190, 108, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE, 0, 9, 256, 128, 0x9f5560e9341eaedbull},
        {600, 20, 512, 32, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, 10, 512, 32, 0xcc4ddd129d317ab4ull},
        {600, 600, 32, 16, D3DX_FILTER_TRIANGLE, 0, 6, 32, 16, 0x8d550b7a4b6adfefull},
        {33, 47, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0xFF102030u, 7, 64, 64,
         0xe3b74bf762c99ccbull},
        // Large enough to be resized in bands on several threads, with the
        // second level made on the way.
        {1920, 1080, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, 12, 2048, 2048,
         0xc1d1c4f7d43ce96cull},
        {1000, 700, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE, 0, 11, 1024, 1024, 0xd22494804dde1c2dull},
    };
    struct WideAgain {
        ~WideAgain() { zplat::UseWideVectorResampling(true); }
    } restore;
    for (const bool wide : {true, false})
    for (const Case& c : cases) {
        zplat::UseWideVectorResampling(wide);
        ZImageData img;
        ASSERT_TRUE(img.Allocate(c.width, c.height, 1, 1));
        img.info.ResourceType = D3DRTYPE_TEXTURE;
        std::uint32_t s = 12345;
        for (std::uint32_t& p : img.pixels) {
            s = s * 214013u + 2531011u;
            p = (s >> 3) ^ (s << 7);
            if ((s >> 20) % 5 == 0) p = 0xFF102030u;
        }
        zplat::ZTextureLevels levels;
        ASSERT_EQ(zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, c.targetWidth, c.targetHeight, 1, D3DX_DEFAULT,
                                              c.filter, c.filter, c.key, levels),
                  S_OK);
        ASSERT_EQ(levels.LevelCount(), c.levels) << c.width << " x " << c.height << (wide ? "" : ", baseline");
        EXPECT_EQ(levels.Top().width, c.topWidth);
        EXPECT_EQ(levels.Top().height, c.topHeight);
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over every texel of every level
        for (const auto& level : levels.faces[0])
            for (std::uint32_t p : level.pixels) {
                hash ^= p;
                hash *= 1099511628211ull;
            }
        EXPECT_EQ(hash, c.hash) << c.width << " x " << c.height << (wide ? "" : ", baseline");
    }
}

// A picture grown with two taps a texel whose weights are short binary
// fractions is resized in 16-bit lanes: its texels, and the next two levels
// made on the way, must be the float kernels' exactly (and those levels what
// halving the level above gives), whatever the number of
// places (byte weights up to 6, then 16-bit ones up to 14; beyond, floats), the
// edges, the row tails and the sources narrower than one read.
TEST(TexturePreparation, GrowingInIntegerLanesKeepsTheFloatTexels)
{
    struct Case {
        UINT width, height, targetWidth, targetHeight;
    };
    const Case cases[] = {
        {1920, 1080, 2048, 2048}, {1280, 720, 2048, 1024}, {1023, 511, 1024, 512}, {513, 257, 1024, 512},
        {300, 200, 512, 256},     {3, 5, 16, 16},          {4, 5, 16, 16},        {5, 4, 8, 8},
        {17, 3, 32, 4},           {7, 7, 1000, 9},         {300, 200, 517, 334},  {100, 100, 1600, 1600},
        {8191, 2, 8192, 4},       {16383, 2, 16384, 2},    {37, 29, 44, 46},      {6, 6, 10, 14},
        // Large pictures resized in bands, with sides that are and are not
        // multiples of four.
        {1536, 864, 2048, 1152},  {1025, 513, 2050, 1026}, {1024, 1500, 2048, 2000},
    };
    struct WideAgain {
        ~WideAgain() { zplat::UseWideVectorResampling(true); }
    } restore;
    for (const Case& c : cases)
        for (const bool mirror : {false, true}) {
            zplat::ZPixelBox src;
            src.width = c.width;
            src.height = c.height;
            src.pixels.resize(std::size_t(c.width) * c.height);
            std::uint32_t s = 777 + c.width;
            for (std::uint32_t& p : src.pixels) {
                s = s * 214013u + 2531011u;
                p = (s >> 3) ^ (s << 7);
                if ((s >> 20) % 7 == 0) p = 0xFFFFFFFFu;  // extremes next to anything
                if ((s >> 20) % 7 == 1) p = 0u;
            }
            zplat::ZPixelBox levels[2][3];
            for (const bool wide : {true, false}) {
                zplat::UseWideVectorResampling(wide);
                ASSERT_TRUE(zplat::ResampleBox(zplat::ViewOf(src), c.targetWidth, c.targetHeight, 1, mirror,
                                               levels[wide][0], &levels[wide][1], &levels[wide][2]));
            }
            const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " to " +
                                     std::to_string(c.targetWidth) + " x " + std::to_string(c.targetHeight) +
                                     (mirror ? ", mirrored" : ", clamped");
            for (int l = 0; l < 3; ++l) {
                EXPECT_EQ(levels[1][l].width, levels[0][l].width) << what;
                EXPECT_TRUE(levels[1][l].pixels == levels[0][l].pixels) << what << ", level " << l;
            }
            // Sides that are multiples of four give all three levels at once.
            const bool threeLevels = c.targetWidth % 4 == 0 && c.targetHeight % 4 == 0;
            EXPECT_EQ(levels[1][2].width != 0, threeLevels) << what;
            for (int l = 1; l < 3; ++l) {
                if (levels[1][l].width == 0) continue;
                zplat::ZPixelBox halved;
                ASSERT_TRUE(zplat::HalveBox(levels[1][l - 1], halved));
                EXPECT_EQ(levels[1][l].height, halved.height) << what << ", level " << l;
                EXPECT_TRUE(levels[1][l].pixels == halved.pixels) << what << ", level " << l << " against halving";
            }
        }
}

TEST(PictureFiles, MalformedFilesAreRefused)
{
    const std::vector<std::uint32_t> px(kQuad, kQuad + 4);
    Bytes bmp = Bmp(24, 2, 2, px);
    Bytes tga = TgaHeader(2, 2, 2, 24, 0);
    for (int i = 0; i < 4; ++i) PutBgr(tga, kQuad[i], 24);
    Bytes dds = DdsHeader(2, 2, 1, 1, 0x41, 0, 32, kArgbMasks, 0);
    for (std::uint32_t p : kQuad) Put32(dds, p);
    Bytes png = Png(2, 2, px);
    Bytes jpg = Jpeg(16, 16, kRed);

    // Every truncation that cuts into the header or the pixels is refused. Only
    // what carries no picture may be missing: the last row's padding of a
    // bitmap and the end chunk of a PNG. A cut JPEG stream is read without
    // harm (libjpeg fills the missing rows), so only its survival is checked.
    struct Cut {
        const Bytes* file;
        std::size_t tolerated;  // trailing bytes that may be missing
    };
    for (const Cut& c : {Cut{&bmp, 2}, Cut{&tga, 0}, Cut{&dds, 0}, Cut{&png, 12}, Cut{&jpg, 0}}) {
        for (std::size_t n = 0; n < c.file->size(); ++n) {
            std::vector<unsigned char> cut(c.file->begin(), c.file->begin() + n);
            ZImageData img;
            const bool ok = zplat::DecodeImage(cut.data(), cut.size(), img);
            if (c.file != &jpg && n < c.file->size() - c.tolerated) {
                EXPECT_FALSE(ok) << "prefix " << n;
            }
        }
    }

    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    {
        Bytes b = bmp;
        b[18] = 0x40;  // width 0x40000040
        b[21] = 0x40;
        cases.push_back({"bmp absurd width", b});
        b = bmp;
        b[10] = 0xF0;  // pixel offset far beyond the end
        b[11] = 0xFF;
        cases.push_back({"bmp pixel offset", b});
        b = bmp;
        b[28] = 7;  // 7 bits per pixel
        cases.push_back({"bmp bit count", b});
        b = bmp;
        b[14] = 0xFF;  // header size beyond the file
        b[15] = 0xFF;
        cases.push_back({"bmp header size", b});
    }
    {
        Bytes t = TgaHeader(2, 65535, 65535, 32, 0);
        cases.push_back({"tga absurd size", t});
        t = TgaHeader(10, 4, 4, 24, 0);
        t.push_back(0xFF);  // run of 128 with no pixel
        cases.push_back({"tga rle short", t});
        t = tga;
        t[2] = 1;  // colour-mapped type
        cases.push_back({"tga type 1", t});
        t = tga;
        t[0] = 200;  // id longer than the file
        cases.push_back({"tga id length", t});
    }
    {
        Bytes d = DdsHeader(100000, 100000, 1, 1, 0x41, 0, 32, kArgbMasks, 0);
        cases.push_back({"dds absurd size", d});
        d = DdsHeader(2, 2, 1, 1000, 0x41, 0, 32, kArgbMasks, 0);
        cases.push_back({"dds mip count", d});
        d = DdsHeader(2, 2, 1, 1, 0x4, D3DMakeFourCC('D', 'X', '1', '0'), 0, nullptr, 0);
        cases.push_back({"dds extended header", d});
        d = DdsHeader(8, 8, 1, 1, 0x4, D3DFMT_DXT1, 0, nullptr, 0x200 | 0xFC00);
        cases.push_back({"dds cube without data", d});
        d = DdsHeader(2, 2, 64, 1, 0x41, 0, 32, kArgbMasks, 0x200000);
        cases.push_back({"dds volume short", d});
    }
    {
        Bytes p = png;
        p[20] = 0x7F;  // IHDR width huge (the CRC no longer matches either)
        cases.push_back({"png width", p});
        Bytes j = jpg;
        for (std::size_t i = 20; i < j.size(); i += 7) j[i] ^= 0x5A;
        j.resize(j.size() / 2);
        cases.push_back({"jpeg garbage", j});
    }
    for (const Case& c : cases) {
        ZImageData img;
        const bool ok = zplat::DecodeImage(c.file.data(), c.file.size(), img);
        if (std::string(c.what) != "jpeg garbage") {
            EXPECT_FALSE(ok) << c.what;
        }
    }

    // Valid files with a few bytes changed at random: read or refused, never a crash.
    zplat::CrtSrand(7);
    Bytes rle = TgaHeader(10, 3, 3, 32, 0x28);
    for (int i = 0; i < 3; ++i) {
        rle.push_back(0x82);
        PutBgr(rle, kQuad[i], 32);
    }
    Bytes dxt = DdsHeader(8, 8, 1, 4, 0x4, D3DFMT_DXT5, 0, nullptr, 0);
    dxt.resize(128 + 4 * 16 + 16 + 16 + 16, 0x5A);
    for (const Bytes* f : {&bmp, &tga, &dds, &png, &jpg, &rle, &dxt}) {
        for (int round = 0; round < 300; ++round) {
            Bytes b = *f;
            const int flips = 1 + zplat::CrtRand() % 4;
            for (int k = 0; k < flips; ++k) b[zplat::CrtRand() % b.size()] = static_cast<unsigned char>(zplat::CrtRand());
            ZImageData img;
            if (zplat::DecodeImage(b.data(), b.size(), img)) {
                EXPECT_EQ(img.pixels.size(), std::size_t(img.Width()) * img.Height() * img.Depth() * img.faces);
            }
        }
    }

    // Random bytes behind each mark.
    zplat::CrtSrand(99);
    const char* marks[] = {"BM", "\x89PNG", "\xFF\xD8", "DDS ", ""};
    for (int round = 0; round < 200; ++round) {
        for (const char* m : marks) {
            Bytes b(m, m + std::strlen(m));
            const int n = zplat::CrtRand() % 300;
            for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(zplat::CrtRand()));
            ZImageData img;
            zplat::DecodeImage(b.data(), b.size(), img);
        }
    }
}

TEST(PictureFiles, InfoFromAFileOnDisk)
{
    const char* tmp = std::getenv("ZM_TEST_TMP");
    std::string folder = tmp ? tmp : "/tmp";
    std::string mk = "mkdir -p '" + folder + "'";
    ASSERT_EQ(std::system(mk.c_str()), 0);
    const std::string path = folder + "/Picture_Info.bmp";
    const std::vector<std::uint32_t> px(kQuad, kQuad + 4);
    const Bytes bmp = Bmp(32, 2, 2, px);
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    }
    // Found without regard to case, with backslashes.
    std::u16string wide;
    for (char ch : folder + "\\picture_info.BMP") wide.push_back(static_cast<char16_t>(ch));
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileW(wide.c_str(), &info), S_OK);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    EXPECT_EQ(D3DXGetImageInfoFromFileW(u"/no/such/picture.png", &info), D3DERR_NOTFOUND);
    EXPECT_EQ(D3DXCreateTextureFromFileW(nullptr, wide.c_str(), nullptr), D3DERR_INVALIDCALL);
}
