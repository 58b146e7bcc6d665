// Picture files turned into textures on the headless device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "platform/d3dx/d3dx_texture.h"

namespace {

// A 24-bit bitmap of one colour.
std::vector<unsigned char> FlatBmp(int width, int height, std::uint32_t rgb)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16, while 300 needs 900 and takes no padding.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<unsigned char> b = {'B', 'M'};
    // Writes the lowest byte first, as the file format wants, whatever the byte order of the host.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](unsigned v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    // The pixels start after a 14-byte file header and a 40-byte info header, which makes 54.
    put32(54 + stride * height);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    // A positive height means that rows are stored from the bottom up; with a single colour the
    // order makes no difference.
    put32(height);
    put16(1);
    put16(24);
    for (int i = 0; i < 6; ++i) put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red, so the low byte of rgb goes first.
            b.push_back(rgb & 0xFF);
            b.push_back((rgb >> 8) & 0xFF);
            b.push_back((rgb >> 16) & 0xFF);
        }
        for (int p = width * 3; p < stride; ++p) b.push_back(0);
    }
    return b;
}

// Adds nothing to GfxDeviceFixture, which supplies the device; it only gives these tests a suite
// name of their own.
class D3dxTextureOnDevice : public GfxDeviceFixture {};

}  // namespace

TEST_F(D3dxTextureOnDevice, PictureBecomesAPowerOfTwoTextureWithAFullChain)
{
    const std::vector<unsigned char> bmp = FlatBmp(300, 200, 0x336699);
    IDirect3DTexture9* tex = nullptr;
    D3DXIMAGE_INFO info{};
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bmp.data(), static_cast<UINT>(bmp.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  filter, filter, 0, &info, nullptr, &tex),
              D3D_OK);
    ASSERT_NE(tex, nullptr);
    // info describes the picture in the file, not the texture, which is rounded up to 512 by 256
    // below.
    EXPECT_EQ(info.Width, 300u);
    EXPECT_EQ(info.Height, 200u);
    EXPECT_EQ(info.Depth, 1u);
    // The longer side halves from 512 down to 1: 512, 256, 128, 64, 32, 16, 8, 4, 2, 1 makes ten
    // levels.
    EXPECT_EQ(tex->GetLevelCount(), 10u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    // The largest and the smallest level are both checked: a flat colour must survive the
    // enlargement and all reductions. The file has no alpha, so it is filled in as 0xFF.
    for (UINT level : {0u, 9u}) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(*static_cast<const std::uint32_t*>(lr.pBits), 0xFF336699u) << level;
        tex->UnlockRect(level);
    }
    tex->Release();

    // One level when asked; a file that is not a picture is refused.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bmp.data(), static_cast<UINT>(bmp.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter,
                                                  filter, 0, nullptr, nullptr, &tex),
              D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 1u);
    tex->Release();
    // The signature is right but the rest is no valid header, so the loader has to look beyond the
    // first two bytes.
    const unsigned char junk[40] = {'B', 'M', 1, 2, 3};
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, junk, sizeof junk, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, filter, 0, nullptr,
                                                  nullptr, &tex),
              D3DXERR_INVALIDDATA);
    // tex still held the texture released above, so the null was stored by the failing call.
    EXPECT_EQ(tex, nullptr);
}

namespace {

// An uncompressed A8R8G8B8 DDS file of the given kind; texel value = slice or face * 0x10 + 0xFF000000.
std::vector<unsigned char> Dds(UINT size, UINT depth, bool cube)
{
    // size serves as both width and height. The header is the 4-byte signature plus 124 bytes, and
    // the texels of the only level follow directly.
    std::vector<unsigned char> b = {'D', 'D', 'S', ' '};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    };
    put32(124);
    put32(0x1007 | (depth > 1 ? 0x800000 : 0));
    put32(size);
    put32(size);
    put32(0);
    put32(depth);
    put32(1);
    for (int i = 0; i < 11; ++i) put32(0);
    put32(32);
    put32(0x41);
    put32(0);
    put32(32);
    put32(0x00FF0000);
    put32(0x0000FF00);
    put32(0x000000FF);
    put32(0xFF000000);
    put32(0x1000);
    put32(cube ? 0xFE00 : (depth > 1 ? 0x200000 : 0));
    put32(0);
    put32(0);
    put32(0);
    // The six faces of a cube and the slices of a volume are both stored one after another, so one
    // loop writes either. The s * 0x10 makes each recognisable: slice 2 holds 0xFF000020.
    const UINT slices = cube ? 6 : depth;
    for (UINT s = 0; s < slices; ++s)
        for (UINT i = 0; i < size * size; ++i) put32(0xFF000000u | (s * 0x10));
    return b;
}

// The loaders tested below take a path rather than memory, so the bytes have to go through a real
// file. The folder comes from ZM_TEST_TMP, or is /tmp when that is not set.
std::u16string WriteScratch(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const char* tmp = std::getenv("ZM_TEST_TMP");
    const std::string folder = tmp ? tmp : "/tmp";
    std::system(("mkdir -p '" + folder + "'").c_str());
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Each char is widened on its own, which gives correct UTF-16 for plain ASCII paths.
    return std::u16string(path.begin(), path.end());
}

}  // namespace

TEST_F(D3dxTextureOnDevice, CubeAndVolumeFilesOnTheDevice)
{
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    const std::u16string cubePath = WriteScratch("reflect_cube.dds", Dds(4, 1, true));
    IDirect3DCubeTexture9* cube = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateCubeTextureFromFileExW(device, cubePath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, filter, 0, &info, nullptr,
                                               &cube),
              D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    // A size of 4 gives the levels 4, 2 and 1.
    EXPECT_EQ(cube->GetLevelCount(), 3u);
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The faces must arrive in file order: face 3, for example, reads 0xFF000030.
        EXPECT_EQ(*static_cast<const std::uint32_t*>(lr.pBits), 0xFF000000u | (face * 0x10)) << face;
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    cube->Release();

    // The 2D texture of a cube file is its first face.
    IDirect3DTexture9* flat = nullptr;
    // The 2D loader has to accept a cube file as well, where the reverse is refused at the end of
    // this test.
    ASSERT_EQ(D3DXCreateTextureFromFileExW(device, cubePath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, filter, 0, nullptr, nullptr,
                                           &flat),
              D3D_OK);
    flat->Release();

    const std::u16string volumePath = WriteScratch("volume.dds", Dds(4, 3, false));
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileExW(device, volumePath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                 D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &volume),
              D3D_OK);
    // info keeps the depth of the file, 3, while the texture itself has 4 slices.
    EXPECT_EQ(info.Depth, 3u);
    D3DVOLUME_DESC vd{};
    ASSERT_EQ(volume->GetLevelDesc(0, &vd), D3D_OK);
    EXPECT_EQ(vd.Depth, 4u);  // rounded up to a power of two
    D3DLOCKED_BOX lb{};
    ASSERT_EQ(volume->LockBox(0, &lb, nullptr, D3DLOCK_READONLY), D3D_OK);
    // SlicePitch counts bytes, so the step to slice 2 is taken on a byte pointer before the cast
    // to texels.
    const auto* slice2 = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(lb.pBits) +
                                                                 2 * lb.SlicePitch);
    EXPECT_EQ(slice2[0], 0xFF000020u);
    volume->UnlockBox(0);
    volume->Release();

    // A 2D file is no cube map.
    IDirect3DCubeTexture9* none = nullptr;
    // The file passed is the volume written above: it has slices but no cube faces, so the load
    // must fail and leave the pointer null.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileExW(device, volumePath.c_str(), D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                               D3DPOOL_MANAGED, filter, filter, 0, nullptr, nullptr, &none),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(none, nullptr);
}
