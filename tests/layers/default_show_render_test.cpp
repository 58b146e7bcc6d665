// The new default show (camera, ambient light, point light, "Zanth" / "Mirova")
// drawn through the show's own passes on the headless device.
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/light_layer.h"
#include "layers/text_layer.h"
#include "platform/gfx/d3d_object.h"
#include "platform/gfx_test_support.h"
#include "show/render_device_adapter.h"
#include "show_fixture.h"
#include "text_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
constexpr int kWidth = 200, kHeight = 150;  // the show's 4:3

// The show's device as the application gives it: switching the lights off also
// restarts the numbering of the point lights, which lives with the light layer.
class LayerShowDevice : public ZRenderDeviceAdapter
{
public:
    void SwitchOffAllLights() override { ZLightLayer::SwitchOffAllLights(); }
};

class DefaultShowRender : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d == nullptr)
            GTEST_SKIP() << "no headless device";
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
        SetShowDevice(&showDevice);
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        ASSERT_TRUE(show.NewShowContents(u"Zanth\nMirova", ZString()));
        ASSERT_EQ(show.GetLayerCount(), 4);
        show.SetShowTime(0);
    }
    void TearDown() override
    {
        show.DeleteAllLayers();
        SetFontList(nullptr);
        SetShowDevice(nullptr);
        // The other text tests keep drawing on their own shared device.
        if (SharedDevice() != nullptr)
            g_RenderDevice.AttachDevice(SharedDevice());
        if (device != nullptr)
            device->Release();
        if (d3d != nullptr)
            d3d->Release();
        ShowTest::TearDown();
    }
    ZGfxFrame Draw(const std::string& artifact)
    {
        ZGfxFrame frame;
        EXPECT_TRUE(show.PrepareFrame());
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_TRUE(show.RenderShow());
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_TRUE(device->GetPresentedFrame(&frame));
        EXPECT_TRUE(GfxSavePng(frame, artifact));
        return frame;
    }
    // Brightest channel at x from the left, y from the top.
    static int Level(const ZGfxFrame& f, int x, int y)
    {
        const std::uint8_t* p = f.pixels.data() + (static_cast<size_t>(f.height - 1 - y) * f.width + x) * 4;
        return std::max({p[0], p[1], p[2]});
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    LayerShowDevice showDevice;
    ZMeshManager meshes;
    ZFontList fonts;
    ZShow show;
};

TEST_F(DefaultShowRender, LitGlyphsInTheMiddleOnTheAmbientBackground)
{
    const ZGfxFrame frame = Draw("default_show.png");
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    // The two lines sit in the middle of the frame; the ambient light is black.
    int litInside = 0, inside = 0, litOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool middle = x >= kWidth / 8 && x < kWidth * 7 / 8 && y >= kHeight / 5 && y < kHeight * 4 / 5;
            const bool lit = Level(frame, x, y) > 60;
            if (middle)
            {
                ++inside;
                litInside += lit;
            }
            else
                litOutside += Level(frame, x, y) > 0;
        }
    EXPECT_GT(litInside, inside / 10);
    EXPECT_LT(litInside, inside * 9 / 10);  // glyphs, not a filled block
    EXPECT_EQ(litOutside, 0);
}

TEST_F(DefaultShowRender, ShadowIntensityDarkensTheBackgroundBehindTheText)
{
    // A grey background to cast on, and the light up and to the left so the
    // shadow falls beside the characters rather than straight behind them.
    show.SetBackgroundColour(0.5f, 0.5f, 0.5f);
    ZLayer* light = show.GetLayer(2);
    ASSERT_EQ(light->GetType(), kLayerLight);
    light->CurrentValues().values[2] = ZPropertyTriple{-300.0f, 200.0f, -100.0f};
    const ZGfxFrame plain = Draw("default_show_no_shadow.png");
    light->CurrentValues().values[4].x = 1.0f;
    const ZGfxFrame shadowed = Draw("default_show_shadow.png");
    ASSERT_EQ(plain.pixels.size(), shadowed.pixels.size());
    int darker = 0, lighter = 0, darkerRight = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int before = Level(plain, x, y), after = Level(shadowed, x, y);
            if (after < before - 40)
            {
                ++darker;
                darkerRight += x >= kWidth / 2;
            }
            lighter += after > before + 2;
        }
    EXPECT_GT(darker, kWidth * kHeight / 50);
    EXPECT_GT(darkerRight, darker / 2);  // away from the light
    EXPECT_EQ(lighter, 0);
}

// Every frame numbers the point lights afresh: a point light that kept counting
// up would land beyond the device's eight lights after a few frames and the
// text would go dark.
TEST_F(DefaultShowRender, TheTextStaysLitFrameAfterFrame)
{
    for (int i = 0; i < 100; ++i)
    {
        ZGfxFrame frame;
        ASSERT_TRUE(show.PrepareFrame());
        device->BeginScene();
        ASSERT_TRUE(show.RenderShow());
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(device->GetPresentedFrame(&frame));
        int lit = 0;
        for (size_t p = 0; p + 3 < frame.pixels.size(); p += 4)
            lit += frame.pixels[p + 2] > 60;
        ASSERT_GT(lit, 0) << "frame " << i;
    }
}
}  // namespace
