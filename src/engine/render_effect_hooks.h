// Stand-ins for a shader effect's own blend kind and draws, for tests that
// drive the render device without compiling effects. Without hooks the render
// device asks the effect itself.
#pragma once

#include "foundation/zvertex.h"
#include "platform/gfx/d3d_device.h"

class ZShaderEffect;
class ZRenderDevice;
class ID3DXMesh;

class ZRenderEffectHooks {
public:
    virtual ~ZRenderEffectHooks() = default;
    virtual int BlendKind(const ZShaderEffect* effect) = 0;
    virtual bool DrawMeshSubset(ZShaderEffect* effect, IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD subset,
                                ZRenderDevice* renderDevice) = 0;
    virtual bool DrawTriangles(ZShaderEffect* effect, IDirect3DDevice9* device, int triangleCount,
                               const ZVertex* vertices, ZRenderDevice* renderDevice) = 0;
};

// The hooks stay owned by the caller; null removes them.
void SetRenderEffectHooks(ZRenderEffectHooks* hooks);
ZRenderEffectHooks* GetRenderEffectHooks();
