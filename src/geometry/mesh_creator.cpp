/*
 * Collects vertices and index triples in per-thread buffers and turns them into one mesh.
 * AllocateBuffers must have succeeded on the thread before a builder can add anything, and a
 * builder holds the thread's single instance slot from construction to destruction. Direct
 * additions append after a capacity check, while AddPolygon may split, project, decorate and
 * explode a polygon before merging its corners with vertices already written. CreateMesh ends the
 * sequence by colouring the vertices and copying them out. The ring of recent indices outlives
 * builders, so a build done apart records enough for FollowsRing to tell whether its result also
 * holds after another ring.
 */
#include "geometry/mesh_creator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/recent_ring.h"
#include "foundation/message_box.h"
#include "geometry/vertex_lookup.h"

namespace
{
// Each thread that builds meshes has its own buffers and builder.
thread_local ZVertex* s_vertices = nullptr;
// Held in 32 bits here; CopyToMesh narrows them to 16.
thread_local uint32_t* s_indices = nullptr;
thread_local ZMeshCreator* s_instance = nullptr;
// Indices of the most recently appended polygon vertices; kept across builders.
thread_local int s_recent[8] = {};
// The slot written next, which holds the oldest entry once the ring has gone round.
thread_local int s_recentPos = 0;
// What a build done apart notes about the ring (recent_ring.h).
thread_local ZApartTrace s_apart;

// Subdivision halves edges; a deeper recursion can only come from absurd coordinates.
constexpr int kMaxSubdivisionDepth = 32;

// The ring look-up of a build done apart: every slot is compared (an own slot
// is one this build wrote; the others start empty).
int FindRecentApart(const ZVertex& v, int vertexCount)
{
    // While some slots still hold what an earlier build left, a vertex of this
    // build with an index below the current count could have been found there.
    if (s_apart.appended < 8)
        s_apart.foreignReach = std::max(s_apart.foreignReach, vertexCount);
    int found = -1;
    for (int r = 0; r < 8; ++r)
    {
        // Slots hold -1 until this build writes them, so the range test also skips the unused
        // ones.
        const int k = s_recent[r];
        if (k >= 0 && k < vertexCount && s_vertices[k].IsNearlyEqual(v))
        {
            // Two slots with the same index are harmless; only two different vertices that both
            // match make the result depend on where the ring started.
            if (found >= 0 && found != k)
                s_apart.ambiguous = true;  // in place, the slots' order would choose
            if (found < 0)
                found = k;
        }
    }
    return found;
}

}  // namespace

// May be called repeatedly: a buffer that exists is kept, and after a partial failure only the
// missing one is tried again. The surviving buffer stays owned by the thread until FreeBuffers.
bool ZMeshCreator::AllocateBuffers()
{
    // Every vertex is written whole before it is read (only the first m_vertexCount
    // are), so the buffer is left unfilled: its pages are touched only as meshes grow.
    if (!s_vertices)
        s_vertices = static_cast<ZVertex*>(::operator new[](sizeof(ZVertex) * kMaxVertices, std::nothrow));
    if (!s_indices)
        s_indices = new (std::nothrow) uint32_t[3 * static_cast<size_t>(kMaxTriangles)];
    return s_vertices && s_indices;
}

// Each buffer is released the way it was obtained: raw operator new[] storage through operator
// delete[], the index array through delete[]. The null pointers make IsUsable false for a builder
// still alive and let AllocateBuffers start again.
void ZMeshCreator::FreeBuffers()
{
    ::operator delete[](s_vertices);
    s_vertices = nullptr;
    delete[] s_indices;
    s_indices = nullptr;
}

const ZVertex* ZMeshCreator::GetVertices() { return s_vertices; }
const uint32_t* ZMeshCreator::GetIndices() { return s_indices; }
ZMeshCreator* ZMeshCreator::GetInstance() { return s_instance; }

ZMeshCreator::ZMeshCreator(int flags, float explosion, bool decorationsOnly, const ZBox& referenceBox,
                           float maxEdgeLengthSq, float decorationSize, float decorationDensity)
{
    if (s_instance)
    {
        ShowMessage(ZString(u"ERROR: there can be only one instance of the ZMeshCreator class because it uses static buffers"), 0);
        return;
    }
    s_instance = this;
    // Every builder starts from the same seed, so values drawn from this generator repeat when the
    // same shapes are added in the same order. Adding, removing or reordering draws therefore
    // changes the shapes that follow.
    zplat::CrtSrand(27);
    m_flags = flags;
    m_explosion = explosion;
    m_decorationsOnly = decorationsOnly;
    m_referenceBox = referenceBox;
    m_maxEdgeLengthSq = maxEdgeLengthSq;
    m_decorationSize = decorationSize;
    ClampFloat(m_decorationSize, 0.0f, 20.0f);
    m_decorationDensity = decorationDensity;
    ClampFloat(m_decorationDensity, 0.0f, 20.0f);
    m_vertexCount = 0;
    m_triangleCount = 0;
}

// The look-up is created on the first merge and belongs to this builder. Only the registered
// builder clears the slot; a refused one must leave the working builder in place.
ZMeshCreator::~ZMeshCreator()
{
    delete m_lookup;
    if (s_instance == this)
        s_instance = nullptr;
}

bool ZMeshCreator::IsUsable() const { return s_instance == this && s_vertices && s_indices; }

// The caller must already have checked IsUsable and that there is room below kMaxVertices.
void ZMeshCreator::AppendVertexUnchecked(const ZVertex& v) { s_vertices[m_vertexCount++] = v; }

// The first vertex from index 0 that is nearly equal to v, or -1.
int ZMeshCreator::FindMergeTarget(const ZVertex& v)
{
    // If the look-up cannot be allocated, the plain scan below gives an answer by the same rule,
    // the lowest matching index, only more slowly. The allocation is tried again on the next call.
    if (!m_lookup)
        m_lookup = new (std::nothrow) ZVertexLookup;
    if (!m_lookup)
    {
        for (int i = 0; i < m_vertexCount; ++i)
            if (s_vertices[i].IsNearlyEqual(v))
                return i;
        return -1;
    }
    return m_lookup->FindFirst(s_vertices, m_vertexCount, v);
}

void ZMeshCreator::AppendTriangleUnchecked(int a, int b, int c)
{
    uint32_t* t = s_indices + 3 * static_cast<size_t>(m_triangleCount);
    t[0] = static_cast<uint32_t>(a);
    t[1] = static_cast<uint32_t>(b);
    t[2] = static_cast<uint32_t>(c);
    ++m_triangleCount;
}

// Returns the index of the vertex, or -1. The merge comes before the capacity test, so a full
// buffer can still hand back an existing vertex. AddTriangle and AddQuadIndices refuse -1, so a
// failed result may be passed on to them.
int ZMeshCreator::AddVertex(const ZVertex& vertex, bool merge)
{
    if (!IsUsable())
        return -1;
    if (merge)
    {
        const int found = FindMergeTarget(vertex);
        if (found >= 0)
            return found;
    }
    if (m_vertexCount >= kMaxVertices)
        return -1;
    AppendVertexUnchecked(vertex);
    return m_vertexCount - 1;
}

bool ZMeshCreator::AddTriangle(int a, int b, int c)
{
    if (!IsUsable() || m_triangleCount >= kMaxTriangles)
        return false;
    // Only vertices already written may be referenced.
    for (int i : {a, b, c})
        if (i < 0 || i >= m_vertexCount)
            return false;
    AppendTriangleUnchecked(a, b, c);
    return true;
}

// Takes the corners in order round the quad and splits it along b-d. Both triangles keep the
// direction a, b, c, d, and room for both is checked first, so half a quad is never written.
bool ZMeshCreator::AddQuadIndices(int a, int b, int c, int d)
{
    if (!IsUsable() || m_triangleCount + 2 > kMaxTriangles)
        return false;
    for (int i : {a, b, c, d})
        if (i < 0 || i >= m_vertexCount)
            return false;
    AppendTriangleUnchecked(b, d, a);
    AppendTriangleUnchecked(b, c, d);
    return true;
}

// Gives the quad four vertices of its own, so neighbouring faces can share corner positions and
// still have different normals. The caller's vertices are not changed.
bool ZMeshCreator::AddQuad(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d,
                           const D3DXVECTOR3& normal)
{
    if (!IsUsable() || m_vertexCount + 4 > kMaxVertices)
        return false;
    const int base = m_vertexCount;
    for (const ZVertex* v : {&a, &b, &c, &d})
    {
        ZVertex copy = *v;
        copy.normal = normal;
        AppendVertexUnchecked(copy);
    }
    return AddQuadIndices(base, base + 1, base + 2, base + 3);
}

// With flat, all three copies take the cross product of the edges from a as their normal;
// otherwise they keep the normals they came with. Nothing is written unless the whole triangle
// fits.
bool ZMeshCreator::AddTriangleVertices(const ZVertex& a, const ZVertex& b, const ZVertex& c, bool flat)
{
    if (!IsUsable() || m_vertexCount + 3 > kMaxVertices || m_triangleCount + 1 > kMaxTriangles)
        return false;
    const int base = m_vertexCount;
    const D3DXVECTOR3 n = CrossVec3(b.position - a.position, c.position - a.position);
    for (const ZVertex* v : {&a, &b, &c})
    {
        ZVertex copy = *v;
        if (flat)
            copy.normal = n;
        AppendVertexUnchecked(copy);
    }
    AppendTriangleUnchecked(base, base + 1, base + 2);
    return true;
}

bool ZMeshCreator::AddQuadVertices(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d, bool flat)
{
    if (!IsUsable() || m_vertexCount + 4 > kMaxVertices || m_triangleCount + 2 > kMaxTriangles)
        return false;
    const int base = m_vertexCount;
    // The flat normal comes from a, b and c alone, so d should lie in their plane.
    const D3DXVECTOR3 n = CrossVec3(b.position - a.position, c.position - a.position);
    for (const ZVertex* v : {&a, &b, &c, &d})
    {
        ZVertex copy = *v;
        if (flat)
            copy.normal = n;
        AppendVertexUnchecked(copy);
    }
    AppendTriangleUnchecked(base + 1, base + 3, base);
    AppendTriangleUnchecked(base + 1, base + 2, base + 3);
    return true;
}

// Appends a copy reflected in the plane z = 0. A reflection reverses the winding, so each triple
// is written backwards: with 3 vertices, triangle (0, 1, 2) gets the partner (5, 4, 3). The old
// counts are taken first because both grow inside the loops.
bool ZMeshCreator::AddMirroredCopy()
{
    if (!IsUsable() || 2 * m_vertexCount > kMaxVertices || 2 * m_triangleCount > kMaxTriangles)
        return false;
    const int n = m_vertexCount;
    const int t = m_triangleCount;
    for (int i = 0; i < n; ++i)
    {
        ZVertex v = s_vertices[i];
        v.position.z = -v.position.z;
        v.normal.z = -v.normal.z;
        AppendVertexUnchecked(v);
    }
    for (int i = 0; i < t; ++i)
    {
        const uint32_t* src = s_indices + 3 * static_cast<size_t>(i);
        AppendTriangleUnchecked(static_cast<int>(src[2]) + n, static_cast<int>(src[1]) + n, static_cast<int>(src[0]) + n);
    }
    return true;
}

// Makes the surface visible from behind by adding every triangle again with reversed winding. The
// vertices are doubled too, since one vertex cannot carry both the normal and its opposite.
bool ZMeshCreator::AddBackFaces()
{
    if (!IsUsable() || 2 * m_vertexCount > kMaxVertices || 2 * m_triangleCount > kMaxTriangles)
        return false;
    const int n = m_vertexCount;
    const int t = m_triangleCount;
    for (int i = 0; i < n; ++i)
    {
        ZVertex v = s_vertices[i];
        v.normal = -v.normal;
        AppendVertexUnchecked(v);
    }
    for (int i = 0; i < t; ++i)
    {
        const uint32_t* src = s_indices + 3 * static_cast<size_t>(i);
        AppendTriangleUnchecked(static_cast<int>(src[2]) + n, static_cast<int>(src[1]) + n, static_cast<int>(src[0]) + n);
    }
    return true;
}

// Turns the mesh inside out in place, so it needs no free space; normals and winding must change
// together.
void ZMeshCreator::FlipFaces()
{
    if (!IsUsable())
        return;
    for (int i = 0; i < m_vertexCount; ++i)
        s_vertices[i].normal = -s_vertices[i].normal;
    for (int i = 0; i < m_triangleCount; ++i)
    {
        uint32_t* t = s_indices + 3 * static_cast<size_t>(i);
        std::swap(t[0], t[2]);
    }
}

// The polygon is taken by value because AddPolygonAt moves its vertices when it projects or
// explodes them.
void ZMeshCreator::AddPolygon(ZPolygon polygon, const D3DXMATRIX* textureMatrix)
{
    if (!IsUsable())
        return;
    AddPolygonAt(polygon, textureMatrix, 0);
}

void ZMeshCreator::AddPolygonAt(ZPolygon& polygon, const D3DXMATRIX* textureMatrix, int depth)
{
    // Nothing more can be written once the vertex buffer is full.
    if (m_vertexCount >= kMaxVertices)
        return;

    const bool sphered = (m_flags & DecorationSphered) != 0;
    // An exploded polygon is normally left whole, so that it flies off as one piece; the sphere
    // needs small triangles even then.
    if (m_maxEdgeLengthSq > 0.0f && (m_explosion == 0.0f || sphered))
    {
        if (polygon.count == 4)
        {
            ZPolygon first;
            first.count = 0;
            first.Append(polygon.vertices[0]);
            first.Append(polygon.vertices[1]);
            first.Append(polygon.vertices[2]);
            ZPolygon second;
            second.count = 0;
            second.Append(polygon.vertices[0]);
            second.Append(polygon.vertices[2]);
            second.Append(polygon.vertices[3]);
            // The pieces get no texture matrix, so DecorateTriangle receives one only for a
            // polygon that was not split.
            AddPolygonAt(first, nullptr, depth + 1);
            AddPolygonAt(second, nullptr, depth + 1);
            return;
        }
        if (polygon.count == 3)
        {
            const ZVertex& A = polygon.vertices[0];
            const ZVertex& B = polygon.vertices[1];
            const ZVertex& C = polygon.vertices[2];
            const bool canSplit = depth < kMaxSubdivisionDepth;
            // Squared lengths are compared, and an edge exactly at the limit is split: with a
            // limit of 100, an edge of length 10 becomes two of length 5 (25), which stay. Each
            // edge is judged by its own length, so triangles sharing an edge divide it at the same
            // midpoint and no gap opens.
            const bool ab = canSplit && DistanceSqVec3(A.position, B.position) >= m_maxEdgeLengthSq;
            const bool bc = canSplit && DistanceSqVec3(B.position, C.position) >= m_maxEdgeLengthSq;
            const bool ca = canSplit && DistanceSqVec3(C.position, A.position) >= m_maxEdgeLengthSq;
            if (ab || bc || ca)
            {
                const ZVertex mAB = LerpVertex(A, B, 0.5f);
                const ZVertex mBC = LerpVertex(B, C, 0.5f);
                const ZVertex mCA = LerpVertex(C, A, 0.5f);
                auto child = [&](const ZVertex& p, const ZVertex& q, const ZVertex& r) {
                    ZPolygon t;
                    t.count = 0;
                    t.Append(p);
                    t.Append(q);
                    t.Append(r);
                    AddPolygonAt(t, nullptr, depth + 1);
                };
                // Three long edges give four children, two give three and one gives two. Each
                // child keeps the winding of A, B, C. The order of the calls also fixes the order
                // of the random draws and of the vertices.
                if (ab && bc && ca)
                {
                    child(A, mAB, mCA);
                    child(mAB, B, mBC);
                    child(mBC, C, mCA);
                    child(mAB, mBC, mCA);
                }
                else if (ab && bc)
                {
                    child(A, mAB, mBC);
                    child(A, mBC, C);
                    child(mAB, B, mBC);
                }
                else if (ab && ca)
                {
                    child(A, mAB, mCA);
                    child(mAB, B, mCA);
                    child(B, C, mCA);
                }
                else if (ab)
                {
                    child(A, mAB, C);
                    child(mAB, B, C);
                }
                else if (bc && ca)
                {
                    child(A, B, mCA);
                    child(B, mBC, mCA);
                    child(mBC, C, mCA);
                }
                else if (bc)
                {
                    child(A, B, mBC);
                    child(A, mBC, C);
                }
                else
                {
                    child(A, B, mCA);
                    child(B, C, mCA);
                }
                return;
            }
            if (sphered)
            {
                const ZBox& box = m_referenceBox;
                const float w = box.maxX - box.minX;
                const float h = box.maxY - box.minY;
                // Ten per cent more than half the diagonal, so every point within the box lies
                // inside the rim. A box of 60 by 80 gives 1.1 x 50 = 55; at its corner the height
                // is sqrt(3025 - 2500), about 22.9.
                const float radius = 1.1f * std::sqrt((w * w + h * h) / 4.0f);
                const D3DXVECTOR3 centre = box.GetCenter();
                for (int i = 0; i < polygon.count; ++i)
                {
                    ZVertex& v = polygon.vertices[i];
                    const float dx = v.position.x - centre.x;
                    const float dy = v.position.y - centre.y;
                    float height = radius * radius - dx * dx - dy * dy;
                    // Points beyond the sphere's rim stay on the rim instead of becoming undefined.
                    if (!(height > 0.0f))
                        height = 0.0f;
                    const float root = height == 0.0f ? 0.0f : std::sqrt(height);
                    // The point stays on its own side of z = 0, and a point at z = 0 goes to the
                    // positive side.
                    v.position.z = v.position.z < 0.0f ? -root : root;
                    // Only normals pointing straight along z are replaced by the sphere's
                    // direction; those of side walls are kept.
                    if (v.normal.x == 0.0f && v.normal.y == 0.0f)
                    {
                        v.normal = D3DXVECTOR3(dx, dy, v.position.z);
                        NormalizeVec3(v.normal);
                    }
                }
            }
        }
    }

    // Decorations are placed on the polygon before the explosion moves it. m_decorationsOnly has
    // an effect only with one of these flags; without them the polygon itself is still added.
    if (m_flags & (DecorationHairy | DecorationSpikes | DecorationSequinned | DecorationDiamonds))
    {
        DecorateTriangle(polygon, textureMatrix);
        if (m_decorationsOnly)
            return;
    }

    const float e = m_explosion;
    if (e != 0.0f)
    {
        const D3DXVECTOR3 c = polygon.GetCentroid();
        const D3DXVECTOR3 v = RandomVec3(2.0f);
        // The factor is 2 pi / 100, so an explosion of 100 passes a full turn to RandomFloat.
        const float a = RandomFloat(e * 0.0628318548f);
        const float b = RandomFloat(e * 0.0628318548f);
        const float d = RandomFloat(1.0f) * e;
        const D3DXMATRIX m = MatrixRotationAngles(D3DXVECTOR3(0.0f, a, b));
        for (int i = 0; i < polygon.count; ++i)
        {
            ZVertex& p = polygon.vertices[i];
            // Turning about the centroid and adding one common shift keeps the polygon's shape;
            // its normal is then taken from the new position.
            p.position = c + TransformPoint(p.position - c, m) + v * d;
        }
        const D3DXVECTOR3 n = polygon.GetNormal();
        for (int i = 0; i < polygon.count; ++i)
            polygon.vertices[i].normal = n;
    }
    else
    {
        // The results are dropped; only the advance of the random sequence counts. Without these
        // calls, later decorations and polygons would get different values.
        for (int i = 0; i < 6; ++i)
            RandomInt(0);
    }

    // The polygon may have at most 30 vertices.
    int indices[30];
    for (int i = 0; i < polygon.count; ++i)
    {
        const ZVertex& v = polygon.vertices[i];
        int found = -1;
        // Exploded pieces never share vertices, so each keeps its own flat normal. Otherwise the
        // recent vertices are tried before the full search, and the first match in the ring wins
        // even if a lower index would match as well.
        if (e == 0.0f)
        {
            if (s_apart.active)
                found = FindRecentApart(v, m_vertexCount);
            else
                for (int r = 0; r < 8 && found < 0; ++r)
                {
                    // The ring may hold indices from an earlier, larger mesh. Those not yet
                    // reached by this build are skipped; once the count passes them they refer to
                    // this build's vertices.
                    const int k = s_recent[r];
                    if (k >= 0 && k < m_vertexCount && s_vertices[k].IsNearlyEqual(v))
                        found = k;
                }
            if (found < 0)
                found = FindMergeTarget(v);
        }
        if (found < 0)
        {
            // With no room for a corner, none of this polygon's triangles are written.
            if (m_vertexCount >= kMaxVertices)
                return;
            AppendVertexUnchecked(v);
            found = m_vertexCount - 1;
            s_recent[s_recentPos] = found;
            s_recentPos = (s_recentPos + 1) % 8;
            if (s_apart.active)
                s_apart.last[s_apart.appended++ % 8] = found;
        }
        indices[i] = found;
    }
    // A fan from the first vertex, which suits convex polygons: five corners give (0,1,2), (0,2,3)
    // and (0,3,4). Fewer than three give nothing.
    for (int k = 2; k < polygon.count; ++k)
        if (m_triangleCount < kMaxTriangles)
            AppendTriangleUnchecked(indices[0], indices[k - 1], indices[k]);
}

namespace
{
thread_local int s_lastVertexCount = 0;
thread_local int s_lastTriangleCount = 0;
}  // namespace

ZRecentRing GetRecentRing()
{
    ZRecentRing ring;
    std::copy(std::begin(s_recent), std::end(s_recent), ring.entries);
    ring.position = s_recentPos;
    return ring;
}

void SetRecentRing(const ZRecentRing& ring)
{
    std::copy(std::begin(ring.entries), std::end(ring.entries), s_recent);
    s_recentPos = ring.position;
}

// Emptying the ring ensures that only this build's vertices are found in it. FollowsRing relies on
// the start at slot 0. The previous ring is overwritten, so a caller that needs it must fetch it
// with GetRecentRing first.
void BeginApartBuild()
{
    s_apart = ZApartTrace();
    s_apart.active = true;
    std::fill(std::begin(s_recent), std::end(s_recent), -1);
    s_recentPos = 0;
}

// Resetting the trace returns AddPolygonAt to the ordinary look-up. The ring still holds this
// build's entries until SetRecentRing replaces them.
ZApartTrace EndApartBuild()
{
    ZApartTrace trace = s_apart;
    trace.active = false;
    s_apart = ZApartTrace();
    return trace;
}

// Tells whether a build done apart would have come out the same when started with this ring, and
// if so advances the ring as that build would have. On false the ring is unchanged.
bool FollowsRing(const ZApartTrace& trace, ZRecentRing& ring)
{
    if (trace.ambiguous)
        return false;
    // Such an entry pointed at a vertex the build had already written while old slots remained, so
    // it could have been matched in place.
    for (int k : ring.entries)
        if (k >= 0 && k < trace.foreignReach)
            return false;
    // Only the last eight writes survive. With 10 appended and position 3, writes 2 to 9 go to
    // slots 5, 6, 7, 0, 1, 2, 3, 4, and the position becomes 5.
    const int first = std::max(0, trace.appended - 8);
    for (int j = first; j < trace.appended; ++j)
        ring.entries[(ring.position + j) % 8] = trace.last[j % 8];
    ring.position = (ring.position + trace.appended % 8) % 8;
    return true;
}

int ZMeshCreator::GetLastMeshVertexCount() { return s_lastVertexCount; }
int ZMeshCreator::GetLastMeshTriangleCount() { return s_lastTriangleCount; }

ID3DXMesh* ZMeshCreator::CreateMesh(IDirect3DDevice9* device, uint32_t colour)
{
    if (!IsUsable())
        return nullptr;
    // Vertices without triangles also come here, so the placeholder starts at the current count
    // rather than at 0.
    if (m_triangleCount == 0 || m_vertexCount == 0)
    {
        // No mesh is ever empty: a placeholder triangle at the origin.
        ZVertex v;
        v.InitDefault();
        const int base = m_vertexCount;
        if (base + 3 <= kMaxVertices && m_triangleCount < kMaxTriangles)
        {
            for (int i = 0; i < 3; ++i)
                AppendVertexUnchecked(v);
            AppendTriangleUnchecked(base, base + 1, base + 2);
        }
    }
    for (int i = 0; i < m_vertexCount; ++i)
        s_vertices[i].colour = colour;
    // Noted before the copy and including any placeholder, so the counts describe the buffers even
    // when no mesh can be made.
    s_lastVertexCount = m_vertexCount;
    s_lastTriangleCount = m_triangleCount;
    return CopyToMesh(device);
}
