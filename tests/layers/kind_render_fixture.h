#pragma once
// A show on the headless device for the render tests of the layer kinds: a
// 96 x 96 frame, an eye at the origin looking along +z, one white light, the
// mesh manager with the creator buffers, and frames probed and saved as PNG.
#include "engine/render_device.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/shadow_volume.h"
#include "geometry/mesh_outline.h"
#include "layers/camera_layer.h"
#include "platform/gfx_test_support.h"
#include "show_fixture.h"
#include "text_device.h"

#include <algorithm>
#include <cstdint>
#include <string>

class StepAppHooks : public FakeAppHooks
{
public:
    float GetFrameStepMs() override { return stepMs; }
    int GetQualitySetting() override { return quality; }
    void GetSafeAreaMargins(float margins[4]) override { std::copy(safeArea, safeArea + 4, margins); }
    float stepMs = 20.0f;
    int quality = 1;
    float safeArea[4] = {5, 5, 5, 5};
};

class KindRenderTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        SetShowAppHooks(&hooks);
        if (SharedDevice() == nullptr)
            GTEST_SKIP() << "no headless device";
        g_RenderDevice.AttachDevice(SharedDevice());
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        ResetShow();
    }
    // An empty show but for the camera every show starts with.
    void ResetShow()
    {
        while (show.GetLayerCount() > 0)
            show.RemoveLayer(show.GetLayerCount() - 1);
        ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    }
    void TearDown() override
    {
        while (show.GetLayerCount() > 0)
            show.RemoveLayer(show.GetLayerCount() - 1);
        g_RenderDevice.SetAlphaMattePass(false);
        ShowTest::TearDown();
    }
    void SetCamera()
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 1.0f, 1.0f, 10000.0f);
        g_RenderDevice.SetViewMatrix(view);
        g_RenderDevice.SetProjectionMatrix(projection);
        g_RenderDevice.SetEyePosition(D3DXVECTOR4(0, 0, 0, 1));
        g_RenderDevice.SetCameraAngles(D3DXVECTOR3(0, 0, 0));
        g_RenderDevice.SetAmbientColour(0.4f, 0.4f, 0.4f);
        g_RenderDevice.SetLight(0, 1, 1, 1, 0, 200, -300);
    }
    // Renders the layer once on a dark blue background; the frame's result.
    bool Draw(ZLayer* layer, ZGfxFrame& frame, const std::string& artifact = std::string(), bool* rendered = nullptr)
    {
        IDirect3DDevice9* device = SharedDevice();
        SetCamera();
        g_RenderDevice.ClearTargetAndDepth(kBackground);
        device->BeginScene();
        layer->LoadResources();
        const bool result = layer->Render();
        if (rendered != nullptr)
            *rendered = result;
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (!device->GetPresentedFrame(&frame))
            return false;
        if (!artifact.empty())
        {
            EXPECT_TRUE(GfxSavePng(frame, artifact));
        }
        return true;
    }
    // Channel c (0 blue, 1 green, 2 red, 3 alpha) at x from the left, y from the top.
    static int At(const ZGfxFrame& f, int x, int y, int c)
    {
        return f.pixels[(static_cast<size_t>(f.height - 1 - y) * f.width + x) * 4 + c];
    }
    static bool IsBackground(const ZGfxFrame& f, int x, int y)
    {
        return At(f, x, y, 0) == 0x40 && At(f, x, y, 1) == 0 && At(f, x, y, 2) == 0;
    }
    // Pixels that differ from the background, within columns x0..x1-1.
    static int CountDrawn(const ZGfxFrame& f, int x0 = 0, int x1 = -1)
    {
        if (x1 < 0)
            x1 = f.width;
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = x0; x < x1; ++x)
                n += IsBackground(f, x, y) ? 0 : 1;
        return n;
    }
    static constexpr std::uint32_t kBackground = 0xFF000040;
    StepAppHooks hooks;
    ZMeshManager meshes;
    ZShow show;
};
