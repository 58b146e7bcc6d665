// Effects: effect files (HLSL shaders inside the effect framework of
// parameters with semantics and annotations, sampler states, techniques and
// passes with their states), compiled for the device. Parameters are set by
// name; Begin saves the states the technique's passes change and End puts
// them back.
#pragma once

#include "platform/d3dx/d3dx_buffer.h"
#include "platform/d3dx/d3dx_math.h"
#include "platform/gfx/d3d_device.h"

// A parameter or technique: the name, or a handle the effect gave out.
typedef const char* D3DXHANDLE;

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};
class ID3DXInclude;
class ID3DXEffectPool;

constexpr DWORD D3DXSHADER_DEBUG = 1u << 0;
// Begin flags: keep the device's states as the passes leave them.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1u << 0;

class ID3DXEffect : public IUnknownRef {
public:
    // Techniques by index (null beyond the last) and the current one.
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    // True when a shader or state of a pass of the technique reads the parameter.
    virtual BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) = 0;

    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    // Up to count floats of the parameter's value (row by row for matrices).
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) = 0;

    // Reports the pass count of the current technique.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    // Hands parameter changes made inside a pass to the device.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
};

// Compiles the effect file at path. On failure the compiler's messages are
// returned in *errors (a zero-terminated text) when errors is given.
HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, const char16_t* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
// Forgets the shader translations kept for the run (they make loading an
// effect again cheap); for measuring cold compiles.
void D3DXClearEffectCache();
// The same from text already in memory (name appears in the messages).
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const char* name,
                         DWORD flags, ID3DXEffect** effect, ID3DXBuffer** errors);
