/*
 * Pins down the results of the vertex, polygon, box and vector helpers with small inputs worked
 * out by hand. Many expectations lean on the threshold in the tolerance test: products below it
 * are snapped to zero, and vertices that differ by less count as equal. The vertex and box tests
 * also copy objects into float arrays, which ties down the order of their fields in memory.
 * Polygons are built through Append, and their area and containment tests look at x and y alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/float_tolerance.h"
#include "foundation/vector_helpers.h"
#include "foundation/zbox.h"
#include "foundation/zpolygon.h"
#include "foundation/zvertex.h"

namespace {

// Sets just the position; the other fields keep the defaults checked in
// LayoutDefaultsAndTransform.
ZVertex At(float x, float y, float z = 0)
{
    ZVertex v;
    v.position = D3DXVECTOR3(x, y, z);
    return v;
}

}  // namespace

TEST(FloatTolerance, ExponentThreshold)
{
    struct Case {
        float value;
        bool nearlyZero;
    };
    // 2^-14 is about 0.000061, so 0.00006 falls below it and 0.0001 above. The bound itself does
    // not count as nearly zero, while the next float towards zero does.
    const float twoPowMinus14 = std::ldexp(1.0f, -14);
    const Case cases[] = {
        {0.0f, true},
        {-0.0f, true},
        {0.00006f, true},
        {-0.00006f, true},
        {0.0001f, false},
        {std::nextafter(twoPowMinus14, 0.0f), true},
        {twoPowMinus14, false},
        {-twoPowMinus14, false},
        {1e-40f, true},  // denormal
        {INFINITY, false},
        {-INFINITY, false},
        {NAN, false},
        {1.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNearlyZero(c.value), c.nearlyZero) << c.value;
    EXPECT_TRUE(IsNearlyEqual(1.0f, 1.00005f));
    EXPECT_FALSE(IsNearlyEqual(1.0f, 1.0002f));
    // NaN is not nearly equal even to itself, in line with the NAN row above.
    EXPECT_FALSE(IsNearlyEqual(NAN, NAN));
}

TEST(ZVertexRecord, LayoutDefaultsAndTransform)
{
    ZVertex d;
    EXPECT_EQ(d.position, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(d.normal, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(d.colour, 0u);
    EXPECT_EQ(d.u, 0.0f);
    EXPECT_EQ(d.tangent, D3DXVECTOR3(1, 0, 0));
    // Array elements must get the (1, 0, 0) tangent too, not zeroed memory.
    ZVertex arr[3];
    EXPECT_EQ(arr[2].tangent, D3DXVECTOR3(1, 0, 0));

    ZVertex v(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 1), 0.25f, 0.75f, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(v.colour, 0u);
    // The twelve words are position 0-2, normal 3-5, colour 6, u and v 7-8, tangent 9-11. Moving a
    // field breaks any code that relies on this layout.
    float words[12];
    std::memcpy(words, &v, sizeof words);
    EXPECT_EQ(words[0], 1.0f);
    EXPECT_EQ(words[5], 1.0f);
    EXPECT_EQ(words[7], 0.25f);
    EXPECT_EQ(words[10], 1.0f);

    // A projection-like matrix: position keeps x y z of the 4D result, no division.
    D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 5, 10, 0, 0, 3);
    ZVertex t = v;
    t.Transform(m);
    // Row vector times matrix: x = 1 * 2 + 10 = 12. The w of the result would be 3 * 5 + 3 = 18
    // and is ignored.
    EXPECT_EQ(t.position, D3DXVECTOR3(12, 4, 6));
    // The normal skips the translation row, so the 10 is not added to its x, but it does take the
    // scale of 2.
    EXPECT_EQ(t.normal, D3DXVECTOR3(0, 0, 2));  // not renormalised
    EXPECT_EQ(t.tangent, v.tangent);
}

TEST(ZVertexRecord, NearlyEqualAndLerp)
{
    ZVertex a(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 1), 0.5f, 0.5f, D3DXVECTOR3(1, 0, 0));
    ZVertex b = a;
    // 0.00003 is under the 2^-14 tolerance, while the 0.001 added to u below is over it. One field
    // out of tolerance is enough to make the vertices differ.
    b.position.x += 0.00003f;
    EXPECT_TRUE(a.IsNearlyEqual(b));
    b.u += 0.001f;
    EXPECT_FALSE(a.IsNearlyEqual(b));
    b = a;
    b.tangent.z = 0.01f;
    EXPECT_FALSE(a.IsNearlyEqual(b));
    // The colour word is compared as a float: 1.0f and 2.0f bit patterns differ.
    b = a;
    a.colour = 0x3F800000u;
    b.colour = 0x40000000u;
    EXPECT_FALSE(a.IsNearlyEqual(b));

    ZVertex c(D3DXVECTOR3(3, 2, 1), D3DXVECTOR3(0, 1, 0), 1.5f, 0.0f, D3DXVECTOR3(0, 0, 1));
    // A non-zero colour in a shows that the blend does not carry it over: the result has colour 0.
    a.colour = 0x12345678u;
    const ZVertex l = LerpVertex(a, c, 0.5f);
    EXPECT_EQ(l.position, D3DXVECTOR3(2, 2, 2));
    // The halves are left as they are; the blended normal is not brought back to unit length.
    EXPECT_EQ(l.normal, D3DXVECTOR3(0, 0.5f, 0.5f));
    EXPECT_EQ(l.u, 1.0f);
    EXPECT_EQ(l.v, 0.25f);
    EXPECT_EQ(l.tangent, D3DXVECTOR3(0.5f, 0, 0.5f));
    EXPECT_EQ(l.colour, 0u);
}

TEST(ZPolygonRecord, AppendStopsAt29)
{
    ZPolygon p;
    for (int i = 0; i < 29; ++i) EXPECT_TRUE(p.Append(At(float(i), 0)));
    // The thirtieth vertex is refused with false, and neither the count nor the slot at index 29
    // changes. That slot still exists in the array, so reading it below is valid.
    EXPECT_FALSE(p.Append(At(99, 99)));
    EXPECT_EQ(p.count, 29);
    EXPECT_EQ(p.vertices[29].position, D3DXVECTOR3(0, 0, 0));
    ZPolygon q;
    q.Assign(p);
    EXPECT_EQ(q.count, 29);
    EXPECT_EQ(q.vertices[28].position.x, 28.0f);
}

TEST(ZPolygonRecord, AreaContainmentCentroidNormalBox)
{
    ZPolygon sq;
    sq.Append(At(0, 0, 1));
    sq.Append(At(2, 0, 1));
    sq.Append(At(2, 2, 3));
    sq.Append(At(0, 2, 3));
    // The square is 2 by 2 in x and y, so twice its area is 8. The slope in z adds nothing, and
    // counter-clockwise order gives the positive sign.
    EXPECT_EQ(sq.SignedAreaTimesTwo(), 8.0f);

    struct Case {
        D3DXVECTOR2 p;
        bool inside;
    };
    // Containment is strict: a point on an edge or a corner is outside.
    const Case cases[] = {
        {{1, 1}, true}, {{0, 1}, false} /* on an edge */, {{2, 2}, false} /* corner */,
        {{3, 1}, false}, {{1.999f, 0.001f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(sq.ContainsPoint2D(c.p), c.inside) << c.p.x << "," << c.p.y;
    ZPolygon empty;
    // With no edges to fail against, any point passes. Code that wants an empty polygon to contain
    // nothing has to look at the count first.
    EXPECT_TRUE(empty.ContainsPoint2D(D3DXVECTOR2(1e6f, -1e6f)));
    // An empty polygon gives the origin instead of a division by zero.
    EXPECT_EQ(empty.GetCentroid(), D3DXVECTOR3(0, 0, 0));

    // The mean of the four corners; for z that is (1 + 1 + 3 + 3) / 4 = 2.
    EXPECT_EQ(sq.GetCentroid(), D3DXVECTOR3(1, 1, 2));
    const ZBox box = sq.GetBoundingBox();
    EXPECT_EQ(box.minX, 0.0f);
    EXPECT_EQ(box.maxX, 2.0f);
    EXPECT_EQ(box.minZ, 1.0f);
    EXPECT_EQ(box.maxZ, 3.0f);

    ZPolygon tri;
    tri.Append(At(0, 0));
    tri.Append(At(1, 0));
    tri.Append(At(0, 1));
    // Counter-clockwise order seen in x and y gives a normal along +z; Reverse flips the order,
    // hence the negative area below.
    EXPECT_EQ(tri.GetNormal(), D3DXVECTOR3(0, 0, 1));
    tri.Reverse();
    EXPECT_LT(tri.SignedAreaTimesTwo(), 0.0f);
}

TEST(ZPolygonRecord, ReverseKeepsTangentAndColourInTheirSlots)
{
    ZPolygon p;
    for (int i = 0; i < 3; ++i) {
        // Each field gets a value that depends on i, so after Reverse it shows which slot it came
        // from.
        ZVertex v(D3DXVECTOR3(float(i), 0, 0), D3DXVECTOR3(0, 0, float(i + 1)), float(i), float(10 + i),
                  D3DXVECTOR3(0, float(i), 0));
        v.colour = 100u + i;
        p.Append(v);
    }
    p.Reverse();
    for (int i = 0; i < 3; ++i) {
        // Slot 0 ends up with position x 2, normal z -3, u 2 and v 12 from the last vertex, but
        // keeps its own tangent (0, 0, 0) and colour 100. The normal is negated because the facing
        // turns with the order.
        const int from = 2 - i;
        EXPECT_EQ(p.vertices[i].position, D3DXVECTOR3(float(from), 0, 0));
        EXPECT_EQ(p.vertices[i].normal, D3DXVECTOR3(0, 0, -float(from + 1)));
        EXPECT_EQ(p.vertices[i].u, float(from));
        EXPECT_EQ(p.vertices[i].v, float(10 + from));
        EXPECT_EQ(p.vertices[i].tangent, D3DXVECTOR3(0, float(i), 0));
        EXPECT_EQ(p.vertices[i].colour, 100u + i);
    }
}

TEST(ZBoxRecord, InitExtendCentre)
{
    ZBox b;
    b.InitFromPoint2D(D3DXVECTOR2(1, 2));
    b.Extend2D(D3DXVECTOR2(-1, 5));
    EXPECT_EQ(b.minX, -1.0f);
    EXPECT_EQ(b.maxX, 1.0f);
    EXPECT_EQ(b.minY, 2.0f);
    EXPECT_EQ(b.maxY, 5.0f);
    // The 2D calls leave the z range at 0, so the 3D Extend below starts from a flat box.
    EXPECT_EQ(b.minZ, 0.0f);
    EXPECT_EQ(b.maxZ, 0.0f);
    b.Extend(D3DXVECTOR3(0, 0, -4));
    // The new point also pulls minY from 2 down to 0, so the centre is at y = (0 + 5) / 2 and z =
    // (-4 + 0) / 2.
    EXPECT_EQ(b.GetCenter(), D3DXVECTOR3(0, 2.5f, -2));
    b.Clear();
    float words[6];
    std::memcpy(words, &b, sizeof words);
    for (float w : words) EXPECT_EQ(w, 0.0f);
    b.Set(1, 2, 3, 4, 5, 6);
    std::memcpy(words, &b, sizeof words);
    // The arguments of Set run in the same order as the fields in memory.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(words[i], float(i + 1));
}

TEST(VectorHelpers, SnappedProductsAndPerpendicular)
{
    EXPECT_EQ(TriangleCross2D(D3DXVECTOR2(0, 0), D3DXVECTOR2(1, 0), D3DXVECTOR2(0, 1)), 1.0f);
    // Three points on one vertical or horizontal line must give exactly 0, so callers can compare
    // with == for collinear points.
    EXPECT_EQ(TriangleCross2D(D3DXVECTOR2(3, 0), D3DXVECTOR2(3, 5), D3DXVECTOR2(3, -2)), 0.0f);
    EXPECT_EQ(TriangleCross2D(D3DXVECTOR2(0, 7), D3DXVECTOR2(1, 7), D3DXVECTOR2(9, 7)), 0.0f);
    // The raw product is 0.001 * 0.001 = 0.000001, under the threshold, so a small but real
    // triangle counts as flat.
    EXPECT_EQ(TriangleCross2D(D3DXVECTOR2(0, 0), D3DXVECTOR2(0.001f, 0), D3DXVECTOR2(0, 0.001f)), 0.0f);
    EXPECT_EQ(TriangleCross2D(D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 1), D3DXVECTOR2(1, 0)), -1.0f);

    // When x is 0 the result is the fixed axis (1, 0, 0). Otherwise it is (-z, 0, x), as in the
    // next line, and is not normalised.
    EXPECT_EQ(PerpendicularXZ(D3DXVECTOR3(0, 0, 5)), D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(PerpendicularXZ(D3DXVECTOR3(2, 0, 3)), D3DXVECTOR3(-3, 0, 2));

    const D3DXVECTOR3 c = CrossVec3(D3DXVECTOR3(1, 0.00001f, 0), D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(c, D3DXVECTOR3(0, 0, 1));
    // The sum is 0.00005, below 2^-14, and becomes exactly 0.
    EXPECT_EQ(DotVec3(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0.00005f, 1, 0)), 0.0f);
    EXPECT_EQ(DotVec2(D3DXVECTOR2(2, 3), D3DXVECTOR2(4, 5)), 23.0f);

    D3DXVECTOR3 z(0, 0, 0);
    NormalizeVec3(z);
    // A zero vector stays zero; dividing by its length would give NaN.
    EXPECT_EQ(z, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR2 v(3, 4);
    EXPECT_EQ(LengthVec2(v), 5.0f);
    NegateVec2(v);
    EXPECT_EQ(v, D3DXVECTOR2(-3, -4));
    EXPECT_EQ(DistanceSqVec3(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(2, 3, 4)), 14.0f);
    D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6);
    SwapVec3(a, b);
    EXPECT_EQ(a, D3DXVECTOR3(4, 5, 6));
    // After the swap b holds the old a, which is why x, y, z are 1, 2, 3.
    EXPECT_EQ(MakeVec4(b, 7), D3DXVECTOR4(1, 2, 3, 7));
}

TEST(VectorHelpers, LinesRaysAndPlanes)
{
    // The odd start value shows that parallel lines leave the output untouched, so it must not be
    // read after a false result.
    D3DXVECTOR2 out(-7, -7);
    EXPECT_FALSE(IntersectLines2D({0, 0}, {1, 1}, {0, 1}, {1, 2}, out));
    EXPECT_EQ(out, D3DXVECTOR2(-7, -7));
    ASSERT_TRUE(IntersectLines2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, out));
    EXPECT_EQ(out, D3DXVECTOR2(1, 1));

    // (5, 3) is not on the line through (0, 0) and (1, 1), yet it passes: the test looks at the
    // side on each axis. It therefore suits points already known to lie on the line. A coordinate
    // level with the start, as in the next case, still passes.
    EXPECT_TRUE(IsOnRay2D({0, 0}, {1, 1}, {5, 3}));
    EXPECT_TRUE(IsOnRay2D({0, 0}, {1, 1}, {0, 3}));
    EXPECT_FALSE(IsOnRay2D({0, 0}, {1, 1}, {-1, 3}));
    EXPECT_FALSE(IsOnRay2D({0, 0}, {1, -1}, {1, 1}));

    D3DXVECTOR3 hit;
    // The hit at z = 4 shows that w is the distance in n.p = w, not the D3DX form n.p + w = 0. The
    // hit lies beyond the second point, so the line is not cut off at its ends.
    EXPECT_TRUE(IntersectLinePlane(D3DXVECTOR4(0, 0, 1, 4), {1, 1, 0}, {1, 1, 1}, hit));
    EXPECT_EQ(hit, D3DXVECTOR3(1, 1, 4));
    // A line parallel to the plane has no hit.
    EXPECT_FALSE(IntersectLinePlane(D3DXVECTOR4(0, 0, 1, 4), {0, 0, 0}, {1, 0, 0}, hit));
}

TEST(VectorHelpers, DistancesToLinesAndSegments)
{
    struct Case {
        D3DXVECTOR2 a, b, p;
        // Both are squared distances. For a (0, 0), b (4, 0) and p (6, 1) the segment gives 2 * 2
        // + 1 * 1 = 5, measured to b, and the endless line gives 1. When a and b coincide, both
        // fall back to the distance to that point.
        float segment, line;
    };
    const Case cases[] = {
        {{0, 0}, {4, 0}, {2, 3}, 9, 9},    // foot inside
        {{0, 0}, {4, 0}, {6, 1}, 5, 1},    // beyond b: distance to b
        {{0, 0}, {4, 0}, {-3, 4}, 25, 16}, // before a
        {{1, 0}, {1, 4}, {3, 2}, 4, 4},    // vertical segment, foot inside by y
        {{1, 0}, {1, 4}, {1, 6}, 4, 0},    // vertical, beyond by y
        {{2, 2}, {2, 2}, {5, 6}, 25, 25},  // a and b coincide
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DistanceSqToSegment2D(c.a, c.b, c.p), c.segment, 1e-4f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(DistanceSqToLine2D(c.a, c.b, c.p), c.line, 1e-4f) << c.p.x << "," << c.p.y;
    }
}

TEST(VectorHelpers, LineHitsBox)
{
    ZBox box;
    // A unit cube, given as a min and a max for each axis. Touching counts as a hit: the line x +
    // y = 2 meets the cube at (1, 1), while x + y = 3 misses it.
    box.Set(0, 1, 0, 1, 0, 1);
    struct Case {
        D3DXVECTOR3 p0, p1;
        bool hit;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, -5}, {0.5f, 0.5f, -4}, true},  // through the z faces, behind both points
        {{-5, 0.5f, 0.5f}, {-4, 0.5f, 0.5f}, true},  // through the x faces
        {{2, 0, 0.5f}, {0, 2, 0.5f}, true},          // touches only the edge x = 1, y = 1
        {{2, 0, 1}, {0, 2, 1}, true},                // touches only a corner
        {{3, 0, 0.5f}, {0, 3, 0.5f}, false},         // passes beside
        {{5, 5, 0}, {5, 5, 1}, false},               // parallel to z, outside
    };
    for (const Case& c : cases) EXPECT_EQ(LineHitsBox(box, c.p0, c.p1), c.hit);
}
