/*
 * Exercises meshes made on a null device: creation, locking, cloning, adjacency, optimising,
 * normals, tangents, ray hits and drawing. Tests usually start from MakeMesh, which copies Vtx
 * records and 16-bit indices into the locked buffers of a new mesh, and read results back with
 * ReadVertices and ReadIndices. Draws are observed through a RecordingHook installed with
 * SetMeshDrawHook; the hook is a local object, so it has to be set back to null before it goes out
 * of scope. Meshes and the buffers obtained from them are reference counted and released by hand.
 */
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/d3dx/d3dx_mesh_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The 48-byte layout of the engine's vertices: position, normal, colour, u v, tangent.
const D3DVERTEXELEMENT9 kFullDecl[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    D3DDECL_END(),
};
// The same first four elements without the tangent, giving 36 bytes. Unlike the full layout, it
// can be expressed as a flexible vertex format, which the creation test relies on.
const D3DVERTEXELEMENT9 kReducedDecl[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Mirrors kFullDecl field by field (colour at byte 24, u at 28, tx at 36), because whole vertices
// are copied with memcpy. A change to one must be made in the other.
struct Vtx {
    float px, py, pz, nx, ny, nz;
    std::uint32_t colour;
    float u, v, tx, ty, tz;
};
// 6 * 4 + 4 + 5 * 4 = 48 bytes. Padding or an extra field would shift every vertex after the first
// when the buffers are copied.
static_assert(sizeof(Vtx) == 48);

// Normal, colour and tangent start at zero, so a non-zero value read back later was written by the
// function under test.
Vtx V(float x, float y, float z, float u = 0, float v = 0)
{
    return Vtx{x, y, z, 0, 0, 0, 0, u, v, 0, 0, 0};
}

// A mesh of the given vertices and 16-bit triangles.
ID3DXMesh* MakeMesh(const std::vector<Vtx>& verts, const std::vector<std::uint16_t>& idx,
                    const std::vector<DWORD>& attrs = {})
{
    // Options of 0 give 16-bit indices, which the copy of idx below depends on. The caller owns
    // the returned mesh and must release it.
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMesh(DWORD(idx.size() / 3), DWORD(verts.size()), 0, kFullDecl, nullptr, &mesh), S_OK);
    void* p = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_DISCARD, &p), S_OK);
    std::memcpy(p, verts.data(), verts.size() * sizeof(Vtx));
    EXPECT_EQ(mesh->UnlockVertexBuffer(), S_OK);
    EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_DISCARD, &p), S_OK);
    std::memcpy(p, idx.data(), idx.size() * 2);
    EXPECT_EQ(mesh->UnlockIndexBuffer(), S_OK);
    // attrs needs one id per face when given. Without it the ids stay at zero, so all faces belong
    // to subset 0; the draw range test counts on that.
    if (!attrs.empty()) {
        DWORD* a = nullptr;
        EXPECT_EQ(mesh->LockAttributeBuffer(0, &a), S_OK);
        std::memcpy(a, attrs.data(), attrs.size() * sizeof(DWORD));
        EXPECT_EQ(mesh->UnlockAttributeBuffer(), S_OK);
    }
    return mesh;
}

// Copies with the stride of Vtx, so it suits only meshes in the kFullDecl layout. The read-only
// lock matters to the drawing tests: it leaves the data version alone.
std::vector<Vtx> ReadVertices(ID3DXMesh* mesh)
{
    std::vector<Vtx> out(mesh->GetNumVertices());
    void* p = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &p), S_OK);
    std::memcpy(out.data(), p, out.size() * sizeof(Vtx));
    mesh->UnlockVertexBuffer();
    return out;
}

// Expects 16-bit indices; a mesh made with D3DXMESH_32BIT would be read wrongly.
std::vector<std::uint16_t> ReadIndices(ID3DXMesh* mesh)
{
    std::vector<std::uint16_t> out(mesh->GetNumFaces() * 3);
    void* p = nullptr;
    EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &p), S_OK);
    std::memcpy(out.data(), p, out.size() * 2);
    mesh->UnlockIndexBuffer();
    return out;
}

// A unit quad in the z = 0 plane, clockwise as seen from -z (its front side).
ID3DXMesh* MakeQuad(const std::vector<DWORD>& attrs = {})
{
    // u grows with x and v falls as y grows, so the tangent of this quad must point along +x. Both
    // triangles share the diagonal between vertices 0 and 2.
    return MakeMesh({V(0, 0, 0, 0, 1), V(0, 1, 0, 0, 0), V(1, 1, 0, 1, 0), V(1, 0, 0, 1, 1)}, {0, 1, 2, 0, 2, 3},
                    attrs);
}

// The version is copied at the time of the draw, so a test can compare it with later ones after
// the mesh has changed.
struct DrawCall {
    UINT faceStart, faceCount, minVertex, vertexCount;
    std::uint64_t version;
};

// Notes each draw instead of rendering it and always reports success, so subsets can be tested
// without a device. The forgotten keys are kept for comparing addresses only, as their meshes may
// be gone.
class RecordingHook : public ZMeshDrawHook {
public:
    std::vector<DrawCall> calls;
    std::vector<const void*> forgotten;
    HRESULT DrawMeshFaces(IDirect3DDevice9*, const ZMeshGeometry& mesh, UINT faceStart, UINT faceCount,
                          UINT minVertex, UINT vertexCount) override
    {
        calls.push_back({faceStart, faceCount, minVertex, vertexCount, mesh.version});
        // These checks tie the hook to meshes in the 48-byte layout with 16-bit indices.
        EXPECT_EQ(mesh.stride, 48u);
        EXPECT_EQ(mesh.indexFormat, D3DFMT_INDEX16);
        return S_OK;
    }
    void ForgetMesh(const void* key) override { forgotten.push_back(key); }
};

}  // namespace

TEST(D3dxMesh, CreateReportsCountsStrideAndFormat)
{
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(2, 4, 0, kFullDecl, nullptr, &mesh), S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 48u);
    EXPECT_EQ(mesh->GetFVF(), 0u);  // the tangent has no flexible-format bit
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(mesh->GetIndexBuffer(&ib), S_OK);
    EXPECT_EQ(ib->GetFormat(), D3DFMT_INDEX16);
    // Two faces of three 16-bit indices take 2 * 3 * 2 = 12 bytes; likewise the vertex buffer
    // below holds 4 * 48 = 192.
    EXPECT_EQ(ib->GetSize(), 12u);
    // GetIndexBuffer hands out a reference of its own, which must be released apart from the mesh.
    ib->Release();
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(mesh->GetVertexBuffer(&vb), S_OK);
    EXPECT_EQ(vb->GetSize(), 192u);
    vb->Release();
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh->GetDeclaration(decl), S_OK);
    // The length leaves out the end marker: position, normal, colour, texture coordinate and
    // tangent make five.
    EXPECT_EQ(D3DXGetDeclLength(decl), 5u);
    EXPECT_EQ(decl[4].Usage, D3DDECLUSAGE_TANGENT);
    // Starting at 99 proves that the call writes the count. A mesh that has not been sorted by
    // attribute has an empty table.
    DWORD tableSize = 99;
    EXPECT_EQ(mesh->GetAttributeTable(nullptr, &tableSize), S_OK);
    EXPECT_EQ(tableSize, 0u);
    mesh->Release();

    ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, kReducedDecl, nullptr, &mesh), S_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 36u);
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(mesh->GetIndexBuffer(&ib), S_OK);
    EXPECT_EQ(ib->GetFormat(), D3DFMT_INDEX32);
    ib->Release();
    mesh->Release();
}

TEST(D3dxMesh, CreateRefusesBadArguments)
{
    const D3DVERTEXELEMENT9 badType[] = {{0, 0, 99, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    const D3DVERTEXELEMENT9 empty[] = {D3DDECL_END()};
    struct Case {
        DWORD faces, vertices, options;
        const D3DVERTEXELEMENT9* decl;
    };
    // 65536 vertices are refused with 16-bit indices, while the same count passes below with
    // D3DXMESH_32BIT. The other cases are zero faces, zero vertices, no declaration, an unknown
    // element type and a declaration with no elements.
    const Case cases[] = {
        {0, 3, 0, kFullDecl},          {1, 0, 0, kFullDecl}, {1, 65536, 0, kFullDecl}, {1, 3, 0, nullptr},
        {1, 3, 0, badType},            {1, 3, 0, empty},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that a refused call stores null itself. The pointer is
        // never followed.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
        EXPECT_EQ(D3DXCreateMesh(c.faces, c.vertices, c.options, c.decl, nullptr, &mesh), D3DERR_INVALIDCALL);
        EXPECT_EQ(mesh, nullptr);
    }
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(1, 65536, D3DXMESH_32BIT, kFullDecl, nullptr, &mesh), S_OK);
    mesh->Release();
    // Sizes that cannot be allocated are refused, not fatal.
    EXPECT_EQ(D3DXCreateMesh(0xFFFFFFFFu, 0xFFFFFFFFu, D3DXMESH_32BIT, kFullDecl, nullptr, &mesh), E_OUTOFMEMORY);
    // The variable still held the released mesh before this call, so the null was written by the
    // failing create.
    EXPECT_EQ(mesh, nullptr);
}

TEST(D3dxMesh, LocksRoundTripAndUnbalancedUnlockFails)
{
    ID3DXMesh* mesh = MakeQuad();
    EXPECT_EQ(ReadVertices(mesh)[2].px, 1.0f);
    EXPECT_EQ(ReadIndices(mesh), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    // The read helpers closed their own locks and the attribute buffer is not locked either, so
    // each of these unlocks has nothing to match.
    EXPECT_EQ(mesh->UnlockVertexBuffer(), D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->UnlockIndexBuffer(), D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->UnlockAttributeBuffer(), D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer9* vb = nullptr;
    mesh->GetVertexBuffer(&vb);
    void* p = nullptr;
    // Offset and size are in bytes: skipping 48 lands on vertex 1, whose y is 1.
    EXPECT_EQ(vb->Lock(48, 48, &p, 0), S_OK);
    EXPECT_EQ(static_cast<Vtx*>(p)->py, 1.0f);
    EXPECT_EQ(vb->Unlock(), S_OK);
    // 190 + 4 = 194 runs past the 192 bytes of four vertices. The failed lock must also clear the
    // pointer left from the one before.
    EXPECT_EQ(vb->Lock(190, 4, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    vb->Release();
    mesh->Release();
}

TEST(D3dxMesh, CloneConvertsBetweenDeclarations)
{
    std::vector<Vtx> verts = {V(1, 2, 3, 0.5f, 0.25f), V(4, 5, 6), V(7, 8, 9)};
    verts[0].nx = 1;
    verts[0].colour = 0xFF102030u;
    verts[0].tx = 9;
    // The attribute id 7 is there to be followed through two clones, down to the check on
    // attrs[0].
    ID3DXMesh* mesh = MakeMesh(verts, {0, 1, 2}, {7});
    ID3DXMesh* reduced = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_SYSTEMMEM, kReducedDecl, nullptr, &reduced), S_OK);
    EXPECT_EQ(reduced->GetNumBytesPerVertex(), 36u);
    void* p = nullptr;
    ASSERT_EQ(reduced->LockVertexBuffer(D3DLOCK_READONLY, &p), S_OK);
    // A reduced vertex is nine 32-bit words: 0 to 2 position, 3 to 5 normal, 6 colour, 7 and 8
    // texture coordinates. The colour is copied out bit by bit because it is not a float value.
    float words[9];
    std::memcpy(words, p, 36);
    reduced->UnlockVertexBuffer();
    EXPECT_EQ(words[0], 1.0f);
    EXPECT_EQ(words[3], 1.0f);
    std::uint32_t colour;
    std::memcpy(&colour, &words[6], 4);
    EXPECT_EQ(colour, 0xFF102030u);
    EXPECT_EQ(words[7], 0.5f);
    EXPECT_EQ(words[8], 0.25f);

    // Back to the full layout: the tangent that the reduced one lacked is zero.
    ID3DXMesh* full = nullptr;
    ASSERT_EQ(reduced->CloneMesh(D3DXMESH_32BIT, kFullDecl, nullptr, &full), S_OK);
    const std::vector<Vtx> back = [&] {
        std::vector<Vtx> out(3);
        void* q = nullptr;
        full->LockVertexBuffer(D3DLOCK_READONLY, &q);
        std::memcpy(out.data(), q, sizeof(Vtx) * 3);
        full->UnlockVertexBuffer();
        return out;
    }();
    EXPECT_EQ(back[0].tx, 0.0f);
    EXPECT_EQ(back[2].pz, 9.0f);
    IDirect3DIndexBuffer9* ib = nullptr;
    full->GetIndexBuffer(&ib);
    // The index width follows the options given to the clone, not the source, so the 16-bit
    // indices have been widened.
    EXPECT_EQ(ib->GetFormat(), D3DFMT_INDEX32);
    ib->Release();
    DWORD* attrs = nullptr;
    full->LockAttributeBuffer(D3DLOCK_READONLY, &attrs);
    EXPECT_EQ(attrs[0], 7u);
    full->UnlockAttributeBuffer();

    ID3DXMesh* fvf = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(0, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr, &fvf), S_OK);
    // Position and normal only: 12 + 12 = 24 bytes. The other elements are dropped.
    EXPECT_EQ(fvf->GetNumBytesPerVertex(), 24u);
    EXPECT_EQ(fvf->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
    fvf->Release();
    full->Release();
    reduced->Release();
    mesh->Release();
}

TEST(D3dxMesh, AdjacencyFindsNeighboursAcrossSplitVertices)
{
    // Two triangles of a quad whose shared edge uses separate vertices.
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(0, 0, 0), V(1, 1, 0), V(1, 0, 0)},
                               {0, 1, 2, 3, 4, 5});
    // Three entries per face: entry face * 3 + e is the neighbour across the edge from corner e to
    // the next corner, wrapping round, so entry 2 is the edge from corner 2 to corner 0.
    DWORD adj[6];
    // With an epsilon of zero, corners join only at equal positions. Vertices 0 and 3, and 2 and
    // 4, coincide, which links the faces although they share no index.
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj), S_OK);
    EXPECT_EQ(adj[0], D3DX_UNUSED);
    EXPECT_EQ(adj[1], D3DX_UNUSED);
    EXPECT_EQ(adj[2], 1u);  // edge 2-0 of face 0
    EXPECT_EQ(adj[3], 0u);  // edge 3-4 of face 1
    EXPECT_EQ(adj[4], D3DX_UNUSED);
    mesh->Release();

    // Corners within epsilon join; outside it they do not.
    mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(0.001f, 0, 0), V(1, 1, 0), V(1, 0, 0)},
                    {0, 1, 2, 3, 4, 5});
    // Vertex 3 now lies 0.001 away from vertex 0: too far for an epsilon of 0, near enough for
    // 0.01.
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj), S_OK);
    EXPECT_EQ(adj[2], D3DX_UNUSED);
    ASSERT_EQ(mesh->GenerateAdjacency(0.01f, adj), S_OK);
    EXPECT_EQ(adj[2], 1u);
    mesh->Release();
}

TEST(D3dxMesh, OptimiseCompactsSortsAndBuildsSubsets)
{
    // Vertex 4 is unused; faces carry attributes 1, 0, 1.
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(1, 0, 0), V(9, 9, 9), V(2, 0, 0)},
                               {0, 1, 2, 0, 2, 3, 3, 2, 5}, {1, 0, 1});
    // The adjacency and the remap are sized for the mesh before optimising: three edges for each
    // of three faces.
    DWORD adjIn[9], adjOut[9], faceRemap[3];
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjIn), S_OK);
    ID3DXBuffer* vremap = nullptr;
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adjIn,
                                    adjOut, faceRemap, &vremap),
              S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 3u);
    EXPECT_EQ(mesh->GetNumVertices(), 5u);
    // The ids 1, 0, 1 sort to 0, 1, 1, so faces 0 and 1 change places and face 2 stays. Faces with
    // equal ids keep their order.
    EXPECT_EQ(faceRemap[0], 1u);
    EXPECT_EQ(faceRemap[1], 0u);
    EXPECT_EQ(faceRemap[2], 2u);
    ASSERT_NE(vremap, nullptr);
    ASSERT_EQ(vremap->GetBufferSize(), 5 * sizeof(DWORD));
    const DWORD* vr = static_cast<const DWORD*>(vremap->GetBufferPointer());
    // Each entry gives the old number of a new vertex. The numbers follow first use in the sorted
    // faces (0, 2, 3), (0, 1, 2), (3, 2, 5), which gives 0, 2, 3, 1, 5; the unused vertex 4 is
    // gone.
    EXPECT_EQ(std::vector<DWORD>(vr, vr + 5), (std::vector<DWORD>{0, 2, 3, 1, 5}));
    vremap->Release();
    // Positions follow their vertices; the faces describe the same triangles.
    const std::vector<Vtx> verts = ReadVertices(mesh);
    const std::vector<std::uint16_t> idx = ReadIndices(mesh);
    // These are the sorted faces in new numbers: old (0, 2, 3) becomes (0, 1, 2), old (0, 1, 2)
    // becomes (0, 3, 1) and old (3, 2, 5) becomes (2, 1, 4).
    EXPECT_EQ(idx, (std::vector<std::uint16_t>{0, 1, 2, 0, 3, 1, 2, 1, 4}));
    EXPECT_EQ(verts[4].px, 2.0f);

    D3DXATTRIBUTERANGE table[4];
    DWORD n = 0;
    // The table is fetched in two steps: a null table asks for the count alone, then the second
    // call fills that many ranges.
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &n), S_OK);
    ASSERT_EQ(n, 2u);
    ASSERT_EQ(mesh->GetAttributeTable(table, &n), S_OK);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 1u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].FaceCount, 2u);
    EXPECT_EQ(table[1].VertexStart, 0u);
    // Faces 1 and 2 use the indices 0, 3, 1, 2, 1, 4, so the range runs from vertex 0 to vertex 4.
    EXPECT_EQ(table[1].VertexCount, 5u);
    // Adjacency follows the new face numbers: old faces 0 and 1 share an edge, and 1 and 2.
    EXPECT_EQ(adjOut[0 * 3 + 2], D3DX_UNUSED);
    // New face 0 is (0, 1, 2) and new face 1 is (0, 3, 1), so they meet in the edge between
    // vertices 0 and 1 alone. The loop counts the links without fixing which edge holds the one.
    int links01 = 0;
    for (int e = 0; e < 3; ++e) links01 += adjOut[e] == 1u;
    EXPECT_EQ(links01, 1);
    mesh->Release();
}

TEST(D3dxMesh, OptimiseDropsFacesWithIndicesOutOfRange)
{
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0)}, {0, 1, 2, 0, 1, 7});
    DWORD faceRemap[2];
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT, nullptr, nullptr, faceRemap, nullptr), S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 1u);
    EXPECT_EQ(faceRemap[0], 0u);
    // The remap keeps room for both original faces; the entry left over after the drop is marked
    // unused.
    EXPECT_EQ(faceRemap[1], D3DX_UNUSED);
    mesh->Release();
}

TEST(D3dxMesh, NormalsFaceTheViewerOfClockwiseTriangles)
{
    ID3DXMesh* quad = MakeQuad();
    // For corners (0, 0), (0, 1), (1, 1) the cross product of the first two edges is (0, 1, 0) x
    // (1, 1, 0) = (0, 0, -1), towards the viewer on the -z side.
    ASSERT_EQ(D3DXComputeNormals(quad, nullptr), S_OK);
    for (const Vtx& v : ReadVertices(quad)) {
        EXPECT_EQ(v.nx, 0.0f);
        EXPECT_EQ(v.ny, 0.0f);
        EXPECT_FLOAT_EQ(v.nz, -1.0f);
    }
    quad->Release();

    // Three faces of a cube corner sharing vertex 0: its normal points along the diagonal.
    ID3DXMesh* corner = MakeMesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}, {0, 2, 1, 0, 1, 3, 0, 3, 2});
    ASSERT_EQ(D3DXComputeNormals(corner, nullptr), S_OK);
    const Vtx c = ReadVertices(corner)[0];
    // The three face normals are (0, 0, -1), (0, -1, 0) and (-1, 0, 0). Their sum (-1, -1, -1) has
    // length sqrt(3), so each component becomes -1 / sqrt(3).
    const float k = -1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(c.nx, k, 1e-6f);
    EXPECT_NEAR(c.ny, k, 1e-6f);
    EXPECT_NEAR(c.nz, k, 1e-6f);
    corner->Release();

    // A degenerate face leaves its vertices' normals zero (never NaN).
    ID3DXMesh* flat = MakeMesh({V(0, 0, 0), V(1, 0, 0), V(2, 0, 0)}, {0, 1, 2});
    // The corners lie on one line, so the face normal has zero length and must not be divided by
    // it.
    ASSERT_EQ(D3DXComputeNormals(flat, nullptr), S_OK);
    EXPECT_EQ(ReadVertices(flat)[1].nx, 0.0f);
    EXPECT_FALSE(std::isnan(ReadVertices(flat)[1].nz));
    flat->Release();
}

TEST(D3dxMesh, TangentsFollowTheUDirection)
{
    ID3DXMesh* quad = MakeQuad();
    // MakeQuad leaves the normals at zero, so they are computed before the tangents, which must
    // come out perpendicular to them.
    ASSERT_EQ(D3DXComputeNormals(quad, nullptr), S_OK);
    ASSERT_EQ(D3DXComputeTangent(quad, 0, 0, 0, TRUE, nullptr), S_OK);
    for (const Vtx& v : ReadVertices(quad)) {
        EXPECT_NEAR(v.tx, 1.0f, 1e-6f);
        EXPECT_NEAR(v.ty, 0.0f, 1e-6f);
        EXPECT_NEAR(v.tz, 0.0f, 1e-6f);
    }
    quad->Release();
    // Equal texture coordinates: a unit tangent perpendicular to the normal all the same.
    ID3DXMesh* same = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0)}, {0, 1, 2});
    ASSERT_EQ(D3DXComputeNormals(same, nullptr), S_OK);
    ASSERT_EQ(D3DXComputeTangent(same, 0, 0, 0, TRUE, nullptr), S_OK);
    const Vtx v = ReadVertices(same)[0];
    EXPECT_NEAR(v.tx * v.tx + v.ty * v.ty + v.tz * v.tz, 1.0f, 1e-5f);
    // The triangle lies in the z = 0 plane, so its normal has only a z part and the dot product
    // with the tangent shrinks to this one term.
    EXPECT_NEAR(v.tz * v.nz, 0.0f, 1e-6f);
    same->Release();
}

TEST(D3dxMesh, IntersectCountsBothSidesAndTheNearestHit)
{
    // Two parallel quads at z = 0 and z = 2.
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(0, 0, 2), V(0, 1, 2), V(1, 1, 2)},
                               {3, 4, 5, 0, 1, 2});
    // face and dist mean something only when hit is TRUE. Face 0 is the triangle at z = 2 and face
    // 1 the one at z = 0, so reporting the first face instead of the nearest would fail the first
    // case.
    struct Case {
        D3DXVECTOR3 pos, dir;
        BOOL hit;
        DWORD face;
        float dist;
    };
    const Case cases[] = {
        {{0.25f, 0.5f, -5}, {0, 0, 1}, TRUE, 1, 5.0f},    // front side, nearest first
        {{0.25f, 0.5f, 5}, {0, 0, -1}, TRUE, 0, 3.0f},    // from behind: no culling
        {{0.25f, 0.5f, -5}, {0, 0, 2}, TRUE, 1, 2.5f},    // distance in units of the direction
        {{0.25f, 0.5f, 1}, {0, 0, 1}, TRUE, 0, 1.0f},     // starts between them
        {{0.9f, 0.1f, -5}, {0, 0, 1}, FALSE, 0, 0.0f},    // beside the triangles
        {{0.25f, 0.5f, -5}, {0, 0, -1}, FALSE, 0, 0.0f},  // pointing away
    };
    for (const Case& c : cases) {
        // The start values differ from any expected result, so an output the call forgot to write
        // would be noticed. TRUE and FALSE are 1 and 0, hence the 2.
        BOOL hit = 2;
        DWORD face = 99, count = 99;
        float u = -1, v = -1, dist = -1;
        ASSERT_EQ(D3DXIntersect(mesh, &c.pos, &c.dir, &hit, &face, &u, &v, &dist, nullptr, &count), S_OK);
        EXPECT_EQ(hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(face, c.face);
            EXPECT_FLOAT_EQ(dist, c.dist);
        }
    }
    const D3DXVECTOR3 pos(0.25f, 0.5f, -5), dir(0, 0, 1);
    ID3DXBuffer* all = nullptr;
    DWORD count = 0;
    float u = 0, v = 0;
    BOOL hit = FALSE;
    // Outputs that are not wanted may be null. Here the full list of hits is asked for, while u
    // and v still describe the nearest one.
    ASSERT_EQ(D3DXIntersect(mesh, &pos, &dir, &hit, nullptr, &u, &v, nullptr, &all, &count), S_OK);
    EXPECT_EQ(count, 2u);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetBufferSize(), 2 * sizeof(D3DXINTERSECTINFO));
    all->Release();
    // Barycentric weights of corners 1 and 2: the point (0.25, 0.5) = v0 + u (v1 - v0) + v (v2 - v0).
    EXPECT_FLOAT_EQ(u, 0.25f);
    // The edges from v0 are (0, 1) and (1, 1), so x = v = 0.25 and y = u + v = 0.5, which leaves u
    // = 0.25.
    EXPECT_FLOAT_EQ(v, 0.25f);
    mesh->Release();
}

TEST(D3dxMesh, SubsetsDrawThroughTheHook)
{
    RecordingHook hook;
    SetMeshDrawHook(&hook);
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(1, 0, 0), V(2, 0, 0)},
                               {0, 1, 2, 0, 2, 3, 3, 2, 4}, {0, 1, 0});
    // Without a table: each run of the id.
    ASSERT_EQ(mesh->DrawSubset(0), S_OK);
    // The ids are 0, 1, 0, so face 1 splits subset 0 into two runs and each needs its own draw.
    ASSERT_EQ(hook.calls.size(), 2u);
    EXPECT_EQ(hook.calls[0].faceStart, 0u);
    EXPECT_EQ(hook.calls[0].faceCount, 1u);
    EXPECT_EQ(hook.calls[1].faceStart, 2u);
    // Face 2 uses the vertices 3, 2 and 4: the lowest is 2 and the span 2 to 4 covers three.
    EXPECT_EQ(hook.calls[1].minVertex, 2u);
    EXPECT_EQ(hook.calls[1].vertexCount, 3u);
    // An id that no face carries is no error; it simply draws nothing.
    ASSERT_EQ(mesh->DrawSubset(5), S_OK);
    EXPECT_EQ(hook.calls.size(), 2u);
    // After sorting: one range per id; the data version moved on.
    const std::uint64_t before = hook.calls[0].version;
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), S_OK);
    hook.calls.clear();
    ASSERT_EQ(mesh->DrawSubset(0), S_OK);
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0].faceCount, 2u);
    EXPECT_NE(hook.calls[0].version, before);
    // Locking for writing changes the version too; reading does not.
    void* p = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, &p);
    mesh->UnlockVertexBuffer();
    mesh->DrawSubset(1);
    EXPECT_EQ(hook.calls[1].version, hook.calls[0].version);
    // Flags of 0 ask for write access. The version moves on even though nothing is stored, since
    // the mesh cannot tell what was done through the pointer.
    mesh->LockVertexBuffer(0, &p);
    mesh->UnlockVertexBuffer();
    mesh->DrawSubset(1);
    EXPECT_NE(hook.calls[2].version, hook.calls[1].version);
    // The address is taken before the release and only compared afterwards. The mesh passes itself
    // as the key, which tells the hook whose data it can forget.
    const void* key = mesh;
    mesh->Release();
    ASSERT_EQ(hook.forgotten.size(), 1u);
    EXPECT_EQ(hook.forgotten[0], key);
    SetMeshDrawHook(nullptr);

    // Without a hook a mesh made without a device cannot draw.
    mesh = MakeQuad();
    // The id 0 does exist in this quad, so the refusal comes from having neither a hook nor a
    // device.
    EXPECT_EQ(mesh->DrawSubset(0), D3DERR_INVALIDCALL);
    mesh->Release();
}

TEST(D3dxDecl, FlexibleFormatsAndDeclarations)
{
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // The sizes add up from 12 bytes for a position, 16 with RHW, 12 for a normal, 4 for a colour
    // and 8 for each texture coordinate pair: the last row is 16 + 4 + 2 * 8 = 36.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2, 36},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size);
        D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(D3DXDeclaratorFromFVF(c.fvf, decl), S_OK);
        DWORD back = 0;
        ASSERT_EQ(D3DXFVFFromDeclarator(decl, &back), S_OK);
        EXPECT_EQ(back, c.fvf);
    }
    DWORD fvf = 1;
    // No flexible format can express a tangent. The refused conversion also has to overwrite the 1
    // with 0.
    EXPECT_EQ(D3DXFVFFromDeclarator(kFullDecl, &fvf), D3DERR_INVALIDCALL);
    EXPECT_EQ(fvf, 0u);
    EXPECT_EQ(D3DXGetDeclVertexSize(kFullDecl, 0), 48u);
}

TEST(D3dxMesh, IndicesPastTheVerticesAreNeverFollowed)
{
    // Face 1 names vertex 7 of a 3-vertex mesh.
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0)}, {0, 1, 2, 0, 7, 2});
    // These calls have to work with face 0 and pass over face 1, because reading vertex 7 would go
    // beyond the vertex buffer.
    EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), S_OK);
    EXPECT_EQ(D3DXComputeTangent(mesh, 0, 0, 0, TRUE, nullptr), S_OK);
    DWORD adj[6];
    EXPECT_EQ(mesh->GenerateAdjacency(0.0f, adj), S_OK);
    // Repeated with adjacency, so that the path which uses neighbours meets the bad face too.
    EXPECT_EQ(D3DXComputeNormals(mesh, adj), S_OK);
    const D3DXVECTOR3 pos(0.25f, 0.5f, -1), dir(0, 0, 1);
    BOOL hit = FALSE;
    DWORD face = 9;
    EXPECT_EQ(D3DXIntersect(mesh, &pos, &dir, &hit, &face, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(face, 0u);
    RecordingHook hook;
    SetMeshDrawHook(&hook);
    // Drawing is stricter than the calls above: one bad index refuses the whole subset, and
    // nothing reaches the hook.
    EXPECT_EQ(mesh->DrawSubset(0), D3DERR_INVALIDCALL);
    EXPECT_TRUE(hook.calls.empty());
    SetMeshDrawHook(nullptr);
    mesh->Release();
}

// The vertex range handed to the device follows the indices: after new indices
// are written (through the mesh or its index buffer, and also while a draw
// comes during the lock) the next draw sees the new range, and an index past the
// vertices written afterwards stops the draw.
TEST(D3dxMesh, DrawnVertexRangeFollowsIndexChanges)
{
    RecordingHook hook;
    SetMeshDrawHook(&hook);
    ID3DXMesh* mesh = MakeMesh({V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(1, 0, 0), V(2, 0, 0)}, {0, 1, 2, 1, 2, 3});
    // Draws subset 0 and returns its lowest vertex and vertex count. If there was not exactly one
    // call it returns (99, 99), which matches no expected range.
    const auto drawn = [&] {
        hook.calls.clear();
        EXPECT_EQ(mesh->DrawSubset(0), S_OK);
        return hook.calls.size() == 1 ? std::make_pair(hook.calls[0].minVertex, hook.calls[0].vertexCount)
                                      : std::make_pair(99u, 99u);
    };
    EXPECT_EQ(drawn(), std::make_pair(0u, 4u));
    EXPECT_EQ(drawn(), std::make_pair(0u, 4u));  // again, unchanged

    std::uint16_t* idx = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx)), S_OK);
    // The indices are now 2, 1, 2, 1, 2, 3, so vertex 0 is no longer used and the range becomes 1
    // to 3.
    idx[0] = 2;
    EXPECT_EQ(drawn(), std::make_pair(1u, 3u));  // drawn while still locked
    // Written after a draw within the same lock: a range remembered from that draw must not
    // outlive the unlock. The highest index is now 4, hence four vertices from 1.
    idx[5] = 4;
    ASSERT_EQ(mesh->UnlockIndexBuffer(), S_OK);
    EXPECT_EQ(drawn(), std::make_pair(1u, 4u));

    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(mesh->GetIndexBuffer(&ib), S_OK);
    // This writes through the buffer object instead of the mesh's own lock, and the mesh has to
    // notice all the same. An offset and size of zero lock the whole buffer.
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), S_OK);
    // The indices become 2, 1, 2, 0, 2, 4, so the range widens to all five vertices.
    idx[3] = 0;
    ASSERT_EQ(ib->Unlock(), S_OK);
    EXPECT_EQ(drawn(), std::make_pair(0u, 5u));
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), S_OK);
    idx[4] = 9;  // past the five vertices
    ASSERT_EQ(ib->Unlock(), S_OK);
    ib->Release();
    hook.calls.clear();
    EXPECT_EQ(mesh->DrawSubset(0), D3DERR_INVALIDCALL);
    EXPECT_TRUE(hook.calls.empty());
    SetMeshDrawHook(nullptr);
    mesh->Release();
}
