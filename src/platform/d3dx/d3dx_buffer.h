// A reference-counted block of bytes handed out by the utility functions
// (adjacency, materials, remap tables, compiler messages).
#pragma once

#include "platform/gfx/d3d_unknown.h"

class ID3DXBuffer : public IUnknownRef {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// A zero-filled buffer of size bytes; E_OUTOFMEMORY when it cannot be had.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);
