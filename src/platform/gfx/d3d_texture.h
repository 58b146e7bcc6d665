// Texture objects of the graphics device: 2D, cube and volume textures.
// Every level keeps its pixels in memory; a lock from any thread writes that
// copy under the texture's mutex, and the device uploads the changed levels
// on its own thread before the next draw that samples the texture.
#pragma once

#include "platform/gfx/d3d_unknown.h"

class IDirect3DBaseTexture9 : public IUnknownRef {
public:
    virtual D3DRESOURCETYPE GetType() = 0;
    virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // area may be null (the whole level). Pitch is in bytes (for block-compressed
    // formats: per row of 4x4 blocks).
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
    virtual HRESULT UnlockBox(UINT level) = 0;
};
