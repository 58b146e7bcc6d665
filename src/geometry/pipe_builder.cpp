/*
 * Builds tubes out of vertex rings that are joined by quads and closed by triangle fans, and
 * passes spheres on to the mesh creator. SetSegmentFrame places and turns a local frame for each
 * segment, AddRing puts a ring into it, and JoinRings connects two rings. A chain stores no ring
 * index: a joined or end segment takes the last m_sides vertices in the creator as the previous
 * ring. A chain must therefore begin with AddStartSegment, and no sphere or other tube may be
 * added before its AddEndSegment.
 */
#include "geometry/pipe_builder.h"

#include <cmath>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
// The direction of a segment whose two ends coincide: any fixed axis keeps the
// ring finite (a zero-length tube has no direction of its own).
const D3DXVECTOR3 kFallbackDirection(1.0f, 0.0f, 0.0f);
}  // namespace

// Quality 1 gives 8 sides, 2 gives 16 and other values 4. An unusable creator is deleted here, so
// the other methods need to test only for null.
ZPipeBuilder::ZPipeBuilder(int quality)
    : m_quality(quality), m_sides(quality == 1 ? 8 : quality == 2 ? 16 : 4)
{
    m_positionFrame = MatrixIdentity();
    m_normalFrame = MatrixIdentity();
    const ZBox none{};
    m_creator = new (std::nothrow) ZMeshCreator(0, 0.0f, false, none, 0.0f, 0.0f, 0.0f);
    if (m_creator && !m_creator->IsUsable())
    {
        delete m_creator;
        m_creator = nullptr;
    }
}

ZPipeBuilder::~ZPipeBuilder() { delete m_creator; }

bool ZPipeBuilder::IsValid() const { return m_creator != nullptr; }

// Only checks for room and sets nothing aside, so it must be called before the first vertex of a
// segment, with the full counts.
bool ZPipeBuilder::Reserve(int vertices, int triangles)
{
    if (!m_creator || m_full)
        return false;
    if (m_creator->GetVertexCount() + vertices > ZMeshCreator::kMaxVertices ||
        m_creator->GetTriangleCount() + triangles > ZMeshCreator::kMaxTriangles)
        m_full = true;
    return !m_full;
}

bool ZPipeBuilder::SetSegmentFrame(const D3DXVECTOR3& a, const D3DXVECTOR3& b, bool continued)
{
    const D3DXVECTOR3 d = b - a;
    const float length = LengthVec3(d);
    if (continued)
    {
        // This return comes before any member is changed; AddEndSegment relies on that.
        if (IsNearlyZero(length))
            return false;
        // Texture v grows by 1 for every 100 units of chain length.
        m_runningV += length * 0.01f;
    }
    else
        m_runningV = 0.0f;
    if (length > 0.0f && std::isfinite(length))
        m_direction = d / length;
    else
        m_direction = kFallbackDirection;
    m_segmentLength = length > 0.0f && std::isfinite(length) ? length : 0.0f;
    m_up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    // With both ends at z = 0 the z axis is perpendicular to the segment and can serve as up. A
    // segment that leaves that plane could run along z, so its up vector is derived from its
    // direction.
    if (!IsNearlyZero(a.z) || !IsNearlyZero(b.z))
        m_up = PerpendicularXZ(m_direction);
    const D3DXMATRIX rotation = MatrixFromForwardUp(m_direction, m_up);
    m_normalFrame = rotation;
    m_positionFrame = rotation;
    // A continued segment already has its ring at a, so its frame sits at b. Only the position
    // frame gets this offset; normals must be rotated but not moved.
    const D3DXVECTOR3& origin = continued ? b : a;
    m_positionFrame._41 = origin.x;
    m_positionFrame._42 = origin.y;
    m_positionFrame._43 = origin.z;
    return true;
}

// Adds m_sides vertices without a repeated seam vertex; with 4 sides u takes 0, 0.25, 0.5 and
// 0.75. A radius that is not finite shrinks the ring to a point.
int ZPipeBuilder::AddRing(float radius, float h, float v, const D3DXVECTOR3* capNormal)
{
    if (!std::isfinite(radius))
        radius = 0.0f;
    int first = -1;
    for (int k = 0; k < m_sides; ++k)
    {
        const float theta = static_cast<float>(k) * 2.0f * kPi / static_cast<float>(m_sides);
        const float s = std::sin(theta), c = std::cos(theta);
        ZVertex vertex;
        vertex.position = TransformPoint(D3DXVECTOR3(radius * s, radius * c, h), m_positionFrame);
        vertex.normal = capNormal ? *capNormal : TransformPoint(D3DXVECTOR3(s, c, 0.0f), m_normalFrame);
        vertex.u = static_cast<float>(k) / static_cast<float>(m_sides);
        vertex.v = v;
        const int index = m_creator->AddVertex(vertex, false);
        if (k == 0)
            first = index;
    }
    return first;
}

// Vertex k of one ring is joined to vertex k of the other, so both must start at the same angle;
// the modulo closes the last side.
void ZPipeBuilder::JoinRings(int previous, int current)
{
    for (int k = 0; k < m_sides; ++k)
    {
        const int next = (k + 1) % m_sides;
        // Wound so that the sides face outwards.
        m_creator->AddQuadIndices(previous + k, current + k, current + next, previous + next);
    }
}

void ZPipeBuilder::AddSphere(const D3DXVECTOR3& centre, float radius)
{
    if (!m_creator || m_full || !(radius > 0.0f))
        return;
    // The zero scale drops z, so the texture is projected along z. With a radius of 0.5, x and y
    // across the sphere map to 0..1.
    const D3DXMATRIX texture = MatrixTranslation(D3DXVECTOR3(0.5f - centre.x, 0.5f - centre.y, -centre.z)) *
                               MatrixScaling(D3DXVECTOR3(0.5f / radius, 0.5f / radius, 0.0f));
    m_creator->AddSphere(centre, radius, &texture, 0.0f, m_quality);
}

// The caps reuse the two side rings and so keep the side normals. With 4 sides this takes 8
// vertices and 12 triangles.
void ZPipeBuilder::AddCappedSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius)
{
    if (!(radius > 0.0f) || !Reserve(2 * m_sides, 2 * m_sides + 2 * (m_sides - 2)))
        return;
    SetSegmentFrame(a, b, false);
    const int ring0 = AddRing(radius, 0.0f, 0.0f, nullptr);
    const int ring1 = AddRing(radius, m_segmentLength, m_segmentLength * 0.01f, nullptr);
    JoinRings(ring0, ring1);
    for (int j = 0; j + 2 < m_sides; ++j)
        m_creator->AddTriangle(ring0, ring0 + j + 1, ring0 + j + 2);
    // The fan runs in the opposite order to the one at ring0, because this cap faces the other
    // way.
    for (int j = 0; j + 2 < m_sides; ++j)
        m_creator->AddTriangle(ring1 + j + 2, ring1 + j + 1, ring1);
}

void ZPipeBuilder::AddStartSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius)
{
    if (!Reserve(2 * m_sides, m_sides - 2))
        return;
    SetSegmentFrame(a, b, false);
    const D3DXVECTOR3 back = -m_direction;
    // The cap has its own ring because its normals point backwards, while the tube's side needs
    // normals pointing outwards at the same positions. The side ring must come last, where the
    // next segment looks for it.
    const int cap = AddRing(radius, 0.0f, m_runningV, &back);
    AddRing(radius, 0.0f, m_runningV, nullptr);
    for (int j = 0; j + 2 < m_sides; ++j)
        m_creator->AddTriangle(cap, cap + j + 1, cap + j + 2);
}

void ZPipeBuilder::AddJoinedSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius)
{
    // Reserve comes first, so a segment that does not fit leaves the frame and the running v as
    // they were.
    if (!Reserve(m_sides, 2 * m_sides) || !SetSegmentFrame(a, b, true))
        return;
    // Must be read before AddRing, which moves the end of the vertex list.
    const int previous = m_creator->GetVertexCount() - m_sides;
    const int ring = AddRing(radius, 0.0f, m_runningV, nullptr);
    JoinRings(previous, ring);
}

void ZPipeBuilder::AddEndSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius)
{
    // 2 * m_sides triangles for the sides and m_sides - 2 for the cap: 10 with 4 sides.
    if (!Reserve(2 * m_sides, 3 * m_sides - 2))
        return;
    SetSegmentFrame(a, b, true);  // a zero-length end keeps the previous frame
    const int previous = m_creator->GetVertexCount() - m_sides;
    const int ring = AddRing(radius, 0.0f, m_runningV, nullptr);
    JoinRings(previous, ring);
    const D3DXVECTOR3 forward = m_direction;
    // The cap repeats the ring with forward normals. After a zero-length end it lies at the
    // previous frame's origin, so the chain is still closed.
    const int cap = AddRing(radius, 0.0f, m_runningV, &forward);
    for (int j = 0; j + 2 < m_sides; ++j)
        m_creator->AddTriangle(cap + j + 2, cap + j + 1, cap);
}

ID3DXMesh* ZPipeBuilder::CreateMesh(IDirect3DDevice9* device)
{
    if (!m_creator)
        return nullptr;
    return m_creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
