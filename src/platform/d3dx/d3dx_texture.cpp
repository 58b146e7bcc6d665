/*
 * Loads pictures into 2D, cube and volume textures. A loader reads the bytes, decodes them, has
 * PrepareTextureLevels build the levels in memory, and passes them to the upload function for its
 * texture type. That function creates the texture, checks each level against what the device
 * really made, and copies it row by row. The device's size limit has to be placed in the image
 * before decoding. On failure a partly filled texture is released and the caller's pointer stays
 * null.
 */
#include "platform/d3dx/d3dx_texture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/d3dx/texture_levels.h"
#include "platform/sys/codepage.h"
#include "platform/sys/file.h"

namespace {

// The Windows code page number for UTF-8.
constexpr int kUtf8 = 65001;

// False for a null path, a path that encodes to nothing and a file that cannot be read; the
// callers turn all three into D3DERR_NOTFOUND.
bool ReadPicture(const char16_t* path, std::string& bytes)
{
    if (!path) return false;
    const std::string utf8 = zplat::EncodeCodePage(std::u16string(path), kUtf8);
    return !utf8.empty() && zplat::ReadWholeFile(utf8, bytes);
}

// A file that was read but holds no bytes ends here as D3DXERR_INVALIDDATA, not as
// D3DERR_NOTFOUND.
HRESULT Decode(const void* data, std::size_t size, zplat::ZImageData& image)
{
    if (!data || size == 0) return D3DXERR_INVALIDDATA;
    return zplat::DecodeImage(static_cast<const unsigned char*>(data), size, image) ? S_OK : D3DXERR_INVALIDDATA;
}

// Pictures larger than the device takes are refused before their pixels are reserved.
void LimitToDevice(IDirect3DDevice9* device, D3DRESOURCETYPE type, zplat::ZImageData& image)
{
    D3DCAPS9 caps{};
    // Without capabilities the image keeps the limit it was constructed with.
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return;
    // One limit serves both sides, so the smaller maximum counts: a device that takes 4096 by 2048
    // gives 2048.
    const DWORD side = type == D3DRTYPE_VOLUMETEXTURE ? caps.MaxVolumeExtent
                                                      : std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
    // The limit is only ever lowered, and a capability reported as 0 is ignored.
    if (side > 0 && side < image.maxSide) image.maxSide = side;
}

// Every other request, D3DFMT_UNKNOWN and compressed formats included, becomes A8R8G8B8, because
// WriteRows copies four bytes per pixel.
D3DFORMAT TextureFormat(D3DFORMAT requested)
{
    return requested == D3DFMT_X8R8G8B8 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
}

bool Is32Bit(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

// Writes a box's rows at the locked pointer with the given pitches.
void WriteRows(const zplat::ZPixelBox& box, UINT z, void* bits, int pitch)
{
    // The destination advances by the pitch, which may exceed the row's own bytes, while the
    // source rows lie back to back. With width 8 and height 4, row 2 of slice 1 starts at source
    // element (1 * 4 + 2) * 8 = 48 and 32 bytes are copied.
    for (UINT y = 0; y < box.height; ++y)
        std::memcpy(static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(pitch) * y,
                    box.pixels.data() + (static_cast<std::size_t>(z) * box.height + y) * box.width,
                    static_cast<std::size_t>(box.width) * 4);
}

// Creates the texture and fills its levels. The first failing call leaves the loop through hr, the
// texture is released, and *texture is written only on success.
HRESULT Upload2D(IDirect3DDevice9* device, const zplat::ZTextureLevels& levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool, IDirect3DTexture9** texture)
{
    IDirect3DTexture9* tex = nullptr;
    const zplat::ZPixelBox& top = levels.Top();
    HRESULT hr = device->CreateTexture(top.width, top.height, levels.LevelCount(), usage, TextureFormat(format),
                                       pool, &tex, nullptr);
    if (FAILED(hr) || !tex) return FAILED(hr) ? hr : E_FAIL;
    // The device may create a different number of levels than asked for; only those present on
    // both sides are filled.
    const UINT count = std::min<UINT>(levels.LevelCount(), tex->GetLevelCount());
    for (UINT l = 0; l < count && SUCCEEDED(hr); ++l) {
        D3DSURFACE_DESC desc;
        hr = tex->GetLevelDesc(l, &desc);
        // The created format is checked, not the requested one: four bytes per pixel written into
        // a smaller format would run past the locked rows.
        if (SUCCEEDED(hr) && !Is32Bit(desc.Format)) hr = D3DXERR_INVALIDDATA;
        const zplat::ZPixelBox& box = levels.faces[0][l];
        // WriteRows takes its extents from the box, so the box must match the level exactly before
        // anything is copied.
        if (SUCCEEDED(hr) && (desc.Width != box.width || desc.Height != box.height)) hr = E_FAIL;
        D3DLOCKED_RECT lr;
        if (SUCCEEDED(hr)) hr = tex->LockRect(l, &lr, nullptr, 0);
        if (SUCCEEDED(hr)) {
            WriteRows(box, 0, lr.pBits, lr.Pitch);
            hr = tex->UnlockRect(l);
        }
    }
    if (FAILED(hr)) {
        tex->Release();
        return hr;
    }
    *texture = tex;
    return S_OK;
}

// Same scheme as Upload2D, repeated for six faces; a failure in any face ends both loops and
// releases the whole cube.
HRESULT UploadCube(IDirect3DDevice9* device, const zplat::ZTextureLevels& levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DCubeTexture9** texture)
{
    IDirect3DCubeTexture9* tex = nullptr;
    // The edge length is taken from the width of the top level.
    HRESULT hr = device->CreateCubeTexture(levels.Top().width, levels.LevelCount(), usage, TextureFormat(format),
                                           pool, &tex, nullptr);
    if (FAILED(hr) || !tex) return FAILED(hr) ? hr : E_FAIL;
    const UINT count = std::min<UINT>(levels.LevelCount(), tex->GetLevelCount());
    for (UINT f = 0; f < 6 && SUCCEEDED(hr); ++f)
        for (UINT l = 0; l < count && SUCCEEDED(hr); ++l) {
            D3DSURFACE_DESC desc;
            hr = tex->GetLevelDesc(l, &desc);
            const zplat::ZPixelBox& box = levels.faces[f][l];
            // An unexpected format gives E_FAIL here and in UploadVolume, whereas Upload2D reports
            // D3DXERR_INVALIDDATA.
            if (SUCCEEDED(hr) && (!Is32Bit(desc.Format) || desc.Width != box.width)) hr = E_FAIL;
            D3DLOCKED_RECT lr;
            // The face index is cast directly, so levels.faces must be in Direct3D's order: +X,
            // -X, +Y, -Y, +Z, -Z.
            if (SUCCEEDED(hr)) hr = tex->LockRect(static_cast<D3DCUBEMAP_FACES>(f), l, &lr, nullptr, 0);
            if (SUCCEEDED(hr)) {
                WriteRows(box, 0, lr.pBits, lr.Pitch);
                hr = tex->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), l);
            }
        }
    if (FAILED(hr)) {
        tex->Release();
        return hr;
    }
    *texture = tex;
    return S_OK;
}

// Same scheme as Upload2D, with depth as a third extent that is checked for each level.
HRESULT UploadVolume(IDirect3DDevice9* device, const zplat::ZTextureLevels& levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool, IDirect3DVolumeTexture9** texture)
{
    IDirect3DVolumeTexture9* tex = nullptr;
    const zplat::ZPixelBox& top = levels.Top();
    HRESULT hr = device->CreateVolumeTexture(top.width, top.height, top.depth, levels.LevelCount(), usage,
                                             TextureFormat(format), pool, &tex, nullptr);
    if (FAILED(hr) || !tex) return FAILED(hr) ? hr : E_FAIL;
    const UINT count = std::min<UINT>(levels.LevelCount(), tex->GetLevelCount());
    for (UINT l = 0; l < count && SUCCEEDED(hr); ++l) {
        D3DVOLUME_DESC desc;
        hr = tex->GetLevelDesc(l, &desc);
        const zplat::ZPixelBox& box = levels.faces[0][l];
        if (SUCCEEDED(hr) && (!Is32Bit(desc.Format) || desc.Width != box.width || desc.Height != box.height ||
                              desc.Depth != box.depth))
            hr = E_FAIL;
        D3DLOCKED_BOX lb;
        if (SUCCEEDED(hr)) hr = tex->LockBox(l, &lb, nullptr, 0);
        if (SUCCEEDED(hr)) {
            // Slices are SlicePitch bytes apart and rows within them RowPitch: with a slice pitch
            // of 4096, slice 3 starts at byte 12288.
            for (UINT z = 0; z < box.depth; ++z)
                WriteRows(box, z, static_cast<unsigned char*>(lb.pBits) + static_cast<std::ptrdiff_t>(lb.SlicePitch) * z,
                          lb.RowPitch);
            hr = tex->UnlockBox(l);
        }
    }
    if (FAILED(hr)) {
        tex->Release();
        return hr;
    }
    *texture = tex;
    return S_OK;
}

}  // namespace

// Uses the same Decode as the loaders, but has no device to narrow the size limit. *info is left
// untouched on failure.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!info) return D3DERR_INVALIDCALL;
    zplat::ZImageData image;
    const HRESULT hr = Decode(data, size, image);
    if (SUCCEEDED(hr)) *info = image.info;
    return hr;
}

HRESULT D3DXGetImageInfoFromFileW(const char16_t* path, D3DXIMAGE_INFO* info)
{
    std::string bytes;
    // The file is read before info is checked, so an unreadable path is reported even when info is
    // null.
    if (!ReadPicture(path, bytes)) return D3DERR_NOTFOUND;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* srcInfo, void* /*palette*/, IDirect3DTexture9** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    zplat::ZImageData image;
    // Must come before Decode, which receives the limit through image.
    LimitToDevice(device, D3DRTYPE_TEXTURE, image);
    HRESULT hr = Decode(data, size, image);
    if (FAILED(hr)) return hr;
    zplat::ZTextureLevels levels;
    // The depth is fixed at 1 for a flat texture.
    hr = zplat::PrepareTextureLevels(image, D3DRTYPE_TEXTURE, width, height, 1, mipLevels, filter, mipFilter,
                                     colourKey, levels);
    if (FAILED(hr)) return hr;
    hr = Upload2D(device, levels, usage, format, pool, texture);
    // Describes the picture in the file, not the texture's possibly different size, and is written
    // only when the upload has succeeded.
    if (SUCCEEDED(hr) && srcInfo) *srcInfo = image.info;
    return hr;
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo, void* palette,
                                     IDirect3DTexture9** texture)
{
    // Checked here as well as in the in-memory version, so that a null output or device is
    // reported without touching the file.
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    std::string bytes;
    if (!ReadPicture(path, bytes)) return D3DERR_NOTFOUND;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width, height,
                                               mipLevels, usage, format, pool, filter, mipFilter, colourKey, srcInfo,
                                               palette, texture);
}

// Default size, levels and filters, no usage flags and the managed pool. D3DFMT_UNKNOWN ends up as
// A8R8G8B8 in TextureFormat.
HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, const char16_t* path, IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

// Decodes and prepares the levels itself instead of going through an in-memory version as the 2D
// loader does. The one size is passed as both width and height.
HRESULT D3DXCreateCubeTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT size, UINT mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo, void* /*palette*/,
                                         IDirect3DCubeTexture9** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    std::string bytes;
    if (!ReadPicture(path, bytes)) return D3DERR_NOTFOUND;
    zplat::ZImageData image;
    LimitToDevice(device, D3DRTYPE_CUBETEXTURE, image);
    HRESULT hr = Decode(bytes.data(), bytes.size(), image);
    if (FAILED(hr)) return hr;
    zplat::ZTextureLevels levels;
    hr = zplat::PrepareTextureLevels(image, D3DRTYPE_CUBETEXTURE, size, size, 1, mipLevels, filter, mipFilter,
                                     colourKey, levels);
    if (FAILED(hr)) return hr;
    hr = UploadCube(device, levels, usage, format, pool, texture);
    if (SUCCEEDED(hr) && srcInfo) *srcInfo = image.info;
    return hr;
}

// Follows the cube loader's steps, but passes on a separate depth.
HRESULT D3DXCreateVolumeTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT width, UINT height,
                                           UINT depth, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                           D3DXIMAGE_INFO* srcInfo, void* /*palette*/,
                                           IDirect3DVolumeTexture9** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    std::string bytes;
    if (!ReadPicture(path, bytes)) return D3DERR_NOTFOUND;
    zplat::ZImageData image;
    // For this type the limit is MaxVolumeExtent, not the 2D texture size.
    LimitToDevice(device, D3DRTYPE_VOLUMETEXTURE, image);
    HRESULT hr = Decode(bytes.data(), bytes.size(), image);
    if (FAILED(hr)) return hr;
    zplat::ZTextureLevels levels;
    hr = zplat::PrepareTextureLevels(image, D3DRTYPE_VOLUMETEXTURE, width, height, depth, mipLevels, filter,
                                     mipFilter, colourKey, levels);
    if (FAILED(hr)) return hr;
    hr = UploadVolume(device, levels, usage, format, pool, texture);
    if (SUCCEEDED(hr) && srcInfo) *srcInfo = image.info;
    return hr;
}
