// A text layer drawn on the headless device through the mesh registry.
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/camera_layer.h"
#include "layers/text_layer.h"
#include "show_fixture.h"
#include "text_device.h"

#include <gtest/gtest.h>

namespace {
class TextRenderTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        if (SharedDevice() == nullptr)
            GTEST_SKIP() << "no headless device";
        g_RenderDevice.AttachDevice(SharedDevice());  // another test may have drawn on its own device
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    }
    void TearDown() override
    {
        show.DeleteAllLayers();
        SetFontList(nullptr);
        ShowTest::TearDown();
    }
    // Counts the pixels of the frame that differ from the background.
    int DrawAndCount(ZTextLayer* layer, ZGfxFrame& frame)
    {
        IDirect3DDevice9* device = SharedDevice();
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 1.0f, 1.0f, 10000.0f);
        g_RenderDevice.SetViewMatrix(view);
        g_RenderDevice.SetProjectionMatrix(projection);
        g_RenderDevice.SetAmbientColour(0.3f, 0.3f, 0.3f);
        g_RenderDevice.SetLight(0, 1, 1, 1, 0, 200, -300);
        g_RenderDevice.ClearTargetAndDepth(0xFF000040);
        device->BeginScene();
        layer->Render();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (!device->GetPresentedFrame(&frame))
            return -1;
        int lit = 0;
        for (int i = 0; i < frame.width * frame.height; ++i)
        {
            const std::uint8_t* p = frame.pixels.data() + i * 4;  // B, G, R, A
            if (p[2] > 40 || p[1] > 40)
                ++lit;
        }
        return lit;
    }
    ZMeshManager meshes;
    ZFontList fonts;
    ZShow show;
};
}  // namespace

TEST_F(TextRenderTest, TheDefaultTextIsDrawnLitInTheMiddle)
{
    auto* layer = new ZTextLayer(&show, u"Zanth\nMirova", 1, 1, 1, u"Arial Black", 19, -1, ZString());
    ASSERT_TRUE(show.AddLayer(layer));
    layer->SetValue(0, ZPropertyTriple{0, 0, 300});
    ASSERT_TRUE(layer->LoadResources());
    ASSERT_NE(layer->GetTextEngine().GetGlyph(0), nullptr);
    ZGfxFrame frame;
    const int lit = DrawAndCount(layer, frame);
    ASSERT_GT(frame.width, 0);
    EXPECT_GT(lit, frame.width * frame.height / 20);
    // The corners stay background.
    for (int corner : {0, frame.width - 1, (frame.height - 1) * frame.width})
        EXPECT_LE(frame.pixels[corner * 4 + 2], 40) << corner;
    layer->ReleaseResources();
    EXPECT_EQ(meshes.GetSlot(0), nullptr);
}
