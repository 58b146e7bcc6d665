// Decorations of the mesh creator: hairs, spikes, sequins and gems placed at random
// on every polygon of a decorated style.
#include <cmath>

#include "geometry/geometry_maths.h"
#include "foundation/message_box.h"
#include "geometry/mesh_creator.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// One decoration in its own space, on the -z side of the origin, which InstanceTemplate copies
// onto a polygon. The arrays have the size of the limits checked there; only the first vertexCount
// vertices and 3 * triangleCount indices hold data.
struct Template
{
    ZVertex vertices[ZMeshCreator::MAX_NEW_VERTICES];
    int triangles[3 * ZMeshCreator::MAX_NEW_TRIANGLES];
    int vertexCount = 0;
    int triangleCount = 0;

    Template()
    {
        for (ZVertex& v : vertices)
            v.InitDefault();
    }
    void Set(int i, const D3DXVECTOR3& position, const D3DXVECTOR3& normal)
    {
        vertices[i].position = position;
        vertices[i].normal = normal;
    }
    // The count is in triangles, so 24 copies 72 indices. It is not checked against the array
    // size, so a builder's list must fit.
    void SetTriangles(const int* list, int count)
    {
        for (int i = 0; i < 3 * count; ++i)
            triangles[i] = list[i];
        triangleCount = count;
    }
};

// Rotation about z by an angle, as the gem's sectors turn.
D3DXVECTOR3 TurnZ(const D3DXVECTOR3& p, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return D3DXVECTOR3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

// Five sectors of 72 degrees, each with 10 vertices and 4 triangles, make 50 and 20. A sector
// spans 36 degrees to either side of the y axis, so one turn brings its plus side, 54 degrees from
// the x axis, to 126, where the previous sector's minus side lies.
void BuildDiamond(Template& t, float size)
{
    const float w = std::trunc(2.0f * size);
    const float a = 36.0f * kPi / 180.0f;
    const D3DXVECTOR3 tip(0.0f, 0.0f, -w);
    const D3DXVECTOR3 girdleMinus(w * std::sin(-a), w * std::cos(-a), -w / 2.0f);
    const D3DXVECTOR3 rimMinus(girdleMinus.x, girdleMinus.y, 0.0f);
    const D3DXVECTOR3 girdlePlus(w * std::sin(a), w * std::cos(a), -w / 2.0f);
    const D3DXVECTOR3 rimPlus(girdlePlus.x, girdlePlus.y, 0.0f);
    const D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 pavilion(0.0f, 0.5f, -0.5f);
    const D3DXVECTOR3 band(0.0f, 0.0f, -1.0f);
    const D3DXVECTOR3 table(0.0f, 0.0f, 1.0f);
    // A corner is repeated for each face it belongs to, because a vertex carries one normal:
    // girdleMinus comes once with the pavilion normal and once with the band normal.
    const D3DXVECTOR3* sector[10][2] = {{&tip, &pavilion},      {&girdleMinus, &pavilion}, {&girdleMinus, &band},
                                        {&rimMinus, &band},     {&girdlePlus, &pavilion},  {&girdlePlus, &band},
                                        {&rimPlus, &band},      {&rimMinus, &table},       {&rimPlus, &table},
                                        {&centre, &table}};
    static const int kSectorTriangles[12] = {0, 1, 4, 2, 3, 6, 2, 6, 5, 8, 7, 9};
    for (int k = 0; k < 5; ++k)
    {
        const float turn = static_cast<float>(k) * 72.0f * kPi / 180.0f;
        for (int i = 0; i < 10; ++i)
            t.Set(10 * k + i, TurnZ(*sector[i][0], turn), TurnZ(*sector[i][1], turn));
        for (int i = 0; i < 12; ++i)
            t.triangles[12 * k + i] = kSectorTriangles[i] + 10 * k;
    }
    t.vertexCount = 50;
    t.triangleCount = 20;
}

// A flat seven-sided disc; size 1 gives d = 2 and a disc from z = -0.6 to -0.4. The four rings of
// 7 vertices are a cap, the two rims of the side and the other cap, kept apart for their different
// normals. Each cap is a fan of 5 triangles and the side takes 14, hence 24.
void BuildSequin(Template& t, float size)
{
    const float d = 2.0f * size;
    for (int i = 0; i < 7; ++i)
    {
        const float a = static_cast<float>(i) * 2.0f * kPi / 7.0f;
        const float x = d * std::sin(a);
        const float y = d * std::cos(a);
        const D3DXVECTOR3 side(std::sin(a), std::cos(a), 0.0f);
        t.Set(i, D3DXVECTOR3(x, y, -0.3f * d), D3DXVECTOR3(0.0f, 0.0f, -1.0f));
        t.Set(7 + i, D3DXVECTOR3(x, y, -0.3f * d), side);
        t.Set(14 + i, D3DXVECTOR3(x, y, -0.2f * d), side);
        t.Set(21 + i, D3DXVECTOR3(x, y, -0.2f * d), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    }
    static const int kTriangles[] = {0,  1,  2,  0,  2,  3,  0,  3,  4,  0,  4,  5,  0,  5,  6,  7,  14, 15,
                                     7,  15, 8,  8,  15, 16, 8,  16, 9,  9,  16, 17, 9,  17, 10, 10, 17, 18,
                                     10, 18, 11, 11, 18, 19, 11, 19, 12, 12, 19, 20, 12, 20, 13, 13, 20, 14,
                                     13, 14, 7,  23, 22, 21, 24, 23, 21, 25, 24, 21, 26, 25, 21, 27, 26, 21};
    t.vertexCount = 28;
    t.SetTriangles(kTriangles, 24);
}

// The base has radius 1 whatever the size; only the height follows it. The base gets no face, so
// three sides meeting at vertex 3 are the whole spike.
void BuildSpike(Template& t, float size)
{
    for (int i = 0; i < 3; ++i)
    {
        const float a = static_cast<float>(i) * 2.0f * kPi / 3.0f;
        const D3DXVECTOR3 p(std::sin(a), std::cos(a), 0.0f);
        t.Set(i, p, p);
    }
    t.Set(3, D3DXVECTOR3(0.0f, 0.0f, -8.0f * size), D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    static const int kTriangles[] = {0, 1, 3, 1, 2, 3, 2, 0, 3};
    t.vertexCount = 4;
    t.SetTriangles(kTriangles, 3);
}

// A tapering tube bent along a circle of radius length. Ring o sits at o * bend / length radians,
// and the ring radii are 0.6, 0.4, 0.2 and 0. Size cancels out of the angle: a length of 6 and a
// bend of 2, both times size, put the tip at 1 radian. The random draws happen once per template,
// so the hairs of one polygon share a shape.
void BuildHair(Template& t, float size)
{
    const float length = (RandomFloat(4.0f) + 6.0f) * size;
    const float bend = (RandomFloat(4.0f) + 2.0f) * size;
    for (int o = 0; o < 4; ++o)
    {
        const float r = static_cast<float>(3 - o) * 0.2f;
        const float angle = static_cast<float>(o) * bend / length;
        for (int k = 0; k < 4; ++k)
        {
            const float phi = -static_cast<float>(k) * kPi / 2.0f;
            const D3DXVECTOR3 p(length - std::cos(angle) * (length + r * std::sin(phi)), r * std::cos(phi),
                                -length * std::sin(angle));
            const D3DXVECTOR3 n(std::sin(angle) * std::sin(phi), std::cos(phi), 0.0f);
            // The last ring has no radius, so its four points coincide in vertex 12; the normal of
            // k = 3 is the one that remains.
            t.Set(o < 3 ? 4 * o + k : 12, p, n);
        }
    }
    static const int kTriangles[] = {0, 1, 5,  0, 5,  4,  1, 2, 6,  1,  6,  5,  2,  3,  7,  2,  7, 6,  3,  0,
                                     4, 3, 4,  7, 4,  5,  9, 4, 9,  8,  5,  6,  10, 5,  10, 9,  6, 7,  11, 6,
                                     11, 10, 7, 4, 8,  7,  8, 11, 8,  9,  12, 9,  10, 12, 10, 11, 12, 11, 8, 12};
    t.vertexCount = 13;
    t.SetTriangles(kTriangles, 20);
}
}  // namespace

// Builds one template for the first flag found in the order diamonds, sequins, spikes, hairs, and
// has InstanceTemplate scatter it. A style with both spikes and hairs gets only spikes.
void ZMeshCreator::DecorateTriangle(const ZPolygon& polygon, const D3DXMATRIX* textureMatrix)
{
    if (!IsUsable() || m_decorationSize <= 0.0f || polygon.count < 3)
        return;
    const D3DXVECTOR3 n = polygon.GetNormal();
    const float lengthSq = LengthSqVec3(n);
    if (!(lengthSq > 0.0f) || IsNearlyZero(lengthSq))
        return;

    // Yaw and pitch that turn the template's -z along the normal. A normal of (0, 0, -1) gives
    // atan2(0, -1) - pi = 0 and pitch 0, so the template stays unturned.
    D3DXVECTOR3 base(std::atan2(n.x, n.z) - kPi, std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)), 0.0f);
    D3DXVECTOR3 ranges(kPi / 10.0f, kPi / 10.0f, 3.0f * kPi / 10.0f);
    Template t;
    const float s = m_decorationSize;
    if (m_flags & DecorationDiamonds)
    {
        BuildDiamond(t, s);
        ranges = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    else if (m_flags & DecorationSequinned)
    {
        BuildSequin(t, s);
        base.x += 0.2f;
        base.y += 0.2f;
        ranges = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    else if (m_flags & DecorationSpikes)
        BuildSpike(t, s);
    else if (m_flags & DecorationHairy)
        BuildHair(t, s);
    else
        return;
    InstanceTemplate(polygon, t.vertices, t.vertexCount, t.triangles, t.triangleCount, n, base, ranges, textureMatrix);
}

void ZMeshCreator::InstanceTemplate(const ZPolygon& polygon, const ZVertex* templateVertices, int vertexCount,
                                    const int* templateTriangles, int triangleCount, const D3DXVECTOR3& normal,
                                    const D3DXVECTOR3& baseAngles, const D3DXVECTOR3& ranges,
                                    const D3DXMATRIX* textureMatrix)
{
    if (!IsUsable() || vertexCount <= 0 || triangleCount <= 0 || polygon.count < 3)
        return;
    if (vertexCount > MAX_NEW_VERTICES || triangleCount > MAX_NEW_TRIANGLES)
    {
        ShowMessage(ZString(u"INCREASE MAX_NEW_VERTICES or MAX_NEW_TRIANGLES"), 0);
        return;
    }
    const ZBox box = polygon.GetBoundingBox();
    const float dx = box.maxX - box.minX;
    const float dy = box.maxY - box.minY;
    const float dz = box.maxZ - box.minZ;
    const float amount = std::sqrt(dx * dx + dy * dy + dz * dz) * m_decorationDensity * 0.02f;
    // Not-a-number and absurd sizes count as no decoration.
    if (!(amount >= 1.0f))
        return;
    // The fraction is dropped: a diagonal of 30 at density 3 gives 1.8 and one copy. Testing
    // against 20 first also keeps a huge amount out of the cast to int.
    const int copies = amount >= 20.0f ? 20 : static_cast<int>(amount);

    const D3DXVECTOR3& a = polygon.vertices[0].position;
    const D3DXVECTOR3& b = polygon.vertices[1].position;
    const D3DXVECTOR3& c = polygon.vertices[2].position;
    const float e = m_explosion;
    for (int copy = 0; copy < copies; ++copy)
    {
        // Each copy is checked before it is written; the polygon's decoration stops at the first that does not fit.
        if (m_vertexCount + vertexCount > kMaxVertices || m_triangleCount + triangleCount > kMaxTriangles)
            return;
        const float yaw = baseAngles.x + RandomFloat(ranges.x);
        float pitch = baseAngles.y + RandomFloat(ranges.y);
        float roll = RandomFloat(ranges.z);
        if (e != 0.0f)
        {
            pitch += RandomFloat(e * 0.0628318548f);
            roll += RandomFloat(e * 0.0628318548f);
        }
        else
        {
            // These results are thrown away; with them a copy makes the same number of random
            // calls with and without an explosion.
            RandomInt(0);
            RandomInt(0);
        }
        const D3DXMATRIX m = MatrixRotationAngles(D3DXVECTOR3(yaw, pitch, roll));
        const float s1 = RandomFloat(1.0f);
        // The second range is what the first draw left, so 0.7 leaves 0.3. This is what holds s1 +
        // s2 to at most 1 and p within the triangle of the first three vertices.
        const float s2 = RandomFloat(1.0f - s1);
        D3DXVECTOR3 p = a + (b - a) * s1 + (c - a) * s2;
        if (e != 0.0f)
            p += normal * RandomFloat(e);
        else
            RandomInt(0);

        // Taken before the copy's vertices go in, because template indices start at 0: with 100
        // vertices present, index 3 becomes 103.
        const int base = m_vertexCount;
        for (int i = 0; i < vertexCount; ++i)
        {
            ZVertex v = templateVertices[i];
            // Turning before shifting puts the template's origin on p. Normals are directions, so
            // they are turned but not shifted.
            v.position = TransformPoint(templateVertices[i].position, m) + p;
            v.normal = TransformPoint(templateVertices[i].normal, m);
            v.colour = 0;
            if (textureMatrix)
            {
                // Texture coordinates come from the final x and y in the mesh, so each copy takes
                // the part of the texture at its own place.
                const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(v.position.x, v.position.y), *textureMatrix);
                v.u = uv.x;
                v.v = uv.y;
            }
            else
            {
                v.u = 0.0f;
                v.v = 0.0f;
            }
            AppendVertexUnchecked(v);
        }
        for (int i = 0; i < triangleCount; ++i)
            AppendTriangleUnchecked(templateTriangles[3 * i] + base, templateTriangles[3 * i + 1] + base,
                                    templateTriangles[3 * i + 2] + base);
    }
}
