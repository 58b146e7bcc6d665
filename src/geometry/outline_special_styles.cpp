// The revolved, tube, wireframe-strut and comb builders of an outline.
#include <cmath>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry/quality_setting.h"

namespace
{
// Both constants are in radians; kTwoPi is also the value BuildRevolved compares against to
// recognise a full turn.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.2831855f;

// Gives the point at angle a on a cross-section ring: v is scaled by the cosine in x and y, r by
// the sine in z. A v longer than r therefore stretches the ring sideways at a corner while its
// depth stays r.
D3DXVECTOR3 ProfilePoint(const D3DXVECTOR2& v, float a, float r)
{
    return D3DXVECTOR3(v.x * std::cos(a), v.y * std::cos(a), r * std::sin(a));
}

// The corner order passes through unchanged, so the caller's order decides the winding and with it
// the side the quad's normal points to.
ZPolygon MakeQuad(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d)
{
    ZPolygon p;
    p.count = 0;
    p.Append(a);
    p.Append(b);
    p.Append(c);
    p.Append(d);
    return p;
}
}  // namespace

// Sweeps the outline about the y axis in up to three parts: far cap, walls, near cap. A full turn
// closes on itself and gets no caps; an angle of 0 gives the two caps and no walls.
void ZMeshOutline::BuildRevolved(float angle)
{
    if (!m_creator)
        return;
    // The negated test also catches NaN, which a plain angle < 0 would let through.
    if (!(angle >= 0.0f))
        angle = 0.0f;
    if (angle > kTwoPi)
        angle = kTwoPi;
    const int quality = GetGeometryQualitySetting();
    const int n = quality == 1 ? 12 : quality == 2 ? 16 : 8;
    const float h = (m_box.maxX - m_box.minX) * 0.5f;
    // The shift comes before the halving, so x becomes (x + h) / 2. For a box from -10 to 10, h is
    // 10 and the outline lands on 0..10 with its left side on the axis. The walls repeat this
    // mapping as rS * 0.5, so the two must change together or the caps come apart from the walls.
    const D3DXMATRIX place = MatrixTranslation(D3DXVECTOR3(h, 0.0f, 0.0f)) * MatrixScaling(D3DXVECTOR3(0.5f, 1.0f, 1.0f));

    if (angle < kTwoPi)
    {
        const D3DXMATRIX far = place * MatrixRotationAngles(D3DXVECTOR3(-angle, 0.0f, 0.0f));
        BuildCap(0.0f, 0.0f, &far);
        // FlipFaces is given no range of faces, so it has to run before the walls and the near cap
        // are added.
        m_creator->FlipFaces();
    }
    if (angle > 0.0f)
    {
        for (int i = 0; i < m_edgeCount; ++i)
        {
            const ZOutlineEdge& e = s_edges[i];
            const float rS = h + e.start.x;
            const float rE = h + e.end.x;
            // An edge with both ends on the axis sweeps out no area. With only one end there it is
            // kept and closes to a point.
            if (IsNearlyZero(rS) && IsNearlyZero(rE))
                continue;
            // The triangles below name their vertices by position: stop when a ring would not fit whole.
            if (m_creator->GetVertexCount() + 2 * n + 2 > ZMeshCreator::kMaxVertices)
                break;
            const int base = m_creator->GetVertexCount();
            const float vS = TransformPoint2D(D3DXVECTOR2(0.0f, e.start.y), m_textureMatrix).y;
            const float vE = TransformPoint2D(D3DXVECTOR2(0.0f, e.end.y), m_textureMatrix).y;
            // There are n + 1 columns for n steps because the last column of a full turn repeats
            // the first position with a different u. With n = 8 an edge adds 18 vertices and 16
            // triangles.
            for (int j = 0; j <= n; ++j)
            {
                // At j = 0 theta is pi / 2, so sn is 1 and cs is 0 and the column lies in the
                // plane of the near cap; at j = n it meets the far cap. u falls from 0.5 to 0.5 -
                // angle / pi, which is -1.5 after a full turn.
                const float theta = kPi / 2.0f - static_cast<float>(j) * angle / static_cast<float>(n);
                const float sn = std::sin(theta), cs = std::cos(theta);
                // This is the derivative of (sin, cos) by theta, so the tangent points towards
                // growing u.
                const D3DXVECTOR3 tangent(std::sin(theta + kPi / 2.0f), 0.0f, std::cos(theta + kPi / 2.0f));
                ZVertex a, b;
                a.position = D3DXVECTOR3(sn * rS * 0.5f, e.start.y, cs * rS * 0.5f);
                a.normal = D3DXVECTOR3(sn * e.smoothStart.x, e.smoothStart.y, cs * e.smoothStart.x);
                a.u = theta / kPi;
                a.v = vS;
                a.tangent = tangent;
                b.position = D3DXVECTOR3(sn * rE * 0.5f, e.end.y, cs * rE * 0.5f);
                b.normal = D3DXVECTOR3(sn * e.smoothEnd.x, e.smoothEnd.y, cs * e.smoothEnd.x);
                b.u = theta / kPi;
                b.v = vE;
                b.tangent = tangent;
                m_creator->AddVertex(a, false);
                m_creator->AddVertex(b, false);
            }
            for (int k = 0; k < n; ++k)
            {
                // Start and end vertices alternate: with base 100 and k = 1 the four corners are
                // 102, 103, 104 and 105.
                const int ak = base + 2 * k, bk = ak + 1, ak1 = ak + 2, bk1 = ak + 3;
                m_creator->AddTriangle(bk1, bk, ak);
                m_creator->AddTriangle(ak1, bk1, ak);
            }
        }
    }
    if (angle < kTwoPi)
        BuildCap(0.0f, 0.0f, &place);
}

// Follows the next links of each contour and sets one tube piece per edge, between a ring at its
// start and a ring at its end, both centred at depth z.
void ZMeshOutline::BuildTubes(float r, float z, int sides, bool flat)
{
    if (!m_creator)
        return;
    // The upper limit matches the ring arrays, which hold 8 sides plus the repeated seam vertex
    // with v = 1.
    const int k = sides < 3 ? 3 : sides > 8 ? 8 : sides;
    for (int contour = 0;; ++contour)
    {
        const int first = FirstEdgeOfContour(contour);
        if (first < 0)
            break;
        float s = 0.0f;
        int i = first;
        // The step count ends the walk even if the next links run in a loop that does not return
        // to first.
        for (int steps = 0; steps < m_edgeCount; ++steps)
        {
            const ZOutlineEdge& e = s_edges[i];
            const float len = DistanceVec2(e.start, e.end);
            const float uStart = TransformPoint2D(D3DXVECTOR2(s, 0.0f), m_textureMatrix).x;
            const float uEnd = TransformPoint2D(D3DXVECTOR2(s + len, 0.0f), m_textureMatrix).x;
            ZVertex startRing[9], endRing[9];
            for (int j = 0; j <= k; ++j)
            {
                // The half step back turns flat sides, not corners, towards the axes: with k = 4
                // the corners lie at -45, 45, 135 and 225 degrees.
                const float phi = static_cast<float>(j) * 2.0f * kPi / static_cast<float>(k) - kPi / static_cast<float>(k);
                const float cp = std::cos(phi), sp = std::sin(phi);
                ZVertex& a = startRing[j];
                // The minus in -r puts phi = 0 opposite the miter direction. The normals carry the
                // same minus in x and y, so both must keep the same sign.
                a.position = D3DXVECTOR3(e.start.x, e.start.y, z) + ProfilePoint(e.miterStart * -r, phi, r);
                a.normal = D3DXVECTOR3(-cp * e.smoothStart.x, -cp * e.smoothStart.y, sp);
                a.u = uStart;
                a.v = static_cast<float>(j) / static_cast<float>(k);
                ZVertex& b = endRing[j];
                b.position = D3DXVECTOR3(e.end.x, e.end.y, z) + ProfilePoint(e.miterEnd * -r, phi, r);
                b.normal = D3DXVECTOR3(-cp * e.smoothEnd.x, -cp * e.smoothEnd.y, sp);
                b.u = uEnd;
                b.v = a.v;
            }
            for (int j = 0; j < k; ++j)
            {
                ZPolygon quad = MakeQuad(endRing[j], endRing[j + 1], startRing[j + 1], startRing[j]);
                if (flat)
                {
                    // One shared face normal replaces the smooth ones, which makes each side look
                    // flat.
                    const D3DXVECTOR3 n = quad.GetNormal();
                    for (int q = 0; q < 4; ++q)
                        quad.vertices[q].normal = n;
                }
                m_creator->AddPolygon(quad, nullptr);
            }
            s += len;
            i = e.next;
            if (i == first || i < 0 || i >= m_edgeCount)
                break;
        }
    }
}

// Sets an open four-sided bar along z at each outline corner that is close to a right angle.
void ZMeshOutline::BuildStruts(float r, float z)
{
    if (!m_creator)
        return;
    // Half the width of a square whose corners lie at distance r. The bars end this far short of
    // z, at the inner faces of a four-sided tube from BuildTubes with the same r and z: r = 1 and
    // z = 5 give about -4.29 to 4.29.
    const float c = std::sin(kPi / 4.0f) * r;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ZOutlineEdge& e = s_edges[i];
        if (e.prev < 0 || e.prev >= m_edgeCount)
            continue;
        // For unit normals this accepts corners within about 6 degrees of a right angle; the
        // negated form also skips NaN.
        if (!(std::fabs(DotVec2(e.normal, s_edges[e.prev].normal)) < 0.1f))
            continue;
        const D3DXVECTOR3 at(e.start.x, e.start.y, 0.0f);
        for (int m = 0; m < 4; ++m)
        {
            const float alpha = static_cast<float>(m) * kPi / 2.0f - kPi / 4.0f;
            const float beta = static_cast<float>(m + 1) * kPi / 2.0f - kPi / 4.0f;
            ZVertex v[4];
            v[0].position = at + D3DXVECTOR3(r * std::sin(alpha), r * std::cos(alpha), z - c);
            v[1].position = at + D3DXVECTOR3(r * std::sin(beta), r * std::cos(beta), z - c);
            v[2].position = at + D3DXVECTOR3(r * std::sin(beta), r * std::cos(beta), c - z);
            v[3].position = at + D3DXVECTOR3(r * std::sin(alpha), r * std::cos(alpha), c - z);
            const float u0 = static_cast<float>(m) / 4.0f, u1 = static_cast<float>(m + 1) / 4.0f;
            v[0].u = u0, v[0].v = 0.0f;
            v[1].u = u1, v[1].v = 0.0f;
            v[2].u = u1, v[2].v = 1.0f;
            v[3].u = u0, v[3].v = 1.0f;
            ZPolygon quad = MakeQuad(v[0], v[1], v[2], v[3]);
            const D3DXVECTOR3 n = quad.GetNormal();
            for (int q = 0; q < 4; ++q)
                quad.vertices[q].normal = n;
            m_creator->AddPolygon(quad, nullptr);
        }
    }
}

// Places pointed teeth at equal distances along each contour, measured across edge borders, each
// pointing along the miter direction.
void ZMeshOutline::BuildComb(float density, float size)
{
    if (!m_creator)
        return;
    // Density 0 gives a spacing of 20, 5 gives 11 and 10 gives 2; the clamp holds values outside
    // that range.
    float spacing = 20.0f - 1.8f * density;
    ClampFloat(spacing, 2.0f, 20.0f);
    if (!(spacing >= 2.0f))
        spacing = 20.0f;  // an undefined density counts as none
    for (int contour = 0;; ++contour)
    {
        const int first = FirstEdgeOfContour(contour);
        if (first < 0)
            break;
        // The length walked since the last tooth. With spacing 20 and two edges of 30, the first
        // edge has a tooth at 20 and leaves 10; the second has teeth at 10 and 30 and leaves 0.
        float carry = 0.0f;
        int i = first;
        for (int steps = 0; steps < m_edgeCount; ++steps)
        {
            const ZOutlineEdge& e = s_edges[i];
            const float len = DistanceVec2(e.start, e.end);
            const float total = len + carry;
            // The creator cannot hold more teeth than this; the bound keeps the count an int.
            const float wanted = std::trunc(total / spacing);
            // NaN fails both comparisons and gives 0, so it does not reach the cast to int.
            const int teeth = wanted > 10000.0f ? 10000 : wanted > 0.0f ? static_cast<int>(wanted) : 0;
            for (int t = 1; t <= teeth && len > 0.0f; ++t)
            {
                const float distance = static_cast<float>(t) * spacing - carry;
                const float f = distance / len;
                const D3DXVECTOR2 p = e.start + (e.end - e.start) * f;
                // Blending the two miters turns the teeth gradually along the edge; normalising
                // makes their length depend on size alone.
                D3DXVECTOR3 m(e.miterStart.x + f * (e.miterEnd.x - e.miterStart.x),
                              e.miterStart.y + f * (e.miterEnd.y - e.miterStart.y), 0.0f);
                NormalizeVec3(m);
                ZVertex v1p, v2p, v1m, v2m, tip;
                // The base is 2 wide across m and 1.2 deep in z, centred on the outline point.
                v1p.position = D3DXVECTOR3(p.x - m.y, p.y + m.x, 0.6f);
                v2p.position = D3DXVECTOR3(p.x + m.y, p.y - m.x, 0.6f);
                v1m.position = D3DXVECTOR3(v1p.position.x, v1p.position.y, -0.6f);
                v2m.position = D3DXVECTOR3(v2p.position.x, v2p.position.y, -0.6f);
                tip.position = D3DXVECTOR3(p.x + 6.0f * size * m.x, p.y + 6.0f * size * m.y, 0.0f);
                // Four sides meet at the tip; the base on the outline gets no triangle.
                m_creator->AddTriangleVertices(v2p, tip, v1p, true);
                m_creator->AddTriangleVertices(v1m, tip, v2m, true);
                m_creator->AddTriangleVertices(tip, v1m, v1p, true);
                m_creator->AddTriangleVertices(v2m, tip, v2p, true);
            }
            carry = total - static_cast<float>(teeth) * spacing;
            i = e.next;
            if (i == first || i < 0 || i >= m_edgeCount)
                break;
        }
    }
}
