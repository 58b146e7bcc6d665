// The pixel styles on hand-made face meshes: one clockwise triangle around each chosen cell centre.
#include <gtest/gtest.h>

#include "foundation/matrix_helpers.h"
#include "geometry/extrusion_style.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry_test_support.h"
#include "platform/d3dx/d3dx_mesh.h"

namespace
{
// A face mesh covering the centres (x, y) given, each by a small clockwise triangle.
ID3DXMesh* Face(std::initializer_list<D3DXVECTOR2> centres)
{
    ZBox none;
    none.Clear();
    ZMeshCreator c(0, 0, false, none, 0, 0, 0);
    for (const D3DXVECTOR2& m : centres)
    {
        ZVertex a, b, d;
        a.position = D3DXVECTOR3(m.x - 3, m.y - 3, -1);
        b.position = D3DXVECTOR3(m.x, m.y + 3, -1);
        d.position = D3DXVECTOR3(m.x + 3, m.y - 3, -1);
        const int base = c.GetVertexCount();
        c.AddVertex(a, false);
        c.AddVertex(b, false);
        c.AddVertex(d, false);
        c.AddTriangle(base, base + 1, base + 2);
    }
    return c.CreateMesh(nullptr, 0);
}

MeshSnapshot Pixels(int style, float sizeX, float sizeY, std::initializer_list<D3DXVECTOR2> centres, float extent = 40)
{
    ID3DXMesh* face = Face(centres);
    ZBox box;
    box.Set(0, extent, 0, extent, 0, 0);
    ZPixelStyleParameters key;
    key.style = style;
    key.pixelSizeX = sizeX;
    key.pixelSizeY = sizeY;
    ID3DXMesh* mesh = ZMeshOutline::BuildPixelStyleMesh(nullptr, face, box, key, MatrixIdentity());
    face->Release();
    MeshSnapshot m = SnapshotMesh(mesh);
    if (mesh)
        mesh->Release();
    return m;
}
}  // namespace

TEST(PixelStyles, TouchingCubesDropTheirSharedFaces)
{
    // Cell size 20 (pixel size 0.75): cells (1,1) and (2,1) have their centres at (10,10) and (30,10).
    const MeshSnapshot one = Pixels(StylePixels, 0.75f, 0, {{10, 10}});
    EXPECT_EQ(one.TriangleCount(), 12);
    const MeshSnapshot two = Pixels(StylePixels, 0.75f, 0, {{10, 10}, {30, 10}});
    EXPECT_EQ(two.TriangleCount(), 20);
    // Floating cubes of c x ratio keep all six faces.
    const MeshSnapshot floating = Pixels(StyleFloatingCubes, 0.75f, 0.5f, {{10, 10}, {30, 10}});
    EXPECT_EQ(floating.TriangleCount(), 24);
    EXPECT_FLOAT_EQ(floating.MaxZ(), 5.0f);
}

TEST(PixelStyles, CellSizeFollowsThePixelSize)
{
    // Pixel size 0: cells of 5, so the triangle around (10, 10) covers the centre (7.5, 7.5)... and more.
    EXPECT_GT(Pixels(StylePixels, 0, 0, {{10, 10}}).TriangleCount(), 0);
    EXPECT_FLOAT_EQ(Pixels(StylePixels, 0, 0, {{12.5f, 12.5f}}).MaxZ(), 2.5f);
    // 4.75 and more: cells of 100, whose only inner centre (50, 50) the triangle misses: the placeholder.
    EXPECT_EQ(Pixels(StylePixels, 4.75f, 0, {{10, 10}}).TriangleCount(), 1);
    EXPECT_EQ(Pixels(StylePixels, 9.0f, 0, {{10, 10}}).TriangleCount(), 1);
    EXPECT_EQ(Pixels(StyleRoundedPixels, 4.75f, 0, {{10, 10}}).TriangleCount(), 1);
}

TEST(PixelStyles, FloatingSpheresOfNoSizeStayDefined)
{
    const MeshSnapshot m = Pixels(StyleFloatingSpheres, 0.75f, 0, {{10, 10}});
    EXPECT_TRUE(IsValidMesh(m));
    EXPECT_EQ(m.MaxZ(), 0.0f);
}

TEST(PixelStyles, MergedStylesBuildValidMeshes)
{
    for (int style : {int(StyleCorneredPixels), int(StyleRoundedPixels)})
    {
        // A single cell, an L of three and a 2 x 2 block.
        EXPECT_TRUE(IsValidMesh(Pixels(style, 0.75f, 0, {{10, 10}}))) << style;
        EXPECT_TRUE(IsValidMesh(Pixels(style, 0.75f, 0, {{10, 10}, {30, 10}, {10, 30}}, 60))) << style;
        EXPECT_TRUE(IsValidMesh(Pixels(style, 0.75f, 0, {{10, 10}, {30, 10}, {10, 30}, {30, 30}}, 60))) << style;
    }
}

TEST(PixelStyles, NoFaceMeshNoPixels)
{
    ZBox box;
    box.Set(0, 10, 0, 10, 0, 0);
    EXPECT_EQ(ZMeshOutline::BuildPixelStyleMesh(nullptr, nullptr, box, ZPixelStyleParameters(), MatrixIdentity()), nullptr);
}
