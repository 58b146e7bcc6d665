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
// A camera at the origin looking down +z, one light, and a cleared dark-blue frame.
void LookAtTheTextAndClear()
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 1.0f, 1.0f, 10000.0f);
    g_RenderDevice.SetViewMatrix(view);
    g_RenderDevice.SetProjectionMatrix(projection);
    g_RenderDevice.SetAmbientColour(0.3f, 0.3f, 0.3f);
    g_RenderDevice.SetLight(0, 1, 1, 1, 0, 200, -300);
    g_RenderDevice.ClearTargetAndDepth(0xFF000040);
}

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
        LookAtTheTextAndClear();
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

namespace {

// Loads and draws every text layer of the show in one frame, as the render order does.
bool DrawLayers(ZShow& show, ZGfxFrame& frame)
{
    IDirect3DDevice9* device = SharedDevice();
    LookAtTheTextAndClear();
    device->BeginScene();
    for (int i = 1; i < show.GetLayerCount(); ++i)
    {
        show.GetLayer(i)->LoadResources();
        show.GetLayer(i)->Render();
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return device->GetPresentedFrame(&frame);
}

}  // namespace

TEST_F(TextRenderTest, AfterAnEditToOneLayerTheFrameIsTheOneAFullRebuildDraws)
{
    const char16_t* texts[] = {u"AB", u"CD", u"EF", u"GH"};
    ZTextLayer* layers[4];
    for (int i = 0; i < 4; ++i)
    {
        layers[i] = new ZTextLayer(&show, texts[i], 1, 0.5f + 0.1f * i, 1, u"DejaVu Sans", 19, -1, ZString());
        ASSERT_TRUE(show.AddLayer(layers[i]));
        layers[i]->SetValue(0, ZPropertyTriple{(i % 2) * 120.0f - 60.0f, (i / 2) * 80.0f - 40.0f, 400.0f});
    }
    ZGfxFrame first;
    ASSERT_TRUE(DrawLayers(show, first));
    // One layer changes: a new text, a new bevel (part of its glyph key) and a new place.
    layers[2]->SetText(u"XY");
    layers[2]->SetValue(13, ZPropertyTriple{2.0f, 0.5f, 0.0f});
    layers[2]->SetValue(0, ZPropertyTriple{-70.0f, 50.0f, 380.0f});
    ZGfxFrame edited;
    ASSERT_TRUE(DrawLayers(show, edited));
    EXPECT_NE(edited.pixels, first.pixels);
    EXPECT_TRUE(layers[2]->GetTextEngine().GetText().isEqual(u"XY"));
    // Every layer built again from nothing draws the very same picture.
    for (ZTextLayer* layer : layers)
        layer->ReleaseResources();
    ZGfxFrame rebuilt;
    ASSERT_TRUE(DrawLayers(show, rebuilt));
    ASSERT_EQ(rebuilt.width, edited.width);
    EXPECT_TRUE(rebuilt.pixels == edited.pixels);
}
