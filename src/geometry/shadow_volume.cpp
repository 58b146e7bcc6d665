/*
 * Collects the edges of a mesh with the normals of the faces beside them, then turns those on the
 * silhouette seen from a light into quads leading away from it. The constructor passes every
 * usable triangle to AddEdge, which pairs edges running in opposite directions, and then trims the
 * list. Draw moves the light into model space, lets Extrude fill the static vertex buffer and
 * sends the result to the device. AllocateBuffer must have succeeded before that, and the vertices
 * last only until another volume is extruded, so the two steps must not be interleaved between
 * volumes or threads.
 */
#include "geometry/shadow_volume.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/colour_pack.h"
#include "foundation/matrix_helpers.h"
#include "foundation/min_max.h"
#include "foundation/vector_helpers.h"
#include "geometry/mesh_utilities.h"
#include "geometry/render_bridge.h"

namespace
{
ZVertex* s_vertices = nullptr;
}

// A repeated call keeps the buffer already there. After a failure Extrude finds no buffer and
// returns false.
bool ZShadowVolume::AllocateBuffer()
{
    // Each vertex takes its defaults when it is added, so the buffer is left unfilled.
    if (!s_vertices)
        s_vertices = static_cast<ZVertex*>(::operator new[](sizeof(ZVertex) * kMaxVertices, std::nothrow));
    return s_vertices != nullptr;
}

// The memory came from a bare operator new[] call, so it is returned the same way, without
// destructors. Resetting the pointer allows a second call and a later AllocateBuffer.
void ZShadowVolume::FreeBuffer()
{
    ::operator delete[](s_vertices);
    s_vertices = nullptr;
}

const ZVertex* ZShadowVolume::GetVertices() { return s_vertices; }

ZShadowVolume::ZShadowVolume(ID3DXMesh* mesh)
{
    // The final number of edges is unknown until pairs have been matched, so room for the maximum
    // is taken first and Compact gives the rest back.
    m_edges = new (std::nothrow) ShadowEdge[kMaxEdges];
    if (!m_edges)
    {
        m_valid = 0;
        return;
    }
    m_capacity = kMaxEdges;
    std::memset(static_cast<void*>(m_edges), 0, sizeof(ShadowEdge) * kMaxEdges);
    if (mesh && mesh->GetNumVertices() > 0 && mesh->GetNumFaces() > 0)
    {
        std::vector<ZVertex> vertices(mesh->GetNumVertices());
        std::vector<uint16_t> indices(3 * static_cast<size_t>(mesh->GetNumFaces()));
        if (ReadMeshVertices(mesh, vertices.data()) && ReadMeshIndices(mesh, indices.data()))
        {
            for (size_t f = 0; f + 2 < indices.size(); f += 3)
            {
                if (indices[f] >= vertices.size() || indices[f + 1] >= vertices.size() || indices[f + 2] >= vertices.size())
                    continue;
                const D3DXVECTOR3& a = vertices[indices[f]].position;
                const D3DXVECTOR3& b = vertices[indices[f + 1]].position;
                const D3DXVECTOR3& c = vertices[indices[f + 2]].position;
                D3DXVECTOR3 n;
                const D3DXVECTOR3 ab = b - a, ac = c - a;
                D3DXVec3Cross(&n, &ab, &ac);
                // A triangle without area has no normal to compare with its neighbours, so it adds
                // no edges.
                if (D3DXVec3Length(&n) == 0.0f)
                    continue;
                D3DXVec3Normalize(&n, &n);
                // The edges follow the triangle's winding. A neighbour wound the same way passes
                // the shared edge in the opposite direction, and AddEdge depends on that to pair
                // them.
                AddEdge(a, b, n);
                AddEdge(b, c, n);
                AddEdge(c, a, n);
            }
        }
    }
    Compact();
}

ZShadowVolume::~ZShadowVolume() { delete[] m_edges; }

void ZShadowVolume::Compact()
{
    // A full list has nothing to give back. If the smaller array cannot be had, the large one
    // stays in use with its old capacity.
    if (!m_edges || m_edgeCount == kMaxEdges)
        return;
    ShadowEdge* shrunk = new (std::nothrow) ShadowEdge[m_edgeCount > 0 ? m_edgeCount : 1];
    if (!shrunk)
        return;
    if (m_edgeCount > 0)
        std::memcpy(static_cast<void*>(shrunk), m_edges, sizeof(ShadowEdge) * static_cast<size_t>(m_edgeCount));
    delete[] m_edges;
    m_edges = shrunk;
    m_capacity = m_edgeCount > 0 ? m_edgeCount : 1;
}

// Edges are matched by position, not by index, so faces meet even where the mesh has split their
// vertices. An edge that already has two faces is not matched again; a further face starts a new
// entry. The search is linear, which makes building quadratic in the number of edges.
bool ZShadowVolume::AddEdge(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& normal)
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        ShadowEdge& e = m_edges[i];
        if (e.faceCount == 1 && e.a == b && e.b == a)
        {
            // Two faces in one plane can never form a silhouette between them, so their edge is
            // dropped. A cube of 12 triangles passes 36 edges: the 6 diagonals vanish and 12
            // creases remain.
            if (IsNearlyEqualVec3(e.normal1, normal))
            {
                // The last entry fills the gap, so the order of the list is not kept.
                m_edges[i] = m_edges[m_edgeCount - 1];
                --m_edgeCount;
            }
            else
            {
                e.normal2 = normal;
                e.faceCount = 2;
            }
            return true;
        }
    }
    // After the list was compacted it has no spare room: an edge added later is refused.
    if (m_edges && m_edgeCount < m_capacity)
    {
        ShadowEdge& e = m_edges[m_edgeCount++];
        e.a = a;
        e.b = b;
        e.normal1 = normal;
        e.normal2 = D3DXVECTOR3(0, 0, 0);
        e.faceCount = 1;
        return true;
    }
    // One refused edge makes the whole volume invalid for good, since the outline could then have
    // a gap.
    m_valid = 0;
    return false;
}

bool ZShadowVolume::Extrude(const D3DXVECTOR3& light, const D3DXVECTOR3& colourIn, float scale, bool infinite)
{
    m_vertexCount = 0;
    if (!m_valid || !s_vertices || m_edgeCount <= 0)
        return false;
    if (!infinite && scale <= 0.0f)
        return false;
    D3DXVECTOR3 colour = colourIn;
    // In the alpha matte pass the largest component stands for all three, giving a grey.
    if (geometry_render::IsAlphaMattePass())
        colour.x = colour.y = colour.z = Max3Float(colour.x, colour.y, colour.z);
    // A negative red marks the second kind of blending in Draw; the vertices carry the colour with
    // its sign turned.
    if (colour.x < 0.0f)
        colour = -colour;
    const uint32_t nearColour = PackColorRGB(colour.x, colour.y, colour.z);
    const uint32_t farColour = PackColorRGB(0.0f, 0.0f, 0.0f);

    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ShadowEdge& e = m_edges[i];
        D3DXVECTOR3 a = e.a, b = e.b;
        D3DXVECTOR3 va = a - light, vb = b - light;
        const float la = LengthVec3(va), lb = LengthVec3(vb);
        // A vertex on the light has no direction to be pushed in: its edge casts nothing
        // (dividing by its zero distance would give NaN positions).
        if (!(la > 0.0f) || !(lb > 0.0f) || !std::isfinite(la) || !std::isfinite(lb))
            continue;
        if (infinite)
        {
            // Each end is pushed 4000 units from where it stands, whatever its distance from the
            // light; scale plays no part here.
            va *= 4000.0f / la;
            vb *= 4000.0f / lb;
        }
        else
        {
            // The push shrinks with distance and reaches 0 at 500 units. With scale 200, a vertex
            // 100 from the light gets the factor 1.6 and moves 160 units. The edge is left out
            // when neither end would move outwards.
            const float ka = (1.0f / la - 0.002f) * scale;
            const float kb = (1.0f / lb - 0.002f) * scale;
            if (ka <= 0.0f && kb <= 0.0f)
                continue;
            va *= ka;
            vb *= kb;
        }
        D3DXVECTOR3 a2 = a + va, b2 = b + vb;
        if (e.faceCount == 2)
        {
            // A positive product means the face is turned away from the light. A crease counts
            // only if one face is turned away and the other towards it; a boundary edge counts
            // only if its single face is turned away.
            const float da = DotVec3(va, e.normal1);
            const float db = DotVec3(va, e.normal2);
            if (!((da > 0.0f && db < 0.0f) || (da < 0.0f && db > 0.0f)))
                continue;
            // The edge runs in the winding of its first face. If the second one is turned away,
            // the ends are swapped so that the quads keep one orientation.
            if (db > 0.0f)
            {
                std::swap(a, b);
                std::swap(a2, b2);
            }
        }
        else if (DotVec3(va, e.normal1) <= 0.0f)
            continue;
        // At most 59994 vertices, or 9999 edges, fit. Beyond that the count returns to 0, so no
        // partial volume is drawn.
        if (m_vertexCount + 6 > kMaxVertices - 1)
        {
            m_vertexCount = 0;
            return false;
        }
        // The quad is split into two triangles, coloured at the mesh edge and black at the far
        // end, so a beam fades out along its length.
        const D3DXVECTOR3 p[6] = {a, b, a2, b, b2, a2};
        const uint32_t c[6] = {nearColour, nearColour, farColour, nearColour, farColour, farColour};
        for (int k = 0; k < 6; ++k)
        {
            s_vertices[m_vertexCount].InitDefault();
            s_vertices[m_vertexCount].position = p[k];
            s_vertices[m_vertexCount].colour = c[k];
            ++m_vertexCount;
        }
    }
    return m_vertexCount > 0;
}

bool ZShadowVolume::Draw(const D3DXVECTOR3& light, const D3DXVECTOR3& colour, float scale, const D3DXMATRIX& world,
                         bool stencilPass)
{
    if (!m_valid)
        return false;
    D3DXMATRIX inverse;
    // A singular world (a size of 0) casts no shadow.
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        return false;
    // The edges are stored in model coordinates, so the light is brought there; lengths in Extrude
    // are therefore model units.
    const D3DXVECTOR3 modelLight = TransformPoint(light, inverse);
    if (!Extrude(modelLight, colour, scale, stencilPass))
        return false;
    geometry_render::SetWorldMatrix(world);
    if (stencilPass)
        geometry_render::DrawShadowVolumes(m_vertexCount / 3, s_vertices);
    else
    {
        // Extrude changed only its own copy of the colour, so the sign is still there to choose
        // the blend kind.
        const int blend = colour.x < 0.0f ? 2 : 1;
        geometry_render::ApplyPlainMaterial(nullptr, blend, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, false, false, true);
        geometry_render::DrawTriangles(m_vertexCount / 3, s_vertices, nullptr);
    }
    return true;
}
