// What layers load before they draw: textures, effects, models and content
// pools from the shared managers, in the base order, with failures clearing
// paths (or only the failed pool item); and what the text layer draws with:
// its texture stages, its effect and its plasma child, probed by pixels.
#include "../engine/media_fixtures.h"
#include "engine/effect_catalogue.h"
#include "engine/shader_effect_manager.h"
#include "engine/texture_manager.h"
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "../platform/gfx_test_support.h"
#include "layers/camera_layer.h"
#include "layers/media_layer.h"
#include "layers/plasma_layer.h"
#include "layers/text_layer.h"
#include "show_fixture.h"
#include "sources/pool.h"
#include "text_device.h"

#include <gtest/gtest.h>

namespace {

// A constant magenta: shows that the layer drew through its effect.
const char* kMagentaEffect = R"(
float4x4 WorldViewProjection;
float4 VS(float4 position : POSITION) : POSITION { return mul(position, WorldViewProjection); }
float4 PS() : COLOR { return float4(1, 0, 1, 1); }
technique Magenta { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

struct Mean {
    int count = 0;
    double r = 0, g = 0, b = 0;
};

class LayerResourcesTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        if (SharedDevice() == nullptr)
            GTEST_SKIP() << "no headless device";
        g_RenderDevice.AttachDevice(SharedDevice());
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        g_pTextureManager = &textures;
        g_pShaderEffectManager = &effects;
        g_pPoolManager = &pools;
        ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    }
    void TearDown() override
    {
        show.DeleteAllLayers();
        g_pTextureManager = nullptr;
        g_pShaderEffectManager = nullptr;
        g_pPoolManager = nullptr;
        SetFontList(nullptr);
        ShowTest::TearDown();
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    ZTextLayer* AddText(const char16_t* text, int parent = -1)
    {
        auto* layer = new ZTextLayer(&show, text, 1, 1, 1, u"Arial Black", 19, parent, ZString());
        EXPECT_TRUE(show.AddLayer(layer));
        layer->SetValue(0, ZPropertyTriple{0, 0, 300});
        layer->SetValue(8, ZPropertyTriple{0, 0, 0});  // no specular highlights
        if (parent >= 0)
            layer->SetParentNumber(parent + 1);
        return layer;
    }
    // Draws the layer and averages the pixels that differ from the background.
    Mean Draw(ZTextLayer* layer, const char* artifact)
    {
        IDirect3DDevice9* device = SharedDevice();
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 1.0f, 1.0f, 10000.0f);
        g_RenderDevice.SetViewMatrix(view);
        g_RenderDevice.SetProjectionMatrix(projection);
        g_RenderDevice.SetAmbientColour(0.5f, 0.5f, 0.5f);
        g_RenderDevice.SetLight(0, 1, 1, 1, 0, 0, -300);
        g_RenderDevice.ClearTargetAndDepth(0xFF000000);
        EXPECT_TRUE(layer->LoadResources());
        device->BeginScene();
        layer->Render();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ZGfxFrame frame;
        Mean mean;
        if (!device->GetPresentedFrame(&frame))
            return mean;
        for (int i = 0; i < frame.width * frame.height; ++i)
        {
            const std::uint8_t* p = frame.pixels.data() + i * 4;  // B, G, R, A
            if (p[0] + p[1] + p[2] < 60)
                continue;
            ++mean.count;
            mean.r += p[2];
            mean.g += p[1];
            mean.b += p[0];
        }
        if (mean.count > 0)
        {
            mean.r /= mean.count;
            mean.g /= mean.count;
            mean.b /= mean.count;
        }
        GfxSavePng(frame, std::string("layer_resources_") + artifact + ".png");
        return mean;
    }
    ZMeshManager meshes;
    ZTextureManager textures;
    ZShaderEffectManager effects;
    ZPoolManager pools;
    ZFontList fonts;
    ZShow show;
};

TEST_F(LayerResourcesTest, TextureStagesEffectAndPlasmaChildColourTheText)
{
    ASSERT_TRUE(media_fixtures::WriteBmp(File("red.bmp"), 4, 4, 0xFF0000));
    ASSERT_TRUE(media_fixtures::WriteBmp(File("blue.bmp"), 4, 4, 0x0000FF));
    ASSERT_TRUE(media_fixtures::WriteBytes(File("magenta.fx"),
                                           std::vector<std::uint8_t>(kMagentaEffect, kMagentaEffect + strlen(kMagentaEffect))));
    ZTextLayer* text = AddText(u"HH");

    const Mean plain = Draw(text, "plain");
    ASSERT_GT(plain.count, 100);
    EXPECT_NEAR(plain.r, plain.b, 8.0);  // white text under white light

    text->SetTexturePath(0, Path("red.bmp"), false);
    const Mean red = Draw(text, "red_texture");
    ASSERT_GT(red.count, 100);
    EXPECT_GT(red.r, 2 * (red.g + red.b) + 20);
    EXPECT_EQ(text->GetTextureStage(0).mediaKind, 0);

    // Change Texture takes effect on the next frame.
    text->SetTexturePath(0, Path("blue.bmp"), false);
    const Mean blue = Draw(text, "blue_texture");
    EXPECT_GT(blue.b, 2 * (blue.r + blue.g) + 20);

    // Attach Plasma: the child's texture replaces texture 1.
    auto* plasma = new ZPlasmaLayer(&show, show.IndexOfLayer(text), ZString());
    ASSERT_TRUE(show.AddLayer(plasma));
    ASSERT_TRUE(plasma->LoadResources());
    ASSERT_NE(plasma->GetTexture(), nullptr);
    D3DLOCKED_RECT locked{};
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(plasma->GetTexture()->GetLevelDesc(0, &desc), D3D_OK);
    ASSERT_EQ(plasma->GetTexture()->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF00FF00;
    plasma->GetTexture()->UnlockRect(0);
    const Mean green = Draw(text, "plasma_child");
    EXPECT_GT(green.g, 2 * (green.r + green.b) + 20);

    // Change Effect: the characters draw through it.
    text->SetEffectPath(Path("magenta.fx"), false);
    const Mean magenta = Draw(text, "effect");
    ASSERT_NE(text->GetEffect(), nullptr) << (app.messages.empty() ? "" : app.messages.back());
    EXPECT_GT(magenta.count, 100);
    EXPECT_NEAR(magenta.r, 255, 2);
    EXPECT_NEAR(magenta.g, 0, 2);
    EXPECT_NEAR(magenta.b, 255, 2);
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(LayerResourcesTest, LoadingSharingReleasingAndFailures)
{
    ASSERT_TRUE(media_fixtures::WriteBmp(File("pic.bmp"), 2, 2, 0x00FF00));
    ZTextLayer* a = AddText(u"A");
    ZTextLayer* b = AddText(u"B");
    a->SetTexturePath(0, Path("pic.bmp"), false);
    b->SetTexturePath(0, Path("pic.bmp"), false);
    b->SetTexturePath(1, Path("missing.bmp"), false);
    ASSERT_TRUE(a->LoadResources());
    ASSERT_TRUE(b->LoadResources());
    ZTexture* shared = a->GetLoadedTexture(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(b->GetLoadedTexture(0), shared);
    EXPECT_EQ(shared->GetReferences(), 2);
    // The missing picture is reported once and its path cleared (nothing to save).
    EXPECT_TRUE(b->GetTexturePath(1).isEmpty());
    EXPECT_EQ(b->GetLoadedTexture(1), nullptr);
    const size_t reported = app.messages.size();
    ASSERT_TRUE(b->LoadResources());
    EXPECT_EQ(app.messages.size(), reported);
    // Setting the same path again keeps the texture.
    a->SetTexturePath(0, a->GetTexturePath(0), false);
    EXPECT_EQ(a->GetLoadedTexture(0), shared);
    // Releasing one layer leaves the texture to the other.
    a->ReleaseResources();
    EXPECT_EQ(shared->GetReferences(), 1);
    EXPECT_EQ(textures.GetSlot(0), shared);
    b->ReleaseResources();
    EXPECT_EQ(textures.GetSlot(0), nullptr);

    // An effect that does not exist loses its path; a model path that is no .X file is left alone.
    a->SetEffectPath(Path("nothing.fx"), false);
    a->SetModelPathValue(u"shape.obj");
    ASSERT_TRUE(a->LoadResources());
    EXPECT_TRUE(a->GetEffectPath().isEmpty());
    EXPECT_EQ(a->GetModelPath().ToUtf8(), "shape.obj");
    EXPECT_EQ(a->GetModel(), nullptr);
}

TEST_F(LayerResourcesTest, PoolsTextOnlyWithoutParentAndAFailedItemBlanksOnlyItself)
{
    std::filesystem::create_directories(dir / "pool");
    ASSERT_TRUE(media_fixtures::WriteBmp(File("pool/a.bmp"), 2, 2, 0xFF0000));
    ASSERT_TRUE(media_fixtures::WriteBytes(File("pool/b.bmp"), {'B', 'M', 0, 0}));
    ASSERT_TRUE(media_fixtures::WriteBmp(File("pool/c.bmp"), 2, 2, 0x0000FF));
    const ZString source = ZString(u"dir:") + Path("pool/a.bmp");

    ZTextLayer* text = AddText(u"xml:feed.xml?/a");
    ZTextLayer* border = AddText(u"xml:feed.xml?/a", show.IndexOfLayer(text));
    text->SetTexturePath(0, source, false);
    ASSERT_TRUE(border->LoadResources());
    EXPECT_EQ(border->GetTextPool(), nullptr);  // a border never makes a text pool
    ASSERT_TRUE(text->LoadResources());
    ASSERT_NE(text->GetMediaPool(), nullptr);
    ASSERT_EQ(text->GetMediaPool()->GetResultCount(), 3);
    ASSERT_NE(text->GetLoadedTexture(0), nullptr);
    EXPECT_EQ(text->GetLoadedTexture(0)->GetName().GetFileName().ToUtf8(), "A.BMP");
    // Setting the same source again keeps texture and pool.
    ZPool* pool = text->GetMediaPool();
    text->SetTexturePath(0, source, false);
    EXPECT_EQ(text->GetMediaPool(), pool);

    // The next item is broken: only that item is blanked, the source stays.
    show.AdvancePools();
    EXPECT_EQ(text->GetLoadedTexture(0), nullptr);
    ASSERT_TRUE(text->LoadResources());
    EXPECT_EQ(text->GetLoadedTexture(0), nullptr);
    EXPECT_TRUE(pool->GetText(false).isEmpty());
    EXPECT_TRUE(text->GetTexturePath(0).isEqual(source));
    show.AdvancePools();
    ASSERT_TRUE(text->LoadResources());
    ASSERT_NE(text->GetLoadedTexture(0), nullptr);
    EXPECT_EQ(text->GetLoadedTexture(0)->GetName().GetFileName().ToUtf8(), "C.BMP");

    // A playback restart puts the pool back on its first item and reloads it.
    show.ResetForPlayback();
    EXPECT_EQ(pool->GetIndex(), 0);
    EXPECT_EQ(text->GetLoadedTexture(0), nullptr);
    ASSERT_TRUE(text->LoadResources());
    EXPECT_EQ(text->GetLoadedTexture(0)->GetName().GetFileName().ToUtf8(), "A.BMP");
}

TEST_F(LayerResourcesTest, EffectChangeOfTheCurrentLayerReachesItsKindWithAllLayers)
{
    ZTextLayer* a = AddText(u"A");
    ZTextLayer* b = AddText(u"B");
    auto* plasma = new ZPlasmaLayer(&show, -1, ZString());
    ASSERT_TRUE(show.AddLayer(plasma));
    b->SetAllLayers(true);
    b->SetAllKeys(true);
    plasma->SetAllLayers(true);
    a->SetAllLayers(true);
    app.current = a;
    a->SetEffectPath(u"Effects\\Lightened.fx", false);
    EXPECT_EQ(b->GetEffectPath().ToUtf8(), "Effects\\Lightened.fx");
    EXPECT_FALSE(b->GetAllLayers());
    EXPECT_FALSE(b->GetAllKeys());
    EXPECT_TRUE(plasma->GetEffectPath().isEmpty());
    EXPECT_TRUE(plasma->GetAllLayers());
    EXPECT_TRUE(a->GetAllLayers());
    // Not the current layer: no propagation.
    b->SetEffectPath(u"Effects\\Masked.fx", false);
    EXPECT_EQ(a->GetEffectPath().ToUtf8(), "Effects\\Lightened.fx");
    app.current = nullptr;
}

// Changing a texture with matching: whatever the catalogue decides (keep the
// effect, pick another, or pick one and swap the two textures), each stage
// afterwards holds the picture its path names, and what is no longer named is let go.
TEST_F(LayerResourcesTest, MatchedTextureChangeLeavesEachStageWithItsOwnPicture)
{
    for (const char* name : {"wood.bmp", "bix.bmp", "bumpmap_crusty.bmp", "other.bmp"})
        ASSERT_TRUE(media_fixtures::WriteBmp(File(name), 2, 2, 0x808080));
    ZEffectCatalogue catalogue;
    struct Case {
        const char* effect;     // before the change
        const char* second;     // texture 2 before the change
        const char* newFirst;   // the new texture 1
        const char* expectEffect, *expect1, *expect2;
    };
    const Case cases[] = {
        // The effect takes the new colour map: nothing else changes (result 0).
        {"Masked.fx", "", "other.bmp", "masked.fx", "other.bmp", ""},
        // A bump-map effect does not take a colour map: another effect is picked (result 4).
        {"BumpMap.fx", "", "other.bmp", "lightened.fx", "other.bmp", ""},
        // A bump map as texture 1 beside a colour map fits only the other way round:
        // the textures swap and the colour-map-with-bump-map effect is picked (result 7).
        {"", "bix.bmp", "bumpmap_crusty.bmp", "colourmap_bumpmap.fx", "bix.bmp", "bumpmap_crusty.bmp"},
    };
    for (const Case& c : cases)
    {
        auto* layer = new ZMediaLayer(&show, Path("wood.bmp"));
        ASSERT_TRUE(show.AddLayer(layer));
        layer->SetTexturePath(1, *c.second ? Path(c.second) : ZString(), false);
        ASSERT_TRUE(layer->LoadResources());
        ASSERT_NE(layer->GetLoadedTexture(0), nullptr);
        ASSERT_EQ(layer->GetLoadedTexture(1) != nullptr, *c.second != 0);
        layer->SetEffectPathValue(ZString::FromUtf8(c.effect));  // the catalogue reads only the name

        layer->SetTexturePath(0, Path(c.newFirst), true);
        ZString effect = layer->GetEffectPath().GetFileName();
        effect.MakeLower();
        EXPECT_EQ(effect.ToUtf8(), c.expectEffect) << c.newFirst;
        ASSERT_TRUE(layer->LoadResources());
        const char* expected[2] = {c.expect1, c.expect2};
        for (int i = 0; i < 2; ++i)
        {
            ZString path = layer->GetTexturePath(i).GetFileName();
            path.MakeLower();
            EXPECT_EQ(path.ToUtf8(), expected[i]) << c.newFirst << " slot " << i;
            ZTexture* loaded = layer->GetLoadedTexture(i);
            if (*expected[i] == 0)
            {
                EXPECT_EQ(loaded, nullptr) << c.newFirst << " slot " << i;
                continue;
            }
            ASSERT_NE(loaded, nullptr) << c.newFirst << " slot " << i;
            ZString name = loaded->GetName().GetFileName();
            name.MakeLower();
            EXPECT_EQ(name.ToUtf8(), expected[i]) << c.newFirst << " slot " << i;
            EXPECT_EQ(layer->GetTextureStage(i).texture, loaded->GetTextureStage().texture);
        }
        // The old texture 1 is named by no slot any more: its last reference is gone.
        for (int slot = 0; slot < 300; ++slot)
            if (ZTexture* t = textures.GetSlot(slot))
            {
                ZString name = t->GetName().GetFileName();
                name.MakeLower();
                EXPECT_NE(name.ToUtf8(), "wood.bmp") << c.newFirst;
            }
        show.RemoveLayer(show.GetLayerCount() - 1);
    }
    ZEffectCatalogue::ClearInstance();
}

}  // namespace
