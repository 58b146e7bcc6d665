// The tessellator over GLU: caps of squares, holes in either orientation,
// overlaps with crossing points, and its limits.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/mesh_outline.h"
#include "geometry/tessellator.h"
#include "geometry_test_support.h"
#include "platform/sys/debug_output.h"

namespace
{
D3DXVECTOR2 P(float x, float y) { return D3DXVECTOR2(x, y); }

// Edges of closed loops, linked and numbered as a prepared outline would be.
struct Loops
{
    std::vector<ZOutlineEdge> edges;
    // Appends one closed loop of n points as n edges. The prev and next links index the whole
    // edges vector, so base shifts them past the loops already there, and the contour number
    // continues from the last edge. An empty list adds nothing.
    void Add(std::initializer_list<D3DXVECTOR2> points)
    {
        const int base = static_cast<int>(edges.size());
        const int n = static_cast<int>(points.size());
        const int contour = edges.empty() ? 0 : edges.back().contour + 1;
        int k = 0;
        for (const D3DXVECTOR2& p : points)
        {
            ZOutlineEdge e{};
            e.start = p;
            // Adding n before the modulo keeps the left side from going negative at k = 0. For a
            // second square base and n are both 4, so its first edge gets prev 4 + 3 = 7 and next
            // 5.
            e.prev = base + (k + n - 1) % n;
            e.next = base + (k + 1) % n;
            e.contour = contour;
            edges.push_back(e);
            ++k;
        }
        // This needs a second pass: an edge ends where its next one starts, and that edge is not
        // in the vector yet while the first pass runs.
        for (int i = 0; i < n; ++i)
            edges[base + i].end = edges[edges[base + i].next].start;
    }
};

// Half the cross product of two sides in the xy plane. The sign is dropped, so triangles of
// opposite winding cannot cancel out in a sum.
float Area(const ZPolygon& t)
{
    const D3DXVECTOR3& a = t.vertices[0].position;
    const D3DXVECTOR3& b = t.vertices[1].position;
    const D3DXVECTOR3& c = t.vertices[2].position;
    return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

struct Result
{
    bool ok = false;
    std::vector<ZPolygon> triangles;
    float area = 0;
};

// The triangles are copied out of the static buffer because the next call overwrites it. The
// capacity must not exceed the buffer's 1500 entries.
Result Tessellate(const Loops& loops, int capacity = 1500)
{
    static ZPolygon buffer[1500];
    Result r;
    // Starting at -1 makes the copy loop run zero times when a refused call leaves the count
    // untouched.
    int count = -1;
    r.ok = ZTessellator::TriangulateContours(loops.edges.data(), static_cast<int>(loops.edges.size()), buffer, count, capacity);
    for (int i = 0; i < count; ++i)
    {
        r.triangles.push_back(buffer[i]);
        r.area += Area(buffer[i]);
    }
    return r;
}
}  // namespace

TEST(Tessellator, SquareGivesTwoTrianglesFacingMinusZ)
{
    Loops l;
    l.Add({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
    const Result r = Tessellate(l);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.triangles.size(), 2u);
    EXPECT_FLOAT_EQ(r.area, 100.0f);
    for (const ZPolygon& t : r.triangles)
    {
        ASSERT_EQ(t.count, 3);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(t.vertices[k].position.z, 0.0f);
            EXPECT_EQ(t.vertices[k].normal, D3DXVECTOR3(0, 0, -1));
            EXPECT_EQ(t.vertices[k].tangent, D3DXVECTOR3(1, 0, 0));
            EXPECT_EQ(t.vertices[k].u, 0.0f);
        }
        // Independent triangles wind like the clockwise outline.
        EXPECT_LT(t.SignedAreaTimesTwo(), 0.0f);
    }
}

TEST(Tessellator, HoleInEitherOrientationLeavesTheHoleEmpty)
{
    for (bool reversedHole : {false, true})
    {
        Loops l;
        l.Add({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
        // The first hole runs clockwise like the outer square, the second against it. Under a
        // nonzero winding rule the clockwise hole would reach 2 and be filled, so this case rules
        // that out.
        if (reversedHole)
            l.Add({P(3, 3), P(3, 7), P(7, 7), P(7, 3)});
        else
            l.Add({P(3, 3), P(7, 3), P(7, 7), P(3, 7)});
        const Result r = Tessellate(l);
        ASSERT_TRUE(r.ok) << reversedHole;
        // Eight corners and one hole give 8 + 2 - 2 = 8 triangles, with an area of 100 - 4 x 4 =
        // 84.
        EXPECT_EQ(r.triangles.size(), 8u) << reversedHole;
        EXPECT_NEAR(r.area, 84.0f, 1e-3f) << reversedHole;
        for (const ZPolygon& t : r.triangles)
        {
            const D3DXVECTOR3 c = t.GetCentroid();
            EXPECT_FALSE(c.x > 3 && c.x < 7 && c.y > 3 && c.y < 7) << reversedHole;
        }
    }
}

TEST(Tessellator, OverlappingSquaresMakeTheOverlapAHoleWithCrossingPoints)
{
    Loops l;
    l.Add({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
    l.Add({P(5, 5), P(5, 15), P(15, 15), P(15, 5)});
    const Result r = Tessellate(l);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.area, 150.0f, 1e-3f);  // 100 + 100 - 2 x 25
    bool usesCrossing = false;
    for (const ZPolygon& t : r.triangles)
        for (int k = 0; k < 3; ++k)
        {
            const D3DXVECTOR3& p = t.vertices[k].position;
            // The sides of the two squares cross at these two points. Neither is a corner of the
            // input, so a triangle using one shows that the tessellator made a new vertex.
            if ((p.x == 10 && p.y == 5) || (p.x == 5 && p.y == 10))
                usesCrossing = true;
        }
    EXPECT_TRUE(usesCrossing);
}

TEST(Tessellator, MoreThan400CrossingPointsAreRefused)
{
    // Two zigzags crossing each other many times.
    Loops l;
    std::vector<D3DXVECTOR2> a, b;
    for (int i = 0; i <= 500; ++i)
    {
        // Each of the 500 steps meets the other zigzag once, at x = i + 0.75: in the first step y
        // = -10 + 20x and y = 20 - 20x meet at (0.75, 5). That alone is more than 400 crossings.
        a.push_back(P(float(i), (i % 2) ? 10.0f : -10.0f));
        b.push_back(P(float(i) + 0.5f, (i % 2) ? -10.0f : 10.0f));
    }
    // Closes a zigzag through two corners at closeY. One loop closes at 50 and the other at -50,
    // so the long closing sides stay outside the peaks at 10 and -10.
    auto addLoop = [&l](const std::vector<D3DXVECTOR2>& pts, float closeY) {
        std::vector<D3DXVECTOR2> loop = pts;
        loop.push_back(P(loop.back().x, closeY));
        loop.push_back(P(loop.front().x, closeY));
        const int base = static_cast<int>(l.edges.size());
        const int n = static_cast<int>(loop.size());
        const int contour = l.edges.empty() ? 0 : l.edges.back().contour + 1;
        for (int k = 0; k < n; ++k)
        {
            ZOutlineEdge e{};
            e.start = loop[k];
            e.end = loop[(k + 1) % n];
            e.prev = base + (k + n - 1) % n;
            e.next = base + (k + 1) % n;
            e.contour = contour;
            l.edges.push_back(e);
        }
    };
    addLoop(a, 50.0f);
    addLoop(b, -50.0f);
    zplat::DebugCapture debug;
    const Result r = Tessellate(l);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(debug.Text().find("ZTessellator can't handle this many extra points\n"), std::string::npos);
}

TEST(Tessellator, TrianglesBeyondTheCapacityAreDroppedSilently)
{
    Loops l;
    std::vector<D3DXVECTOR2> pts;
    // A comb-like polygon with many teeth needs many triangles.
    for (int i = 0; i < 100; ++i)
    {
        pts.push_back(P(float(2 * i), 0));
        pts.push_back(P(float(2 * i) + 1, 10));
    }
    pts.push_back(P(200, -10));
    pts.push_back(P(0, -10));
    Loops big;
    const int n = static_cast<int>(pts.size());
    for (int k = 0; k < n; ++k)
    {
        ZOutlineEdge e{};
        e.start = pts[(n - k) % n];  // reversed: clockwise
        e.prev = (k + n - 1) % n;
        e.next = (k + 1) % n;
        e.contour = 0;
        big.edges.push_back(e);
    }
    const Result all = Tessellate(big);
    ASSERT_TRUE(all.ok);
    ASSERT_GT(all.triangles.size(), 10u);
    const Result cut = Tessellate(big, 10);
    // A cut run still returns true, so the return value does not tell a caller that triangles were
    // dropped. The check for more than 10 above makes sure that there was something to cut.
    EXPECT_TRUE(cut.ok);
    EXPECT_EQ(cut.triangles.size(), 10u);
}

TEST(Tessellator, ARunDoesNotDependOnThePreviousRun)
{
    Loops square;
    square.Add({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
    const Result first = Tessellate(square);
    Loops other;
    other.Add({P(0, 0), P(5, 20), P(10, 0)});
    other.Add({P(50, 50), P(50, 60), P(60, 60)});
    // The result is ignored; what matters is what this run leaves behind. Positions are compared
    // exactly afterwards, so even a slight carry-over would show.
    Tessellate(other);
    const Result again = Tessellate(square);
    ASSERT_EQ(first.triangles.size(), again.triangles.size());
    for (size_t i = 0; i < first.triangles.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(first.triangles[i].vertices[k].position, again.triangles[i].vertices[k].position);
}

TEST(Tessellator, UndefinedCoordinatesAreRefusedBeforeTheLibrarySeesThem)
{
    Loops l;
    l.Add({P(0, 0), P(0, NAN), P(10, 10), P(10, 0)});
    const Result r = Tessellate(l);
    EXPECT_FALSE(r.ok);
    // Holds whether the refused call sets the count to 0 or leaves it at -1.
    EXPECT_TRUE(r.triangles.empty());
}
