// Media shapes: counts of every shape at each quality, the grid row rule, the
// polyhedra's radius, the texture mapping, sharing in the registry and the cloth.
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "foundation/vector_helpers.h"
#include "geometry/cloth_source.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/shape_builders.h"
#include "geometry/shape_mesh.h"
#include "geometry_test_support.h"

namespace
{
ZShapeDescription Describe(int shape, int quality = 1, float w = 125.0f, float h = 125.0f)
{
    ZShapeDescription d;
    d.shape = shape;
    d.halfWidth = w;
    d.halfHeight = h;
    d.uLeft = 0.0f;
    d.uRight = 1.0f;
    d.vTop = 0.0f;
    d.vBottom = 1.0f;
    d.quality = quality;
    return d;
}

MeshSnapshot Build(const ZShapeDescription& d)
{
    ID3DXMesh* mesh = BuildShapeMesh(nullptr, d);
    MeshSnapshot s = SnapshotMesh(mesh);
    if (mesh)
        mesh->Release();
    return s;
}

// Every point of the flat shapes and polyhedra takes part in a triangle and lies
// in front of and behind itself once (the back faces).
float LongestEdgeSq(const MeshSnapshot& m)
{
    float longest = 0.0f;
    for (int t = 0; t < m.TriangleCount(); ++t)
        for (int e = 0; e < 3; ++e)
            longest = std::fmax(longest, DistanceSqVec3(m.vertices[m.indices[3 * t + e]].position,
                                                        m.vertices[m.indices[3 * t + (e + 1) % 3]].position));
    return longest;
}

// A layer whose animation moves it towards the back by 1 unit per 100 ms.
class FakeCloth : public ZClothSource
{
public:
    int GetTime() const override { return time; }
    void EvaluateAtTime(int t) override
    {
        time = t;
        evaluated.push_back(t);
    }
    D3DXMATRIX GetCopyWorldMatrix(float dx, float dy, float dz) const override
    {
        return MatrixTranslation(D3DXVECTOR3(dx, dy, static_cast<float>(time) * 0.01f + dz));
    }
    int time = 5000;
    std::vector<int> evaluated;
};
}  // namespace

TEST(ShapeMeshes, CountsOfEveryShapeAtNormalQuality)
{
    struct Case
    {
        int shape;
        int vertices, triangles;
    };
    // Flat shapes: a fan with merged corners plus back faces (the heart's first arc
    // starts on its centre, so it has 80 distinct points); polyhedra: the corners of
    // every face plus back faces (the pyramid's two base triangles share one corner);
    // grids of primitives: 144 cells; grid surfaces: 16 x 16 points.
    const Case cases[] = {
        {ShapePlane, 512, 900},        {ShapeCircle, 130, 128},        {ShapeHeart, 160, 160},
        {ShapeStar, 30, 28},           {ShapeTetrahedron, 24, 8},      {ShapeHexahedron, 48, 24},
        {ShapeOctahedron, 48, 16},     {ShapeDodecahedron, 120, 72},   {ShapeIcosahedron, 120, 40},
        {ShapeCylinder, 512, 900},     {ShapeSphere, 512, 900},        {ShapeDonut, 512, 900},
        {ShapePyramid, 34, 12},        {ShapeCone, 512, 900},          {ShapeCubes, 144 * 24, 144 * 12},
        {ShapeCylinders, 144 * 34, 144 * 32}, {ShapeSpheres, 144 * 26, 144 * 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        const MeshSnapshot m = Build(Describe(c.shape));
        ASSERT_TRUE(IsValidMesh(m));
        EXPECT_EQ(m.VertexCount(), c.vertices);
        EXPECT_EQ(m.TriangleCount(), c.triangles);
    }
}

TEST(ShapeMeshes, GridSurfacesFollowTheQualityAndExplodeIntoSeparateCells)
{
    const std::pair<int, int> sizes[] = {{0, 8}, {1, 16}, {2, 32}, {5, 16}, {-1, 16}};
    for (const auto& [quality, n] : sizes)
    {
        SCOPED_TRACE(quality);
        EXPECT_EQ(shape_builders::ShapeGridSize(quality), n);
        const MeshSnapshot plain = Build(Describe(ShapeDonut, quality));
        EXPECT_EQ(plain.VertexCount(), 2 * n * n);
        EXPECT_EQ(plain.TriangleCount(), 4 * (n - 1) * (n - 1));
        ZShapeDescription d = Describe(ShapePlane, quality);
        d.explosion = 3.0f;
        const MeshSnapshot exploded = Build(d);
        ASSERT_TRUE(IsValidMesh(exploded));
        EXPECT_EQ(exploded.VertexCount(), 2 * 4 * (n - 1) * (n - 1));
        EXPECT_EQ(exploded.TriangleCount(), 4 * (n - 1) * (n - 1));
    }
}

TEST(ShapeMeshes, PrimitiveCountsFollowTheQuality)
{
    // Per primitive at quality 0, 1, 2: cylinders 4n + 2 vertices and 4n triangles
    // (n = 6, 8, 12), spheres (lines - 2) x segments + 2 and 2 (lines - 2) segments.
    const int cylinderN[] = {6, 8, 12};
    const int sphereSegments[] = {6, 8, 12}, sphereLines[] = {3, 5, 7};
    for (int q = 0; q < 3; ++q)
    {
        SCOPED_TRACE(q);
        const MeshSnapshot cylinders = Build(Describe(ShapeCylinders, q));
        EXPECT_EQ(cylinders.VertexCount(), 144 * (4 * cylinderN[q] + 2));
        EXPECT_EQ(cylinders.TriangleCount(), 144 * 4 * cylinderN[q]);
        const MeshSnapshot spheres = Build(Describe(ShapeSpheres, q));
        EXPECT_EQ(spheres.VertexCount(), 144 * ((sphereLines[q] - 2) * sphereSegments[q] + 2));
        EXPECT_EQ(spheres.TriangleCount(), 144 * 2 * (sphereLines[q] - 2) * sphereSegments[q]);
        EXPECT_EQ(Build(Describe(ShapeCubes, q)).VertexCount(), 144 * 24);
    }
}

TEST(ShapeMeshes, GridRowRule)
{
    struct Case
    {
        float w, h;
        int rows;
    };
    const Case cases[] = {
        {125.0f, 125.0f, 12}, {125.0f, 62.5f, 6}, {125.0f, 60.0f, 5}, {125.0f, 250.0f, 24},
        {125.0f, 10.0f, 0},   {0.0f, 125.0f, 0},  {-5.0f, 125.0f, 0}, {125.0f, -1.0f, 0},
        {NAN, 125.0f, 0},     {125.0f, NAN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(shape_builders::PrimitiveGridRows(c.w, c.h), c.rows);
    }
    // A height out of all proportion never asks for more rows than the creator can hold.
    EXPECT_LE(shape_builders::PrimitiveGridRows(1.0f, 1.0e30f) * 12 * 8, ZMeshCreator::kMaxVertices + 12 * 8);
    EXPECT_EQ(Build(Describe(ShapeCubes, 1, 125.0f, 62.5f)).VertexCount(), 12 * 6 * 24);
    EXPECT_EQ(Build(Describe(ShapeCubes, 1, 125.0f, 60.0f)).TriangleCount(), 12 * 5 * 12);
    // Capacity-bound grids come out incomplete, never corrupt.
    const MeshSnapshot tall = Build(Describe(ShapeCubes, 1, 1.0f, 1.0e30f));
    ASSERT_TRUE(IsValidMesh(tall));
    EXPECT_EQ(tall.VertexCount(), ZMeshCreator::kMaxVertices);
}

TEST(ShapeMeshes, CubesSitInTwelveColumnsCentredOnTheRectangle)
{
    const MeshSnapshot m = Build(Describe(ShapeCubes, 1, 120.0f, 60.0f));
    ASSERT_EQ(m.VertexCount(), 12 * 6 * 24);
    // c = 20, r = 8: x from -120 + 10 - 8 to 120 - 10 + 8, y within 6 rows of 20, z 0..16.
    ZBox box;
    box.InitFromPoint(m.vertices[0].position);
    for (const ZVertex& v : m.vertices)
        box.Extend(v.position);
    EXPECT_FLOAT_EQ(box.minX, -118.0f);
    EXPECT_FLOAT_EQ(box.maxX, 118.0f);
    EXPECT_FLOAT_EQ(box.maxY, 58.0f);
    EXPECT_FLOAT_EQ(box.minY, -58.0f);
    EXPECT_FLOAT_EQ(box.minZ, 0.0f);
    EXPECT_FLOAT_EQ(box.maxZ, 16.0f);
}

TEST(ShapeMeshes, PolyhedraHaveRadiusHAndSubdivideOnlyAtHighQuality)
{
    for (int shape : {ShapeTetrahedron, ShapeHexahedron, ShapeOctahedron, ShapeDodecahedron, ShapeIcosahedron,
                      ShapePyramid})
    {
        SCOPED_TRACE(shape);
        const MeshSnapshot m = Build(Describe(shape, 1, 80.0f, 50.0f));
        for (const ZVertex& v : m.vertices)
            EXPECT_NEAR(LengthVec3(v.position), 50.0f, 1e-3f);
        EXPECT_GT(LongestEdgeSq(m), 500.0f);
        const MeshSnapshot fine = Build(Describe(shape, 2, 80.0f, 50.0f));
        ASSERT_TRUE(IsValidMesh(fine));
        EXPECT_LT(LongestEdgeSq(fine), 500.0f);
        EXPECT_GT(fine.TriangleCount(), m.TriangleCount());
    }
    // The regular tetrahedron of radius 125 has edges of about 204: four halvings
    // bring them under sqrt(500), 256 pieces per face.
    EXPECT_EQ(Build(Describe(ShapeTetrahedron, 2)).TriangleCount(), 2 * 4 * 256);
}

TEST(ShapeMeshes, FlatShapesKeepTheirOutline)
{
    const MeshSnapshot star = Build(Describe(ShapeStar, 1, 100.0f, 50.0f));
    ASSERT_EQ(star.VertexCount(), 30);
    // Front copies: the centre and 14 points alternating radius 1 and 0.4.
    for (int k = 0; k < 14; ++k)
    {
        const D3DXVECTOR3& p = star.vertices[k + 1].position;
        const float r = k % 2 == 0 ? 1.0f : 0.4f;
        const float a = static_cast<float>(k) * 2.0f * 3.14159265f / 14.0f;
        EXPECT_NEAR(p.x, r * 100.0f * std::sin(a), 1e-3f);
        EXPECT_NEAR(p.y, r * 50.0f * std::cos(a), 1e-3f);
        EXPECT_EQ(star.vertices[k + 1].normal, D3DXVECTOR3(0, 0, -1));
        EXPECT_EQ(star.vertices[k + 16].normal, D3DXVECTOR3(0, 0, 1));  // its back face
    }
    // Subdivision at high quality keeps every edge under sqrt(500).
    const MeshSnapshot circle = Build(Describe(ShapeCircle, 2));
    EXPECT_LT(LongestEdgeSq(circle), 500.0f);
    EXPECT_GT(circle.TriangleCount(), 128);
}

TEST(ShapeMeshes, TextureMatrixMapsTheRectangleOntoTheBounds)
{
    struct Case
    {
        float vTop, vBottom;
    };
    // Plain picture, video (bottom row first) and a filmstrip frame.
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{0.25f, 0.5f}})
    {
        ZShapeDescription d = Describe(ShapePlane, 0, 80.0f, 30.0f);
        d.vTop = c.vTop;
        d.vBottom = c.vBottom;
        const D3DXMATRIX m = ShapeTextureMatrix(d);
        const D3DXVECTOR2 topLeft = TransformPoint2D(D3DXVECTOR2(-80.0f, 30.0f), m);
        const D3DXVECTOR2 bottomRight = TransformPoint2D(D3DXVECTOR2(80.0f, -30.0f), m);
        EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
        EXPECT_FLOAT_EQ(topLeft.y, c.vTop);
        EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
        EXPECT_FLOAT_EQ(bottomRight.y, c.vBottom);
        // The plane's first point is its top-left corner, its last the bottom-right one.
        const MeshSnapshot plane = Build(d);
        EXPECT_FLOAT_EQ(plane.vertices[0].u, 0.0f);
        EXPECT_FLOAT_EQ(plane.vertices[0].v, c.vTop);
        EXPECT_FLOAT_EQ(plane.vertices[63].u, 1.0f);
        EXPECT_FLOAT_EQ(plane.vertices[63].v, c.vBottom);
    }
    // A rectangle without extent gets no texture extent instead of a division by zero.
    ZShapeDescription flat = Describe(ShapePlane, 0, 0.0f, 0.0f);
    const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(0.0f, 0.0f), ShapeTextureMatrix(flat));
    EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
    EXPECT_FLOAT_EQ(ShapeSubdivisionLimit(Describe(ShapePlane, 2)), 500.0f);
    EXPECT_FLOAT_EQ(ShapeSubdivisionLimit(Describe(ShapePlane, 1)), 0.0f);
}

TEST(ShapeMeshes, UnknownShapesAndClothWithoutLayerGiveNoMesh)
{
    for (int shape : {-1, 18, 1000})
        EXPECT_EQ(BuildShapeMesh(nullptr, Describe(shape)), nullptr);
    EXPECT_EQ(BuildShapeMesh(nullptr, Describe(ShapeCloth)), nullptr);
    FakeCloth layer;
    ZShapeDescription point = Describe(ShapeCloth, 1, 0.0f, 0.0f);
    point.layer = &layer;
    EXPECT_EQ(BuildShapeMesh(nullptr, point), nullptr);  // no extent: D = 0
}

TEST(ShapeMeshes, ClothFollowsItsLayerWithADelayGrowingFromItsCentre)
{
    FakeCloth layer;
    ZShapeDescription d = Describe(ShapeCloth, 0, 100.0f, 100.0f);
    d.layer = &layer;
    d.flexibilityTime = 2.0f;  // 2000 ms at the farthest corner
    d.flexibilityCentreX = -1.0f;
    d.flexibilityCentreY = 1.0f;  // the top-left corner
    const MeshSnapshot m = Build(d);
    ASSERT_TRUE(IsValidMesh(m));
    ASSERT_EQ(m.VertexCount(), 2 * 64);
    // 64 points and the return to t0.
    ASSERT_EQ(layer.evaluated.size(), 65u);
    EXPECT_EQ(layer.evaluated.front(), 5000);  // the top-left point is the centre itself
    EXPECT_EQ(layer.evaluated.back(), 5000);
    EXPECT_EQ(layer.time, 5000);
    // The bottom-right point (the farthest) waits the whole flexibility time:
    // placed at depth (5000 - 2000) / 100, the centre at 5000 / 100.
    EXPECT_EQ(layer.evaluated[63], 3000);
    EXPECT_EQ(m.vertices[63].position, D3DXVECTOR3(100.0f, -100.0f, 30.0f));
    EXPECT_EQ(m.vertices[0].position, D3DXVECTOR3(-100.0f, 100.0f, 50.0f));
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR(LengthVec3(m.vertices[i].normal), 1.0f, 1e-4f);
        EXPECT_NEAR(LengthVec3(m.vertices[i].tangent), 1.0f, 1e-4f);
    }
    // A flexibility time out of all range never overflows the evaluated times.
    layer.evaluated.clear();
    d.flexibilityTime = 1.0e30f;
    ASSERT_TRUE(IsValidMesh(Build(d)));
    for (int t : layer.evaluated)
        EXPECT_LE(t, 5000);
    EXPECT_EQ(layer.time, 5000);
}

TEST(ShapeMeshes, RegistrySharesEqualShapesButNeverACloth)
{
    ZMeshManager manager;
    FakeCloth layer;
    ZShapeDescription cube = Describe(ShapeHexahedron);
    cube.layer = &layer;
    ZXMesh* a = manager.AcquireShapeMesh(nullptr, cube);
    ZXMesh* b = manager.AcquireShapeMesh(nullptr, cube);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetType(), XMeshShape);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    ZShapeDescription other = cube;
    other.explosion = 1.0f;
    ZXMesh* c = manager.AcquireShapeMesh(nullptr, other);
    EXPECT_NE(c, a);
    ZShapeDescription cloth = Describe(ShapeCloth);
    cloth.layer = &layer;
    EXPECT_FALSE(cloth.isEqual(cloth));
    ZXMesh* cloth1 = manager.AcquireShapeMesh(nullptr, cloth);
    ZXMesh* cloth2 = manager.AcquireShapeMesh(nullptr, cloth);
    EXPECT_NE(cloth1, cloth2);
    // A shape that cannot be built is kept all the same.
    ZXMesh* unknown = manager.AcquireShapeMesh(nullptr, Describe(99));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetMesh(), nullptr);
    for (ZXMesh* m : {a, b, c, cloth1, cloth2, unknown})
        m->Release();
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Meshes\n");
}
