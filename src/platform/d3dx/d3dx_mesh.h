// The utility library's mesh: a vertex buffer laid out by a vertex
// declaration, a triangle list of 16- or 32-bit indices, one attribute id per
// face, and an attribute table that splits the faces into subsets. The data
// lives in memory; the graphics device uploads it when a subset is drawn
// (see ZMeshDrawHook).
#pragma once

#include <cstdint>

#include "platform/d3dx/d3dx_buffer.h"
#include "platform/d3dx/d3dx_decl.h"
#include "platform/gfx/d3d_device.h"

// Creation and clone options.
#define D3DXMESH_32BIT 0x001u
#define D3DXMESH_DONOTCLIP 0x002u
#define D3DXMESH_POINTS 0x004u
#define D3DXMESH_RTPATCHES 0x008u
#define D3DXMESH_NPATCHES 0x4000u
#define D3DXMESH_VB_SYSTEMMEM 0x010u
#define D3DXMESH_VB_MANAGED 0x020u
#define D3DXMESH_VB_WRITEONLY 0x040u
#define D3DXMESH_VB_DYNAMIC 0x080u
#define D3DXMESH_IB_SYSTEMMEM 0x100u
#define D3DXMESH_IB_MANAGED 0x200u
#define D3DXMESH_IB_WRITEONLY 0x400u
#define D3DXMESH_IB_DYNAMIC 0x800u
#define D3DXMESH_SYSTEMMEM 0x110u
#define D3DXMESH_MANAGED 0x220u
#define D3DXMESH_WRITEONLY 0x440u
#define D3DXMESH_DYNAMIC 0x880u

// Optimisation flags.
#define D3DXMESHOPT_COMPACT 0x01000000u
#define D3DXMESHOPT_ATTRSORT 0x02000000u
#define D3DXMESHOPT_VERTEXCACHE 0x04000000u
#define D3DXMESHOPT_STRIPREORDER 0x08000000u
#define D3DXMESHOPT_IGNOREVERTS 0x10000000u
#define D3DXMESHOPT_DONOTSPLIT 0x20000000u

// "No neighbour" in adjacency lists and "unused" in remap tables.
constexpr DWORD D3DX_UNUSED = 0xFFFFFFFFu;

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

class ID3DXMesh : public IUnknownRef {
public:
    // Draws the faces whose attribute id is attribId (the attribute table's
    // ranges when there is one, else the runs of the attribute buffer).
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    // The flexible vertex format, 0 when the declaration has no such form.
    virtual DWORD GetFVF() = 0;
    // Copies the elements and the end marker (room for MAX_FVF_DECL_SIZE).
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    // Adds a reference; may give null for a mesh made without a device.
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) = 0;
    // Elements of the new declaration are copied from the element of the same
    // usage and index, converted between float types; missing ones are zero.
    virtual HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                              ID3DXMesh** clone) = 0;
    // The buffers add a reference; their locks are the mesh's locks.
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // With table null only *size is set (the number of ranges).
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) = 0;
    // Three entries per face: the face across each edge (v0-v1, v1-v2, v2-v0),
    // D3DX_UNUSED when none; corners match when their positions lie within epsilon.
    virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;

    // Attribute buffer and subsets.
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    virtual HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) = 0;
    // COMPACT drops unused vertices and faces with an index out of range and
    // orders the vertices by first use; ATTRSORT sorts the faces by attribute
    // id (stable) and builds the attribute table; VERTEXCACHE and
    // STRIPREORDER keep the face order within a subset. faceRemap (one entry
    // per original face, may be null) receives the old face index of every new
    // face; vertexRemap receives a buffer of the old vertex index of every new vertex.
    virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                                    ID3DXBuffer** vertexRemap) = 0;
    virtual HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                             ID3DXBuffer** vertexRemap, ID3DXMesh** optimised) = 0;
};

// Fails with D3DERR_INVALIDCALL for no faces, no vertices, an invalid
// declaration, or more than 65535 vertices with 16-bit indices; with
// E_OUTOFMEMORY when the buffers cannot be had. The device may be null (the
// mesh is then drawn only through the draw hook). New buffers are zero-filled.
HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);

// ---- drawing ----------------------------------------------------------------

// A mesh's data as the graphics device sees it; valid until the mesh changes
// or is released.
struct ZMeshGeometry {
    const void* key;        // the same for the whole life of one mesh
    std::uint64_t version;  // changes whenever the vertex or index data may have changed
    const D3DVERTEXELEMENT9* declaration;  // closed by the end marker
    UINT stride;
    const void* vertices;
    UINT vertexCount;
    const void* indices;
    D3DFORMAT indexFormat;  // D3DFMT_INDEX16 or D3DFMT_INDEX32
    UINT faceCount;
};

// Filled by the graphics device: it draws mesh faces from buffers it uploads
// once per version. Without a hook, subsets are drawn through the device's
// user-pointer indexed draw.
class ZMeshDrawHook {
public:
    virtual ~ZMeshDrawHook() = default;
    virtual HRESULT DrawMeshFaces(IDirect3DDevice9* device, const ZMeshGeometry& mesh, UINT faceStart,
                                  UINT faceCount, UINT minVertex, UINT vertexCount) = 0;
    // The mesh with this key is gone; drop what was uploaded for it.
    virtual void ForgetMesh(const void* key) = 0;
};

// The hook stays owned by the caller; null removes it.
void SetMeshDrawHook(ZMeshDrawHook* hook);
ZMeshDrawHook* GetMeshDrawHook();
