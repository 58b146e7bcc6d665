// Pictures whose header claims more than the file holds, or more than the device takes:
// refused before their pixels are reserved, and a good picture is decoded into one copy.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "gfx_test_support.h"
#include "platform/d3dx/d3dx_texture.h"
#include "platform/gfx/gfx_config.h"

namespace {

// Builds an 18-byte Targa header and `dataBytes` of body. The body length is independent of width
// × height, which is how a test makes a header claim more than follows. Sizes are stored as 16
// bits, low byte first, so 16384 becomes 0x00, 0x40; a side above 65535 would lose its high bits.
std::vector<unsigned char> Targa(unsigned width, unsigned height, bool rle, std::size_t dataBytes)
{
    std::vector<unsigned char> b = {0, 0, static_cast<unsigned char>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width >> 8),
                                    static_cast<unsigned char>(height & 0xFF), static_cast<unsigned char>(height >> 8),
                                    24, 0x20};
    for (std::size_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<unsigned char>(i * 7));
    return b;
}

// A 24-bit BMP with a 40-byte header and `dataBytes` of its pixel rows.
std::vector<unsigned char> Bitmap(unsigned width, unsigned height, std::size_t dataBytes)
{
    auto u32 = [](std::vector<unsigned char>& b, unsigned v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    std::vector<unsigned char> b = {'B', 'M'};
    u32(b, static_cast<unsigned>(54 + dataBytes));
    u32(b, 0);
    u32(b, 54);  // the rows start after the headers
    u32(b, 40);
    u32(b, width);
    u32(b, height);
    b.insert(b.end(), {1, 0, 24, 0});  // planes, bits
    // Six zero words bring the second header to its 40 bytes, and with the 14 before it to the 54
    // written above as the start of the rows.
    for (int i = 0; i < 6; ++i) u32(b, 0);  // no compression, sizes, resolution, colours
    for (std::size_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<unsigned char>(i * 7));
    return b;
}

// Widens byte by byte, which is right for ASCII paths; a multi-byte character would not be
// converted.
std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The device tests need their own suite name because GoogleTest refuses to mix TEST and TEST_F in
// one suite.
class DamagedPicturesOnDevice : public GfxDeviceFixture {};

}  // namespace

TEST_F(DamagedPicturesOnDevice, HugeHeaderCostsNoMoreThanItsData)
{
    const std::u16string path = Utf16(std::string(ZM_SOURCE_DIR) + "/tests/data/damaged/huge-header.tga");
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    zmtest::AllocationProbe probe;
    EXPECT_EQ(D3DXCreateTextureFromFileExW(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info,
                                           nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_LT(probe.TotalBytes(), 16u * 1024u);
}

TEST(DamagedPictures, HeadersClaimingMoreThanTheDataAreRefusedBeforeAllocating)
{
    // Raw 4096 × 4096 needs 50,331,648 bytes and gets one fewer. In the run-length case 1000 bytes
    // hold at most 250 runs of 128, or 32,000 pixels, against 67,092,480 claimed. The 1387-wide
    // bitmap has rows of 4161 bytes padded to 4164, and 99 of its 100 rows are present.
    const struct
    {
        const char* what;
        std::vector<unsigned char> file;
    } cases[] = {
        {"raw, one byte short", Targa(4096, 4096, false, 4096 * 4096 * 3 - 1)},
        {"raw, header only", Targa(16384, 4095, false, 0)},
        {"run-length, fewer packets than the size needs", Targa(16384, 4095, true, 1000)},
        {"bitmap, header only", Bitmap(16384, 4095, 0)},
        {"bitmap, one row short", Bitmap(1387, 100, 4164 * 99)},
    };
    for (const auto& c : cases)
    {
        zplat::ZImageData image;
        zmtest::AllocationProbe probe;
        EXPECT_FALSE(zplat::DecodeImage(c.file.data(), c.file.size(), image)) << c.what;
        // Zero, not merely little: the size check has to come before even a temporary buffer.
        EXPECT_EQ(probe.TotalBytes(), 0u) << c.what;
    }
}

TEST(DamagedPictures, AGoodTargaIsDecodedIntoOneCopy)
{
    for (bool rle : {false, true})
    {
        const unsigned side = 512;
        std::vector<unsigned char> file = Targa(side, side, rle, 0);
        // 512 × 512 / 128 gives 2048 packets; 0xFF marks a run of 127 + 1 pixels, followed by its
        // blue, green and red.
        if (rle)
            for (unsigned i = 0; i < side * side / 128; ++i)
                file.insert(file.end(), {0xFF, 10, 20, 30});  // runs of 128
        else
            file.resize(file.size() + side * side * 3, 40);
        zplat::ZImageData image;
        zmtest::AllocationProbe probe;
        ASSERT_TRUE(zplat::DecodeImage(file.data(), file.size(), image)) << rle;
        EXPECT_EQ(image.pixels.size(), side * side);
        // The pixels take 1,048,576 bytes, so the spare 4096 cannot hide a second copy or an
        // unpacked 24-bit buffer of 786,432 bytes.
        EXPECT_LE(probe.TotalBytes(), side * side * 4 + 4096) << rle;
    }
}

TEST_F(DamagedPicturesOnDevice, PicturesBeyondTheDeviceTextureLimitAreRefused)
{
    // Set before the device is reopened, so that the device is created under the limit.
    ZGfxSetMaxTextureSize(64);
    Close();
    Open(64, 64);
    for (unsigned width : {64u, 65u})
    {
        const std::vector<unsigned char> file = Targa(width, 2, false, width * 2 * 3);
        IDirect3DTexture9* texture = nullptr;
        zmtest::AllocationProbe probe;
        const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
            device, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        if (width == 64)
        {
            EXPECT_EQ(hr, D3D_OK);
            ASSERT_NE(texture, nullptr);
            texture->Release();
        }
        else
        {
            EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
            EXPECT_EQ(texture, nullptr);
            // Decoded to four bytes a pixel, 65 × 2 would take 520 bytes; no single block that
            // large may be requested.
            EXPECT_LT(probe.LargestBytes(), width * 2 * 4u);
        }
    }
    // The limit does not belong to the device and outlives it, so the 64 must not stay for later
    // tests.
    ZGfxSetMaxTextureSize(0);
}
