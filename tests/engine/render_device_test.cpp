// The render-device wrapper on the headless device: states it sets and the
// pixels its draws leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/render_device.h"
#include "engine/render_effect_hooks.h"
#include "platform/gfx/d3d_object.h"
#include "platform/gfx/gfx_config.h"

namespace {

// With identity as world, view and projection, vertex positions are clip coordinates already: x
// and y run from -1 to 1 across the target and z is the depth.
D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The normal points at the viewer (-z) and the tangent along +x. The colour is set after
// construction because the constructor call does not take one; the default of 0 serves lit draws,
// whose colour comes from the material.
ZVertex At3(float x, float y, float z, D3DCOLOR colour = 0, float u = 0, float v = 0) {
    ZVertex vx(D3DXVECTOR3(x, y, z), D3DXVECTOR3(0, 0, -1), u, v, D3DXVECTOR3(1, 0, 0));
    vx.colour = colour;
    return vx;
}

// Two triangles over the NDC rectangle, clockwise on screen, full texture range.
std::vector<ZVertex> Quad(float x0, float y0, float x1, float y1, float z = 0.5f, D3DCOLOR c = 0) {
    // y1 is the top edge and gets v = 0, so row 0 of a texture lands at the top of the screen.
    // Each group of three vertices is a triangle of its own with no shared indices. The shadow
    // test relies on that layout when it swaps two vertices per group to turn the winding round.
    return {At3(x0, y1, z, c, 0, 0), At3(x1, y1, z, c, 1, 0), At3(x0, y0, z, c, 0, 1),
            At3(x1, y1, z, c, 1, 0), At3(x1, y0, z, c, 1, 1), At3(x0, y0, z, c, 0, 1)};
}

// Channels are held as int, so sums of channels and tolerance checks need no casts and cannot wrap
// at 255.
struct Pixel {
    int r, g, b, a;
};

// Gives each test a 64 x 64 device with depth and stencil, and a wrapper attached to it. A test
// sets the material state, draws, calls Present and only then reads pixels with At. State and
// Stage ask the device itself, so they show what really reached it and not what the wrapper has
// cached.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        // At 64 pixels across, one pixel is 2/64 = 0.03125 in clip coordinates, and the middle of
        // the target lies at pixel 32.
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        // The eight stencil bits hold the shadow volume counts, which must be able to wrap to 255.
        // The depth bits serve the near and far quad checks.
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        // No window is passed. The multithreaded flag matters for the test that locks and fills a
        // texture on a second thread.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device),
                  D3D_OK);
        rd = std::make_unique<ZRenderDevice>();
        ASSERT_TRUE(rd->AttachDevice(device));
        // A fresh wrapper's world matrix is not identity (the last test reads 0 for _11), so the
        // matrices are set before any draw.
        rd->SetWorldMatrix(Identity());
        rd->SetViewMatrix(Identity());
        rd->SetProjectionMatrix(Identity());
    }
    void TearDown() override {
        // The wrapper lets go of its declaration and is destroyed while the device still exists;
        // the device goes next and the object that created it last.
        rd->ReleaseVertexDeclaration();
        rd.reset();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    // Copies the finished picture into frame, which then stays as it is until the next call. A
    // failed assertion here leaves this helper only, not the test that called it.
    void Present() {
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(device->GetPresentedFrame(&frame));
    }
    Pixel At(int x, int y) const {
        // Rows are stored bottom first, so y is flipped to let tests count from the top; bytes
        // within a pixel run blue, green, red, alpha. At(2, 2) reads row 61, byte (61 x 64 + 2) x
        // 4 = 15624. There is no range check: x and y must be 0 to 63 and Present must have run.
        const std::uint8_t* p = frame.pixels.data() + (static_cast<size_t>(frame.height - 1 - y) * frame.width + x) * 4;
        return {p[2], p[1], p[0], p[3]};
    }
    // Returned as DWORD, which is why the tests cast the expected enum values to the same type
    // before comparing.
    DWORD State(D3DRENDERSTATETYPE s) const {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        return v;
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const {
        DWORD v = 0;
        device->GetTextureStageState(stage, t, &v);
        return v;
    }
    // A texture of one colour.
    IDirect3DTexture9* SolidTexture(D3DCOLOR colour, int size = 4) {
        // The caller owns the returned reference and has to release it. The creation check is an
        // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
        IDirect3DTexture9* t = nullptr;
        EXPECT_TRUE(rd->CreateDynamicTexture(&t, size, size));
        D3DLOCKED_RECT lr{};
        // After a discarding lock the old contents are undefined, so the loop writes each texel.
        // Pitch counts bytes and may exceed the row's width, hence the step on a char pointer
        // before the cast to DWORD.
        t->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = colour;
        t->UnlockRect(0);
        return t;
    }

    // These two raw pointers each hold one reference, given back in TearDown. The wrapper is
    // handed the device but the fixture keeps its own reference throughout.
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<ZRenderDevice> rd;
    ZGfxFrame frame;
};

TEST_F(RenderDeviceTest, AttachSetsTheFullFormatAndDefaultStates) {
    EXPECT_FALSE(rd->IsReducedFormat());
    // Position 3, normal 3, colour 1, texture coordinates 2 and tangent 3 make 12 dwords, or 48
    // bytes.
    EXPECT_EQ(rd->GetVertexStrideDwords(), 12);
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(device->GetVertexDeclaration(&decl), D3D_OK);
    ASSERT_NE(decl, nullptr);
    // MAXD3DDECLLENGTH leaves out the end marker, so one more slot makes room for the longest
    // declaration possible.
    D3DVERTEXELEMENT9 e[MAXD3DDECLLENGTH + 1];
    UINT n = 0;
    decl->GetDeclaration(e, &n);
    // The getter added a reference, which is dropped once the elements have been copied out.
    decl->Release();
    // Five elements plus the end marker. The tangent is the fifth and starts after 9 dwords, so at
    // byte 36.
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(e[4].Usage, D3DDECLUSAGE_TANGENT);
    EXPECT_EQ(e[4].Offset, 36);
    EXPECT_EQ(State(D3DRS_FOGENABLE), DWORD(FALSE));
    EXPECT_EQ(State(D3DRS_SPECULARMATERIALSOURCE), DWORD(D3DMCS_MATERIAL));
    EXPECT_EQ(State(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(State(D3DRS_ZFUNC), DWORD(D3DCMP_LESS));
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), DWORD(TRUE));
    EXPECT_EQ(State(D3DRS_NORMALIZENORMALS), DWORD(TRUE));
    DWORD f = 0;
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &f);
    EXPECT_EQ(f, DWORD(D3DTEXF_ANISOTROPIC));  // display mode 4
    EXPECT_FALSE(rd->AttachDevice(nullptr));
}

TEST_F(RenderDeviceTest, ADetachedWrapperDrawsNothingOnTheOldDevice) {
    // The fixture still holds the device, so it outlives the detach and the same pointer can be
    // attached again below.
    rd->DetachDevice();
    EXPECT_EQ(rd->GetDevice(), nullptr);
    const auto q = Quad(-1, -1, 1, 1, 0.5f, D3DCOLOR_XRGB(10, 20, 30));
    EXPECT_FALSE(rd->DrawTriangles(2, q.data(), nullptr));
    ASSERT_TRUE(rd->AttachDevice(device));
    EXPECT_EQ(rd->GetDevice(), device);
}

TEST_F(RenderDeviceTest, ReducedFormatWithoutPixelShader2) {
    // The shader versions are a global setting of the platform layer, so they are put back right
    // after the attach. That order also shows that the format is chosen in AttachDevice and kept:
    // old stays reduced although the device reports 3.0 again.
    ZGfxSetShaderVersions(D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4));
    ZRenderDevice old;
    ASSERT_TRUE(old.AttachDevice(device));
    ZGfxSetShaderVersions(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0));
    EXPECT_TRUE(old.IsReducedFormat());
    // The reduced vertex is the full one without its last three dwords, the tangent: 12 - 3 = 9
    // dwords, or 36 bytes.
    EXPECT_EQ(old.GetVertexStrideDwords(), 9);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    // Position 0x002, normal 0x010, diffuse colour 0x040 and one texture coordinate set 0x100 add
    // up to 0x152.
    EXPECT_EQ(fvf, 0x152u);
    int elements = 0;
    // The walk stops at the end marker, whose stream is 0xFF, so the count leaves the marker out.
    for (const D3DVERTEXELEMENT9* e = old.GetVertexDeclaration(); e->Stream != 0xFF; ++e) ++elements;
    EXPECT_EQ(elements, 4);
    // To the device: 36 bytes each; back: the tangent of the destination stays.
    ZVertex src[2] = {At3(1, 2, 3, 0x11223344u, 0.5f, 0.25f), At3(4, 5, 6)};
    src[0].tangent = D3DXVECTOR3(7, 8, 9);
    unsigned char packed[72];
    // A known fill makes bytes the copy failed to write show up in the comparisons.
    std::memset(packed, 0xAB, sizeof(packed));
    old.CopyVerticesToDevice(src, packed, 2);
    EXPECT_EQ(std::memcmp(packed, &src[0], 36), 0);
    // The second vertex starts at byte 36 and not 48: the packed side has no gaps, while the
    // source still steps by the full vertex size.
    EXPECT_EQ(std::memcmp(packed + 36, &src[1], 36), 0);
    ZVertex back[2];
    back[0].tangent = D3DXVECTOR3(-1, -2, -3);
    old.CopyVerticesFromDevice(packed, back, 2);
    EXPECT_EQ(back[0].colour, 0x11223344u);
    EXPECT_EQ(back[0].u, 0.5f);
    EXPECT_EQ(back[0].tangent.z, -3.0f);
    // The full format copies the whole 48 bytes.
    unsigned char full[96];
    // The two wrappers share one device, yet each copies by the format it chose itself, so rd
    // still moves 2 x 48 = 96 bytes here and the tangent survives the round trip.
    rd->CopyVerticesToDevice(src, full, 2);
    ZVertex fullBack[2];
    rd->CopyVerticesFromDevice(full, fullBack, 2);
    EXPECT_EQ(fullBack[0].tangent.z, 9.0f);
    rd->CopyVerticesToDevice(nullptr, full, 2);  // nothing happens
    // The reduced device still draws 48-byte vertices.
    old.ClearTargetAndDepth(0);
    // The last argument being false turns lighting off, so the vertex colour goes to the target
    // unchanged and green 20 can be compared exactly.
    old.ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                           false, true, false);
    const auto q = Quad(-1, -1, 1, 1, 0.5f, D3DCOLOR_XRGB(10, 20, 30));
    EXPECT_TRUE(old.DrawTriangles(2, q.data(), nullptr));
    Present();
    EXPECT_EQ(At(32, 32).g, 20);
    // old put its own format on the shared device. It gives up its declaration first, and
    // attaching rd again brings the full format back before TearDown.
    old.ReleaseVertexDeclaration();
    rd->AttachDevice(device);
}

TEST_F(RenderDeviceTest, ShaderVersionChecks) {
    // The device reports 3.0 for both shader kinds. A request passes up to and including that
    // version, and the minor number counts too: pixel shader 3.1 fails although the major number
    // matches.
    EXPECT_TRUE(rd->SupportsVertexShader(1, 1));
    EXPECT_TRUE(rd->SupportsVertexShader(3, 0));
    EXPECT_FALSE(rd->SupportsVertexShader(4, 0));
    EXPECT_TRUE(rd->SupportsPixelShader(2, 0));
    EXPECT_FALSE(rd->SupportsPixelShader(3, 1));
    // Without a device nothing is supported, not even version 1 vertex shaders.
    ZRenderDevice none;
    EXPECT_FALSE(none.SupportsVertexShader(1, 1));
    // Version 0.0 would pass any plain comparison of numbers, so this shows that a missing device
    // is refused for its own sake.
    EXPECT_FALSE(none.SupportsVertexShader(0, 0));
    EXPECT_FALSE(none.SupportsPixelShader(1, 0));
}

TEST_F(RenderDeviceTest, AmbientColourChannelsAreClamped) {
    struct Case {
        float r, g, b;
        DWORD word;
    };
    // Each channel is clamped to 0..1, scaled by 255 and cut to a whole number: 0.5 gives 127.5
    // and so 0x7F, 0.2 gives 51 or 0x33, 1.118 gives 0xFF and -0.118 gives 0. The alpha byte is
    // 0xFF in each case.
    const Case cases[] = {{1.118f, -0.118f, 0.5f, 0xFFFF007Fu},
                          {0.0f, 1.0f, 0.2f, 0xFF00FF33u},
                          {2.0f, 1.004f, -5.0f, 0xFFFFFF00u}};
    for (const Case& k : cases) {
        rd->SetAmbientColour(k.r, k.g, k.b);
        EXPECT_EQ(State(D3DRS_AMBIENT), k.word) << k.r;
        // The getter hands back the value as it was passed in, 1.118 for example; only the word
        // sent to the device is clamped.
        EXPECT_EQ(rd->GetAmbientColour().x, k.r);
        EXPECT_EQ(rd->GetAmbientColour().w, 1.0f);
    }
}

TEST_F(RenderDeviceTest, LightsOutsideZeroToSevenChangeNothing) {
    // Index first, then colour, then position. The call also switches the light on, so no separate
    // enable is needed.
    rd->SetLight(3, 0.5f, 0.25f, 1, 10, 20, 30);
    BOOL on = FALSE;
    device->GetLightEnable(3, &on);
    EXPECT_TRUE(on);
    D3DLIGHT9 l{};
    device->GetLight(3, &l);
    EXPECT_EQ(l.Type, D3DLIGHT_POINT);
    EXPECT_EQ(l.Range, 4000.0f);
    EXPECT_EQ(l.Attenuation0, 1.0f);
    EXPECT_EQ(l.Position.y, 20.0f);
    EXPECT_EQ(rd->GetLight0Position().z, -200.0f);  // only light 0 is cached
    rd->SetLight(0, 0.1f, 0.2f, 0.3f, 1, 2, 3);
    EXPECT_EQ(rd->GetLight0Position().z, 3.0f);
    EXPECT_EQ(rd->GetLight0Diffuse().y, 0.2f);
    // Taken after light 0 was set, so an index forced into range would show: -1 clamped to 0, or 8
    // masked to three bits, would overwrite the cached light 0.
    const D3DXVECTOR4 before = rd->GetLight0Position();
    rd->SetLight(8, 1, 1, 1, 9, 9, 9);
    rd->SetLight(-1, 1, 1, 1, 9, 9, 9);
    EXPECT_EQ(rd->GetLight0Position(), before);
}

TEST_F(RenderDeviceTest, DisplayModesCycleAndApply) {
    // There are five modes, 0 to 4, and 4 is followed by 0, so five steps from any mode lead back
    // to it.
    const int start = rd->GetDisplayMode();
    for (int i = 0; i < 5; ++i) rd->CycleDisplayMode();
    EXPECT_EQ(rd->GetDisplayMode(), start);
    EXPECT_EQ(start, 4);
    rd->CycleDisplayMode();
    EXPECT_EQ(rd->GetDisplayMode(), 0);
    EXPECT_EQ(State(D3DRS_FILLMODE), DWORD(D3DFILL_POINT));
    rd->CycleDisplayMode();
    EXPECT_EQ(State(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    rd->CycleDisplayMode();
    EXPECT_EQ(State(D3DRS_SHADEMODE), DWORD(D3DSHADE_FLAT));
    EXPECT_EQ(State(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
    DWORD f = 0;
    // Mode 2 also drops the texture filter, whereas mode 4 uses the anisotropic one checked in the
    // attach test.
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &f);
    EXPECT_EQ(f, DWORD(D3DTEXF_NONE));
    rd->CycleDisplayMode();
    EXPECT_EQ(State(D3DRS_SHADEMODE), DWORD(D3DSHADE_GOURAUD));
}

// The four drawing modes on one triangle with three vertex colours.
TEST_F(RenderDeviceTest, DisplayModesDrawPointsLinesFlatAndSmooth) {
    // Turns pixel positions into clip coordinates, with y flipped: pixel 8 becomes x = -0.75 and y
    // = 0.75. The corners therefore fall on known pixels.
    auto px = [](int x) { return 2.0f * x / 64.0f - 1.0f; };
    auto py = [](int y) { return 1.0f - 2.0f * y / 64.0f; };
    // The red vertex comes first because flat shading takes the colour of a triangle's first
    // vertex.
    const ZVertex tri[3] = {At3(px(8), py(8), 0.5f, D3DCOLOR_ARGB(255, 250, 0, 0)),
                            At3(px(56), py(8), 0.5f, D3DCOLOR_ARGB(255, 0, 250, 0)),
                            At3(px(8), py(56), 0.5f, D3DCOLOR_ARGB(255, 0, 0, 250))};
    // insideFlat is read only where insideLit is true, so its value for the point and line modes
    // has no effect.
    struct Case {
        int mode;
        bool vertexLit, edgeLit, insideLit;
        bool insideFlat;
    };
    const Case cases[] = {{0, true, false, false, false},
                          {1, true, true, false, false},
                          {2, true, true, true, true},
                          {3, true, true, true, false}};
    // The mode is reached by cycling until it matches, so a case must name a mode from 0 to 4 or
    // the loop would not end.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        while (rd->GetDisplayMode() != k.mode) rd->CycleDisplayMode();
        rd->ClearTargetAndDepth(0);
        rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                               false, true, false);
        ASSERT_TRUE(rd->DrawTriangles(1, tri, nullptr));
        Present();
        // One sample on the red corner, one on the top edge between red and green (hence the sum
        // of those two channels), one well away from all three edges.
        const Pixel vtx = At(8, 8), edge = At(30, 8), inside = At(20, 20);
        EXPECT_EQ(vtx.r > 0, k.vertexLit);
        EXPECT_EQ(edge.r + edge.g > 0, k.edgeLit);
        EXPECT_EQ(inside.r + inside.g + inside.b > 0, k.insideLit);
        if (k.insideLit) {
            // At (20, 20) the green and blue corners weigh 12/48 = 0.25 each and red 0.5, so
            // smooth shading gives about 125, 62, 62. Flat shading gives exactly 250, 0, 0.
            EXPECT_EQ(inside.r == 250 && inside.g == 0 && inside.b == 0, k.insideFlat);
        }
    }
    while (rd->GetDisplayMode() != 4) rd->CycleDisplayMode();
}

TEST_F(RenderDeviceTest, AdditiveRectangleBrightensGrey100To125) {
    ASSERT_TRUE(rd->ClearTargetAndDepth(D3DCOLOR_XRGB(100, 100, 100)));
    // The rectangle covers the middle half of the target, about pixels 16 to 48, and adds 25 to
    // each channel. Pixel (2, 2) lies outside and keeps its 100.
    ASSERT_TRUE(rd->DrawRectangle(-0.5f, 0.5f, -0.5f, 0.5f, Identity()));
    Present();
    const Pixel in = At(32, 32), out = At(2, 2);
    EXPECT_EQ(in.r, 125);
    EXPECT_EQ(in.g, 125);
    EXPECT_EQ(in.b, 125);
    EXPECT_EQ(out.r, 100);
    // The rectangle leaves these states behind on the device, so a later draw that needs depth
    // writes or culling has to set them again.
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    ZRenderDevice none;
    EXPECT_FALSE(none.DrawRectangle(0, 1, 0, 1, Identity()));
}

TEST_F(RenderDeviceTest, TransparentRedIsAlphaBlendedAndAlphaTested) {
    // Under full white ambient light a lit surface shows its whole material colour. Light sources
    // cannot alter the result, since the lit sum is clamped at 1.
    rd->SetAmbientColour(1, 1, 1);
    rd->ClearTargetAndDepth(D3DCOLOR_XRGB(0, 0, 0));
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 0, 0, 0, 0.3f,
                           false, true, true);
    // Opaque was asked for, but a transparency of 0.3 switches the draw to alpha blending with an
    // alpha of 1 - 0.3 = 0.7.
    EXPECT_EQ(rd->GetBlendKind(), kBlendAlpha);
    EXPECT_FLOAT_EQ(rd->GetMaterialDiffuse().w, 0.7f);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
    // With this reference and comparison only an alpha of 0 is dropped; the faintest visible
    // alpha, 1 of 255, still passes.
    EXPECT_EQ(State(D3DRS_ALPHAREF), 1u);
    EXPECT_EQ(State(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    const auto q = Quad(-1, -1, 0, 1);
    ASSERT_TRUE(rd->DrawTriangles(2, q.data(), nullptr));
    // Fully transparent: the alpha test drops it, depth included.
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 0, 1, 0, 0, 1.0f,
                           false, true, true);
    // This invisible quad is nearer (0.2) than the blue one drawn next (0.6). Had it written
    // depth, the less-than test would reject the blue quad and the right half would stay black.
    const auto near = Quad(0, -1, 1, 1, 0.2f);
    ASSERT_TRUE(rd->DrawTriangles(2, near.data(), nullptr));
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 0, 0, 1, 0, 0,
                           false, true, true);
    const auto far = Quad(0, -1, 1, 1, 0.6f);
    ASSERT_TRUE(rd->DrawTriangles(2, far.data(), nullptr));
    Present();
    // Red over black: 255 x 0.7 = 178.5, which may round either way.
    EXPECT_NEAR(At(16, 32).r, 178, 1);
    EXPECT_EQ(At(16, 32).g, 0);
    EXPECT_EQ(At(48, 32).b, 255);  // the far quad was not hidden
    EXPECT_EQ(At(48, 32).g, 0);
}

TEST_F(RenderDeviceTest, AlphaMattePass) {
    rd->SetAmbientColour(1, 1, 1);
    rd->SetAlphaMattePass(true);
    IDirect3DTexture9* tex = SolidTexture(D3DCOLOR_XRGB(10, 20, 30));
    ZTextureStage stage;
    stage.texture = tex;
    stage.mediaKind = 0;
    rd->ClearTargetAndDepth(0);
    // Opaque textured: drawn untextured in white.
    rd->ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendOpaque, 0.2f, 0.4f, 0.6f, 0, 0, false, true,
                           true);
    // The texture is taken out of the stage although the caller passed one; otherwise its dark
    // texels would tint the white.
    EXPECT_EQ(rd->GetStage0().texture, nullptr);
    const auto left = Quad(-1, -1, 0, 1);
    rd->DrawTriangles(2, left.data(), nullptr);
    // Additive at opacity 0.5: the grey of the brightest channel times the opacity.
    rd->ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendAdditive, 0.2f, 0.6f, 0.4f, 0, 0.5f, false,
                           true, true);
    // The brightest of 0.2, 0.6 and 0.4 is 0.6, times the opacity 1 - 0.5 gives 0.3. Alpha stays 1
    // because the opacity is already in the colour.
    EXPECT_FLOAT_EQ(rd->GetMaterialDiffuse().x, 0.3f);
    EXPECT_FLOAT_EQ(rd->GetMaterialDiffuse().w, 1.0f);
    const auto right = Quad(0, -1, 1, 1);
    rd->DrawTriangles(2, right.data(), nullptr);
    Present();
    const Pixel white = At(16, 32);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    // The white texture times the grey material (texture kept for additive draws).
    const Pixel grey = At(48, 32);
    // The texel's red of 10 times the grey 0.3 gives 3, added to the cleared black.
    EXPECT_NEAR(grey.r, 0.3 * 10, 1);
    rd->SetAlphaMattePass(false);
    tex->Release();
}

TEST_F(RenderDeviceTest, AlphaMatteAdditiveUntexturedIsGrey) {
    rd->SetAmbientColour(1, 1, 1);
    rd->SetAlphaMattePass(true);
    rd->ClearTargetAndDepth(0);
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAdditive, 0.2f, 0.6f, 0.4f,
                           0, 0.5f, false, true, true);
    const auto q = Quad(-1, -1, 1, 1);
    rd->DrawTriangles(2, q.data(), nullptr);
    Present();
    const Pixel p = At(32, 32);
    // Without a texture the grey stands alone: 0.3 x 255 = 76.5, hence the tolerance of 1. The
    // channels must still match each other exactly.
    EXPECT_NEAR(p.r, 0.3 * 255, 1);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    rd->SetAlphaMattePass(false);
}

TEST_F(RenderDeviceTest, ClockwiseDrawnCounterClockwiseCulled) {
    rd->ClearTargetAndDepth(0);
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                           false, true, false);
    const D3DCOLOR c = D3DCOLOR_XRGB(0, 200, 0);
    const ZVertex cw[3] = {At3(-1, 1, 0.5f, c), At3(0, 1, 0.5f, c), At3(-1, -1, 0.5f, c)};
    // The mirror image of cw with the vertices in the same order, which reverses its winding on
    // screen.
    const ZVertex ccw[3] = {At3(1, 1, 0.5f, c), At3(0, 1, 0.5f, c), At3(1, -1, 0.5f, c)};
    rd->DrawTriangles(1, cw, nullptr);
    rd->DrawTriangles(1, ccw, nullptr);
    Present();
    EXPECT_EQ(At(4, 4).g, 200);
    // Pixel (59, 4) lies inside the mirrored triangle, so only culling can leave it black.
    EXPECT_EQ(At(59, 4).g, 0);
    // A count of zero or a null vertex pointer is refused with false.
    EXPECT_FALSE(rd->DrawTriangles(0, cw, nullptr));
    EXPECT_FALSE(rd->DrawTriangles(1, nullptr, nullptr));
}

TEST_F(RenderDeviceTest, ShadowQuadDarkensExactlyWhereTheStencilCountIsOneOrMore) {
    rd->ClearTargetAndDepth(D3DCOLOR_XRGB(200, 200, 200));
    ASSERT_TRUE(rd->ClearStencil(false));
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                           false, true, false);
    // Volume faces: clockwise quads count up where they pass, counter-clockwise ones down.
    std::vector<ZVertex> tris;
    // Swapping the second and third vertex of each triangle reverses its winding but keeps its
    // area, so a quad can count down over the same pixels another counted up.
    auto addQuad = [&](float x0, float y0, float x1, float y1, bool clockwise) {
        auto q = Quad(x0, y0, x1, y1);
        if (!clockwise)
            for (size_t i = 0; i < q.size(); i += 3) std::swap(q[i + 1], q[i + 2]);
        tris.insert(tris.end(), q.begin(), q.end());
    };
    // The sums per quarter are 2 at top left, 1 - 1 = 0 at top right, 0 at bottom left and -1 at
    // bottom right. The last must wrap: a count held at 0 would leave that quarter light. Wrapping
    // also makes the order of the faces irrelevant.
    addQuad(-1, 0, 0, 1, true);    // top-left +1
    addQuad(-1, 0, 1, 1, true);    // top +1
    addQuad(0, 0, 1, 1, false);    // top-right -1
    addQuad(0, -1, 1, 0, false);   // bottom-right -1 (wraps to 255)
    // A clockwise face behind the depth buffer's content does not count.
    ASSERT_TRUE(rd->DrawShadowVolumes(static_cast<int>(tris.size() / 3), tris.data()));
    // Drawing the volumes changes the stencil, depth write and cull states; these checks make sure
    // ordinary draws find them back in place.
    EXPECT_EQ(State(D3DRS_STENCILENABLE), DWORD(FALSE));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    ASSERT_TRUE(rd->DrawShadowQuad(D3DCOLOR_ARGB(128, 0, 0, 0)));
    EXPECT_EQ(State(D3DRS_LIGHTING), DWORD(FALSE));
    Present();
    const int dark = 200 * 127 / 255;  // 200 x (1 - 128/255)
    // One sample from the middle of each quarter. Whole-number division makes dark 25400 / 255 =
    // 99.
    EXPECT_NEAR(At(16, 16).r, dark, 1);  // count 2
    EXPECT_EQ(At(48, 16).r, 200);        // count 0
    EXPECT_EQ(At(16, 48).r, 200);        // count 0
    EXPECT_NEAR(At(48, 48).r, dark, 1);  // count 255
    EXPECT_FALSE(rd->DrawShadowVolumes(0, tris.data()));
}

TEST_F(RenderDeviceTest, MaterialStateRules) {
    // Specular 1 gives power 0; specular 0 turns highlights off with power 255.
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 1.0f, 0,
                           false, true, true);
    EXPECT_EQ(rd->GetSpecularPower(), 0.0f);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), DWORD(TRUE));
    D3DMATERIAL9 m{};
    device->GetMaterial(&m);
    EXPECT_EQ(m.Power, 0.0f);
    // The dark colour brings out the floor of 0.2 in the specular formula: 0.2 x (2 - 1.9921875) =
    // 0.0015625, small but not zero although highlights are off.
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 0.1f, 0.1f, 0.1f,
                           0.0f, 0, false, true, true);
    EXPECT_EQ(rd->GetSpecularPower(), 255.0f);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), DWORD(FALSE));
    // s = max(0.1, 0.2) x (2 - 255/128).
    EXPECT_NEAR(rd->GetMaterialSpecular().x, 0.2f * (2.0f - 255.0f / 128.0f), 1e-6);
    // Additive draws never write depth and are never culled.
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAdditive, 1, 0.5f, 0.5f,
                           0, 0.5f, true, true, false);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    // Red 1 times the opacity 0.5. For additive draws the opacity goes into the colour and alpha
    // is held at 1.
    EXPECT_FLOAT_EQ(rd->GetMaterialDiffuse().x, 0.5f);  // premultiplied
    EXPECT_EQ(rd->GetMaterialDiffuse().w, 1.0f);
    // Both follow from the last argument being false: no lighting, and the colour taken from the
    // vertices.
    EXPECT_EQ(State(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(State(D3DRS_DIFFUSEMATERIALSOURCE), DWORD(D3DMCS_COLOR1));
    // Texture stage rules.
    IDirect3DTexture9* tex = SolidTexture(0xFFFFFFFF);
    ZTextureStage withAlpha;
    withAlpha.texture = tex;
    withAlpha.alpha = true;
    rd->ApplyMaterialState(nullptr, withAlpha, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0, true, true, true);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    // Multiplying by an alpha of 1 would change nothing, so one argument is enough. With a
    // transparency of 0.5, below, both alphas count and the stage multiplies them.
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));  // material alpha exactly 1
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    DWORD address = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    // The first of the three flags picks the addressing: true repeats the texture, false clamps it
    // at the edge, as the next call shows.
    EXPECT_EQ(address, DWORD(D3DTADDRESS_WRAP));
    rd->ApplyMaterialState(nullptr, withAlpha, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0.5f, false, true,
                           true);
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, DWORD(D3DTADDRESS_CLAMP));
    // The copy points at the same texture and adds no reference here, so the single release at the
    // end of the test covers both.
    ZTextureStage noAlpha = withAlpha;
    noAlpha.alpha = false;
    rd->ApplyMaterialState(nullptr, noAlpha, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0, false, true, true);
    // A texture without alpha must not affect the result, so the stage takes the diffuse alpha
    // alone.
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG2));
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG2), DWORD(D3DTA_DIFFUSE));
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                           false, true, true);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), DWORD(D3DTA_DIFFUSE));
    tex->Release();
}

// Stands in for the effect system. The test sets the blend kind it reports, and the counter shows
// whether the wrapper handed a draw over. None of its methods touches the effect pointer, which is
// why the tests can pass any non-null address.
struct FakeEffectHooks : ZRenderEffectHooks {
    int kind = 0;
    int triangleDraws = 0;
    int BlendKind(const ZShaderEffect*) override { return kind; }
    bool DrawMeshSubset(ZShaderEffect*, IDirect3DDevice9*, ID3DXMesh*, DWORD, ZRenderDevice*) override { return true; }
    bool DrawTriangles(ZShaderEffect*, IDirect3DDevice9*, int, const ZVertex*, ZRenderDevice*) override {
        ++triangleDraws;
        return true;
    }
};

TEST_F(RenderDeviceTest, AnEffectsOwnAdditiveKindWins) {
    FakeEffectHooks hooks;
    // The hooks are registered globally and live on this test's stack, so they have to be unset
    // before the test returns or later draws would call a dead object.
    SetRenderEffectHooks(&hooks);
    auto* effect = reinterpret_cast<ZShaderEffect*>(&hooks);  // an opaque handle for the hooks
    struct Case {
        int own, argument, expected;
    };
    // An effect's own kind of 1 or 2 beats the argument. Own kinds 0 and 3 give way to it: {3, 0,
    // 0} ends as 0 and {0, 3, 3} as 3.
    const Case cases[] = {{1, 3, 1}, {2, 0, 2}, {0, 3, 3}, {3, 0, 0}};
    for (const Case& k : cases) {
        hooks.kind = k.own;
        rd->ApplyMaterialState(effect, ZTextureStage::Empty(), ZTextureStage::Empty(), k.argument, 1, 1, 1, 0, 0,
                               false, true, true);
        EXPECT_EQ(rd->GetBlendKind(), k.expected) << k.own << " " << k.argument;
    }
    const auto q = Quad(-1, -1, 1, 1);
    EXPECT_TRUE(rd->DrawTriangles(2, q.data(), effect));
    // The hook took the draw, once, for the whole batch of two triangles.
    EXPECT_EQ(hooks.triangleDraws, 1);
    SetRenderEffectHooks(nullptr);
}

// A colour set per draw (as each particle sets its own) is the device material
// at once when no effect is in use; with an effect only the caches change, which
// the effect reads.
TEST_F(RenderDeviceTest, MaterialColourReachesTheDeviceWithoutAnEffect) {
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAlpha, 1, 0.5f, 0, 0, 0.2f,
                           false, true, true);
    // Replaces all four components set just before, including the alpha of 0.8 that came from the
    // transparency 0.2.
    rd->SetMaterialColour(0.0f, 0.3f, 1.0f, 0.8f);
    D3DMATERIAL9 m{};
    device->GetMaterial(&m);
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.3f);
    EXPECT_FLOAT_EQ(m.Diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.8f);
    EXPECT_FLOAT_EQ(m.Ambient.b, 1.0f);
    // Specular colour and power are not part of the call, so the values from the last
    // ApplyMaterialState must be sent along unchanged.
    EXPECT_FLOAT_EQ(m.Specular.r, rd->GetMaterialSpecular().x);
    EXPECT_EQ(m.Power, 255.0f);

    FakeEffectHooks hooks;
    SetRenderEffectHooks(&hooks);
    auto* effect = reinterpret_cast<ZShaderEffect*>(&hooks);
    // Uses blue 0 and then 0.25, so the blue of 1 read back below shows that neither call reached
    // the device material.
    rd->ApplyMaterialState(effect, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAlpha, 1, 0.5f, 0, 0, 0,
                           false, true, true);
    rd->SetMaterialColour(0.25f, 0.25f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(rd->GetMaterialDiffuse().x, 0.25f);
    device->GetMaterial(&m);
    EXPECT_FLOAT_EQ(m.Diffuse.b, 1.0f);  // still the last draw without an effect
    SetRenderEffectHooks(nullptr);
}

TEST_F(RenderDeviceTest, FullScreenQuadKeepsTheMatrices) {
    D3DXMATRIX proj;
    // Sent through this matrix, the quad would shrink to the middle half of the target and leave
    // the corner pixels black. Blue 3 in all four corners therefore shows that the quad ignores
    // it.
    D3DXMatrixScaling(&proj, 0.5f, 0.5f, 1);
    rd->SetProjectionMatrix(proj);
    rd->ClearTargetAndDepth(0);
    rd->ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0,
                           false, true, false);
    ASSERT_TRUE(rd->DrawFullScreenQuad(D3DCOLOR_XRGB(1, 2, 3), 0, 1, 0, 1, nullptr));
    // The caller's projection and the depth test must be in force again after the quad.
    EXPECT_EQ(rd->GetProjectionMatrix(), proj);
    EXPECT_EQ(State(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    Present();
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {0, 63}, {63, 0}}) EXPECT_EQ(At(x, y).b, 3);
}

TEST_F(RenderDeviceTest, TextureFilledOnAnotherThreadShows) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_TRUE(rd->CreateDynamicTexture(&tex, 8, 8));
    D3DSURFACE_DESC d{};
    tex->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(d.Usage, DWORD(D3DUSAGE_DYNAMIC));
    // The thread is joined before anything is drawn, so the lock has ended by the time the device
    // reads the texture.
    std::thread([tex] {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] =
                    y < 4 ? 0x00C01020u : 0x002040E0u;
        tex->UnlockRect(0);
    }).join();
    rd->SetAmbientColour(1, 1, 1);
    rd->ClearTargetAndDepth(0);
    ZTextureStage stage;
    stage.texture = tex;
    rd->ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0, false, true, true);
    rd->DrawFullScreenQuad(0xFFFFFFFF, 0, 1, 0, 1, nullptr);
    Present();
    // Screen row 10 falls in texture row 1 and row 54 in row 6. Both are far from the seam at
    // screen row 32, so filtering cannot mix the two colours.
    EXPECT_EQ(At(32, 10).r, 0xC0);
    EXPECT_EQ(At(32, 10).b, 0x20);
    EXPECT_EQ(At(32, 54).b, 0xE0);
    tex->Release();
    IDirect3DTexture9* none = nullptr;
    // A width of zero is refused.
    EXPECT_FALSE(rd->CreateDynamicTexture(&none, 0, 8));
}

TEST_F(RenderDeviceTest, ScreenLinesAreTwoPixelsWide) {
    rd->ClearTargetAndDepth(0);
    // Points are in pixels and taken two at a time, here one horizontal and one vertical line.
    const D3DXVECTOR2 pts[4] = {D3DXVECTOR2(4, 20), D3DXVECTOR2(60, 20), D3DXVECTOR2(30, 30), D3DXVECTOR2(30, 60)};
    ASSERT_TRUE(rd->DrawLines2D(pts, 4, D3DCOLOR_XRGB(255, 255, 0)));
    Present();
    int rows = 0;
    // Scans across the horizontal line at x = 32. The vertical one starts at row 30, so it cannot
    // add to the count.
    for (int y = 15; y < 25; ++y) rows += At(32, y).r == 255;
    EXPECT_EQ(rows, 2);
    int cols = 0;
    for (int x = 25; x < 35; ++x) cols += At(x, 45).g == 255;
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(At(45, 27).r, 0);  // the pairs are separate lines
    // A single point makes no pair, so nothing is drawn and the call returns false.
    EXPECT_FALSE(rd->DrawLines2D(pts, 1, 0));
}

// A 24-bit bottom-up BMP of one colour.
bool WriteBmp(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    // BMP rows are padded to a multiple of 4 bytes: 300 pixels take 900 bytes and need no padding,
    // 5 pixels take 15 and grow to 16. The pixels start after 14 + 40 = 54 header bytes.
    const int row = (w * 3 + 3) & ~3;
    const int size = 54 + row * h;
    std::vector<unsigned char> f(static_cast<size_t>(size), 0);
    auto put32 = [&](int at, std::uint32_t v) {
        // Written byte by byte, lowest first, so the file comes out the same on any host byte
        // order.
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // Fields left at zero keep their BMP meaning, such as no compression. The positive height is
    // what marks the rows as bottom-up.
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &f[54 + y * row + x * 3];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered data may fail only at that point.
    return std::fclose(out) == 0 && ok;
}

// Widens each byte to one UTF-16 unit, which is a correct conversion for ASCII paths only.
std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST_F(RenderDeviceTest, LoadTextureFileRoundsUpAndReportsTheFileSize) {
    const char* tmp = std::getenv("ZM_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "render_device";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Picture.bmp").string();
    // Neither side is a power of two, so the rounding is visible: 300 goes up to 512 and 200 to
    // 256, while the size reported stays that of the file.
    ASSERT_TRUE(WriteBmp(path, 300, 200, 200, 100, 50));
    IDirect3DTexture9* tex = nullptr;
    IDirect3DCubeTexture9* cube = nullptr;
    IDirect3DVolumeTexture9* vol = nullptr;
    UINT w = 0, h = 0, d = 0;
    ASSERT_TRUE(rd->LoadTextureFile(Utf16(path).c_str(), true, &tex, &cube, &vol, &w, &h, &d));
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(vol, nullptr);
    D3DSURFACE_DESC desc{};
    tex->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    // Halving 512 down to 1 takes nine steps, so the full chain has ten levels.
    EXPECT_EQ(tex->GetLevelCount(), 10u);
    // Drawn, it shows the file's colour.
    rd->SetAmbientColour(1, 1, 1);
    rd->ClearTargetAndDepth(0);
    ZTextureStage stage;
    stage.texture = tex;
    rd->ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0, false, true, true);
    rd->DrawFullScreenQuad(0xFFFFFFFF, 0, 1, 0, 1, nullptr);
    Present();
    EXPECT_NEAR(At(32, 32).r, 200, 1);
    EXPECT_NEAR(At(32, 32).b, 50, 1);
    tex->Release();
    // One level without the mip chain; a missing file fails.
    ASSERT_TRUE(rd->LoadTextureFile(Utf16(path).c_str(), false, &tex, nullptr, nullptr, &w, &h, &d));
    EXPECT_EQ(tex->GetLevelCount(), 1u);
    tex->Release();
    EXPECT_FALSE(rd->LoadTextureFile(Utf16((dir / "missing.bmp").string()).c_str(), true, &tex, &cube, &vol, &w,
                                     &h, &d));
    // The output is cleared on failure, so the pointer to the texture released just above does not
    // stay in it.
    EXPECT_EQ(tex, nullptr);
    ZRenderDevice none;
    // The file exists this time, so the failure is due to the missing device alone.
    EXPECT_FALSE(none.LoadTextureFile(Utf16(path).c_str(), true, &tex, &cube, &vol, &w, &h, &d));
}

// An uncompressed 32-bit DDS cube map of 4 x 4 faces, face f filled with colour f + 1.
bool WriteCubeDds(const std::string& path) {
    // Four bytes of magic and a header of 124. The offsets below count from the start of the file,
    // magic included, and the texels are appended behind these 128 bytes.
    std::vector<unsigned char> f(4 + 124, 0);
    auto put32 = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    std::memcpy(f.data(), "DDS ", 4);
    put32(4, 124);
    put32(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put32(12, 4);                              // height
    put32(16, 4);                              // width
    // 4 texels of 4 bytes each.
    put32(20, 16);                             // pitch
    put32(76, 32);                             // pixel format size
    put32(80, 0x41);                           // RGB with alpha
    put32(88, 32);
    put32(92, 0x00FF0000u);
    put32(96, 0x0000FF00u);
    put32(100, 0x000000FFu);
    put32(104, 0xFF000000u);
    put32(108, 0x1008);           // complex, texture
    put32(112, 0x200 | 0xFC00);   // cube map with all six faces
    // DDS stores the faces in the order +X, -X, +Y, -Y, +Z, -Z. Each gets a grey of its own, 0x10
    // for the first up to 0x60 for the last, so a swapped face can be told apart.
    for (std::uint32_t face = 0; face < 6; ++face)
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t c = 0xFF000000u | ((face + 1) * 0x101010u);
            for (int b = 0; b < 4; ++b) f.push_back(static_cast<unsigned char>(c >> (8 * b)));
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    return std::fclose(out) == 0 && ok;
}

TEST_F(RenderDeviceTest, LoadTextureFileMakesACubeForCubeNamedDds) {
    const char* tmp = std::getenv("ZM_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "render_device";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Sky_CUBE.dds").string();
    ASSERT_TRUE(WriteCubeDds(path));
    IDirect3DTexture9* tex = nullptr;
    IDirect3DCubeTexture9* cube = nullptr;
    IDirect3DVolumeTexture9* vol = nullptr;
    UINT w = 0, h = 0, d = 0;
    ASSERT_TRUE(rd->LoadTextureFile(Utf16(path).c_str(), false, &tex, &cube, &vol, &w, &h, &d));
    EXPECT_EQ(w, 4u);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(vol, nullptr);
    D3DLOCKED_RECT lr{};
    // The last face in the file is the strictest check: a wrong face size or offset earlier on
    // would shift its data. Face 5 holds (5 + 1) x 0x10 = 0x60.
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(lr.pBits) & 0xFFu, 6u * 0x10u);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    cube->Release();
    // The loader made a plain texture next to the cube, and each is a separate reference to
    // release.
    tex->Release();
    // The same file under another name gives no cube.
    const std::string plain = (dir / "sky.dds").string();
    // Overwriting is allowed because the directory may still hold the copy from an earlier run,
    // and copy_file would otherwise throw.
    std::filesystem::copy_file(path, plain, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(rd->LoadTextureFile(Utf16(plain).c_str(), false, &tex, &cube, &vol, &w, &h, &d));
    // The variable still held the released cube before this load, so null here means the loader
    // wrote it. The bytes are identical, so the file name alone decides.
    EXPECT_EQ(cube, nullptr);
    tex->Release();
}

// Runs without the fixture, so no device exists at all. Calls that need one return false and the
// getters give their starting values.
TEST(RenderDeviceNoDevice, EverythingFailsQuietly) {
    ZRenderDevice rd;
    EXPECT_EQ(rd.GetDisplayMode(), 4);
    EXPECT_FALSE(rd.ClearToBlack());
    EXPECT_FALSE(rd.ClearDepth());
    EXPECT_FALSE(rd.DrawFullScreenQuad(0, 0, 1, 0, 1, nullptr));
    rd.SetAmbientColour(1, 1, 1);
    // Without a device the setter does not even update the cached colour.
    EXPECT_EQ(rd.GetAmbientColour().x, 0.0f);
    EXPECT_EQ(rd.GetLight0Position().z, -200.0f);
    EXPECT_EQ(rd.GetSpecularPower(), 255.0f);
    EXPECT_EQ(rd.GetMaterialDiffuse().x, 1.0f);
    EXPECT_EQ(rd.GetWorldMatrix()._11, 0.0f);
    IDirect3DTexture9* t = nullptr;
    EXPECT_FALSE(rd.CreateDynamicTexture(&t, 4, 4));
}

}  // namespace
