// Textures from picture files: BMP/DIB, JPEG, PNG, TARGA (types 2, 3, 10, 11)
// and DDS (DXT1-5, uncompressed, cube maps, volumes). The picture is decoded
// and prepared in memory (texture_levels.h) and written into a texture the
// device creates, level by level. Paths are UTF-16 and go through the path
// module (either slash, case-insensitive fallback).
#pragma once

#include "platform/d3dx/d3dx_common.h"
#include "platform/d3dx/image_data.h"
#include "platform/gfx/d3d_device.h"

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileW(const char16_t* path, D3DXIMAGE_INFO* info);

// Sizes, mip levels and filters as in PrepareTextureLevels. The texture's
// format is format when that is A8R8G8B8 or X8R8G8B8, else A8R8G8B8. srcInfo
// receives the file's own description; palette is not used (may be null).
// Fails with D3DERR_NOTFOUND for a file that cannot be read and
// D3DXERR_INVALIDDATA for one that is not a picture we read.
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo, void* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, const char16_t* path, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* srcInfo, void* palette, IDirect3DTexture9** texture);

HRESULT D3DXCreateCubeTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT size, UINT mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo, void* palette,
                                         IDirect3DCubeTexture9** texture);

HRESULT D3DXCreateVolumeTextureFromFileExW(IDirect3DDevice9* device, const char16_t* path, UINT width, UINT height,
                                           UINT depth, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                           D3DXIMAGE_INFO* srcInfo, void* palette,
                                           IDirect3DVolumeTexture9** texture);
