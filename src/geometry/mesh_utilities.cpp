/*
 * Reads, moves, measures, cuts and draws the contents of D3DX mesh buffers, and picks against
 * them. The two readers copy a buffer out under a read-only lock, after checking that the mesh has
 * the vertex size or index width the code expects; the transform, box and clip functions build on
 * them. The clipper's triangle list feeds the clipped draw, and the random surface point starts
 * from one face fetched as a triangle. Each lock is released in the function that took it, and no
 * state is kept here between calls.
 */
#include "geometry/mesh_utilities.h"

#include <new>
#include <vector>

#include "foundation/float_tolerance.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "geometry/render_bridge.h"
#include "geometry/xmesh.h"
#include "platform/d3dx/d3dx_mesh_tools.h"

namespace
{
// The vertex size stands for the format: VertexStrideDwords counts 32-bit units, hence the factor
// 4. A null mesh fails too, so callers of this test need no null check of their own.
bool HasDeviceStride(ID3DXMesh* mesh)
{
    return mesh && mesh->GetNumBytesPerVertex() == static_cast<DWORD>(4 * geometry_render::VertexStrideDwords());
}

bool HasShortIndices(ID3DXMesh* mesh)
{
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (!mesh || FAILED(mesh->GetIndexBuffer(&buffer)) || !buffer)
        return false;
    const bool ok = buffer->GetFormat() == D3DFMT_INDEX16;
    // GetIndexBuffer hands out a counted reference; without this release each call would leave the
    // buffer with one reference too many.
    buffer->Release();
    return ok;
}
}  // namespace

// The caller provides room in out for GetNumVertices entries. Nothing is written to out unless the
// lock succeeds.
bool ReadMeshVertices(ID3DXMesh* mesh, ZVertex* out)
{
    if (!HasDeviceStride(mesh) || !out)
        return false;
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return false;
    geometry_render::CopyVerticesFromDevice(data, out, static_cast<int>(mesh->GetNumVertices()));
    mesh->UnlockVertexBuffer();
    return true;
}

// The caller provides room in out for three indices per face, so a mesh of 10 faces fills 30
// entries.
bool ReadMeshIndices(ID3DXMesh* mesh, uint16_t* out)
{
    if (!HasShortIndices(mesh) || !out)
        return false;
    void* data = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return false;
    const auto* in = static_cast<const uint16_t*>(data);
    for (DWORD i = 0; i < 3 * mesh->GetNumFaces(); ++i)
        out[i] = in[i];
    mesh->UnlockIndexBuffer();
    return true;
}

// Extent along one axis is enough: a flat box of 4 by 4 by 0 counts as non-empty, while a box
// shrunk to a single point does not.
bool IsBoxNonEmpty(const ZBox& box)
{
    return box.maxX - box.minX > 0.0f || box.maxY - box.minY > 0.0f || box.maxZ - box.minZ > 0.0f;
}

// Changes positions only; normals and the rest of each vertex go back as they were read. The work
// is done on a copy, so if the read or the second lock fails the mesh keeps its old positions.
bool TransformMeshVertices(ID3DXMesh* mesh, const D3DXMATRIX& matrix)
{
    if (!HasDeviceStride(mesh))
        return false;
    const int count = static_cast<int>(mesh->GetNumVertices());
    ZVertex* vertices = new (std::nothrow) ZVertex[count > 0 ? count : 1];
    if (!vertices)
        return false;
    bool ok = ReadMeshVertices(mesh, vertices);
    if (ok)
    {
        for (int i = 0; i < count; ++i)
        {
            D3DXVECTOR4 p;
            D3DXVec3Transform(&p, &vertices[i].position, &matrix);
            // w is dropped without a divide, which is right for scale, rotation and translation
            // but not for a projection matrix.
            vertices[i].position = D3DXVECTOR3(p.x, p.y, p.z);
        }
        void* data = nullptr;
        ok = SUCCEEDED(mesh->LockVertexBuffer(0, &data)) && data;
        if (ok)
        {
            geometry_render::CopyVerticesToDevice(vertices, data, count);
            mesh->UnlockVertexBuffer();
        }
    }
    delete[] vertices;
    return ok;
}

// False stands for a missing mesh or one without vertices, and the box is then left cleared.
bool ComputeMeshBox(ID3DXMesh* mesh, ZBox& box)
{
    box.Clear();
    if (!mesh || mesh->GetNumVertices() == 0)
        return false;
    const int count = static_cast<int>(mesh->GetNumVertices());
    std::vector<ZVertex> vertices(static_cast<size_t>(count));
    if (!ReadMeshVertices(mesh, vertices.data()))
        return true;
    box.InitFromPoint(vertices[0].position);
    for (int i = 1; i < count; ++i)
        box.Extend(vertices[i].position);
    return true;
}

// Moves the ray into model space instead of moving the mesh into the world. The cheap box test
// comes first, so the walk over the triangles is made only for rays that can reach the mesh.
float PickDistance(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, ZXMesh* xmesh, const D3DXMATRIX& world)
{
    if (!xmesh || !xmesh->GetMesh())
        return -1.0f;
    D3DXMATRIX inverse;
    // A singular world (a size of 0) has no model space to pick in.
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        return -1.0f;
    // Two points are transformed rather than a point and a direction, so that the translation in
    // the matrix cancels out when they are subtracted.
    const D3DXVECTOR3 end = origin + direction;
    D3DXVECTOR3 o, e;
    D3DXVECTOR4 t;
    D3DXVec3Transform(&t, &origin, &inverse);
    o = D3DXVECTOR3(t.x, t.y, t.z);
    D3DXVec3Transform(&t, &end, &inverse);
    e = D3DXVECTOR3(t.x, t.y, t.z);
    if (!LineHitsBox(xmesh->GetVertexBox(), o, e))
        return -1.0f;
    // Not normalised, because the result counts in lengths of this vector. With a world scale of
    // 2, a direction of length 1 becomes 0.5 here, and a hit 1.5 model units away is 3 such
    // lengths.
    const D3DXVECTOR3 d = e - o;
    BOOL hit = FALSE;
    float distance = 0.0f;
    if (FAILED(D3DXIntersect(xmesh->GetMesh(), &o, &d, &hit, nullptr, nullptr, nullptr, &distance, nullptr, nullptr)) || !hit)
        return -1.0f;
    return distance;
}

// Cuts each triangle at the plane x = t and returns the number of vertices written, not triangles.
// Corners are emitted in the order of the source face, so the winding survives the cut.
int ClipMeshTriangles(ID3DXMesh* mesh, uint32_t colour, float t, bool keepAbove, ZVertex* out, int capacity)
{
    if (!mesh || mesh->GetNumVertices() == 0 || mesh->GetNumFaces() == 0 || !out)
        return 0;
    const int faceCount = static_cast<int>(mesh->GetNumFaces());
    std::vector<ZVertex> vertices(mesh->GetNumVertices());
    std::vector<uint16_t> indices(3 * static_cast<size_t>(faceCount));
    if (!ReadMeshVertices(mesh, vertices.data()) || !ReadMeshIndices(mesh, indices.data()))
        return 0;
    int used = 0;
    // A vertex exactly on the plane belongs to the lower side alone, so two calls with opposite
    // keepAbove split the mesh without overlap.
    auto inside = [&](const ZVertex& v) { return keepAbove ? v.position.x > t : v.position.x <= t; };
    // Called only for an edge with one end on each side, so the x values differ and the divisor is
    // not 0. With a at 2, b at 6 and t at 3 the factor is 1 / 4.
    auto cross = [&](const ZVertex& a, const ZVertex& b) {
        return LerpVertex(a, b, (t - a.position.x) / (b.position.x - a.position.x));
    };
    for (int f = 0; f < faceCount; ++f)
    {
        const uint16_t* idx = &indices[3 * static_cast<size_t>(f)];
        if (idx[0] >= vertices.size() || idx[1] >= vertices.size() || idx[2] >= vertices.size())
            continue;
        const ZVertex& A = vertices[idx[0]];
        const ZVertex& B = vertices[idx[1]];
        const ZVertex& C = vertices[idx[2]];
        const bool a = inside(A), b = inside(B), c = inside(C);
        // One corner kept leaves a triangle, two corners kept leave a quad drawn as two triangles,
        // so six vertices are the maximum.
        ZVertex emitted[6];
        int n = 0;
        auto emit = [&](const ZVertex& p, const ZVertex& q, const ZVertex& r) {
            emitted[n++] = p;
            emitted[n++] = q;
            emitted[n++] = r;
        };
        if (a && b && c)
            emit(A, B, C);
        else if (a && !b && !c)
            emit(A, cross(A, B), cross(C, A));
        else if (!a && b && !c)
            emit(B, cross(B, C), cross(A, B));
        else if (!a && !b && c)
            emit(C, cross(C, A), cross(B, C));
        else if (a && b && !c)
        {
            const ZVertex bc = cross(B, C), ca = cross(C, A);
            emit(A, B, bc);
            emit(A, bc, ca);
        }
        else if (!a && b && c)
        {
            const ZVertex ca = cross(C, A), ab = cross(A, B);
            emit(B, C, ca);
            emit(B, ca, ab);
        }
        else if (a && !b && c)
        {
            const ZVertex ab = cross(A, B), bc = cross(B, C);
            emit(C, A, ab);
            emit(C, ab, bc);
        }
        // A face is written whole or not at all, which keeps used a multiple of 3. With three
        // places left a quad is passed over, but a later single triangle still fits.
        if (used + n > capacity)
            continue;
        for (int i = 0; i < n; ++i)
        {
            out[used] = emitted[i];
            out[used].colour = colour;
            ++used;
        }
    }
    return used;
}

void DrawClipped(ID3DXMesh* mesh, uint32_t colour, float threshold, bool keepAbove, ZShaderEffect* effect)
{
    if (!mesh || mesh->GetNumVertices() == 0 || mesh->GetNumFaces() == 0)
        return;
    const int capacity = 5 * static_cast<int>(mesh->GetNumFaces());
    ZVertex* out = new (std::nothrow) ZVertex[capacity];
    if (!out)
        return;
    const int count = ClipMeshTriangles(mesh, colour, threshold, keepAbove, out, capacity);
    if (count > 0)
        geometry_render::DrawTriangles(count / 3, out, effect);
    delete[] out;
}

// The polygon keeps a count of 0 until all three corners are filled, so callers test count to
// detect failure.
ZPolygon GetMeshTriangle(ID3DXMesh* mesh, int face)
{
    ZPolygon polygon;
    polygon.count = 0;
    if (!mesh || face < 0 || face >= static_cast<int>(mesh->GetNumFaces()) || !HasDeviceStride(mesh) ||
        !HasShortIndices(mesh))
        return polygon;
    uint16_t corner[3];
    void* data = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return polygon;
    for (int k = 0; k < 3; ++k)
        corner[k] = static_cast<const uint16_t*>(data)[3 * face + k];
    // The corners were copied out, so the index buffer can be unlocked before the vertex buffer is
    // locked.
    mesh->UnlockIndexBuffer();
    const DWORD vertexCount = mesh->GetNumVertices();
    if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
        return polygon;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return polygon;
    const size_t stride = mesh->GetNumBytesPerVertex();
    for (int k = 0; k < 3; ++k)
    {
        ZVertex v;
        v.InitDefault();
        ZVertex record;
        geometry_render::CopyVerticesFromDevice(static_cast<const char*>(data) + stride * corner[k], &record, 1);
        // Only the position comes from the mesh; the other fields keep the values from
        // InitDefault.
        v.position = record.position;
        polygon.vertices[k] = v;
    }
    mesh->UnlockVertexBuffer();
    polygon.count = 3;
    return polygon;
}

// The face is drawn by number, so small and large faces are equally likely. When it returns false,
// point and normal are untouched.
bool RandomSurfacePoint(ZXMesh* xmesh, D3DXVECTOR3& point, D3DXVECTOR3& normal)
{
    ID3DXMesh* mesh = xmesh ? xmesh->GetMesh() : nullptr;
    if (!mesh || mesh->GetNumFaces() == 0 || mesh->GetNumVertices() == 0)
        return false;
    const ZPolygon triangle = GetMeshTriangle(mesh, RandomInt(static_cast<int>(mesh->GetNumFaces())));
    if (triangle.count < 3 || !IsBoxNonEmpty(triangle.GetBoundingBox()))
        return false;
    const float c = RandomFloat(1.0f);
    // Limiting d to what c leaves keeps c + d at or below 1, so the point stays inside the
    // triangle: with c at 0.6, d is at most 0.4.
    const float d = RandomFloat(1.0f - c);
    const D3DXVECTOR3& a = triangle.vertices[0].position;
    point = a + (triangle.vertices[1].position - a) * c + (triangle.vertices[2].position - a) * d;
    normal = triangle.GetNormal();
    return true;
}
