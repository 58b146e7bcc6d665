// Render tests of the headless device: exact pixels of small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_config.h"

namespace {

struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct TexVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GfxDevice : public GfxDeviceFixture {
protected:
    // Plain 2D drawing: identity transforms, no lighting, no depth test.
    void Plain2D() {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetFVF(kColourFvf);
    }
    // A quad covering the NDC rectangle, clockwise on screen.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR c) {
        const ColourVertex v[6] = {{x0, y1, 0, c}, {x1, y1, 0, c}, {x0, y0, 0, c},
                                   {x1, y1, 0, c}, {x1, y0, 0, c}, {x0, y0, 0, c}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ColourVertex)), D3D_OK);
    }
};

TEST_F(GfxDevice, ClearColourReadsBackExactly) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 100, 150, 200), 1.0f, 0),
              D3D_OK);
    PresentFrame();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 64);
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {10, 50}}) {
        GfxPixel p = At(x, y);
        EXPECT_EQ(p.r, 100);
        EXPECT_EQ(p.g, 150);
        EXPECT_EQ(p.b, 200);
    }
}

TEST_F(GfxDevice, ClearStaysInsideTheViewport) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    D3DVIEWPORT9 vp{8, 16, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
    PresentFrame();
    EXPECT_EQ(At(8, 16).r, 255);
    EXPECT_EQ(At(23, 23).r, 255);
    EXPECT_EQ(At(7, 16).r, 0);
    EXPECT_EQ(At(8, 15).r, 0);
    EXPECT_EQ(At(24, 23).r, 0);
    EXPECT_EQ(At(23, 24).r, 0);
}

TEST_F(GfxDevice, ClockwiseDrawnCounterClockwiseCulled) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Plain2D();
    // Left half: clockwise on screen; right half: the same triangle mirrored (counter-clockwise).
    const D3DCOLOR c = D3DCOLOR_XRGB(0, 255, 0);
    const ColourVertex cw[3] = {{-1, 1, 0, c}, {0, 1, 0, c}, {-1, -1, 0, c}};
    const ColourVertex ccw[3] = {{1, 1, 0, c}, {0, 1, 0, c}, {1, -1, 0, c}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex));
    PresentFrame();
    EXPECT_EQ(At(4, 4).g, 255);
    EXPECT_EQ(At(59, 4).g, 0);
    // With culling of clockwise faces it turns round.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex));
    PresentFrame();
    EXPECT_EQ(At(4, 4).g, 0);
    EXPECT_EQ(At(59, 4).g, 255);
}

TEST_F(GfxDevice, FlatShadingTakesTheFirstVertexColour) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Plain2D();
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    const ColourVertex v[3] = {{-1, 1, 0, D3DCOLOR_XRGB(200, 10, 20)},
                               {1, 1, 0, D3DCOLOR_XRGB(0, 255, 0)},
                               {-1, -1, 0, D3DCOLOR_XRGB(0, 0, 255)}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColourVertex));
    PresentFrame();
    for (auto [x, y] : {std::pair{2, 2}, {40, 5}, {5, 40}}) {
        GfxPixel p = At(x, y);
        EXPECT_EQ(p.r, 200);
        EXPECT_EQ(p.g, 10);
        EXPECT_EQ(p.b, 20);
    }
    // Gouraud blends the three.
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColourVertex));
    PresentFrame();
    EXPECT_GT(At(40, 5).g, 100);
}

}  // namespace
