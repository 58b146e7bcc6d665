// Until the render device is part of the build, the geometry code sees the full
// 48-byte format and draws nothing.
#include "geometry/render_bridge.h"

#include <cstring>

namespace geometry_render
{
namespace
{
const D3DVERTEXELEMENT9 kFullFormat[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    D3DDECL_END()};
}  // namespace

const D3DVERTEXELEMENT9* VertexDeclaration() { return kFullFormat; }
int VertexStrideDwords() { return 12; }

void CopyVerticesToDevice(const ZVertex* source, void* destination, int count)
{
    if (source && destination && count > 0)
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(ZVertex));
}

void CopyVerticesFromDevice(const void* source, ZVertex* destination, int count)
{
    if (source && destination && count > 0)
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(ZVertex));
}

bool IsAlphaMattePass() { return false; }
void SetWorldMatrix(const D3DXMATRIX&) {}
bool DrawTriangles(int, const ZVertex*, ZShaderEffect*) { return false; }
bool DrawShadowVolumes(int, const ZVertex*) { return false; }
bool DrawMeshSubset(ID3DXMesh*, ZShaderEffect*, DWORD) { return false; }
void ApplyPlainMaterial(ZShaderEffect*, int, float, float, float, float, float, bool, bool, bool) {}
}  // namespace geometry_render
