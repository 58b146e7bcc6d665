// Utility functions over meshes: vertex normals, tangents and ray picking.
#pragma once

#include "platform/d3dx/d3dx_common.h"
#include "platform/d3dx/d3dx_math.h"
#include "platform/d3dx/d3dx_mesh.h"

// Every vertex normal (the NORMAL element, three floats) becomes the
// normalised, angle-weighted sum of the normals of the faces that use the
// vertex; with adjacency, faces joined by an edge also share their normals
// at corners with the same position. A vertex used by no face keeps a zero
// normal. D3DERR_INVALIDCALL when the mesh has no float3 position or normal.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);

// Writes the TANGENT element of index tangentIndex (and the BINORMAL of index
// binormalIndex when present and binormalIndex is not D3DX_DEFAULT) from the
// texture coordinate set texStage: per face from the u direction, summed per
// vertex, made perpendicular to the normal and normalised. A vertex without a
// usable u direction gets a unit vector perpendicular to its normal. The wrap
// flag is accepted but coordinate differences are always taken as they are:
// a face mapped from u 0 to u 1 means the whole picture, not no distance.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex, DWORD wrap,
                           const DWORD* adjacency);

// The triangle hit by the ray from p along d, both sides counted: *dist is
// the ray parameter (in units of d), *u and *v the weights of corners 1 and 2.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v, float* dist);

// The nearest face hit by the ray (parameter >= 0, back faces included).
// *hit is FALSE when nothing is hit; faceIndex, u, v, dist describe the
// nearest hit; allHits, when given, receives a buffer of D3DXINTERSECTINFO
// (one per hit face, in face order) and countOfHits their number. Any out
// pointer may be null.
struct D3DXINTERSECTINFO {
    DWORD FaceIndex;
    float U;
    float V;
    float Dist;
};
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, BOOL* hit,
                      DWORD* faceIndex, float* u, float* v, float* dist, ID3DXBuffer** allHits,
                      DWORD* countOfHits);
