// The passe-partout mask: every hole shape at the margin examples, the segment
// counts by quality, the outer frame and damaged inputs.
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/colour_pack.h"
#include "geometry/passe_partout_mesh.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "geometry_test_support.h"

namespace
{
struct Margins
{
    float left, top, right, bottom;
};

MeshSnapshot Mask(int shape, D3DXVECTOR3 size, int quality, Margins m, D3DXVECTOR3 colour = D3DXVECTOR3(0, 0, 0))
{
    ID3DXMesh* mesh = BuildPassePartoutMesh(nullptr, shape, colour, size, quality, m.left, m.top, m.right, m.bottom);
    MeshSnapshot s = SnapshotMesh(mesh);
    if (mesh)
        mesh->Release();
    return s;
}

D3DXVECTOR2 XY(const MeshSnapshot& m, int i) { return D3DXVECTOR2(m.vertices[i].position.x, m.vertices[i].position.y); }

#define EXPECT_XY(mesh, i, ex, ey)                                \
    do                                                            \
    {                                                             \
        EXPECT_NEAR(XY(mesh, i).x, (ex), 1e-6f) << "at " << (i); \
        EXPECT_NEAR(XY(mesh, i).y, (ey), 1e-6f) << "at " << (i); \
    } while (false)

constexpr Margins kNone{0, 0, 0, 0};
constexpr Margins kTen{10, 10, 10, 10};
}  // namespace

TEST(PassePartoutMask, CountsOfEveryShapeByQualityWithAndWithoutTheFrame)
{
    struct Case
    {
        int shape, quality;
        int vertices, triangles;  // without the frame
    };
    const Case cases[] = {
        {PassePartoutRectangle, 1, 8, 8},
        {PassePartoutOval, 0, 32, 32},  {PassePartoutOval, 1, 64, 64},  {PassePartoutOval, 2, 96, 96},
        {PassePartoutOval, 7, 96, 96},
        {PassePartoutRounded, 0, 32, 24}, {PassePartoutRounded, 1, 64, 56}, {PassePartoutRounded, 2, 96, 88},
        {PassePartoutAbgeeckt, 1, 12, 4},
        {PassePartoutTV, 0, 32, 32},    {PassePartoutTV, 2, 96, 96},
        {PassePartoutFrameOnly, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " quality " << c.quality);
        const MeshSnapshot framed = Mask(c.shape, D3DXVECTOR3(0.3f, 0.2f, 0), c.quality, kTen);
        ASSERT_TRUE(IsValidMesh(framed));
        EXPECT_EQ(framed.VertexCount(), c.vertices + 8);
        EXPECT_EQ(framed.TriangleCount(), c.triangles + 8);
        if (c.vertices > 0)
        {
            const MeshSnapshot bare = Mask(c.shape, D3DXVECTOR3(0.3f, 0.2f, 0), c.quality, kNone);
            EXPECT_EQ(bare.VertexCount(), c.vertices);
            EXPECT_EQ(bare.TriangleCount(), c.triangles);
        }
    }
    // The frame alone without margins is empty: the placeholder triangle.
    const MeshSnapshot nothing = Mask(PassePartoutFrameOnly, D3DXVECTOR3(0.5f, 0.5f, 0), 1, kNone);
    EXPECT_EQ(nothing.VertexCount(), 3);
    EXPECT_EQ(nothing.TriangleCount(), 1);
    EXPECT_EQ(PassePartoutSegments(0), 4);
    EXPECT_EQ(PassePartoutSegments(1), 8);
    EXPECT_EQ(PassePartoutSegments(2), 12);
}

TEST(PassePartoutMask, RectangleAtTheMarginExamples)
{
    // No margins: the ring between the view border and the rectangle shrunk by the size.
    const MeshSnapshot bare = Mask(PassePartoutRectangle, D3DXVECTOR3(0.25f, 0.5f, 0.9f), 1, kNone,
                                   D3DXVECTOR3(1.0f, 0.5f, 0.0f));
    EXPECT_XY(bare, 0, -1, 1);
    EXPECT_XY(bare, 2, 1, -1);
    EXPECT_XY(bare, 4, -0.75f, 0.5f);
    EXPECT_XY(bare, 6, 0.75f, -0.5f);
    for (const ZVertex& v : bare.vertices)
    {
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_EQ(v.colour, PackColorRGB(1.0f, 0.5f, 0.0f));
        EXPECT_EQ(v.u, 0.0f);
    }
    // Margins 10, 20, 30, 40: L = -0.8, T = 0.6, R = 0.4, B = -0.2; the frame follows.
    const MeshSnapshot framed = Mask(PassePartoutRectangle, D3DXVECTOR3(0, 0, 0), 1, Margins{10, 20, 30, 40});
    EXPECT_XY(framed, 0, -0.8f, 0.6f);
    EXPECT_XY(framed, 2, 0.4f, -0.2f);
    EXPECT_EQ(XY(framed, 4), XY(framed, 0));  // size 0: a degenerate ring
    EXPECT_XY(framed, 8, -1.01f, 1.01f);
    EXPECT_XY(framed, 10, 1.01f, -1.01f);
    EXPECT_XY(framed, 12, -0.8f, 0.6f);
    // Margins of 50 collapse the margin rectangle to the centre point.
    const MeshSnapshot collapsed = Mask(PassePartoutRectangle, D3DXVECTOR3(0.5f, 0.5f, 0), 1, Margins{50, 50, 50, 50});
    ASSERT_EQ(collapsed.VertexCount(), 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_XY(collapsed, i, 0, 0);
    // One margin inside the view is enough for the frame.
    EXPECT_EQ(Mask(PassePartoutRectangle, D3DXVECTOR3(0.5f, 0.5f, 0), 1, Margins{0, 0, 0, 5}).VertexCount(), 16);
}

TEST(PassePartoutMask, OvalAndTVRings)
{
    const Margins m{10, 20, 30, 40};  // L -0.8, R 0.4, T 0.6, B -0.2: centre (-0.2, 0.2), half 0.6 x 0.4
    const MeshSnapshot oval = Mask(PassePartoutOval, D3DXVECTOR3(0.5f, 0.25f, 0), 0, m);
    ASSERT_EQ(oval.VertexCount(), 32 + 8);
    // Inner point 0 at the top of the ellipse (rx 0.3, ry 0.3), point 4 at its right.
    EXPECT_NEAR(XY(oval, 0).x, -0.2f, 1e-6f);
    EXPECT_NEAR(XY(oval, 0).y, 0.5f, 1e-6f);
    EXPECT_NEAR(XY(oval, 4).x, 0.1f, 1e-6f);
    EXPECT_NEAR(XY(oval, 4).y, 0.2f, 1e-6f);
    // Outer points at the margin rectangle's corner of their direction.
    EXPECT_XY(oval, 16, 0.4f, 0.6f);
    EXPECT_XY(oval, 16 + 9, -0.8f, -0.2f);
    // TV: halfway between the ellipse and the perimeter walk, which reaches the top
    // right corner at k = h = 2 and the bottom middle at k = 8.
    const MeshSnapshot tv = Mask(PassePartoutTV, D3DXVECTOR3(0.5f, 0.25f, 0), 0, m);
    ASSERT_EQ(tv.VertexCount(), 40);
    const float a = 2.0f * 3.14159265f * 2.0f / 16.0f;
    EXPECT_NEAR(XY(tv, 2).x, (-0.2f + 0.3f * std::sin(a) + 0.4f) / 2.0f, 1e-5f);
    EXPECT_NEAR(XY(tv, 2).y, (0.2f + 0.3f * std::cos(a) + 0.6f) / 2.0f, 1e-5f);
    EXPECT_NEAR(XY(tv, 8).x, -0.2f, 1e-5f);
    EXPECT_NEAR(XY(tv, 8).y, ((0.2f - 0.3f) + -0.2f) / 2.0f, 1e-5f);
    EXPECT_NEAR(XY(tv, 1).x, (-0.2f + 0.3f * std::sin(a / 2) + (-0.2f + 0.6f * 0.5f)) / 2.0f, 1e-5f);
    EXPECT_NEAR(XY(tv, 1).y, (0.2f + 0.3f * std::cos(a / 2) + 0.6f) / 2.0f, 1e-5f);
}

TEST(PassePartoutMask, RoundedAndCutCorners)
{
    const MeshSnapshot rounded = Mask(PassePartoutRounded, D3DXVECTOR3(0.3f, 0.2f, 0), 0, kNone);
    ASSERT_EQ(rounded.VertexCount(), 32);
    // Top-left arc from the left edge up to the top edge; its outer points on (L, T).
    EXPECT_NEAR(XY(rounded, 0).x, -1.0f, 1e-6f);
    EXPECT_NEAR(XY(rounded, 0).y, 0.8f, 1e-6f);
    EXPECT_NEAR(XY(rounded, 3).x, -0.7f, 1e-6f);
    EXPECT_NEAR(XY(rounded, 3).y, 1.0f, 1e-6f);
    for (int k = 4; k < 8; ++k)
        EXPECT_XY(rounded, k, -1, 1);
    // Bottom-left arc ends on the left edge.
    EXPECT_NEAR(XY(rounded, 24 + 3).x, -1.0f, 1e-6f);
    EXPECT_NEAR(XY(rounded, 24 + 3).y, -0.8f, 1e-6f);
    // Radii reaching past the middle of a narrow margin rectangle keep every arc on its
    // own corner (L + sx > 0 here).
    const MeshSnapshot wide = Mask(PassePartoutRounded, D3DXVECTOR3(0.9f, 0.9f, 0), 1, Margins{25, 25, 25, 25});
    for (int c = 0; c < 4; ++c)
    {
        const D3DXVECTOR2 corner(c == 0 || c == 3 ? -0.5f : 0.5f, c < 2 ? 0.5f : -0.5f);
        for (int k = 0; k < 8; ++k)
            EXPECT_XY(wide, c * 16 + 8 + k, corner.x, corner.y);
    }
    const MeshSnapshot cut = Mask(PassePartoutAbgeeckt, D3DXVECTOR3(0.3f, 0.2f, 0), 2, kNone);
    ASSERT_EQ(cut.VertexCount(), 12);
    EXPECT_XY(cut, 0, -1, 1);
    EXPECT_NEAR(XY(cut, 1).x, -0.7f, 1e-6f);
    EXPECT_NEAR(XY(cut, 2).y, 0.8f, 1e-6f);
    EXPECT_XY(cut, 6, 1, -1);
    // Every cut corner triangle is wound alike.
    for (int t = 0; t < 4; ++t)
    {
        const D3DXVECTOR2 a = XY(cut, 3 * t), b = XY(cut, 3 * t + 1), c = XY(cut, 3 * t + 2);
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << t;
    }
}

TEST(PassePartoutMask, SizesAndMarginsOutOfRange)
{
    // Sizes clamp to 0..1: a size of 2 shrinks the rectangle to the origin.
    const MeshSnapshot big = Mask(PassePartoutRectangle, D3DXVECTOR3(2.0f, -1.0f, 0), 1, kNone);
    EXPECT_XY(big, 4, 0.0f, 1.0f);
    // Margins that are no numbers count as 0; every vertex stays finite.
    for (int shape = -1; shape <= 4; ++shape)
    {
        const MeshSnapshot m = Mask(shape, D3DXVECTOR3(NAN, INFINITY, 0), 2, Margins{NAN, INFINITY, -INFINITY, 0});
        EXPECT_TRUE(IsValidMesh(m)) << shape;
    }
}
