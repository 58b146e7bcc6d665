// Decorations placed by the mesh creator on every polygon of a decorated style.
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "geometry/mesh_creator.h"
#include "geometry_test_support.h"

namespace
{
// A box on which only Clear has been called. The tests here count copies and check vertex
// positions, so they give the creator no drawing bounds to work with.
ZBox NoBox()
{
    ZBox b;
    b.Clear();
    return b;
}

// Right triangle with its corner at the origin and legs of the given size along y and x, in the
// plane z = -6. The order a, b, c matters: (b - a) x (c - a) points to -z, so the polygon faces
// the negative z side.
ZPolygon Triangle(float size)
{
    ZPolygon p;
    ZVertex a, b, c;
    a.position = D3DXVECTOR3(0, 0, -6);
    b.position = D3DXVECTOR3(0, size, -6);
    c.position = D3DXVECTOR3(size, 0, -6);
    p.Append(a);
    p.Append(b);
    p.Append(c);
    return p;
}

// Turns a vertex count into a copy count by dividing by the template size: 4 for a spike, 13 for a
// hair, 28 for a sequin, 50 for a diamond. The flags are compared as a whole, so pass one flag at
// a time; a combination would be divided by 50. The division drops a remainder.
int Copies(int flags, float size, float density, float triangleSize)
{
    ZMeshCreator c(flags, 0, true, NoBox(), 0, size, density);
    c.AddPolygon(Triangle(triangleSize), nullptr);
    const int perCopy = flags == DecorationSpikes ? 4 : flags == DecorationHairy ? 13 : flags == DecorationSequinned ? 28 : 50;
    return c.GetVertexCount() / perCopy;
}
}  // namespace

TEST(Decorations, NumberOfCopiesFollowsTheDiagonalAndDensity)
{
    struct Case
    {
        float density, triangleSize;
        int copies;
    };
    // diagonal of a right triangle with legs L is L sqrt 2; copies = trunc(diagonal x density x 0.02), at most 20.
    const Case cases[] = {{0, 100, 0}, {1, 10, 0}, {5, 10, 1}, {10, 100, 20}, {20, 1000, 20}, {2, 100, 5}};
    for (const Case& c : cases)
        for (int flags : {int(DecorationSpikes), int(DecorationDiamonds), int(DecorationSequinned), int(DecorationHairy)})
            EXPECT_EQ(Copies(flags, 1.0f, c.density, c.triangleSize), c.copies) << flags << " " << c.density;
}

TEST(Decorations, OnlyTheFirstOfDiamondsSequinsSpikesHairsIsUsed)
{
    // The polygon gets trunc(14.14 x 10 x 0.02) = 2 copies, so sequins alone give 56 vertices. If
    // spikes and hairs were added too, there would be 2 x (28 + 4 + 13) = 90, which is no multiple
    // of 28.
    ZMeshCreator c(DecorationHairy | DecorationSpikes | DecorationSequinned, 0, true, NoBox(), 0, 1.0f, 10.0f);
    c.AddPolygon(Triangle(10), nullptr);
    EXPECT_EQ(c.GetVertexCount() % 28, 0);
    EXPECT_GT(c.GetVertexCount(), 0);
}

TEST(Decorations, SpikesKeepABaseOfRadiusOneWhateverTheSize)
{
    for (float size : {0.5f, 3.0f})
    {
        ZMeshCreator c(DecorationSpikes, 0, true, NoBox(), 0, size, 10.0f);
        c.AddPolygon(Triangle(10), nullptr);
        const MeshSnapshot m = SnapshotCreator(c);
        ASSERT_GE(m.VertexCount(), 4);
        // The first three vertices are the base of the first spike. An equilateral triangle
        // inscribed in a circle of radius 1 has sides of sqrt 3, and this must hold for both
        // sizes.
        EXPECT_NEAR(DistanceVec3(m.vertices[0].position, m.vertices[1].position), std::sqrt(3.0f), 1e-4f);
        const D3DXVECTOR3 baseCentre = (m.vertices[0].position + m.vertices[1].position + m.vertices[2].position) / 3.0f;
        // The fourth vertex is the tip. Only the height follows the size: 4 for size 0.5 and 24
        // for size 3.
        EXPECT_NEAR(DistanceVec3(baseCentre, m.vertices[3].position), 8.0f * size, 1e-3f);
    }
}

TEST(Decorations, DiamondsBelowHalfSizeCollapseToPoints)
{
    ZMeshCreator c(DecorationDiamonds, 0, true, NoBox(), 0, 0.4f, 10.0f);
    c.AddPolygon(Triangle(10), nullptr);
    const MeshSnapshot m = SnapshotCreator(c);
    ASSERT_EQ(m.VertexCount() % 50, 0);
    // Zero vertices would also pass the remainder test above, and the loop below reads the first
    // 50.
    ASSERT_GT(m.VertexCount(), 0);
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(m.vertices[i].position, m.vertices[0].position);
}

TEST(Decorations, EveryCopyDrawsTheSameNumberOfValuesWithAndWithoutExplosion)
{
    std::vector<int> next;
    for (float explosion : {0.0f, 3.0f})
    {
        ZMeshCreator c(DecorationSpikes, explosion, true, NoBox(), 0, 1.0f, 10.0f);
        c.AddPolygon(Triangle(10), nullptr);
        // The next random value stands for the position of the generator after the polygon. One
        // draw more or less in either run would shift it. The test never seeds the generator
        // itself, so both runs have to begin from the same state.
        next.push_back(zplat::CrtRand());
    }
    EXPECT_EQ(next[0], next[1]);
}

TEST(Decorations, WithoutTextureMatrixEveryDecorationVertexHasUvZero)
{
    ZMeshCreator c(DecorationSequinned, 0, true, NoBox(), 0, 1.0f, 10.0f);
    c.AddPolygon(Triangle(10), nullptr);
    // SnapshotCreator returns by value; binding its vertices member keeps the whole temporary
    // alive until the loop ends.
    for (const ZVertex& v : SnapshotCreator(c).vertices)
    {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
    ZMeshCreator::GetInstance();
}

TEST(Decorations, WithTextureMatrixUvComesFromThePlacedPosition)
{
    const D3DXMATRIX identity = MatrixIdentity();
    ZMeshCreator c(DecorationSpikes, 0, true, NoBox(), 0, 1.0f, 10.0f);
    // With the identity matrix the transformed position is the position itself, so u and v must
    // equal x and y exactly.
    c.AddPolygon(Triangle(10), &identity);
    for (const ZVertex& v : SnapshotCreator(c).vertices)
    {
        EXPECT_EQ(v.u, v.position.x);
        EXPECT_EQ(v.v, v.position.y);
    }
}

TEST(Decorations, CopiesStopAtTheFirstThatDoesNotFit)
{
    // 59640 fillers leave 360 free vertices. Seven gems take 350, and the last 10 are too few for
    // an eighth, so the count stops at 59990. The fillers belong to no triangle, so the 140
    // triangles are those of the gems, 20 each.
    ZMeshCreator c(DecorationDiamonds, 0, true, NoBox(), 0, 2.0f, 20.0f);
    ZVertex filler;
    // Room for 7 gems of 50 vertices; the triangle asks for 20.
    for (int i = 0; i < 60000 - 7 * 50 - 10; ++i)
        ASSERT_GE(c.AddVertex(filler, false), 0);
    c.AddPolygon(Triangle(1000), nullptr);
    EXPECT_EQ(c.GetVertexCount(), 60000 - 10);
    EXPECT_EQ(c.GetTriangleCount(), 7 * 20);
}

TEST(Decorations, OversizedTemplateIsReportedAndAddsNothing)
{
    MessageBoxCapture boxes;
    ZMeshCreator c(0, 0, false, NoBox(), 0, 1.0f, 10.0f);
    // One vertex more than the 50 of a diamond, while the single triangle keeps the other count
    // small.
    std::vector<ZVertex> vertices(51);
    std::vector<int> triangles(3, 0);
    c.InstanceTemplate(Triangle(100), vertices.data(), 51, triangles.data(), 1, D3DXVECTOR3(0, 0, -1),
                       D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "INCREASE MAX_NEW_VERTICES or MAX_NEW_TRIANGLES");
    EXPECT_EQ(c.GetVertexCount(), 0);
}

TEST(Decorations, DecoratedPolygonsGiveValidMeshes)
{
    for (int flags : {int(DecorationSpikes), int(DecorationDiamonds), int(DecorationSequinned), int(DecorationHairy)})
    {
        // Triangle(40) at density 8 asks for trunc(56.57 x 8 x 0.02) = 9 copies, so several
        // displaced copies per style go through the index and finiteness checks.
        ZMeshCreator c(flags, 1.5f, false, NoBox(), 0, 2.0f, 8.0f);
        c.AddPolygon(Triangle(40), nullptr);
        EXPECT_TRUE(IsValidMesh(SnapshotCreator(c))) << flags;
    }
}
