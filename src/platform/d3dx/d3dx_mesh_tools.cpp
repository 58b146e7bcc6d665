/*
 * Computes smooth vertex normals, tangent frames and ray hits for triangle meshes on the CPU. Each
 * mesh-level function opens a MeshAccess, which caches the layout and holds the vertex and index
 * locks until the function returns, then looks up the vertex elements it needs and refuses types
 * it cannot read. The two functions that write vertices first sum face contributions in temporary
 * arrays and store results in a final pass, so running out of memory leaves the vertices
 * unchanged. The ray query applies the single-triangle test face by face. Faces with an index out
 * of range are skipped throughout.
 */
#include "platform/d3dx/d3dx_mesh_tools.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Read access to a mesh's buffers for the duration of one call.
class MeshAccess {
public:
    // A failure here is not reported but leaves a null pointer, so callers must test Ok() before
    // reading anything. The write flag affects only the vertex lock; indices are locked read-only
    // either way.
    explicit MeshAccess(ID3DXMesh* mesh, bool write) : mesh_(mesh)
    {
        if (!mesh_) return;
        mesh_->GetDeclaration(decl_);
        stride_ = mesh_->GetNumBytesPerVertex();
        faces_ = mesh_->GetNumFaces();
        vertices_ = mesh_->GetNumVertices();
        IDirect3DIndexBuffer9* ib = nullptr;
        // GetIndexBuffer adds a reference, and the buffer is needed only for its format, so it is
        // released at once.
        if (SUCCEEDED(mesh_->GetIndexBuffer(&ib)) && ib) {
            index32_ = ib->GetFormat() == D3DFMT_INDEX32;
            ib->Release();
        }
        // The pointers double as the record of which locks are held, so a failed lock must leave
        // null or the destructor would unlock a buffer it never locked.
        if (FAILED(mesh_->LockVertexBuffer(write ? 0 : D3DLOCK_READONLY, &vdata_))) vdata_ = nullptr;
        if (FAILED(mesh_->LockIndexBuffer(D3DLOCK_READONLY, &idata_))) idata_ = nullptr;
    }
    ~MeshAccess()
    {
        if (vdata_) mesh_->UnlockVertexBuffer();
        if (idata_) mesh_->UnlockIndexBuffer();
    }
    // A copy would unlock the same buffers a second time.
    MeshAccess(const MeshAccess&) = delete;
    MeshAccess& operator=(const MeshAccess&) = delete;

    bool Ok() const { return mesh_ && vdata_ && idata_; }
    const D3DVERTEXELEMENT9* Element(BYTE usage, BYTE index) const { return FindDeclElement(decl_, usage, index); }
    DWORD Faces() const { return faces_; }
    DWORD Vertices() const { return vertices_; }

    // Does no range check: face must be below Faces() and corner 0 to 2. Face 2, corner 1 is entry
    // 7, at byte 14 with 16-bit indices or byte 28 with 32-bit ones.
    DWORD Index(DWORD face, int corner) const
    {
        const size_t i = static_cast<size_t>(face) * 3 + corner;
        if (index32_) {
            std::uint32_t v;
            std::memcpy(&v, static_cast<const unsigned char*>(idata_) + i * 4, 4);
            return v;
        }
        std::uint16_t v;
        std::memcpy(&v, static_cast<const unsigned char*>(idata_) + i * 2, 2);
        return v;
    }

    // A face whose corners are all valid vertices.
    bool FaceValid(DWORD face) const
    {
        return Index(face, 0) < vertices_ && Index(face, 1) < vertices_ && Index(face, 2) < vertices_;
    }

    // The vertex must be below Vertices() and e must not be null. With a stride of 32 and an
    // offset of 12, vertex 3 gives byte 108.
    unsigned char* At(DWORD vertex, const D3DVERTEXELEMENT9* e) const
    {
        return static_cast<unsigned char*>(vdata_) + static_cast<size_t>(vertex) * stride_ + e->Offset;
    }
    D3DXVECTOR3 Read3(DWORD vertex, const D3DVERTEXELEMENT9* e) const
    {
        D3DXVECTOR3 r;
        std::memcpy(&r, At(vertex, e), 12);
        return r;
    }
    D3DXVECTOR2 Read2(DWORD vertex, const D3DVERTEXELEMENT9* e) const
    {
        D3DXVECTOR2 r;
        std::memcpy(&r, At(vertex, e), 8);
        return r;
    }
    // Const only because the members do not change; it writes into the mesh, so the access must
    // have been opened for writing. Exactly 12 bytes are stored, leaving the w of a four-float
    // element alone.
    void Write3(DWORD vertex, const D3DVERTEXELEMENT9* e, const D3DXVECTOR3& v) const
    {
        std::memcpy(At(vertex, e), &v, 12);
    }

private:
    ID3DXMesh* mesh_;
    D3DVERTEXELEMENT9 decl_[MAX_FVF_DECL_SIZE] = {};
    DWORD stride_ = 0;
    DWORD faces_ = 0;
    DWORD vertices_ = 0;
    bool index32_ = false;
    void* vdata_ = nullptr;
    void* idata_ = nullptr;
};

// Null is accepted, so a missing element and one of the wrong type fail the same test.
bool IsFloat3(const D3DVERTEXELEMENT9* e) { return e && e->Type == D3DDECLTYPE_FLOAT3; }

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 r;
    D3DXVec3Normalize(&r, &v);
    return r;
}

// Angle between two edges leaving a corner; 0 for a degenerate corner.
float CornerAngle(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 na = Normalised(a), nb = Normalised(b);
    float d = D3DXVec3Dot(&na, &nb);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
    // would spoil the whole sum.
    if (d > 1.0f) d = 1.0f;
    if (d < -1.0f) d = -1.0f;
    return std::acos(d);
}

// Groups of vertices that share normals (union-find).
struct Groups {
    // Each entry links towards its group's representative, which links to itself. Every vertex
    // starts as its own group.
    std::vector<DWORD> parent;
    explicit Groups(DWORD n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
    // Shortens the path while walking it by relinking visited vertices to their grandparents. With
    // links 3 to 2 to 1 to 0, Find(3) relinks 3 to 1, moves to 1 and returns 0.
    DWORD Find(DWORD v)
    {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    }
    // Links the representatives rather than the given vertices, so two whole groups merge.
    void Join(DWORD a, DWORD b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[b] = a;
    }
};

// A unit vector perpendicular to n (or (1, 0, 0) when n is zero).
D3DXVECTOR3 AnyPerpendicular(const D3DXVECTOR3& n)
{
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return D3DXVECTOR3(1, 0, 0);
    // Crossing n with a nearly parallel axis would give a vector too short to normalise well, so y
    // replaces x once n leans strongly along x. For n = (0, 0, 1) the x axis is used and the
    // result is (0, 1, 0).
    const D3DXVECTOR3 axis = std::fabs(n.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
    D3DXVECTOR3 t;
    D3DXVec3Cross(&t, &n, &axis);
    return Normalised(t);
}

}  // namespace

// Averages face normals weighted by corner angle. Without adjacency only corners using the same
// vertex index are smoothed together; with it, vertices at equal positions along a shared edge are
// too. The adjacency list needs three entries per face.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency)
{
    if (!mesh) return D3DERR_INVALIDCALL;
    MeshAccess m(mesh, true);
    if (!m.Ok()) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* pos = m.Element(D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* nrm = m.Element(D3DDECLUSAGE_NORMAL, 0);
    if (!IsFloat3(pos) || !IsFloat3(nrm)) return D3DERR_INVALIDCALL;
    try {
        Groups groups(m.Vertices());
        if (adjacency) {
            for (DWORD f = 0; f < m.Faces(); ++f) {
                if (!m.FaceValid(f)) continue;
                for (int e = 0; e < 3; ++e) {
                    const DWORD g = adjacency[static_cast<size_t>(f) * 3 + e];
                    // D3DX_UNUSED is at least as large as any face count, so this one test covers
                    // both missing neighbours and entries out of range.
                    if (g >= m.Faces() || !m.FaceValid(g)) continue;
                    for (int c = 0; c < 2; ++c) {
                        // Edge e joins corners e and (e + 1) % 3, so edge 2 visits corners 2 and
                        // 0.
                        const DWORD a = m.Index(f, (e + c) % 3);
                        for (int k = 0; k < 3; ++k) {
                            const DWORD b = m.Index(g, k);
                            // Adjacency names the neighbouring face but not which of its corners
                            // touch this edge, so positions decide that.
                            if (m.Read3(a, pos) == m.Read3(b, pos)) groups.Join(a, b);
                        }
                    }
                }
            }
        }
        std::vector<D3DXVECTOR3> sums(m.Vertices(), D3DXVECTOR3(0, 0, 0));
        for (DWORD f = 0; f < m.Faces(); ++f) {
            if (!m.FaceValid(f)) continue;
            const DWORD i[3] = {m.Index(f, 0), m.Index(f, 1), m.Index(f, 2)};
            const D3DXVECTOR3 p[3] = {m.Read3(i[0], pos), m.Read3(i[1], pos), m.Read3(i[2], pos)};
            const D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0];
            D3DXVECTOR3 n;
            D3DXVec3Cross(&n, &e1, &e2);
            // Unit length removes the face's area from the weighting, leaving the corner angle
            // alone. A flat corner split into two 45 degree triangles then counts the same as a
            // single 90 degree one.
            n = Normalised(n);
            if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) continue;
            for (int c = 0; c < 3; ++c) {
                const float angle = CornerAngle(p[(c + 1) % 3] - p[c], p[(c + 2) % 3] - p[c]);
                // Sums collect at the group's representative, and the final loop reads them back
                // from there, giving all members the same normal.
                sums[groups.Find(i[c])] += n * angle;
            }
        }
        for (DWORD v = 0; v < m.Vertices(); ++v) m.Write3(v, nrm, Normalised(sums[groups.Find(v)]));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Needs float3 positions, float2 texture coordinates and a tangent element; normals and binormals
// are optional. Sums are kept per vertex index, so separate vertices at one position are not
// averaged together.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex, DWORD /*wrap*/,
                           const DWORD* /*adjacency*/)
{
    if (!mesh || texStage > 7 || tangentIndex > 255) return D3DERR_INVALIDCALL;
    MeshAccess m(mesh, true);
    if (!m.Ok()) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* pos = m.Element(D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* nrm = m.Element(D3DDECLUSAGE_NORMAL, 0);
    const D3DVERTEXELEMENT9* tex = m.Element(D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(texStage));
    const D3DVERTEXELEMENT9* tan = m.Element(D3DDECLUSAGE_TANGENT, static_cast<BYTE>(tangentIndex));
    // An index above 255, such as D3DX_UNUSED, means no binormal is wanted; checking before the
    // cast keeps 256 from wrapping to 0.
    const D3DVERTEXELEMENT9* bin =
        binormalIndex <= 255 ? m.Element(D3DDECLUSAGE_BINORMAL, static_cast<BYTE>(binormalIndex)) : nullptr;
    if (!IsFloat3(pos) || !tex || tex->Type != D3DDECLTYPE_FLOAT2) return D3DERR_INVALIDCALL;
    if (!tan || (tan->Type != D3DDECLTYPE_FLOAT3 && tan->Type != D3DDECLTYPE_FLOAT4)) return D3DERR_INVALIDCALL;
    if (bin && bin->Type != D3DDECLTYPE_FLOAT3 && bin->Type != D3DDECLTYPE_FLOAT4) bin = nullptr;
    if (nrm && !IsFloat3(nrm)) nrm = nullptr;
    try {
        std::vector<D3DXVECTOR3> tsum(m.Vertices(), D3DXVECTOR3(0, 0, 0));
        std::vector<D3DXVECTOR3> bsum(m.Vertices(), D3DXVECTOR3(0, 0, 0));
        for (DWORD f = 0; f < m.Faces(); ++f) {
            if (!m.FaceValid(f)) continue;
            const DWORD i[3] = {m.Index(f, 0), m.Index(f, 1), m.Index(f, 2)};
            const D3DXVECTOR3 p0 = m.Read3(i[0], pos), p1 = m.Read3(i[1], pos), p2 = m.Read3(i[2], pos);
            const D3DXVECTOR2 t0 = m.Read2(i[0], tex), t1 = m.Read2(i[1], tex), t2 = m.Read2(i[2], tex);
            const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
            const float du1 = t1.x - t0.x, dv1 = t1.y - t0.y;
            const float du2 = t2.x - t0.x, dv2 = t2.y - t0.y;
            // Twice the signed area of the face in texture space, negative for mirrored mapping
            // and zero when the coordinates collapse to a line. With coordinates (0, 0), (1, 0)
            // and (0, 1) it is 1, and the tangent and binormal follow e1 and e2.
            const float r = du1 * dv2 - du2 * dv1;
            if (r == 0.0f || !std::isfinite(r)) continue;
            const D3DXVECTOR3 t = Normalised((e1 * dv2 - e2 * dv1) / r);
            const D3DXVECTOR3 b = Normalised((e2 * du1 - e1 * du2) / r);
            if (!std::isfinite(t.x) || !std::isfinite(b.x)) continue;
            for (int c = 0; c < 3; ++c) {
                tsum[i[c]] += t;
                bsum[i[c]] += b;
            }
        }
        for (DWORD v = 0; v < m.Vertices(); ++v) {
            const D3DXVECTOR3 n = nrm ? Normalised(m.Read3(v, nrm)) : D3DXVECTOR3(0, 0, 0);
            // Removes the part of the sum that lies along the normal, making the tangent
            // perpendicular to it. Without a normal n is zero and the sum stays as it is.
            D3DXVECTOR3 t = tsum[v] - n * D3DXVec3Dot(&n, &tsum[v]);
            t = Normalised(t);
            // Reached when no face contributed, the contributions cancelled out, or the sum lay
            // along the normal.
            if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f) t = AnyPerpendicular(n);
            m.Write3(v, tan, t);
            if (tan->Type == D3DDECLTYPE_FLOAT4) {
                const float w = 1.0f;
                std::memcpy(m.At(v, tan) + 12, &w, 4);
            }
            if (bin) {
                D3DXVECTOR3 b;
                D3DXVec3Cross(&b, &n, &t);
                // The cross product fixes the axis but not its side, so it is flipped to agree
                // with the summed v direction. For n = (0, 0, 1), t = (1, 0, 0) and a sum of (0,
                // -1, 0), b turns from (0, 1, 0) into (0, -1, 0).
                if (D3DXVec3Dot(&b, &bsum[v]) < 0.0f) b = -b;
                // With no normal the cross product is zero, so the averaged v direction is used
                // instead.
                if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f) b = Normalised(bsum[v]);
                m.Write3(v, bin, b);
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Solves for the hit point with the Möller-Trumbore method; u and v are the weights of p1 and p2.
// The distance counts lengths of rayDir, which need not be a unit vector: a plane 1 away along (0,
// 0, -2) gives 0.5. Outputs may be null and are written only on a hit.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* rayPos,
                      const D3DXVECTOR3* rayDir, float* u, float* v, float* dist)
{
    const D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
    D3DXVECTOR3 pvec;
    D3DXVec3Cross(&pvec, rayDir, &e2);
    const float det = D3DXVec3Dot(&e1, &pvec);
    // Zero means the ray runs parallel to the triangle's plane or the triangle has no area. The
    // sign is not tested, so both sides can be hit.
    if (det == 0.0f || !std::isfinite(det)) return FALSE;
    const float inv = 1.0f / det;
    const D3DXVECTOR3 tvec = *rayPos - *p0;
    const float uu = D3DXVec3Dot(&tvec, &pvec) * inv;
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(uu >= 0.0f && uu <= 1.0f)) return FALSE;
    D3DXVECTOR3 qvec;
    D3DXVec3Cross(&qvec, &tvec, &e1);
    const float vv = D3DXVec3Dot(rayDir, &qvec) * inv;
    if (!(vv >= 0.0f && uu + vv <= 1.0f)) return FALSE;
    const float t = D3DXVec3Dot(&e2, &qvec) * inv;
    // Drops hits behind the ray's origin; a hit exactly at the origin counts.
    if (!(t >= 0.0f)) return FALSE;
    if (u) *u = uu;
    if (v) *v = vv;
    if (dist) *dist = t;
    return TRUE;
}

// Reports the nearest hit and, on request, all of them. A miss still returns S_OK, with hit set to
// FALSE and faceIndex, u, v and dist left untouched.
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, BOOL* hit,
                      DWORD* faceIndex, float* u, float* v, float* dist, ID3DXBuffer** allHits,
                      DWORD* countOfHits)
{
    if (hit) *hit = FALSE;
    if (allHits) *allHits = nullptr;
    if (countOfHits) *countOfHits = 0;
    if (!mesh || !rayPos || !rayDir) return D3DERR_INVALIDCALL;
    MeshAccess m(mesh, false);
    if (!m.Ok()) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* pos = m.Element(D3DDECLUSAGE_POSITION, 0);
    if (!IsFloat3(pos)) return D3DERR_INVALIDCALL;
    try {
        std::vector<D3DXINTERSECTINFO> hits;
        D3DXINTERSECTINFO best{D3DX_UNUSED, 0, 0, 0};
        for (DWORD f = 0; f < m.Faces(); ++f) {
            if (!m.FaceValid(f)) continue;
            const D3DXVECTOR3 a = m.Read3(m.Index(f, 0), pos), b = m.Read3(m.Index(f, 1), pos),
                              c = m.Read3(m.Index(f, 2), pos);
            D3DXINTERSECTINFO info{f, 0, 0, 0};
            if (!D3DXIntersectTri(&a, &b, &c, rayPos, rayDir, &info.U, &info.V, &info.Dist)) continue;
            if (allHits || countOfHits) hits.push_back(info);
            // The strict comparison keeps the lower face index on a tie: equal distances on faces
            // 4 and 9 report face 4.
            if (best.FaceIndex == D3DX_UNUSED || info.Dist < best.Dist) best = info;
        }
        if (best.FaceIndex != D3DX_UNUSED) {
            if (hit) *hit = TRUE;
            if (faceIndex) *faceIndex = best.FaceIndex;
            if (u) *u = best.U;
            if (v) *v = best.V;
            if (dist) *dist = best.Dist;
        }
        if (countOfHits) *countOfHits = static_cast<DWORD>(hits.size());
        // The list is in face order, not sorted by distance. With no hits allHits stays null;
        // otherwise the caller receives the new buffer and must release it.
        if (allHits && !hits.empty()) {
            const HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(hits.size() * sizeof(D3DXINTERSECTINFO)), allHits);
            if (FAILED(hr)) return hr;
            std::memcpy((*allHits)->GetBufferPointer(), hits.data(), hits.size() * sizeof(D3DXINTERSECTINFO));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
