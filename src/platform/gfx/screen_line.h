// Screen lines of the utility library: segments drawn in pixel coordinates
// with a width (quads of screen-space vertices), between Begin and End, which
// save and restore the device states they change.
#pragma once

#include "platform/gfx/d3d_device.h"

class ID3DXLine : public IUnknownRef {
public:
    virtual HRESULT SetWidth(float width) = 0;
    virtual float GetWidth() = 0;
    virtual HRESULT Begin() = 0;
    // A polyline through count points (pixel coordinates, y down) in colour.
    virtual HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour) = 0;
    virtual HRESULT End() = 0;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
