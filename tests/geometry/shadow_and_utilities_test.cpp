// Shadow volumes and the mesh utilities over meshes made by the creator.
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "foundation/colour_pack.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_utilities.h"
#include "geometry/shadow_volume.h"
#include "geometry_test_support.h"

namespace
{
class ShadowBuffer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ZShadowVolume::AllocateBuffer()); }
    void TearDown() override { ZShadowVolume::FreeBuffer(); }
};

ZBox NoBox()
{
    ZBox b;
    b.Clear();
    return b;
}

ID3DXMesh* Cube()
{
    ZMeshCreator c(0, 0, false, NoBox(), 0, 0, 0);
    ZBox box;
    box.Set(-1, 1, -1, 1, -1, 1);
    const bool all[6] = {true, true, true, true, true, true};
    c.AddBox(box, nullptr, all, 0);
    return c.CreateMesh(nullptr, 0);
}

ID3DXMesh* Quad()
{
    ZMeshCreator c(0, 0, false, NoBox(), 0, 0, 0);
    ZVertex v[4];
    v[0].position = D3DXVECTOR3(-1, 1, 0);
    v[1].position = D3DXVECTOR3(1, 1, 0);
    v[2].position = D3DXVECTOR3(1, -1, 0);
    v[3].position = D3DXVECTOR3(-1, -1, 0);
    c.AddQuad(v[0], v[1], v[2], v[3], D3DXVECTOR3(0, 0, -1));
    return c.CreateMesh(nullptr, 0);
}

ID3DXMesh* Triangles(const std::vector<D3DXVECTOR3>& points)
{
    ZMeshCreator c(0, 0, false, NoBox(), 0, 0, 0);
    for (const D3DXVECTOR3& p : points)
    {
        ZVertex v;
        v.position = p;
        v.u = p.x;
        v.normal = D3DXVECTOR3(0, 0, p.x);
        c.AddVertex(v, false);
    }
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        c.AddTriangle(int(i), int(i + 1), int(i + 2));
    return c.CreateMesh(nullptr, 0);
}
}  // namespace

TEST_F(ShadowBuffer, CubeKeepsItsTwelveCreaseEdges)
{
    ID3DXMesh* cube = Cube();
    ZShadowVolume volume(cube);
    EXPECT_TRUE(volume.IsValid());
    EXPECT_EQ(volume.GetEdgeCount(), 12);
    for (int i = 0; i < volume.GetEdgeCount(); ++i)
        EXPECT_EQ(volume.GetEdges()[i].faceCount, 2);
    cube->Release();
}

TEST_F(ShadowBuffer, QuadKeepsItsFourBoundaryEdges)
{
    ID3DXMesh* quad = Quad();
    ZShadowVolume volume(quad);
    EXPECT_EQ(volume.GetEdgeCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(volume.GetEdges()[i].faceCount, 1);
    // The quad faces -z: a boundary edge is extruded only when its face turns away from the light.
    EXPECT_FALSE(volume.Extrude(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(1, 1, 1), 1, true));
    EXPECT_TRUE(volume.Extrude(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(1, 1, 1), 1, true));
    EXPECT_EQ(volume.GetVertexCount(), 4 * 6);
    // The list was shrunk to its four edges: a new one is refused, not written past its end.
    EXPECT_FALSE(volume.AddEdge(D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(6, 6, 6), D3DXVECTOR3(0, 0, 1)));
    EXPECT_EQ(volume.GetEdgeCount(), 4);
    quad->Release();
}

TEST_F(ShadowBuffer, CubeSilhouetteFromAFrontLight)
{
    ID3DXMesh* cube = Cube();
    ZShadowVolume volume(cube);
    ASSERT_TRUE(volume.Extrude(D3DXVECTOR3(0, 0, -100), D3DXVECTOR3(0.5f, 0.25f, 1), 1, true));
    EXPECT_EQ(volume.GetVertexCount(), 4 * 6);  // the four edges around the front face
    const ZVertex* v = ZShadowVolume::GetVertices();
    EXPECT_EQ(v[0].colour, PackColorRGB(0.5f, 0.25f, 1));
    EXPECT_EQ(v[2].colour, 0u);
    EXPECT_NEAR(LengthVec3(v[2].position - v[0].position), 4000.0f, 0.5f);
    cube->Release();
}

TEST_F(ShadowBuffer, FiniteBeamsShortenWithDistanceAndNegativeColoursAreTurned)
{
    ID3DXMesh* quad = Quad();
    ZShadowVolume volume(quad);
    // Every vertex about 600 from the light: both factors negative, nothing drawn.
    EXPECT_FALSE(volume.Extrude(D3DXVECTOR3(0, 0, 600), D3DXVECTOR3(1, 1, 1), 1, false));
    // A light 400 away: the beam's length is scale x (1 - 0.002 x distance), zero at 500.
    ASSERT_TRUE(volume.Extrude(D3DXVECTOR3(0, 0, 400), D3DXVECTOR3(-0.5f, -0.5f, -0.5f), 1000, false));
    const ZVertex* v = ZShadowVolume::GetVertices();
    EXPECT_EQ(v[0].colour, PackColorRGB(0.5f, 0.5f, 0.5f));
    const float distance = LengthVec3(v[0].position - D3DXVECTOR3(0, 0, 400));
    EXPECT_NEAR(LengthVec3(v[2].position - v[0].position), 1000.0f * (1.0f - 0.002f * distance), 0.01f);
    EXPECT_FALSE(volume.Extrude(D3DXVECTOR3(0, 0, 400), D3DXVECTOR3(1, 1, 1), 0, false));
    quad->Release();
}

// A light exactly on a vertex has no direction to push that vertex: no extruded
// point may come out as NaN or infinity, for the shadow and for the beams.
TEST_F(ShadowBuffer, ALightOnAVertexGivesNoNaN)
{
    // Skewed triangles whose normals are not exact in floats, so an edge that runs
    // to the light is not seen as lying in its faces' planes.
    const std::vector<D3DXVECTOR3> points = {
        {0.1f, 0.7f, 0.3f},  {1.3f, -0.2f, 0.9f},  {0.4f, 0.45f, -1.1f},
        {1.3f, -0.2f, 0.9f}, {0.1f, 0.7f, 0.3f},   {-0.77f, 0.31f, 0.53f},
        {0.4f, 0.45f, -1.1f}, {1.3f, -0.2f, 0.9f}, {0.93f, 1.17f, -0.29f},
    };
    ID3DXMesh* mesh = Triangles(points);
    ZShadowVolume volume(mesh);
    ASSERT_GT(volume.GetEdgeCount(), 0);
    int drawn = 0;
    for (const D3DXVECTOR3& light : points) {
        for (bool infinite : {true, false}) {
            if (!volume.Extrude(light, D3DXVECTOR3(1, 1, 1), 10, infinite))
                continue;
            ++drawn;
            const ZVertex* v = ZShadowVolume::GetVertices();
            for (int i = 0; i < volume.GetVertexCount(); ++i)
                EXPECT_TRUE(std::isfinite(v[i].position.x) && std::isfinite(v[i].position.y) &&
                            std::isfinite(v[i].position.z))
                    << "vertex " << i << " light " << light.x << " " << light.y << " " << light.z;
        }
    }
    EXPECT_GT(drawn, 0);  // the other edges still cast their shadow
    mesh->Release();
}

TEST_F(ShadowBuffer, SingularWorldCastsNoShadow)
{
    ID3DXMesh* cube = Cube();
    ZShadowVolume volume(cube);
    EXPECT_FALSE(volume.Draw(D3DXVECTOR3(0, 0, -100), D3DXVECTOR3(1, 1, 1), 1, MatrixScalingUniform(0.0f), true));
    ZShadowVolume empty(nullptr);
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetEdgeCount(), 0);
    cube->Release();
}

TEST(MeshUtilities, PickDistanceHitsMissesAndRefusesASingularWorld)
{
    ZMeshManager manager;
    ZXMesh* cube = manager.WrapMesh(Cube(), nullptr);
    const D3DXMATRIX world = MatrixTranslation(D3DXVECTOR3(0, 0, 10));
    EXPECT_FLOAT_EQ(PickDistance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), cube, world), 9.0f);
    EXPECT_EQ(PickDistance(D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 0, 1), cube, world), -1.0f);
    EXPECT_EQ(PickDistance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), cube, MatrixScalingUniform(0)), -1.0f);
    EXPECT_EQ(PickDistance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), nullptr, world), -1.0f);
    // The world scale stretches the model-space direction: the distance is in its units.
    EXPECT_FLOAT_EQ(PickDistance(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 1), cube, MatrixScalingUniform(2)), 8.0f);
    cube->Release();
}

TEST(MeshUtilities, ClipTable)
{
    struct Case
    {
        std::vector<D3DXVECTOR3> triangle;
        bool keepAbove;
        int vertices;
    };
    const D3DXVECTOR3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    const Case cases[] = {
        {{a, b, c}, false, 6},                                 // A and C inside, B out: two triangles
        {{a, b, c}, true, 3},                                  // only B above: one triangle
        {{D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(1, 0, 1)}, false, 3},  // on the plane: inside
        {{D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(1, 0, 1)}, true, 0},   // ... dropped above
        {{D3DXVECTOR3(3, 0, 0), D3DXVECTOR3(4, 1, 0), D3DXVECTOR3(5, 0, 0)}, false, 0},
    };
    for (const Case& k : cases)
    {
        ID3DXMesh* mesh = Triangles(k.triangle);
        ZVertex out[6];
        EXPECT_EQ(ClipMeshTriangles(mesh, 0xFF00FF00u, 1.0f, k.keepAbove, out, 6), k.vertices);
        // A face whose output does not fit the room left is dropped.
        EXPECT_EQ(ClipMeshTriangles(mesh, 0xFF00FF00u, 1.0f, k.keepAbove, out, 5), k.vertices == 6 ? 0 : k.vertices);
        mesh->Release();
    }
    // One vertex inside: the two new vertices lie on the plane with blended fields.
    ID3DXMesh* mesh = Triangles({a, b, D3DXVECTOR3(2, 2, 0)});
    ZVertex out[5];
    ASSERT_EQ(ClipMeshTriangles(mesh, 0x12345678u, 1.0f, false, out, 5), 3);
    EXPECT_EQ(out[0].position, a);
    EXPECT_FLOAT_EQ(out[1].position.x, 1.0f);
    EXPECT_FLOAT_EQ(out[2].position.x, 1.0f);
    EXPECT_FLOAT_EQ(out[1].u, 1.0f);
    EXPECT_FLOAT_EQ(out[1].normal.z, 1.0f);
    EXPECT_EQ(out[1].colour, 0x12345678u);
    mesh->Release();
}

TEST(MeshUtilities, TrianglesBoxesAndRandomPoints)
{
    ID3DXMesh* cube = Cube();
    EXPECT_EQ(GetMeshTriangle(cube, 12).count, 0);
    EXPECT_EQ(GetMeshTriangle(cube, -1).count, 0);
    const ZPolygon t = GetMeshTriangle(cube, 0);
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.vertices[0].normal, D3DXVECTOR3(0, 0, 0));  // only positions are taken
    ZBox box;
    ASSERT_TRUE(ComputeMeshBox(cube, box));
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.maxZ, 1.0f);
    ASSERT_TRUE(TransformMeshVertices(cube, MatrixScalingUniform(3)));
    ASSERT_TRUE(ComputeMeshBox(cube, box));
    EXPECT_EQ(box.maxY, 3.0f);
    EXPECT_TRUE(IsBoxNonEmpty(box));
    EXPECT_FALSE(ComputeMeshBox(nullptr, box));
    EXPECT_FALSE(IsBoxNonEmpty(box));
    ZBox flat;
    flat.Set(1, 1, 2, 2, 3, 3);
    EXPECT_FALSE(IsBoxNonEmpty(flat));

    ZMeshManager manager;
    ZXMesh* wrapped = manager.WrapMesh(cube, nullptr);
    D3DXVECTOR3 p, n;
    ASSERT_TRUE(RandomSurfacePoint(wrapped, p, n));
    EXPECT_NEAR(std::fmax(std::fmax(std::fabs(p.x), std::fabs(p.y)), std::fabs(p.z)), 3.0f, 1e-4f);
    EXPECT_NEAR(LengthVec3(n), 1.0f, 1e-5f);
    wrapped->Release();

    ZXMesh* degenerate = manager.WrapMesh(Triangles({D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 1, 1)}), nullptr);
    EXPECT_FALSE(RandomSurfacePoint(degenerate, p, n));
    degenerate->Release();
}
