// ZRenderDevice::LoadTextureFile: a picture file as a 2D texture, and as a
// cube or volume texture when its name says so.
#include <cctype>
#include <string>

#include "engine/render_device.h"
#include "platform/d3dx/d3dx_texture.h"

namespace {

// Lower-cases the ASCII letters of a UTF-16 path (the tests only look for ASCII words).
std::u16string LowerAscii(const char16_t* path) {
    std::u16string s;
    for (const char16_t* p = path; *p; ++p) s.push_back(*p >= u'A' && *p <= u'Z' ? static_cast<char16_t>(*p + 32) : *p);
    return s;
}

bool Contains(const std::u16string& s, const char16_t* word) { return s.find(word) != std::u16string::npos; }

}  // namespace

// The plain 2D texture is required and is made first; the cube or volume texture is an extra, made
// beside it from the same file. All three texture outputs are nulled before the first check, so an
// early return leaves no stale pointer. The sizes are written only on success.
bool ZRenderDevice::LoadTextureFile(const char16_t* path, bool fullMipChain, IDirect3DTexture9** texture,
                                    IDirect3DCubeTexture9** cube, IDirect3DVolumeTexture9** volume, UINT* width,
                                    UINT* height, UINT* depth) {
    if (texture) *texture = nullptr;
    if (cube) *cube = nullptr;
    if (volume) *volume = nullptr;
    if (!device_ || !path || !texture) return false;
    // D3DX_DEFAULT asks for the whole mip chain down to 1x1, while 1 keeps the top level alone.
    const UINT levels = fullMipChain ? D3DX_DEFAULT : 1;
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXCreateTextureFromFileExW(device_, path, D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, filter, filter, 0, &info, nullptr, texture)) ||
        !*texture) {
        *texture = nullptr;
        return false;
    }
    const std::u16string lower = LowerAscii(path);
    // The words are looked for in the whole lower-cased path, folders included. The cube test
    // comes first, so a path with both "cube" and "volume" gives a cube texture, if the caller
    // passed a cube output.
    if (Contains(lower, u".dds")) {
        if ((Contains(lower, u"reflect") || Contains(lower, u"cube")) && cube) {
            // A failure here only nulls the extra output; the call still succeeds with the 2D
            // texture.
            if (FAILED(D3DXCreateCubeTextureFromFileExW(device_, path, D3DX_DEFAULT, levels, 0, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_MANAGED, filter, filter, 0, nullptr, nullptr, cube)))
                *cube = nullptr;
        } else if (Contains(lower, u"volume") && volume) {
            if (FAILED(D3DXCreateVolumeTextureFromFileExW(device_, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                          levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter,
                                                          filter, 0, nullptr, nullptr, volume)))
                *volume = nullptr;
        }
    }
    // info describes the picture as stored in the file, so these sizes can differ from those of
    // the created texture.
    if (width) *width = info.Width;
    if (height) *height = info.Height;
    if (depth) *depth = info.Depth;
    return true;
}
