// The mesh creator: capacity rules, subdivision, rounding, explosion, merging,
// primitives and the single-instance rule.
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "geometry/mesh_creator.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "geometry_test_support.h"

namespace
{
// A cleared box, for tests in which the extent of the outline plays no part.
ZBox NoBox()
{
    ZBox b;
    b.Clear();
    return b;
}

// The normal defaults to facing -z, the direction of the front cap in these tests. Fields not
// named here keep the vertex's own defaults.
ZVertex V(float x, float y, float z, D3DXVECTOR3 n = D3DXVECTOR3(0, 0, -1))
{
    ZVertex v;
    v.position = D3DXVECTOR3(x, y, z);
    v.normal = n;
    return v;
}

ZPolygon Poly(std::initializer_list<ZVertex> vs)
{
    ZPolygon p;
    for (const ZVertex& v : vs)
        p.Append(v);
    return p;
}

// Gives the creator's constructor defaults that switch everything off, so a test names only the
// settings it is about. Just one creator can be usable at a time, so one of these must go out of
// scope before the next is made.
struct Creator
{
    explicit Creator(int flags = 0, float explosion = 0, bool decorationsOnly = false, ZBox box = NoBox(),
                     float maxEdge = 0, float size = 0, float density = 0)
        : c(flags, explosion, decorationsOnly, box, maxEdge, size, density)
    {
    }
    ZMeshCreator c;
};
}  // namespace

TEST(MeshCreator, EmptyCreatorGivesThePlaceholderTriangle)
{
    Creator b;
    // No device is passed, and a mesh still has to come back. The colour argument must reach all
    // three vertices, although none was ever added.
    ID3DXMesh* mesh = b.c.CreateMesh(nullptr, 0x00FFFFFF);
    ASSERT_NE(mesh, nullptr);
    const MeshSnapshot m = SnapshotMesh(mesh);
    mesh->Release();
    ASSERT_TRUE(IsValidMesh(m));
    EXPECT_EQ(m.VertexCount(), 3);
    EXPECT_EQ(m.TriangleCount(), 1);
    for (const ZVertex& v : m.vertices)
    {
        EXPECT_EQ(v.position, D3DXVECTOR3(0, 0, 0));
        EXPECT_EQ(v.tangent, D3DXVECTOR3(1, 0, 0));
        EXPECT_EQ(v.colour, 0x00FFFFFFu);
    }
}

TEST(MeshCreator, TrianglesMayNameOnlyVerticesAlreadyWritten)
{
    Creator b;
    ASSERT_EQ(b.c.AddVertex(V(0, 0, 0), false), 0);
    ASSERT_EQ(b.c.AddVertex(V(1, 0, 0), false), 1);
    // Two vertices exist, so index 2 is not yet allowed. The same call succeeds further down, once
    // the third vertex has been written.
    EXPECT_FALSE(b.c.AddTriangle(0, 1, 2));
    EXPECT_FALSE(b.c.AddQuadIndices(0, 1, 2, 3));
    EXPECT_FALSE(b.c.AddTriangle(-1, 0, 1));
    EXPECT_EQ(b.c.GetTriangleCount(), 0);
    ASSERT_EQ(b.c.AddVertex(V(0, 1, 0), false), 2);
    EXPECT_TRUE(b.c.AddTriangle(0, 1, 2));
    EXPECT_EQ(b.c.GetTriangleCount(), 1);
}

TEST(MeshCreator, AddVertexMergesWithTheFirstNearlyEqualVertex)
{
    Creator b;
    EXPECT_EQ(b.c.AddVertex(V(1, 2, 3), false), 0);
    // Without merging, an identical vertex gets an index of its own. The next call, with merging,
    // then has two candidates within tolerance and must return the lower one, 0.
    EXPECT_EQ(b.c.AddVertex(V(1, 2, 3), false), 1);
    EXPECT_EQ(b.c.AddVertex(V(1.00001f, 2, 3), true), 0);
    EXPECT_EQ(b.c.AddVertex(V(1.1f, 2, 3), true), 2);
}

TEST(MeshCreator, QuadIndicesMakeTwoTrianglesInTheFixedOrder)
{
    Creator b;
    for (int i = 0; i < 4; ++i)
        b.c.AddVertex(V(float(i), 0, 0), false);
    ASSERT_TRUE(b.c.AddQuadIndices(0, 1, 2, 3));
    const MeshSnapshot m = SnapshotCreator(b.c);
    // The quad is cut along the diagonal from 1 to 3. The order of the indices is part of the
    // expectation, not only the set of triangles.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{1, 3, 0, 1, 2, 3}));
}

TEST(MeshCreator, RightTriangleSplitsUntilEveryEdgeIsShorterThanTheLimit)
{
    // The limit is a squared length, so edges must end up shorter than about 7.07. The triangle
    // starts with squared edges of 100, 100 and 200.
    Creator b(0, 0, false, NoBox(), 50.0f);
    b.c.AddPolygon(Poly({V(0, 0, 0), V(0, 10, 0), V(10, 0, 0)}), nullptr);
    const MeshSnapshot m = SnapshotCreator(b.c);
    ASSERT_TRUE(IsValidMesh(m));
    float area = 0;
    for (int t = 0; t < m.TriangleCount(); ++t)
    {
        const D3DXVECTOR3& p = m.vertices[m.indices[3 * t]].position;
        const D3DXVECTOR3& q = m.vertices[m.indices[3 * t + 1]].position;
        const D3DXVECTOR3& r = m.vertices[m.indices[3 * t + 2]].position;
        EXPECT_LT(DistanceSqVec3(p, q), 50.0f);
        EXPECT_LT(DistanceSqVec3(q, r), 50.0f);
        EXPECT_LT(DistanceSqVec3(r, p), 50.0f);
        // Half the absolute cross product of two sides. The parts must add up to the original 10 *
        // 10 / 2 = 50, which shows that splitting neither loses nor overlaps any area.
        area += 0.5f * std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    }
    EXPECT_FLOAT_EQ(area, 50.0f);
    // Four children with legs of 5 (squared 25); their hypotenuses, squared exactly 50,
    // count as long and split once more.
    EXPECT_EQ(m.TriangleCount(), 8);
}

TEST(MeshCreator, PolygonOfFiveVerticesIsAFanNeverSubdividedOrLifted)
{
    ZBox box;
    box.Set(-100, 100, -100, 100, 0, 0);
    // A limit of 1 would split a triangle this large many times over, and the sphered flag would
    // move its vertices in z. With five vertices neither may happen.
    Creator b(DecorationSphered, 0, false, box, 1.0f);
    b.c.AddPolygon(Poly({V(0, 0, -6), V(0, 10, -6), V(10, 10, -6), V(12, 5, -6), V(10, 0, -6)}), nullptr);
    const MeshSnapshot m = SnapshotCreator(b.c);
    EXPECT_EQ(m.VertexCount(), 5);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    for (const ZVertex& v : m.vertices)
        EXPECT_EQ(v.position.z, -6.0f);
}

TEST(MeshCreator, SpheredCapVertexAtTheBoxCentreRisesToTheRadius)
{
    ZBox box;
    box.Set(40, 60, 90, 110, 0, 0);  // centre (50, 100), half diagonal sqrt(200)
    // Half the diagonal of the 20 by 20 box, enlarged by a tenth: 1.1 * sqrt(200), about 15.56.
    const float radius = 1.1f * std::sqrt((20.0f * 20.0f + 20.0f * 20.0f) / 4.0f);
    // The limit lies far above the squared edges of 1, 1 and 2, so nothing is split and the vertex
    // numbers below stay predictable.
    Creator b(DecorationSphered, 0, false, box, 1000.0f);
    b.c.AddPolygon(Poly({V(50, 100, -6), V(50, 101, -6), V(51, 100, -6)}), nullptr);
    // The back cap lists the same corners in reverse, so the box centre comes last and becomes
    // vertex 5. The cap at z = -6 is raised towards -z, this one towards +z.
    b.c.AddPolygon(Poly({V(51, 100, 6, D3DXVECTOR3(0, 0, 1)), V(50, 101, 6, D3DXVECTOR3(0, 0, 1)),
                         V(50, 100, 6, D3DXVECTOR3(0, 0, 1))}),
                   nullptr);
    const MeshSnapshot m = SnapshotCreator(b.c);
    ASSERT_EQ(m.VertexCount(), 6);
    EXPECT_FLOAT_EQ(m.vertices[0].position.z, -radius);
    EXPECT_EQ(m.vertices[0].normal, D3DXVECTOR3(0, 0, -1));
    EXPECT_FLOAT_EQ(m.vertices[5].position.z, radius);
    EXPECT_EQ(m.vertices[5].normal, D3DXVECTOR3(0, 0, 1));
}

TEST(MeshCreator, SpheredVerticesBeyondTheRimStayFinite)
{
    ZBox box;
    box.Set(-1, 1, -1, 1, 0, 0);
    // The box gives a radius of about 1.56 while the vertices lie 50 and more from its centre. A
    // height taken from the root of radius squared minus distance squared would not be a number
    // there.
    Creator b(DecorationSphered, 0, false, box, 1000.0f);
    b.c.AddPolygon(Poly({V(50, 0, -6), V(50, 10, -6), V(60, 0, -6)}), nullptr);
    EXPECT_TRUE(IsValidMesh(SnapshotCreator(b.c)));
}

TEST(MeshCreator, ExplosionTearsAdjacentQuadsApart)
{
    // The creator ends with the lambda, which lets the second call make its own. The snapshot
    // holds copies, so it outlives the static buffers' next use.
    auto build = [](float explosion) {
        Creator b(0, explosion, false, NoBox(), 0, 0, 0);
        b.c.AddPolygon(Poly({V(0, 0, 0), V(0, 10, 0), V(10, 10, 0), V(10, 0, 0)}), nullptr);
        b.c.AddPolygon(Poly({V(10, 0, 0), V(10, 10, 0), V(20, 10, 0), V(20, 0, 0)}), nullptr);
        return SnapshotCreator(b.c);
    };
    // The two quads share the edge at x = 10, so 4 + 4 - 2 = 6 vertices remain. Once exploded, the
    // corners no longer coincide and all 8 are kept.
    EXPECT_EQ(build(0).VertexCount(), 6);
    const MeshSnapshot exploded = build(1.0f);
    EXPECT_EQ(exploded.VertexCount(), 8);
    for (int q = 0; q < 2; ++q)
    {
        ZPolygon moved;
        for (int k = 0; k < 4; ++k)
            moved.Append(exploded.vertices[4 * q + k]);
        // The vertices must carry the normal of the moved quad, not the one they were passed in
        // with.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(exploded.vertices[4 * q + k].normal, moved.GetNormal());
    }
}

TEST(MeshCreator, EveryPolygonDrawsSixValuesWithOrWithoutExplosion)
{
    for (float explosion : {0.0f, 2.0f})
    {
        Creator b(0, explosion);
        b.c.AddPolygon(Poly({V(0, 0, 0), V(0, 10, 0), V(10, 0, 0)}), nullptr);
        // The seventh value of the sequence, if the polygon drew six. The check passes only when
        // the creator starts from seed 27 and the draws don't depend on the explosion, which keeps
        // later random results in step.
        const int afterPolygon = zplat::CrtRand();
        zplat::CrtSrand(27);
        for (int i = 0; i < 6; ++i)
            zplat::CrtRand();
        EXPECT_EQ(afterPolygon, zplat::CrtRand()) << explosion;
    }
}

TEST(MeshCreator, MirroredCopyRefusesMoreThanHalfTheBuffer)
{
    Creator b;
    // One more than half of the 60000 vertices. Doubling would need 60002, and the unchanged count
    // shows that the copy is refused before anything is written.
    for (int i = 0; i < 30001; ++i)
        ASSERT_GE(b.c.AddVertex(V(float(i), 0, 1), false), 0);
    EXPECT_FALSE(b.c.AddMirroredCopy());
    EXPECT_EQ(b.c.GetVertexCount(), 30001);
}

TEST(MeshCreator, MirroredCopyAndBackFacesReverseTheTriangles)
{
    Creator b;
    b.c.AddVertex(V(0, 0, 2, D3DXVECTOR3(0.6f, 0, -0.8f)), false);
    b.c.AddVertex(V(1, 0, 2), false);
    b.c.AddVertex(V(0, 1, 2), false);
    b.c.AddTriangle(0, 1, 2);
    ASSERT_TRUE(b.c.AddMirroredCopy());
    ASSERT_TRUE(b.c.AddBackFaces());
    const MeshSnapshot m = SnapshotCreator(b.c);
    // The mirrored copy adds vertices 3 to 5 and the reversed triangle 5, 4, 3. The back faces
    // then repeat all six vertices from 6 on and reverse both triangles, so 5, 4, 3 becomes 9, 10,
    // 11.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 5, 4, 3, 8, 7, 6, 9, 10, 11}));
    EXPECT_EQ(m.vertices[3].position, D3DXVECTOR3(0, 0, -2));
    // Mirroring negates z in both position and normal. A back face keeps its position and negates
    // the whole normal, as vertex 6 shows.
    EXPECT_EQ(m.vertices[3].normal, D3DXVECTOR3(0.6f, 0, 0.8f));
    EXPECT_EQ(m.vertices[6].position, D3DXVECTOR3(0, 0, 2));
    EXPECT_EQ(m.vertices[6].normal, D3DXVECTOR3(-0.6f, 0, 0.8f));
}

TEST(MeshCreator, SecondBuilderTouchesNothingAndLeavesTheFirstRegistered)
{
    MessageBoxCapture boxes;
    Creator first;
    first.c.AddVertex(V(1, 1, 1), false);
    {
        Creator second;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(),
                  "ERROR: there can be only one instance of the ZMeshCreator class because it uses static buffers");
        EXPECT_FALSE(second.c.IsUsable());
        // The unusable creator must refuse each call, because its writes would land in the buffers
        // the first one is still filling.
        EXPECT_EQ(second.c.AddVertex(V(2, 2, 2), false), -1);
        second.c.AddPolygon(Poly({V(0, 0, 0), V(0, 1, 0), V(1, 0, 0)}), nullptr);
        EXPECT_EQ(second.c.CreateMesh(nullptr, 0), nullptr);
    }
    // Checked after the second creator has been destroyed: its destructor must not clear a
    // registration that belongs to the first.
    EXPECT_EQ(ZMeshCreator::GetInstance(), &first.c);
    EXPECT_EQ(first.c.GetVertexCount(), 1);
    EXPECT_EQ(ZMeshCreator::GetVertices()[0].position, D3DXVECTOR3(1, 1, 1));
}

TEST(MeshCreator, DecorationsOnlyWithoutADecorationBitKeepsThePolygon)
{
    ZBox box;
    box.Set(-10, 10, -10, 10, 0, 0);
    // Sphered changes the polygon's own vertices and adds nothing in its place, so it does not
    // count as a decoration that could replace the polygon.
    Creator b(DecorationSphered, 0, true, box, 0);
    b.c.AddPolygon(Poly({V(0, 0, 0), V(0, 1, 0), V(1, 0, 0)}), nullptr);
    EXPECT_EQ(b.c.GetTriangleCount(), 1);
}

TEST(MeshCreator, DecorationsOnlyWithADecorationBitDropsThePolygon)
{
    Creator b(DecorationSpikes, 0, true, NoBox(), 0, 1.0f, 20.0f);
    b.c.AddPolygon(Poly({V(0, 0, 0), V(0, 50, 0), V(50, 0, 0)}), nullptr);
    const MeshSnapshot m = SnapshotCreator(b.c);
    // A spike has four vertices and three triangles, so a leftover polygon triangle would upset
    // the second remainder. The last check is needed because zero spikes would pass both.
    EXPECT_EQ(m.VertexCount() % 4, 0);  // spikes only, four vertices each
    EXPECT_EQ(m.TriangleCount() % 3, 0);
    EXPECT_GT(m.TriangleCount(), 0);
}

TEST(MeshCreator, PrimitiveCountsByQuality)
{
    struct Case
    {
        int quality;
        int sphereVertices, sphereTriangles, cylinderVertices, cylinderTriangles;
    };
    // Quality 7 lies outside the range and must give the same counts as quality 0.
    const Case cases[] = {{0, 8, 12, 26, 24}, {1, 26, 48, 34, 32}, {2, 62, 120, 50, 48}, {7, 8, 12, 26, 24}};
    for (const Case& c : cases)
    {
        {
            Creator b;
            ASSERT_TRUE(b.c.AddSphere(D3DXVECTOR3(1, 2, 3), 5, nullptr, 0, c.quality));
            const MeshSnapshot m = SnapshotCreator(b.c);
            EXPECT_TRUE(IsValidMesh(m));
            EXPECT_EQ(m.VertexCount(), c.sphereVertices) << c.quality;
            EXPECT_EQ(m.TriangleCount(), c.sphereTriangles) << c.quality;
            for (const ZVertex& v : m.vertices)
                EXPECT_NEAR(DistanceVec3(v.position, D3DXVECTOR3(1, 2, 3)), 5.0f, 1e-4f);
        }
        {
            Creator b;
            ASSERT_TRUE(b.c.AddCylinder(D3DXVECTOR3(0, 0, 0), 2, 3, nullptr, 0, c.quality));
            const MeshSnapshot m = SnapshotCreator(b.c);
            EXPECT_TRUE(IsValidMesh(m));
            EXPECT_EQ(m.VertexCount(), c.cylinderVertices) << c.quality;
            EXPECT_EQ(m.TriangleCount(), c.cylinderTriangles) << c.quality;
        }
    }
}

TEST(MeshCreator, SphereOfRadiusZeroHasDefinedNormals)
{
    Creator b;
    // With radius 0 the vertices coincide with the centre, and a normal made by dividing by that
    // distance would not be finite.
    ASSERT_TRUE(b.c.AddSphere(D3DXVECTOR3(0, 0, 0), 0, nullptr, 0, 2));
    EXPECT_TRUE(IsValidMesh(SnapshotCreator(b.c)));
}

TEST(MeshCreator, BoxFacesFollowTheirFlagsUnlessTilted)
{
    ZBox box;
    box.Set(0, 1, 0, 2, 0, 3);
    // Faces 0 and 4 are wanted, four vertices each. They face -x and -z, and the second begins at
    // vertex 4.
    const bool someFaces[6] = {true, false, false, false, true, false};
    {
        Creator b;
        b.c.AddBox(box, nullptr, someFaces, 0);
        const MeshSnapshot m = SnapshotCreator(b.c);
        EXPECT_EQ(m.VertexCount(), 8);
        EXPECT_EQ(m.vertices[0].normal, D3DXVECTOR3(-1, 0, 0));
        EXPECT_EQ(m.vertices[0].position, D3DXVECTOR3(0, 2, 3));  // c5
        EXPECT_EQ(m.vertices[4].normal, D3DXVECTOR3(0, 0, -1));
    }
    {
        Creator b;
        const D3DXMATRIX identity = MatrixIdentity();
        // A matrix together with a nonzero last argument makes the flags irrelevant: all six faces
        // appear, with 24 vertices and 12 triangles.
        b.c.AddBox(box, &identity, someFaces, 1.0f);
        const MeshSnapshot m = SnapshotCreator(b.c);
        EXPECT_EQ(m.VertexCount(), 24);
        EXPECT_EQ(m.TriangleCount(), 12);
        EXPECT_TRUE(IsValidMesh(m));
    }
}

TEST(MeshCreator, CapacityIsCheckedBeforeEveryWrite)
{
    Creator b;
    // Leaves room for two vertices. A quad needs four and the coarsest sphere eight, so both must
    // be refused whole, without filling the two places.
    for (int i = 0; i < 59998; ++i)
        ASSERT_GE(b.c.AddVertex(V(float(i), 0, 0), false), 0);
    EXPECT_FALSE(b.c.AddQuad(V(0, 0, 0), V(0, 1, 0), V(1, 1, 0), V(1, 0, 0), D3DXVECTOR3(0, 0, -1)));
    EXPECT_FALSE(b.c.AddSphere(D3DXVECTOR3(0, 0, 0), 1, nullptr, 0, 0));
    EXPECT_EQ(b.c.GetVertexCount(), 59998);
    // A polygon stops at the first vertex that does not fit and adds no triangle.
    b.c.AddPolygon(Poly({V(-1, -1, 9), V(-1, -2, 9), V(-2, -1, 9), V(-3, -3, 9)}), nullptr);
    // Here the first two corners do fit and are kept, which fills the buffer to its limit of
    // 60000. The next vertex then gets -1 and not an index.
    EXPECT_EQ(b.c.GetVertexCount(), 60000);
    EXPECT_EQ(b.c.GetTriangleCount(), 0);
    EXPECT_EQ(b.c.AddVertex(V(-9, -9, -9), false), -1);
}
