// The passe-partout layer: the mask's colour, hole, tiling and matte colour.
#include "layers/passe_partout_layer.h"
#include "kind_render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class PassePartoutTest : public KindRenderTest
{
protected:
    ZPassePartoutLayer* Add(int shape)
    {
        auto* layer = new ZPassePartoutLayer(&show, ZString());
        EXPECT_TRUE(show.AddLayer(layer));
        layer->SetChoice(0, shape);
        return layer;
    }
};
}  // namespace

TEST_F(PassePartoutTest, TilesAreTruncatedAndClampedToOneToThirtyTwo)
{
    ZPassePartoutLayer* layer = Add(0);
    const float cases[][4] = {{1, 1, 1, 1}, {3, 0, 3, 1}, {2.9f, 5.5f, 2, 5}, {40, -3, 32, 1}, {NAN, 1e30f, 1, 32}};
    for (const auto& c : cases)
    {
        layer->SetValue(2, ZPropertyTriple{c[0], c[1], 0});
        EXPECT_EQ(layer->GetColumns(), static_cast<int>(c[2])) << c[0];
        EXPECT_EQ(layer->GetRows(), static_cast<int>(c[3])) << c[1];
    }
    EXPECT_EQ(ZPassePartoutLayer(&show, ZString()).GetChoice(0), ZPassePartoutLayer::kShapeTV);  // a new layer's shape
}

TEST_F(PassePartoutTest, TheGreyMaskFramesAHoleInTheMiddle)
{
    ZPassePartoutLayer* layer = Add(0);
    layer->SetValue(1, ZPropertyTriple{0.5f, 0.5f, 0});
    ZGfxFrame frame;
    bool rendered = false;
    ASSERT_TRUE(Draw(layer, frame, "passe_partout_rectangle.png", &rendered));
    EXPECT_TRUE(rendered);
    // The default colour 0.2 grey reads 51 on the border; the hole shows the background.
    for (const auto& p : {std::pair{1, 1}, std::pair{94, 48}, std::pair{48, 94}})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(At(frame, p.first, p.second, c), 51) << p.first << "," << p.second;
    EXPECT_TRUE(IsBackground(frame, 48, 48));
    // The camera and the lights do not move or light it: the same from another eye.
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(300, 100, -50), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    g_RenderDevice.SetViewMatrix(view);
    SharedDevice()->BeginScene();
    g_RenderDevice.ClearTargetAndDepth(kBackground);
    layer->Render();
    SharedDevice()->EndScene();
    SharedDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    ZGfxFrame moved;
    ASSERT_TRUE(SharedDevice()->GetPresentedFrame(&moved));
    EXPECT_EQ(moved.pixels, frame.pixels);
    // The view is restored afterwards.
    EXPECT_EQ(g_RenderDevice.GetViewMatrix(), view);
}

TEST_F(PassePartoutTest, TilingDrawsHolesSideBySideInsideTheSafeArea)
{
    ZPassePartoutLayer* layer = Add(0);
    layer->SetValue(1, ZPropertyTriple{0.5f, 0.5f, 0});
    layer->SetValue(2, ZPropertyTriple{2, 1, 0});
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame, "passe_partout_tiles.png"));
    // Two holes at a quarter and three quarters of the width, mask between them and outside.
    EXPECT_TRUE(IsBackground(frame, 25, 48));
    EXPECT_TRUE(IsBackground(frame, 70, 48));
    EXPECT_EQ(At(frame, 48, 48, 1), 51);
    EXPECT_EQ(At(frame, 1, 48, 1), 51);
    EXPECT_EQ(At(frame, 48, 1, 1), 51);

    // Without margins the tiles reach the border of the view.
    hooks.safeArea[0] = hooks.safeArea[1] = hooks.safeArea[2] = hooks.safeArea[3] = 0;
    layer->SetValue(2, ZPropertyTriple{1, 1, 0});
    ASSERT_TRUE(Draw(layer, frame, "passe_partout_no_margins.png"));
    EXPECT_TRUE(IsBackground(frame, 48, 48));
    EXPECT_TRUE(IsBackground(frame, 30, 48));
    EXPECT_EQ(At(frame, 1, 48, 1), 51);
}

TEST_F(PassePartoutTest, TheAlphaMatteShowsTheMaskWhite)
{
    ZPassePartoutLayer* layer = Add(ZPassePartoutLayer::kShapeTV);
    g_RenderDevice.SetAlphaMattePass(true);
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame));
    g_RenderDevice.SetAlphaMattePass(false);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(At(frame, 1, 1, c), 255);
}
