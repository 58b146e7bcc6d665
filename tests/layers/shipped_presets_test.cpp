// The presets the program ships in Media/Presets, and the particle layer's
// defaults: each is taken into a layer of its kind the way Load Preset takes it,
// drawn in a show of a camera and two lights (attached kinds on a text), and
// must change the picture. All of them together make a contact sheet,
// build/test_artifacts/presets_contact_sheet.png, in file-name order after
// the particle defaults.
#include "engine/render_device.h"
#include "engine/shader_effect_manager.h"
#include "engine/texture_manager.h"
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/text_layer.h"
#include "platform/gfx/d3d_object.h"
#include "platform/gfx_test_support.h"
#include "show/preset.h"
#include "show/render_device_adapter.h"
#include "show_fixture.h"
#include "text_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 160, kHeight = 120;  // the show's 4:3
constexpr int kColumns = 4;
constexpr int kFrames = 25;  // 2.5 s of particles at 100 ms a frame

class LayerShowDevice : public ZRenderDeviceAdapter
{
public:
    void SwitchOffAllLights() override { ZLightLayer::SwitchOffAllLights(); }
};

class RunningAppHooks : public FakeAppHooks
{
public:
    float GetFrameStepMs() override { return 100.0f; }
};

class ShippedPresets : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        hooks.advance = true;
        SetShowAppHooks(&hooks);
        // The program's folder is the build tree, with the Media tree the build copies there.
        const char* old = std::getenv("ZANTHMIROVA_HOME");
        savedHome = old != nullptr ? old : "";
        setenv("ZANTHMIROVA_HOME", ZM_BINARY_DIR, 1);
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
        g_pTextureManager = &textures;
        g_pShaderEffectManager = &effects;
    }
    void TearDown() override
    {
        show.DeleteAllLayers();
        g_pTextureManager = nullptr;
        g_pShaderEffectManager = nullptr;
        SetFontList(nullptr);
        SetShowDevice(nullptr);
        if (SharedDevice() != nullptr)
            g_RenderDevice.AttachDevice(SharedDevice());
        if (device != nullptr)
            device->Release();
        if (d3d != nullptr)
            d3d->Release();
        if (savedHome.empty())
            unsetenv("ZANTHMIROVA_HOME");
        else
            setenv("ZANTHMIROVA_HOME", savedHome.c_str(), 1);
        ShowTest::TearDown();
    }
    // A new show: camera and two lights, and the two-line text of a new show
    // when a layer is to be attached to it (then at position 3).
    void NewShow(bool withText, bool grey = false)
    {
        show.DeleteAllLayers();
        ASSERT_TRUE(show.NewShowContents(u"Zanth\nMirova", ZString()));
        ASSERT_EQ(show.GetLayerCount(), 4);
        if (!withText)
            show.RemoveLayer(3);
        // A frame on grey, as over a picture (the new show's black would hide a black frame).
        if (grey)
            show.SetBackgroundColour(0.35f, 0.35f, 0.38f);
        show.SetShowTime(0);
    }
    ZGfxFrame Draw()
    {
        ZGfxFrame frame;
        EXPECT_TRUE(show.PrepareFrame());
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_TRUE(show.RenderShow());
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_TRUE(device->GetPresentedFrame(&frame));
        return frame;
    }
    // Draws the show kFrames times with the layer and once without it; the last
    // frame with it, and how many pixels the layer changed.
    ZGfxFrame DrawWithAndWithout(ZLayer* layer, int& changed)
    {
        ZGfxFrame with;
        for (int i = 0; i < kFrames; ++i)
            with = Draw();
        layer->SetVisible(false);
        const ZGfxFrame without = Draw();
        layer->SetVisible(true);
        changed = 0;
        for (size_t p = 0; p + 3 < with.pixels.size() && p + 3 < without.pixels.size(); p += 4)
        {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(with.pixels[p + c] - without.pixels[p + c]));
            changed += d > 8 ? 1 : 0;
        }
        return with;
    }
    void AddToSheet(const ZGfxFrame& frame)
    {
        if (frame.width == kWidth && frame.height == kHeight)
            cells.push_back(frame);
    }
    // The cells in rows of kColumns, a grey line between them, the first cell top left.
    ZGfxFrame ContactSheet() const
    {
        const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
        ZGfxFrame sheet;
        sheet.width = kColumns * (kWidth + 2) + 2;
        sheet.height = rows * (kHeight + 2) + 2;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0x80);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const int x0 = 2 + static_cast<int>(i % kColumns) * (kWidth + 2);
            const int y0 = 2 + static_cast<int>(i / kColumns) * (kHeight + 2);  // from the top
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    // Frames keep their rows bottom first.
                    const std::uint8_t* src = cells[i].pixels.data() + (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                    std::uint8_t* dst =
                        sheet.pixels.data() + (static_cast<size_t>(sheet.height - 1 - (y0 + y)) * sheet.width + x0 + x) * 4;
                    std::copy(src, src + 3, dst);
                    dst[3] = 0xFF;
                }
        }
        for (size_t p = 3; p < sheet.pixels.size(); p += 4)
            sheet.pixels[p] = 0xFF;
        return sheet;
    }

    RunningAppHooks hooks;
    std::string savedHome;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    LayerShowDevice showDevice;
    ZMeshManager meshes;
    ZTextureManager textures;
    ZShaderEffectManager effects;
    ZFontList fonts;
    ZShow show;
    std::vector<ZGfxFrame> cells;
};

// A default layer of the kind that fits the preset class, added to the show;
// attached kinds hang on the text at position 3.
ZLayer* AddLayerFor(ZShow& show, int presetClass)
{
    ZLayer* layer = nullptr;
    switch (presetClass)
    {
    case kPresetMedia: layer = new ZMediaLayer(&show, ZString()); break;
    case kPresetText: layer = new ZTextLayer(&show, u"Preset", 1, 1, 1, u"Arial Black", 19, -1, ZString()); break;
    case kPresetTextWithParent:
        layer = new ZTextLayer(&show, u"Preset", 1, 1, 1, u"Arial Black", 19, 3, u"DEFAULT");
        break;
    case kPresetPlasma: layer = new ZPlasmaLayer(&show, -1, ZString()); break;
    case kPresetParticle: layer = new ZParticleLayer(&show, ZString(), -1, u"DEFAULT"); break;
    case kPresetParticleWithParent: layer = new ZParticleLayer(&show, ZString(), 3, u"DEFAULT"); break;
    case kPresetPassePartout: layer = new ZPassePartoutLayer(&show, ZString()); break;
    case kPresetScroller:
        layer = new ZScrollerLayer(&show, u"Have more fun with fonts with ZanthMirova!", 1, 1, 1, u"Arial Black", 19);
        break;
    default: return nullptr;
    }
    if (!show.AddLayer(layer))
        return nullptr;
    return layer;
}

TEST_F(ShippedPresets, EachLoadsAndDrawsAndAllMakeAContactSheet)
{
    // The particle layer as Add Particle Layer makes it with the defaults.
    NewShow(false);
    {
        auto* particles = new ZParticleLayer(&show, ZString(), -1, u"DEFAULT");
        ASSERT_TRUE(show.AddLayer(particles));
        ASSERT_TRUE(particles->LoadResources());
        int changed = 0;
        const ZGfxFrame frame = DrawWithAndWithout(particles, changed);
        EXPECT_GT(changed, 100) << "particle defaults";
        EXPECT_TRUE(GfxSavePng(frame, "preset_particle_defaults.png"));
        AddToSheet(frame);
    }

    const std::filesystem::path folder = std::filesystem::path(ZM_BINARY_DIR) / "Media" / "Presets";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".zp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // A few for every class the Add and Attach commands offer, and for texts, pictures and scrollers.
    int perClass[13] = {};
    for (const auto& file : files)
    {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        ZPresetRecord record;
        const int presetClass = ReadPreset(ZString::FromUtf8(file.string()), record);
        ASSERT_GE(presetClass, 0);
        ++perClass[presetClass];
        const bool attached = presetClass == kPresetTextWithParent || presetClass == kPresetParticleWithParent;
        NewShow(attached, presetClass == kPresetPassePartout);
        ZLayer* layer = AddLayerFor(show, presetClass);
        ASSERT_NE(layer, nullptr);
        // Load Preset: the kind's defaults, then the preset; the layer keeps its parent.
        if (attached)
            layer->ResetToDefaultsAsChild();
        else
            layer->ResetToDefaults();
        layer->ApplyPreset(record);
        EXPECT_EQ(layer->GetParentLayer(), attached ? show.GetLayer(3) : nullptr);
        layer->ReleaseResources();
        ASSERT_TRUE(layer->LoadResources());
        // Every file it names is found where the program keeps its media.
        EXPECT_TRUE(app.messages.empty()) << app.messages.front();
        app.messages.clear();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(layer->GetLoadedTexture(i) != nullptr, !record.texturePath[i].isEmpty()) << "texture " << i + 1;
        EXPECT_EQ(layer->GetEffect() != nullptr, !record.effectPath.isEmpty());
        int changed = 0;
        const ZGfxFrame frame = DrawWithAndWithout(layer, changed);
        EXPECT_GT(changed, 100);
        std::string artifact = "preset_" + file.stem().string() + ".png";
        std::replace(artifact.begin(), artifact.end(), ' ', '_');
        EXPECT_TRUE(GfxSavePng(frame, artifact));
        AddToSheet(frame);
    }
    for (int presetClass : {kPresetMedia, kPresetText, kPresetTextWithParent, kPresetPlasma, kPresetParticle,
                            kPresetParticleWithParent, kPresetPassePartout, kPresetScroller})
        EXPECT_GE(perClass[presetClass], 2) << "class " << presetClass;
    EXPECT_TRUE(GfxSavePng(ContactSheet(), "presets_contact_sheet.png"));
}

}  // namespace
