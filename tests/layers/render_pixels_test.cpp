// The show's frame preparation through the real render device on the headless device.
#include "engine/render_device.h"
#include "platform/gfx/d3d_object.h"
#include "show/render_device_adapter.h"
#include "show_fixture.h"

namespace {

// One headless device for the process: the render device keeps pointing at it,
// so it is never released.
IDirect3DDevice9* HeadlessDevice()
{
    // The function runs once, at the first call. A failure is kept as well: the pointer stays null
    // and each test stops at the check in SetUp.
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        IDirect3DDevice9* made = nullptr;
        if (d3d == nullptr)
            return made;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 32;
        pp.BackBufferHeight = 32;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              &made) != D3D_OK)
            made = nullptr;
        return made;
    }();
    return device;
}

class ShowPixels : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        device = HeadlessDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
        SetShowDevice(&RenderDeviceForShow());
    }
    void TearDown() override
    {
        SetShowDevice(nullptr);
        ShowTest::TearDown();
    }
    // Presents the frame and returns pixel (16, 16) as 0xRRGGBB. The bytes lie as blue, green,
    // red, alpha, so with a width of 32 the pixel starts at (16 * 32 + 16) * 4 = 2112 and red is
    // at offset 2.
    uint32_t CentrePixel()
    {
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ZGfxFrame frame;
        EXPECT_TRUE(device->GetPresentedFrame(&frame));
        const uint8_t* p = frame.pixels.data() + (static_cast<size_t>(16) * frame.width + 16) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    IDirect3DDevice9* device = nullptr;
};

TEST_F(ShowPixels, FrameIsClearedToTheAmbientLightOrTheBackground)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    // Layer 1 is the ambient light; 0.2 * 255 is 51, or 0x33 in each channel.
    show.GetLayer(1)->CurrentValues().values[0] = {0.2f, 0.2f, 0.2f};
    // Switched on beforehand, so that finding it off later proves the frame did it.
    device->LightEnable(3, TRUE);
    ASSERT_TRUE(show.PrepareFrame());
    ASSERT_TRUE(show.RenderShow());
    EXPECT_EQ(CentrePixel(), 0x333333u);
    BOOL enabled = TRUE;
    device->GetLightEnable(3, &enabled);
    EXPECT_FALSE(enabled);
    // Once a background colour is set, it replaces the ambient light as the clear colour.
    show.SetBackgroundColour(0, 0, 1);
    ASSERT_TRUE(show.PrepareFrame());
    EXPECT_EQ(CentrePixel(), 0x0000FFu);
    g_RenderDevice.SetAlphaMattePass(true);
    ASSERT_TRUE(show.PrepareFrame());
    // The render device is global, so the flag is taken back at once. The matte frame is already
    // cleared to black, in spite of the blue background.
    g_RenderDevice.SetAlphaMattePass(false);
    EXPECT_EQ(CentrePixel(), 0x000000u);
}

}  // namespace
