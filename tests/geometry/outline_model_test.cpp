// The outline model: adding edges, preparation with its error codes, miters,
// merging, inset repair, the inverted frame and the kerning gap.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "geometry/mesh_outline.h"
#include "geometry_test_support.h"
#include "platform/sys/debug_output.h"

namespace
{
D3DXVECTOR2 P(float x, float y) { return D3DXVECTOR2(x, y); }

// A clockwise polygon (filled area on the right, y up).
void AddLoop(ZMeshOutline& o, std::initializer_list<D3DXVECTOR2> points)
{
    const D3DXVECTOR2* p = points.begin();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(o.AddEdge(p[i], p[(i + 1) % n]));
}

void AddSquare(ZMeshOutline& o, float x0, float y0, float size)
{
    AddLoop(o, {P(x0, y0), P(x0, y0 + size), P(x0 + size, y0 + size), P(x0 + size, y0)});
}
}  // namespace

TEST(OutlineModel, TwoTrianglesSharingASideLeaveTheirFourBoundaryEdges)
{
    ZMeshOutline o;
    AddLoop(o, {P(0, 0), P(0, 10), P(10, 10)});
    AddLoop(o, {P(0, 0), P(10, 10), P(10, 0)});
    EXPECT_EQ(o.GetEdgeCount(), 4);
    ASSERT_TRUE(o.PrepareOutline(0));
    EXPECT_EQ(o.GetContourCount(), 1);
}

TEST(OutlineModel, TheSameDirectedEdgeIsStoredOnce)
{
    ZMeshOutline o;
    EXPECT_TRUE(o.AddEdge(P(0, 0), P(5, 0)));
    EXPECT_TRUE(o.AddEdge(P(0, 0), P(5, 0)));
    EXPECT_EQ(o.GetEdgeCount(), 1);
}

TEST(OutlineModel, BoxGrowsWithEdgesAndNeverShrinksWhenTheyCancel)
{
    ZMeshOutline o;
    o.AddEdge(P(-3, 1), P(4, 2));
    o.AddEdge(P(4, 2), P(-3, 1));
    EXPECT_EQ(o.GetEdgeCount(), 0);
    EXPECT_EQ(o.GetBox().minX, -3.0f);
    EXPECT_EQ(o.GetBox().maxX, 4.0f);
    EXPECT_EQ(o.GetBox().maxY, 2.0f);
}

TEST(OutlineModel, SquarePreparesIntoOneContourWithMitersOfRootTwo)
{
    ZMeshOutline o;
    AddSquare(o, 0, 0, 10);
    ASSERT_TRUE(o.PrepareOutline(0));
    EXPECT_EQ(o.GetEdgeCount(), 4);
    EXPECT_EQ(o.GetContourCount(), 1);
    EXPECT_EQ(o.Validate(), 0);
    for (int i = 0; i < 4; ++i)
    {
        const ZOutlineEdge& e = o.GetEdges()[i];
        EXPECT_NEAR(LengthVec2(e.miterStart), std::sqrt(2.0f), 1e-6f);
        EXPECT_NEAR(LengthVec2(e.normal), 1.0f, 1e-6f);
        // The miter of a clockwise outline points outwards: insets move into the square.
        const D3DXVECTOR2 inset = e.start - e.miterStart;
        EXPECT_GT(inset.x, 0.0f);
        EXPECT_LT(inset.x, 10.0f);
        EXPECT_GT(inset.y, 0.0f);
        EXPECT_LT(inset.y, 10.0f);
    }
}

TEST(OutlineModel, MiterTable)
{
    struct Case
    {
        float degreesBetweenNormals;
        float expectedLength;
    };
    // A right-angled corner has normals 90 degrees apart (1 / cos 45); a spike of 20 degrees has
    // normals 160 degrees apart (1 / cos 80 is about 5.8, clamped to the miter limit 3).
    const Case cases[] = {{0.0f, 1.0f}, {90.0f, std::sqrt(2.0f)}, {160.0f, 3.0f}, {179.9f, 3.0f}};
    for (const Case& c : cases)
    {
        const float a = c.degreesBetweenNormals * 3.14159265f / 180.0f;
        const D3DXVECTOR2 m = ZMeshOutline::ComputeMiter(P(1, 0), P(std::cos(a), std::sin(a)));
        EXPECT_NEAR(LengthVec2(m), c.expectedLength, 1e-5f) << c.degreesBetweenNormals;
    }
}

TEST(OutlineModel, SpikeOfTwentyDegreesGetsMiterThreeInAPreparedOutline)
{
    ZMeshOutline o;
    const float t = std::tan(10.0f * 3.14159265f / 180.0f);
    AddLoop(o, {P(0, 0), P(100, 100 * t), P(100, -100 * t)});
    ASSERT_TRUE(o.PrepareOutline(0));
    float longest = 0.0f;
    for (int i = 0; i < o.GetEdgeCount(); ++i)
        longest = std::fmax(longest, LengthVec2(o.GetEdges()[i].miterStart));
    EXPECT_FLOAT_EQ(longest, 3.0f);
}

TEST(OutlineModel, SmoothNormalJoinsOnlyGentleCorners)
{
    const D3DXVECTOR2 a(1, 0);
    const D3DXVECTOR2 gentle = ZMeshOutline::SmoothNormal(a, P(std::cos(0.5f), std::sin(0.5f)));
    EXPECT_NEAR(gentle.y, std::sin(0.25f), 1e-6f);
    const D3DXVECTOR2 sharp = ZMeshOutline::SmoothNormal(a, P(0, 1));
    EXPECT_EQ(sharp, a);
}

TEST(OutlineModel, ShortEdgesMergeOnlyWhenTwoInARowAreShort)
{
    {
        // Two consecutive edges of 0.5 along the bottom merge into one.
        ZMeshOutline o;
        AddLoop(o, {P(0, 0), P(0, 10), P(10, 10), P(10, 0), P(1, 0), P(0.5f, 0)});
        ASSERT_TRUE(o.PrepareOutline(0));
        EXPECT_EQ(o.GetEdgeCount(), 5);
    }
    {
        // One edge of 0.5 between long ones stays.
        ZMeshOutline o;
        AddLoop(o, {P(0, 0), P(0, 10), P(10, 10), P(10, 0.5f), P(10, 0)});
        ASSERT_TRUE(o.PrepareOutline(0));
        EXPECT_EQ(o.GetEdgeCount(), 5);
    }
}

TEST(OutlineModel, TriangleWithTwoShortSidesCollapsesAndFails)
{
    ZMeshOutline o;
    AddLoop(o, {P(0, 0), P(0.5f, 0.3f), P(0.9f, 0)});
    zplat::DebugCapture debug;
    EXPECT_FALSE(o.PrepareOutline(0));
    EXPECT_EQ(o.GetEdgeCount(), 0);
    EXPECT_EQ(debug.Text(), "");
}

TEST(OutlineModel, LinkingErrorCodesAndTheirDebugTexts)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<D3DXVECTOR2, D3DXVECTOR2>> edges;
        const char* text;
    };
    const Case cases[] = {
        {"start is nobody's end", {{P(0, 0), P(5, 0)}, {P(5, 0), P(5, 5)}}, "This Outline is not OK, ErrorCode=10\n"},
        {"end is nobody's start", {{P(0, 0), P(5, 0)}, {P(5, 5), P(0, 0)}}, "This Outline is not OK, ErrorCode=11\n"},
    };
    for (const Case& c : cases)
    {
        ZMeshOutline o;
        for (const auto& e : c.edges)
            o.AddEdge(e.first, e.second);
        zplat::DebugCapture debug;
        EXPECT_FALSE(o.PrepareOutline(0)) << c.what;
        EXPECT_EQ(debug.Text(), c.text) << c.what;
    }
}

TEST(OutlineModel, EmptyOutlineFailsWithoutText)
{
    ZMeshOutline o;
    zplat::DebugCapture debug;
    EXPECT_FALSE(o.PrepareOutline(0));
    EXPECT_EQ(debug.Text(), "");
}

TEST(OutlineModel, InsetZeroNeverRemovesAnEdgeWhileADeepInsetRepairsCollidingCorners)
{
    // A square with a tab 4 units wide on top: its two outer corners collide at depth 2.
    auto addTabbed = [](ZMeshOutline& o) {
        AddLoop(o, {P(0, 0), P(0, 100), P(48, 100), P(48, 140), P(52, 140), P(52, 100), P(100, 100), P(100, 0)});
    };
    {
        ZMeshOutline o;
        addTabbed(o);
        ASSERT_TRUE(o.PrepareOutline(0));
        EXPECT_EQ(o.GetEdgeCount(), 8);
    }
    {
        ZMeshOutline o;
        addTabbed(o);
        ASSERT_TRUE(o.PrepareOutline(1));
        EXPECT_EQ(o.GetEdgeCount(), 8);  // shallower than the collision
    }
    {
        ZMeshOutline o;
        addTabbed(o);
        ASSERT_TRUE(o.PrepareOutline(10));
        EXPECT_LT(o.GetEdgeCount(), 8);
        EXPECT_EQ(o.Validate(), 0);
    }
}

TEST(OutlineModel, The2001stDistinctEdgeIsRefused)
{
    ZMeshOutline o;
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(o.AddEdge(P(float(i), 0), P(float(i), 1)));
    EXPECT_FALSE(o.AddEdge(P(5000, 0), P(5000, 1)));
    EXPECT_EQ(o.GetEdgeCount(), 2000);
    // A duplicate is still accepted: it adds nothing.
    EXPECT_TRUE(o.AddEdge(P(3, 0), P(3, 1)));
}

TEST(OutlineModel, AddRectangleRunsClockwise)
{
    ZMeshOutline o;
    ASSERT_TRUE(o.AddRectangle(0, 4, 0, 2));
    ASSERT_EQ(o.GetEdgeCount(), 4);
    EXPECT_EQ(o.GetEdges()[0].start, P(0, 2));
    EXPECT_EQ(o.GetEdges()[0].end, P(4, 2));
    EXPECT_EQ(o.GetEdges()[3].end, P(0, 2));
    ASSERT_TRUE(o.PrepareOutline(0));
    EXPECT_EQ(o.GetEdges()[0].normal, P(0, 1));  // top edge: normal points up, out of the area
}

TEST(OutlineModel, TranslateScaleMovesThenScalesPointsAndBox)
{
    ZMeshOutline o;
    o.AddEdge(P(1, 2), P(3, 4));
    o.TranslateScale(-1, -2, 10);
    EXPECT_EQ(o.GetEdges()[0].start, P(0, 0));
    EXPECT_EQ(o.GetEdges()[0].end, P(20, 20));
    EXPECT_EQ(o.GetBox().maxX, 20.0f);
    EXPECT_EQ(o.GetBox().minY, 0.0f);
}

TEST(OutlineModel, InvertedFrameTurnsTheDrawingIntoAHole)
{
    ZMeshOutline o;
    AddSquare(o, 0, 0, 10);
    ASSERT_TRUE(o.PrepareOutline(0));
    ASSERT_TRUE(o.MakeInvertedFrame(5));
    EXPECT_EQ(o.GetEdgeCount(), 8);
    EXPECT_EQ(o.GetContourCount(), 2);
    const ZOutlineEdge* e = o.GetEdges();
    EXPECT_EQ(e[4].start, P(-5, 15));
    EXPECT_EQ(e[4].end, P(15, 15));
    EXPECT_EQ(e[7].end, P(-5, 15));
    EXPECT_EQ(e[4].contour, 1);
    // The original edges are reversed: the square's first edge went up the left side.
    EXPECT_EQ(e[0].start, P(0, 10));
    EXPECT_EQ(e[0].normal, P(1, 0));
    EXPECT_EQ(o.GetBox().minX, 0.0f);
    EXPECT_EQ(o.GetBox().maxX, 10.0f);
}

TEST(OutlineModel, InvertedFrameWithoutFourFreeSlotsWritesNothing)
{
    ZMeshOutline o;
    for (int i = 0; i < 1997; ++i)
        ASSERT_TRUE(o.AddEdge(P(float(i), 0), P(float(i), 1)));
    const ZBox before = o.GetBox();
    EXPECT_FALSE(o.MakeInvertedFrame(5));
    EXPECT_EQ(o.GetEdgeCount(), 1997);
    EXPECT_EQ(o.GetBox().minX, before.minX);
    EXPECT_EQ(o.GetEdges()[0].start, P(0, 0));  // not reversed
}

TEST(OutlineModel, SecondInstanceIsRefusedAndDoesNotUnregisterTheFirst)
{
    MessageBoxCapture boxes;
    ZMeshOutline first;
    {
        ZMeshOutline second;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(),
                  "ERROR: there can be only one instance of the ZMeshOutline class because it uses static buffers");
        EXPECT_FALSE(second.IsUsable());
        EXPECT_FALSE(second.AddEdge(P(0, 0), P(1, 1)));
    }
    EXPECT_TRUE(first.IsUsable());
    EXPECT_TRUE(first.AddEdge(P(0, 0), P(1, 1)));
    EXPECT_EQ(first.GetEdgeCount(), 1);
    ZMeshOutline* third = nullptr;
    {
        MessageBoxCapture more;
        third = new ZMeshOutline;
        EXPECT_EQ(more.Shown().size(), 1u);
    }
    delete third;
    EXPECT_TRUE(first.IsUsable());
}

TEST(OutlineModel, HorizontalGapMeasuresTheNarrowestHorizontalDistance)
{
    // The right character: a block high above and a narrower block beside the left one
    // (its box starts at x = 0, the block at x = 5).
    ZMeshOutline o;
    AddSquare(o, 0, 20, 10);
    AddLoop(o, {P(5, 0), P(5, 10), P(10, 10), P(10, 0)});
    const ZBox rightBox = o.GetBox();
    std::vector<ZOutlineEdge> rightEdges(o.GetEdges(), o.GetEdges() + o.GetEdgeCount());
    o.Reset();
    // The left character: a square 0..10; the right one is placed where its box ends.
    AddSquare(o, 0, 0, 10);
    EXPECT_FLOAT_EQ(o.HorizontalGap(rightBox, static_cast<int>(rightEdges.size()), rightEdges.data()), 5.0f);
}

TEST(OutlineModel, HorizontalGapWithoutOverlapIsZero)
{
    ZMeshOutline o;
    AddSquare(o, 0, 0, 10);
    ZOutlineEdge other[4];
    for (int i = 0; i < 4; ++i)
    {
        other[i] = o.GetEdges()[i];
        other[i].start.y += 100;
        other[i].end.y += 100;
    }
    ZBox otherBox;
    otherBox.Set(0, 10, 100, 110, 0, 0);
    EXPECT_EQ(o.HorizontalGap(otherBox, 4, other), 0.0f);
}

// Adding a list of edges at once leaves the very edges, in the same order, the
// same box and the same result as adding them one by one: shared sides of faces
// cancel, repeats are kept once, points within the tolerance of each other
// (around grid cell sides, and at 1024 and beyond) match as in a scan, and the
// 2001st distinct edge is refused.
TEST(OutlineModel, AddingEdgesAtOnceMatchesAddingThemInTurn)
{
    struct Soup
    {
        const char* what;
        int edges;
        float step;       // distance between the grid's points
        float base;       // where the points start
        float jitter;     // largest change of a point between its uses (the tolerance is 2^-14)
        int points;       // how many distinct points
    };
    const Soup soups[] = {
        {"faces of a small grid", 3000, 1.0f, 0.0f, 0.0f, 6},
        {"jitter under the tolerance near cell sides", 3000, 1.0f / 1024.0f, -3.0f / 1024.0f, 0.00006f, 7},
        {"jitter around the tolerance", 3000, 1.0f / 256.0f, 0.25f, 0.00013f, 5},
        {"at 1024 and beyond", 3000, 0.0002f, 1023.999f, 0.00001f, 8},
        {"more distinct edges than fit", 9000, 1.0f, -40.0f, 0.0f, 60},
    };
    for (const Soup& soup : soups)
    {
        unsigned state = 777;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) & 0x7FFF);
        };
        auto point = [&]() {
            const float jx = soup.jitter * static_cast<float>(next() % 5 - 2) / 2.0f;
            const float jy = soup.jitter * static_cast<float>(next() % 5 - 2) / 2.0f;
            return P(soup.base + soup.step * static_cast<float>(next() % soup.points) + jx,
                     soup.base + soup.step * static_cast<float>(next() % soup.points) + jy);
        };
        std::vector<D3DXVECTOR2> list;
        for (int k = 0; k < soup.edges; ++k)
        {
            // Mostly triangles' sides, as a tessellated face gives, some taken again the other way.
            if (k > 0 && next() % 3 == 0)
            {
                const size_t j = 2 * static_cast<size_t>(next() % k);
                list.push_back(list[j + 1]);
                list.push_back(list[j]);
            }
            else
            {
                list.push_back(point());
                list.push_back(point());
            }
        }
        std::vector<ZOutlineEdge> inTurn;
        ZBox inTurnBox{};
        bool inTurnResult = true;
        {
            ZMeshOutline o;
            for (size_t k = 0; k < list.size(); k += 2)
                inTurnResult = o.AddEdge(list[k], list[k + 1]) && inTurnResult;
            inTurn.assign(o.GetEdges(), o.GetEdges() + o.GetEdgeCount());
            inTurnBox = o.GetBox();
        }
        ZMeshOutline o;
        EXPECT_EQ(o.AddEdges(list.data(), static_cast<int>(list.size() / 2)), inTurnResult) << soup.what;
        ASSERT_EQ(o.GetEdgeCount(), static_cast<int>(inTurn.size())) << soup.what;
        for (size_t i = 0; i < inTurn.size(); ++i)
        {
            const ZOutlineEdge& e = o.GetEdges()[i];
            ASSERT_TRUE(e.start.x == inTurn[i].start.x && e.start.y == inTurn[i].start.y &&
                        e.end.x == inTurn[i].end.x && e.end.y == inTurn[i].end.y)
                << soup.what << ": edge " << i;
        }
        EXPECT_EQ(o.GetBox().minX, inTurnBox.minX) << soup.what;
        EXPECT_EQ(o.GetBox().maxX, inTurnBox.maxX) << soup.what;
        EXPECT_EQ(o.GetBox().minY, inTurnBox.minY) << soup.what;
        EXPECT_EQ(o.GetBox().maxY, inTurnBox.maxY) << soup.what;
    }
}
