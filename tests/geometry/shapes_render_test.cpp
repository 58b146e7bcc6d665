// Blobs, sketch strokes and every passe-partout mask drawn on the headless device
// with the states their layers use, probed inside and outside; the frames are kept
// as PNG files under build/test_artifacts/.
#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"
#include "geometry/blob_mesher.h"
#include "geometry/passe_partout_mesh.h"
#include "geometry/quality_setting.h"
#include "geometry/stroke_path.h"
#include "geometry_test_support.h"
#include "headless_device.h"
#include "platform/gfx_test_support.h"

namespace
{
constexpr D3DCOLOR kBackground = 0xFF000040;  // dark blue

struct Rgb
{
    int r, g, b;
};

class ShapesRender : public HeadlessDeviceTest
{
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        ASSERT_TRUE(g_RenderDevice.AttachDevice(s_device));
    }
    void TearDown() override { g_RenderDevice.DetachDevice(); }

    // An orthographic camera on the -z side: 1 unit is half a pixel, the origin in the middle.
    static void LookFromFront()
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, -500), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixOrthoLH(&projection, 2.0f * kWidth, 2.0f * kHeight, 1.0f, 1000.0f);
        g_RenderDevice.SetViewMatrix(view);
        g_RenderDevice.SetProjectionMatrix(projection);
        g_RenderDevice.SetAmbientColour(0.0f, 0.0f, 0.0f);
        g_RenderDevice.SetLight(0, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, -500.0f);  // a headlight
    }

    // A lit, opaque, untextured mesh as the particle and sketch layers draw theirs.
    void DrawLit(ID3DXMesh* mesh, const std::string& artifact)
    {
        ASSERT_NE(mesh, nullptr);
        ASSERT_TRUE(g_RenderDevice.ClearTargetAndDepth(kBackground));
        ASSERT_EQ(s_device->BeginScene(), D3D_OK);
        LookFromFront();
        g_RenderDevice.ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1.0f,
                                          1.0f, 1.0f, 0.0f, 0.0f, true, true, true);
        g_RenderDevice.SetWorldMatrix(MatrixIdentity());
        EXPECT_TRUE(g_RenderDevice.DrawMeshSubset(mesh, nullptr, 0));
        s_device->EndScene();
        Present(artifact);
    }

    // The passe-partout layer's drawing: the 2D view, flat colour, no depth writes, no light.
    void DrawMask(ID3DXMesh* mesh, const D3DXVECTOR3& colour, const std::string& artifact)
    {
        ASSERT_NE(mesh, nullptr);
        ASSERT_TRUE(g_RenderDevice.ClearTargetAndDepth(kBackground));
        ASSERT_EQ(s_device->BeginScene(), D3D_OK);
        LookFromFront();
        D3DXMATRIX view, projection;
        s_device->GetTransform(D3DTS_VIEW, &view);
        s_device->GetTransform(D3DTS_PROJECTION, &projection);
        g_RenderDevice.Begin2D(1.0f);
        g_RenderDevice.ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque,
                                          colour.x, colour.y, colour.z, 0.0f, 0.0f, false, false, false);
        EXPECT_TRUE(g_RenderDevice.DrawMeshSubset(mesh, nullptr, 0));
        g_RenderDevice.End2D(projection, view);
        s_device->EndScene();
        Present(artifact);
    }

    void Present(const std::string& artifact)
    {
        ASSERT_EQ(s_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(s_device->GetPresentedFrame(&frame));
        EXPECT_TRUE(GfxSavePng(frame, artifact));
    }

    // x from the left, y from the top.
    Rgb At(int x, int y) const
    {
        const std::uint8_t* p =
            frame.pixels.data() + (static_cast<size_t>(frame.height - 1 - y) * frame.width + x) * 4;
        return {p[2], p[1], p[0]};
    }
    bool IsBackground(int x, int y) const
    {
        const Rgb c = At(x, y);
        return c.r == 0 && c.g == 0 && c.b == 0x40;
    }
    // The pixel of a point of the 2D view (-1..1).
    Rgb AtView(float x, float y) const
    {
        return At(static_cast<int>((x + 1.0f) * kWidth / 2.0f), static_cast<int>((1.0f - y) * kHeight / 2.0f));
    }
    // The pixel of a point in the camera's units.
    Rgb AtWorld(float x, float y) const
    {
        return At(static_cast<int>(kWidth / 2.0f + x / 2.0f), static_cast<int>(kHeight / 2.0f - y / 2.0f));
    }

    ZGfxFrame frame;
};

bool IsMask(const Rgb& c) { return c.r == 255 && c.g == 127 && c.b == 0; }
bool IsBackdrop(const Rgb& c) { return c.r == 0 && c.g == 0 && c.b == 0x40; }
}  // namespace

TEST_F(ShapesRender, BlobIsALitDiscFacingTheCamera)
{
    ID3DXMesh* mesh = nullptr;
    {
        ZBlobMesher mesher(ZBox{-60, 60, -60, 60, -60, 60}, MatrixIdentity(), 20.0f, 2);  // threshold 10
        mesher.AddBall(-15.0f, 0.0f, 0.0f, 40.0f);
        mesher.AddBall(15.0f, 5.0f, 0.0f, 30.0f);
        mesh = mesher.Polygonise(s_device);
    }
    DrawLit(mesh, "blob.png");
    mesh->Release();
    // Bright in the middle where the front faces the headlight (a surface wound the
    // wrong way would show its dark far side), the backdrop well outside it.
    const Rgb middle = AtWorld(-15.0f, 0.0f);
    EXPECT_GT(middle.r, 200);
    EXPECT_EQ(middle.r, middle.b);
    EXPECT_GT(AtWorld(15.0f, 5.0f).r, 150);
    EXPECT_TRUE(IsBackdrop(AtWorld(-15.0f, 60.0f)));
    EXPECT_TRUE(IsBackdrop(AtWorld(80.0f, 0.0f)));
    EXPECT_TRUE(IsBackground(2, 2));
}

TEST_F(ShapesRender, StrokeTubesFollowTheDrawingWithNothingBetweenStrokes)
{
    const std::string path = TestScratchDir() + "/render_sketch.eps";
    std::ofstream(path, std::ios::binary) << "%%Creator: Farrowmoor Software Pentravelli\n"
                                             "0 0 m\n50 0 L\n50 20 L\n0 20 L\nS\n"
                                             "10 10 m\n"
                                             "20 5 m\n30 5 L\nS\n";
    const int saved = GetGeometryQualitySetting();
    SetGeometryQualitySetting(2);
    ZStrokePath strokes;
    ASSERT_TRUE(strokes.LoadStrokes(ZString::FromUtf8(path)));
    SetGeometryQualitySetting(saved);
    ID3DXMesh* mesh = strokes.BuildStrokeMesh(s_device, 6.0f, 2, 1.0f, 0.0f);
    DrawLit(mesh, "stroke.png");
    mesh->Release();
    // Scaled by 4 about (25, 10): the rectangle's right side at x = 100, its bottom at
    // y = -40, the short stroke from (-20, -20) to (20, -20).
    EXPECT_GT(AtWorld(100.0f, 0.0f).r, 150);
    EXPECT_GT(AtWorld(0.0f, -40.0f).r, 150);
    EXPECT_GT(AtWorld(0.0f, -20.0f).r, 150);
    // Inside the rectangle, and on the way from its end to the lone moveto and on to
    // the short stroke: nothing.
    EXPECT_TRUE(IsBackdrop(AtWorld(0.0f, 10.0f)));
    EXPECT_TRUE(IsBackdrop(AtWorld(-80.0f, -10.0f)));
    EXPECT_TRUE(IsBackdrop(AtWorld(-40.0f, 0.0f)));
    EXPECT_TRUE(IsBackdrop(AtWorld(-50.0f, -20.0f)));
    EXPECT_TRUE(IsBackground(2, 2));
}

TEST_F(ShapesRender, EveryPassePartoutShapeCoversTheBorderAndLeavesItsHole)
{
    struct Case
    {
        int shape;
        float margin;
        const char* artifact;
        D3DXVECTOR2 covered[2];  // view points on the plate
        D3DXVECTOR2 open[2];     // view points in the hole
    };
    const Case cases[] = {
        {PassePartoutRectangle, 0, "mask_rectangle.png", {{0.8f, 0.0f}, {-0.97f, 0.97f}}, {{0.0f, 0.0f}, {0.4f, 0.4f}}},
        {PassePartoutOval, 0, "mask_oval.png", {{-0.95f, 0.95f}, {0.9f, -0.9f}}, {{0.0f, 0.0f}, {0.6f, 0.0f}}},
        {PassePartoutRounded, 0, "mask_rounded.png", {{-0.98f, 0.98f}, {0.98f, -0.98f}}, {{0.0f, 0.0f}, {-0.97f, 0.0f}}},
        {PassePartoutAbgeeckt, 0, "mask_abgeeckt.png", {{-0.98f, 0.98f}, {0.97f, 0.97f}}, {{0.0f, 0.0f}, {0.97f, 0.0f}}},
        {PassePartoutTV, 0, "mask_tv.png", {{0.97f, 0.97f}, {0.95f, 0.0f}}, {{0.0f, 0.0f}, {0.7f, 0.0f}}},
        {PassePartoutRectangle, 10, "mask_rectangle_margins.png", {{0.95f, 0.0f}, {0.6f, 0.0f}}, {{0.0f, 0.0f}, {0.3f, 0.2f}}},
        {PassePartoutFrameOnly, 10, "mask_frame.png", {{0.95f, 0.0f}, {0.0f, -0.95f}}, {{0.0f, 0.0f}, {0.7f, 0.7f}}},
    };
    const D3DXVECTOR3 orange(1.0f, 0.5f, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.artifact);
        const float size = c.shape == PassePartoutRectangle ? 0.5f : 0.3f;
        ID3DXMesh* mesh = BuildPassePartoutMesh(s_device, c.shape, orange, D3DXVECTOR3(size, size, 0), 2, c.margin,
                                                c.margin, c.margin, c.margin);
        DrawMask(mesh, orange, c.artifact);
        mesh->Release();
        for (const D3DXVECTOR2& p : c.covered)
            EXPECT_TRUE(IsMask(AtView(p.x, p.y))) << p.x << ", " << p.y;
        for (const D3DXVECTOR2& p : c.open)
            EXPECT_TRUE(IsBackdrop(AtView(p.x, p.y))) << p.x << ", " << p.y;
        // The plate reaches the very corners of the view.
        EXPECT_TRUE(IsMask(At(0, 0)));
        EXPECT_TRUE(IsMask(At(kWidth - 1, kHeight - 1)));
    }
}
