// Boxes, spheres and cylinders of the mesh creator, optionally tilted at random.
#include <cmath>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// Texture coordinates come from the position passed in, so callers pass the untilted one. Without
// a matrix, u and v keep the values set by InitDefault.
ZVertex MakeVertex(const D3DXVECTOR3& position, const D3DXVECTOR3& normal, const D3DXMATRIX* textureMatrix)
{
    ZVertex v;
    v.InitDefault();
    v.position = position;
    v.normal = normal;
    if (textureMatrix)
    {
        const D3DXVECTOR3 t = TransformPoint(position, *textureMatrix);
        v.u = t.x;
        v.v = t.y;
    }
    return v;
}

// The random turn and shift of a tilted primitive, drawn in the fixed order.
struct Tilt
{
    // For positions: turn about the centre, then shift. Normals use the rotation alone, since a
    // shift would spoil a direction.
    D3DXMATRIX whole;
    D3DXMATRIX rotation;
};

// All five values are drawn before any is used, which keeps their order independent of how the
// matrices are built. Both the angles and the shift grow with t.
Tilt DrawTilt(const D3DXVECTOR3& centre, float t)
{
    const float r1 = RandomFloat(0.3f);
    const float r2 = RandomFloat(0.2f);
    const float r3 = RandomFloat(0.1f);
    const float q1 = RandomFloat(2.0f * kPi);
    const float q2 = RandomFloat(2.0f * kPi);
    Tilt tilt;
    tilt.rotation = MatrixRotationAngles(D3DXVECTOR3(t * r3, t * r2, t * r1));
    const D3DXVECTOR3 direction = DirectionFromAngles(D3DXVECTOR3(q2, q1, 0.0f));
    const D3DXMATRIX toOrigin = MatrixTranslation(-centre);
    const D3DXMATRIX back = MatrixTranslation(centre + direction * t);
    // The leftmost matrix applies first: the centre moves to the origin, the shape turns there,
    // and it then goes back with the shift added.
    tilt.whole = toOrigin * tilt.rotation * back;
    return tilt;
}
}  // namespace

// A tilted box gets all six faces whatever faces says, because the turn can expose sides that were
// hidden. Without a tilt, a null faces array adds nothing.
void ZMeshCreator::AddBox(const ZBox& box, const D3DXMATRIX* textureMatrix, const bool faces[6], float tilt)
{
    if (!IsUsable())
        return;
    // Corners 0 to 3 go round the bottom at minY, and corner i + 4 lies directly above corner i.
    const D3DXVECTOR3 c[8] = {
        D3DXVECTOR3(box.minX, box.minY, box.minZ), D3DXVECTOR3(box.minX, box.minY, box.maxZ),
        D3DXVECTOR3(box.maxX, box.minY, box.maxZ), D3DXVECTOR3(box.maxX, box.minY, box.minZ),
        D3DXVECTOR3(box.minX, box.maxY, box.minZ), D3DXVECTOR3(box.minX, box.maxY, box.maxZ),
        D3DXVECTOR3(box.maxX, box.maxY, box.maxZ), D3DXVECTOR3(box.maxX, box.maxY, box.minZ)};
    ZVertex corner[8];
    // The zero normal is only a filler; AddQuad puts the face's normal in its place. Texture
    // coordinates are fixed here, before the tilt, so the texture turns with the box.
    for (int i = 0; i < 8; ++i)
        corner[i] = MakeVertex(c[i], D3DXVECTOR3(0.0f, 0.0f, 0.0f), textureMatrix);

    // Both tables and faces[] share one order: -x, +x, +y, -y, -z, +z. Each row lists its corners
    // in the same direction as seen from outside; changing the order within a row can turn the
    // face round.
    static const int kFaces[6][4] = {{5, 4, 0, 1}, {7, 6, 2, 3}, {5, 6, 7, 4}, {0, 3, 2, 1}, {4, 7, 3, 0}, {6, 5, 1, 2}};
    static const float kNormals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};

    const bool tilted = tilt > 0.0f;
    Tilt t;
    if (tilted)
    {
        t = DrawTilt(box.GetCenter(), tilt);
        for (ZVertex& v : corner)
            v.position = TransformPoint(v.position, t.whole);
    }
    for (int f = 0; f < 6; ++f)
    {
        if (!tilted && !(faces && faces[f]))
            continue;
        D3DXVECTOR3 n(kNormals[f][0], kNormals[f][1], kNormals[f][2]);
        if (tilted)
            n = TransformPoint(n, t.rotation);
        AddQuad(corner[kFaces[f][0]], corner[kFaces[f][1]], corner[kFaces[f][2]], corner[kFaces[f][3]], n);
    }
}

// Builds rows of vertices from the pole at -z to the pole at +z, joining each row to the one
// before. Returns false, with nothing added, when the sphere does not fit or memory runs out.
bool ZMeshCreator::AddSphere(const D3DXVECTOR3& centre, float radius, const D3DXMATRIX* textureMatrix, float tilt,
                             int quality)
{
    if (!IsUsable())
        return false;
    // Any quality other than 1 or 2 gives the coarsest sphere. The count of lines includes both
    // poles: 3 lines of 6 segments make 6 + 2 = 8 vertices and 12 triangles; quality 2 makes 5 x
    // 12 + 2 = 62 and 120.
    int segments = 6, lines = 3;
    if (quality == 1)
        segments = 8, lines = 5;
    else if (quality == 2)
        segments = 12, lines = 7;
    if (m_vertexCount + (lines - 2) * segments + 2 > kMaxVertices ||
        m_triangleCount + 2 * (lines - 2) * segments > kMaxTriangles)
        return false;
    int* prev = new (std::nothrow) int[segments];
    int* cur = new (std::nothrow) int[segments];
    if (!prev || !cur)
    {
        delete[] prev;
        delete[] cur;
        return false;
    }

    const bool tilted = tilt > 0.0f;
    Tilt t;
    if (tilted)
        t = DrawTilt(centre, tilt);
    auto place = [&](const D3DXVECTOR3& position, const D3DXVECTOR3& direction) {
        // The normal is the unit direction from the centre; a sphere of radius 0 keeps it defined.
        D3DXVECTOR3 normal = radius != 0.0f ? (position - centre) / radius : direction;
        ZVertex v = MakeVertex(position, normal, textureMatrix);
        if (tilted)
        {
            v.position = TransformPoint(v.position, t.whole);
            v.normal = TransformPoint(v.normal, t.rotation);
        }
        return AddVertex(v, false);
    };

    int south = -1;
    for (int j = 0; j < lines; ++j)
    {
        // The latitude runs from -90 to 90 degrees in equal steps; five lines give -90, -45, 0, 45
        // and 90.
        const float angle = static_cast<float>(j) * kPi / static_cast<float>(lines - 1) - kPi / 2.0f;
        if (j == 0)
        {
            south = place(centre - D3DXVECTOR3(0.0f, 0.0f, radius), D3DXVECTOR3(0.0f, 0.0f, -1.0f));
            continue;
        }
        if (j == lines - 1)
        {
            const int north = place(centre + D3DXVECTOR3(0.0f, 0.0f, radius), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
            // The neighbours are named in the opposite order to the south pole's triangles, so
            // both ends face outwards.
            for (int k = 0; k < segments; ++k)
                AddTriangle(north, prev[(k + 1) % segments], prev[k]);
            break;
        }
        const float rho = std::fabs(radius * std::cos(angle));
        for (int k = 0; k < segments; ++k)
        {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            const D3DXVECTOR3 position = centre + D3DXVECTOR3(rho * std::sin(a), rho * std::cos(a), radius * std::sin(angle));
            const D3DXVECTOR3 direction(std::cos(angle) * std::sin(a), std::cos(angle) * std::cos(a), std::sin(angle));
            cur[k] = place(position, direction);
        }
        for (int k = 0; k < segments; ++k)
        {
            // The remainder joins the last segment to the first, so the rows close without a
            // doubled vertex.
            const int k1 = (k + 1) % segments;
            if (j == 1)
                AddTriangle(cur[k], cur[k1], south);
            else
                AddQuadIndices(cur[k], cur[k1], prev[k1], prev[k]);
        }
        // The finished row becomes the one to join to, and the older array is reused for the next.
        std::swap(prev, cur);
    }
    delete[] prev;
    delete[] cur;
    return true;
}

// The axis runs along z, and h is half the length. Caps and side have separate vertices because
// their normals differ: 2(n + 1) + 2n = 4n + 2 vertices and 4n triangles, so 26 and 24 for n = 6.
bool ZMeshCreator::AddCylinder(const D3DXVECTOR3& c, float r, float h, const D3DXMATRIX* textureMatrix, float tilt,
                               int quality)
{
    if (!IsUsable())
        return false;
    const int n = quality == 1 ? 8 : quality == 2 ? 12 : 6;
    if (m_vertexCount + 4 * n + 2 > kMaxVertices || m_triangleCount + 4 * n > kMaxTriangles)
        return false;
    // The caps use only the first n entries; the side needs all 2n, with the lower vertex at 2k
    // and the upper at 2k + 1.
    int* ring = new (std::nothrow) int[2 * n];
    if (!ring)
        return false;

    const bool tilted = tilt > 0.0f;
    Tilt t;
    if (tilted)
        t = DrawTilt(c, tilt);
    // The texture point is separate from the position so that the side can use one point for both
    // of its ends.
    auto place = [&](const D3DXVECTOR3& position, const D3DXVECTOR3& normal, const D3DXVECTOR3& uvSource) {
        ZVertex v = MakeVertex(uvSource, normal, textureMatrix);
        v.position = position;
        if (tilted)
        {
            v.position = TransformPoint(v.position, t.whole);
            v.normal = TransformPoint(v.normal, t.rotation);
        }
        return AddVertex(v, false);
    };

    for (int cap = 0; cap < 2; ++cap)
    {
        const float z = cap == 0 ? c.z - h : c.z + h;
        const D3DXVECTOR3 normal(0.0f, 0.0f, cap == 0 ? -1.0f : 1.0f);
        const D3DXVECTOR3 centre(c.x, c.y, z);
        const int middle = place(centre, normal, centre);
        for (int k = 0; k < n; ++k)
        {
            // The angle runs the other way on the second cap, so the same triangle order faces
            // outwards at both ends.
            const float a = (cap == 0 ? 1.0f : -1.0f) * static_cast<float>(k) * 2.0f * kPi / static_cast<float>(n);
            const D3DXVECTOR3 p(c.x + r * std::sin(a), c.y + r * std::cos(a), z);
            ring[k] = place(p, normal, p);
        }
        for (int k = 0; k < n; ++k)
            AddTriangle(middle, ring[k], ring[(k + 1) % n]);
    }
    for (int k = 0; k < n; ++k)
    {
        const float a = static_cast<float>(k) * 2.0f * kPi / static_cast<float>(n);
        const D3DXVECTOR3 lower(c.x + r * std::sin(a), c.y + r * std::cos(a), c.z - h);
        const D3DXVECTOR3 upper(lower.x, lower.y, c.z + h);
        const D3DXVECTOR3 normal(std::sin(a), std::cos(a), 0.0f);
        ring[2 * k] = place(lower, normal, lower);
        // The upper vertex takes the lower one's texture point, so the texture does not change
        // along the length of the side.
        ring[2 * k + 1] = place(upper, normal, lower);
    }
    for (int k = 0; k < n; ++k)
    {
        const int k1 = (k + 1) % n;
        AddQuadIndices(ring[2 * k], ring[2 * k + 1], ring[2 * k1 + 1], ring[2 * k1]);
    }
    delete[] ring;
    return true;
}
