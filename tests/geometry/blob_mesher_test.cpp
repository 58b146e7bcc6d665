// The blob mesher: the grid rule, the balls' density, the surfaces of one and two
// balls (closed, on the expected sphere, facing outwards) and damaged input.
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "foundation/vector_helpers.h"
#include "geometry/blob_mesher.h"
#include "geometry/mesh_creator.h"
#include "geometry_test_support.h"
#include "headless_device.h"

namespace
{
ZBox Box(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    ZBox b;
    b.Set(minX, maxX, minY, maxY, minZ, maxZ);
    return b;
}

ZBox Cube(float half) { return Box(-half, half, -half, half, -half, half); }

MeshSnapshot Polygonise(ZBlobMesher& mesher, IDirect3DDevice9* device)
{
    ID3DXMesh* mesh = mesher.Polygonise(device);
    MeshSnapshot s = SnapshotMesh(mesh);
    if (mesh)
        mesh->Release();
    return s;
}

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
Key KeyOf(const D3DXVECTOR3& p)
{
    uint32_t k[3];
    std::memcpy(k, &p, sizeof k);
    return {k[0], k[1], k[2]};
}

struct EdgeCheck
{
    int openOrOverused = 0;   // undirected edges not shared by exactly two triangles
    int unmatchedWinding = 0;  // directed edges without their reverse
};

// Edges by exact positions (the mesher merges no vertices).
EdgeCheck CheckEdges(const MeshSnapshot& m)
{
    std::map<std::pair<Key, Key>, int> directed;
    for (int t = 0; t < m.TriangleCount(); ++t)
        for (int e = 0; e < 3; ++e)
        {
            const Key a = KeyOf(m.vertices[m.indices[3 * t + e]].position);
            const Key b = KeyOf(m.vertices[m.indices[3 * t + (e + 1) % 3]].position);
            ++directed[{a, b}];
        }
    EdgeCheck check;
    for (const auto& [edge, count] : directed)
    {
        const auto reverse = directed.find({edge.second, edge.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        if (count + back != 2)
            ++check.openOrOverused;
        if (count != 1 || back != 1)
            ++check.unmatchedWinding;
    }
    return check;
}

// Triangles whose front side (as the device sees it: (b - a) x (c - a)) faces away from
// the given centre.
int TrianglesFacingInwards(const MeshSnapshot& m, const D3DXVECTOR3& centre)
{
    int inwards = 0;
    for (int t = 0; t < m.TriangleCount(); ++t)
    {
        const D3DXVECTOR3& a = m.vertices[m.indices[3 * t]].position;
        const D3DXVECTOR3& b = m.vertices[m.indices[3 * t + 1]].position;
        const D3DXVECTOR3& c = m.vertices[m.indices[3 * t + 2]].position;
        const D3DXVECTOR3 n = CrossVec3(b - a, c - a);
        if (DotVec3(n, (a + b + c) / 3.0f - centre) < 0.0f)
            ++inwards;
    }
    return inwards;
}

class BlobMesher : public HeadlessDeviceTest
{
};
}  // namespace

TEST(BlobGrid, CellSizeAndCountsFollowTheQualityAndTheBudget)
{
    float s = 0;
    int nx = 0, ny = 0, nz = 0;
    int64_t cells = 0;
    ZBlobMesher::ComputeGrid(Cube(30), 2, s, nx, ny, nz, cells);
    EXPECT_EQ(s, 3.0f);
    EXPECT_EQ(cells, 8000);
    EXPECT_EQ(nx, 20);
    ZBlobMesher::ComputeGrid(Cube(150), 2, s, nx, ny, nz, cells);  // 1000000 cells: t = 25
    EXPECT_FLOAT_EQ(s, 3.0f * std::pow(25.0f, 0.333f));
    EXPECT_EQ(nx, 34);
    EXPECT_EQ(cells, 34 * 34 * 34);
    // 80000 cells: t = 2, and the quality factor on the enlarged size.
    ZBlobMesher::ComputeGrid(Box(0, 200, 0, 200, 0, 250), 1, s, nx, ny, nz, cells);
    EXPECT_NEAR(s, 10.5f, 0.01f);
    EXPECT_FLOAT_EQ(s, 5.0f * std::pow(2.0f, 0.333f) * 5.0f * 0.33333334f);
    ZBlobMesher::ComputeGrid(Box(0, 280, 0, 280, 0, 350), 0, s, nx, ny, nz, cells);
    EXPECT_NEAR(s, 20.57f, 0.01f);
    ZBlobMesher::ComputeGrid(Cube(50), 1, s, nx, ny, nz, cells);
    EXPECT_EQ(s, 5.0f);
    ZBlobMesher::ComputeGrid(Cube(50), 7, s, nx, ny, nz, cells);
    EXPECT_EQ(s, 7.0f);
    EXPECT_EQ(nx, 14);
}

TEST(BlobGrid, HugeOrNegativeBoxesNeverOverflowIntoASmallGrid)
{
    float s = 0;
    int nx = 0, ny = 0, nz = 0;
    int64_t cells = 0;
    // 333333 cells per side: the product needs 64 bits; coarsened back to the budget.
    ZBlobMesher::ComputeGrid(Cube(5.0e5f), 2, s, nx, ny, nz, cells);
    EXPECT_EQ(cells, int64_t(nx) * ny * nz);
    EXPECT_LE(cells, 2 * ZBlobMesher::kCellBudget);
    EXPECT_GT(cells, ZBlobMesher::kCellBudget / 2);
    ZBlobMesher::ComputeGrid(Box(10, -10, 0, 50, 0, 50), 2, s, nx, ny, nz, cells);
    EXPECT_EQ(cells, 0);
    ZBlobMesher::ComputeGrid(Box(NAN, 10, 0, 50, 0, 50), 2, s, nx, ny, nz, cells);
    EXPECT_EQ(cells, 0);
    const D3DXMATRIX identity = MatrixIdentity();
    {
        ZBlobMesher huge(Cube(1.0e30f), identity, 5.0f, 2);
        EXPECT_FALSE(huge.IsReady());
        huge.AddBall(0, 0, 0, 10);
        EXPECT_EQ(huge.Polygonise(nullptr), nullptr);
    }
    {
        ZBlobMesher inverted(Box(100, -100, 0, 1, 0, 1), identity, 5.0f, 2);  // grows by 20: still negative in x
        EXPECT_FALSE(inverted.IsReady());
    }
    ZBlobMesher large(Cube(5.0e5f), identity, 5.0f, 2);
    EXPECT_TRUE(large.IsReady());
    EXPECT_LE(large.GetCellCount(), 2 * ZBlobMesher::kCellBudget);
}

TEST(BlobGrid, BlobSizeBelowTwoCountsAsTwo)
{
    {
        const ZBlobMesher mesher(Cube(10), MatrixIdentity(), 1.0f, 2);
        ASSERT_TRUE(mesher.IsReady());
        EXPECT_EQ(mesher.GetBox().minX, -14.0f);
        EXPECT_EQ(mesher.GetBox().maxZ, 14.0f);
        EXPECT_EQ(mesher.GetThreshold(), 1.0f);
    }
    {
        const ZBlobMesher nan(Cube(10), MatrixIdentity(), NAN, 2);
        EXPECT_EQ(nan.GetThreshold(), 1.0f);
    }
    const ZBlobMesher big(Cube(10), MatrixIdentity(), 10.0f, 2);
    EXPECT_EQ(big.GetBox().minX, -30.0f);
    EXPECT_EQ(big.GetThreshold(), 5.0f);
}

TEST(BlobGrid, OneBallAddsItsDensityWithinItsRadiusOnly)
{
    // Box -20..20 after growing by 4 on every side; cells of 3 from -20.
    ZBlobMesher mesher(Cube(16), MatrixIdentity(), 2.0f, 2);
    ASSERT_TRUE(mesher.IsReady());
    ASSERT_EQ(mesher.GetCountX(), 13);
    const int nx = mesher.GetCountX(), plane = nx * mesher.GetCountY();
    auto cell = [&](int i, int j, int k) { return mesher.GetCells()[i + j * nx + k * plane]; };
    // Centred on the cell (7, 7, 7) at (1, 1, 1), radius 6.
    mesher.AddBall(1.0f, 1.0f, 1.0f, 6.0f);
    EXPECT_FLOAT_EQ(cell(7, 7, 7).density, 6.0f);
    EXPECT_FLOAT_EQ(cell(8, 7, 7).density, 6.0f - 9.0f / 6.0f);
    EXPECT_EQ(cell(8, 7, 7).gradient, D3DXVECTOR3(3, 0, 0));  // pointing away from the centre
    EXPECT_EQ(cell(9, 7, 7).density, 0.0f);                   // exactly r away: nothing
    EXPECT_FLOAT_EQ(cell(8, 8, 7).density, 6.0f - 18.0f / 6.0f);
    // Outside the grid, a radius that is not positive, or no number: nothing.
    const float before = cell(7, 7, 7).density;
    mesher.AddBall(500.0f, 0.0f, 0.0f, 6.0f);
    mesher.AddBall(1.0f, 1.0f, 1.0f, 0.0f);
    mesher.AddBall(1.0f, 1.0f, 1.0f, -6.0f);
    mesher.AddBall(NAN, 1.0f, 1.0f, 6.0f);
    mesher.AddBall(1.0f, 1.0f, 1.0f, NAN);
    mesher.AddBall(-1.0e30f, 1.0f, 1.0f, 6.0f);
    EXPECT_EQ(cell(7, 7, 7).density, before);
    EXPECT_EQ(cell(0, 0, 0).density, 0.0f);
}

TEST_F(BlobMesher, NoDeviceGivesNoMeshAndAFaintBallOnlyThePlaceholder)
{
    ZBlobMesher faint(Cube(16), MatrixIdentity(), 10.0f, 2);  // threshold 5
    faint.AddBall(0, 0, 0, 4.0f);                              // density at most 4
    EXPECT_EQ(faint.Polygonise(nullptr), nullptr);
    const MeshSnapshot m = Polygonise(faint, s_device);
    EXPECT_EQ(m.VertexCount(), 3);
    EXPECT_EQ(m.TriangleCount(), 1);
}

TEST_F(BlobMesher, OneBallGivesAClosedSphereFacingOutwards)
{
    ZBlobMesher mesher(Cube(20), MatrixScaling(D3DXVECTOR3(0.01f, 0.01f, 0.0f)), 4.0f, 2);  // threshold 2
    const D3DXVECTOR3 centre(0.3f, -0.4f, 0.7f);
    mesher.AddBall(centre.x, centre.y, centre.z, 12.0f);
    const MeshSnapshot m = Polygonise(mesher, s_device);
    ASSERT_TRUE(IsValidMesh(m));
    EXPECT_EQ(m.TriangleCount(), 1492);
    EXPECT_EQ(m.VertexCount(), 3780);
    const EdgeCheck edges = CheckEdges(m);
    EXPECT_EQ(edges.openOrOverused, 0);
    EXPECT_EQ(edges.unmatchedWinding, 0);
    EXPECT_EQ(TrianglesFacingInwards(m, centre), 0);
    // On the sphere where r - d^2 / r = threshold, to within a cell; normals outwards.
    const float expected = std::sqrt(12.0f * (12.0f - 2.0f));
    for (const ZVertex& v : m.vertices)
    {
        EXPECT_NEAR(DistanceVec3(v.position, centre), expected, 1.5f);
        EXPECT_GT(DotVec3(v.normal, v.position - centre), 0.0f);
        EXPECT_FLOAT_EQ(v.u, v.position.x * 0.01f);
    }
}

TEST_F(BlobMesher, TwoOverlappingBallsMergeIntoOneClosedSurface)
{
    int single = 0;
    {
        ZBlobMesher one(Cube(30), MatrixIdentity(), 4.0f, 2);
        one.AddBall(-6.1f, 0.2f, 0.3f, 12.0f);
        single = Polygonise(one, s_device).TriangleCount();
    }
    ZBlobMesher two(Cube(30), MatrixIdentity(), 4.0f, 2);
    two.AddBall(-6.1f, 0.2f, 0.3f, 12.0f);
    two.AddBall(6.2f, 0.1f, -0.2f, 12.0f);
    const MeshSnapshot m = Polygonise(two, s_device);
    ASSERT_TRUE(IsValidMesh(m));
    EXPECT_EQ(m.TriangleCount(), 2304);
    // Joined: more than one ball, less than two apart.
    EXPECT_GT(m.TriangleCount(), single);
    EXPECT_LT(m.TriangleCount(), 2 * single);
    const EdgeCheck edges = CheckEdges(m);
    EXPECT_EQ(edges.openOrOverused, 0);
    EXPECT_EQ(edges.unmatchedWinding, 0);
    // The waist between the balls is filled: a vertex near x = 0 lies outside the
    // radius of either ball alone.
    float waist = 0.0f;
    for (const ZVertex& v : m.vertices)
        if (std::fabs(v.position.x) < 1.0f)
            waist = std::fmax(waist, std::hypot(v.position.y, v.position.z));
    EXPECT_GT(waist, 6.0f);
}

TEST_F(BlobMesher, CornersOfEqualDensityStayFinite)
{
    // A ball centred exactly on a cell point and one far apart: many cubes hold corners
    // of equal density, and the whole mesh stays finite.
    ZBlobMesher mesher(Cube(30), MatrixIdentity(), 2.0f, 1);
    ASSERT_TRUE(mesher.IsReady());
    const float s = mesher.GetCellSize();
    mesher.AddBall(mesher.GetBox().minX + 6 * s, mesher.GetBox().minY + 6 * s, mesher.GetBox().minZ + 6 * s, 2 * s);
    mesher.AddBall(20.0f, 20.0f, 20.0f, 0.5f * s);
    ASSERT_TRUE(IsValidMesh(Polygonise(mesher, s_device)));
}

TEST_F(BlobMesher, EightBallsAtHighQualityStayWithinTheCreator)
{
    ZBlobMesher mesher(Cube(100), MatrixIdentity(), 30.0f, 2);
    ASSERT_TRUE(mesher.IsReady());
    EXPECT_LE(mesher.GetCellCount(), 2 * ZBlobMesher::kCellBudget);
    for (int i = 0; i < 8; ++i)
        mesher.AddBall((i & 1) ? 50.0f : -50.0f, (i & 2) ? 50.0f : -50.0f, (i & 4) ? 50.0f : -50.0f, 40.0f);
    const MeshSnapshot m = Polygonise(mesher, s_device);
    ASSERT_TRUE(IsValidMesh(m));
    EXPECT_GT(m.TriangleCount(), 1000);
}
