#pragma once
// The render-device calls the geometry code makes, in one place: the device's vertex
// format, vertex copies in that format, and the draws of meshes, clipped triangles
// and shadow volumes.
#include "engine/texture_stage.h"
#include "foundation/zvertex.h"
#include "platform/d3dx/d3dx_mesh.h"

class ZShaderEffect;

namespace geometry_render
{
// The element list of the device's vertex format, closed by the end marker.
const D3DVERTEXELEMENT9* VertexDeclaration();
// 12 for the 48-byte format, 9 for the reduced 36-byte one.
int VertexStrideDwords();
void CopyVerticesToDevice(const ZVertex* source, void* destination, int count);
void CopyVerticesFromDevice(const void* source, ZVertex* destination, int count);

bool IsAlphaMattePass();
void SetWorldMatrix(const D3DXMATRIX& world);
bool DrawTriangles(int count, const ZVertex* vertices, ZShaderEffect* effect);
bool DrawShadowVolumes(int triangleCount, const ZVertex* vertices);
bool DrawMeshSubset(ID3DXMesh* mesh, ZShaderEffect* effect, DWORD subset);
// The material of one draw with its first texture stage (the second stays empty).
void ApplyMaterial(ZShaderEffect* effect, const ZTextureStage& stage0, int blendKind, float r, float g, float b,
                   float specular, float transparency, bool wrap, bool writeDepth, bool lighting);
// The same without texture.
void ApplyPlainMaterial(ZShaderEffect* effect, int blendKind, float r, float g, float b, float specular,
                        float transparency, bool wrap, bool writeDepth, bool lighting);
}  // namespace geometry_render
