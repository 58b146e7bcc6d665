// The geometry code's calls on the one render device.
#include "geometry/render_bridge.h"

#include "engine/render_device.h"

namespace geometry_render
{
// The functions here hand their arguments on to g_RenderDevice and add no checks, so the device's
// own rules on pointers, counts and call order apply to the callers.
const D3DVERTEXELEMENT9* VertexDeclaration() { return g_RenderDevice.GetVertexDeclaration(); }
int VertexStrideDwords() { return g_RenderDevice.GetVertexStrideDwords(); }

// count is in vertices. The device side of a copy spans count times VertexStrideDwords() times 4
// bytes: 100 vertices of the reduced format take 3600 bytes.
void CopyVerticesToDevice(const ZVertex* source, void* destination, int count)
{
    g_RenderDevice.CopyVerticesToDevice(source, destination, count);
}

void CopyVerticesFromDevice(const void* source, ZVertex* destination, int count)
{
    g_RenderDevice.CopyVerticesFromDevice(source, destination, count);
}

bool IsAlphaMattePass() { return g_RenderDevice.IsAlphaMattePass(); }
void SetWorldMatrix(const D3DXMATRIX& world) { g_RenderDevice.SetWorldMatrix(world); }

// count is in triangles, so vertices must hold three times as many entries; the same goes for
// DrawShadowVolumes.
bool DrawTriangles(int count, const ZVertex* vertices, ZShaderEffect* effect)
{
    return g_RenderDevice.DrawTriangles(count, vertices, effect);
}

bool DrawShadowVolumes(int triangleCount, const ZVertex* vertices)
{
    return g_RenderDevice.DrawShadowVolumes(triangleCount, vertices);
}

bool DrawMeshSubset(ID3DXMesh* mesh, ZShaderEffect* effect, DWORD subset)
{
    return g_RenderDevice.DrawMeshSubset(mesh, effect, subset);
}

void ApplyMaterial(ZShaderEffect* effect, const ZTextureStage& stage0, int blendKind, float r, float g, float b,
                   float specular, float transparency, bool wrap, bool writeDepth, bool lighting)
{
    // The second stage is passed as explicitly empty, so callers have just one texture to supply.
    g_RenderDevice.ApplyMaterialState(effect, stage0, ZTextureStage::Empty(), blendKind, r, g, b, specular,
                                      transparency, wrap, writeDepth, lighting);
}

void ApplyPlainMaterial(ZShaderEffect* effect, int blendKind, float r, float g, float b, float specular,
                        float transparency, bool wrap, bool writeDepth, bool lighting)
{
    // Both stages are passed empty, and the colour then comes without any texture from this call.
    g_RenderDevice.ApplyMaterialState(effect, ZTextureStage::Empty(), ZTextureStage::Empty(), blendKind, r, g, b,
                                      specular, transparency, wrap, writeDepth, lighting);
}
}  // namespace geometry_render
