#pragma once
// Free functions over the buffers of a mesh: box test, vertex transform, bounding
// box, ray pick, a draw cut at a vertical plane, one face as a triangle, and a
// random point on the surface. They accept only meshes in the device's vertex
// format and, where indices are read, 16-bit index buffers.
#include <cstdint>

#include "foundation/zbox.h"
#include "foundation/zpolygon.h"
#include "platform/d3dx/d3dx_mesh.h"

class ZXMesh;
class ZShaderEffect;

bool IsBoxNonEmpty(const ZBox& box);
bool TransformMeshVertices(ID3DXMesh* mesh, const D3DXMATRIX& matrix);
bool ComputeMeshBox(ID3DXMesh* mesh, ZBox& box);
// Distance to the first hit in units of the model-space direction, or -1.
float PickDistance(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, ZXMesh* mesh, const D3DXMATRIX& world);
void DrawClipped(ID3DXMesh* mesh, uint32_t colour, float threshold, bool keepAbove, ZShaderEffect* effect);
// The part of the mesh DrawClipped would draw, as a triangle list (three vertices per triangle).
int ClipMeshTriangles(ID3DXMesh* mesh, uint32_t colour, float threshold, bool keepAbove, ZVertex* out, int capacity);
ZPolygon GetMeshTriangle(ID3DXMesh* mesh, int face);
bool RandomSurfacePoint(ZXMesh* mesh, D3DXVECTOR3& point, D3DXVECTOR3& normal);

// Reads every vertex of a mesh in the device's format; false when the format or the lock fails.
bool ReadMeshVertices(ID3DXMesh* mesh, ZVertex* out);
// Reads the 16-bit indices; false when the buffer is not 16-bit or cannot be read.
bool ReadMeshIndices(ID3DXMesh* mesh, uint16_t* out);
