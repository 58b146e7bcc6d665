#pragma once
// Loading .X models (text, binary and compressed) into a utility-library mesh, as
// the utility library's loader does: one attribute id per face naming its material,
// the materials with their texture file names, and the face adjacency. The file's
// left-handed coordinates and winding are kept as written.
#include "platform/d3dx/d3dx_buffer.h"
#include "platform/d3dx/d3dx_mesh.h"

struct D3DXMATERIAL
{
    D3DMATERIAL9 MatD3D;
    char* pTextureFilename;  // null when the material names no texture; points into the buffer
};

// path: a file path (either slash, matched without regard to case where needed).
// The mesh has position, normal and one texture coordinate pair; 16-bit indices unless
// there are more than 65535 vertices. Effect instances are never produced (set to null).
// E_FAIL for a file that cannot be read or parsed, or that holds no triangle.
HRESULT D3DXLoadMeshFromXW(const char16_t* path, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh);
