// Opening a show keeps what the next show uses again: a texture shared by the
// layers of both shows is loaded once, on a real headless device. The proof:
// after the first load the picture file is spoiled, so a second load would
// fail; only the held texture can fill the new show's layers.
#include "app/application.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "engine/media_fixtures.h"
#include "engine/render_device.h"
#include "engine/texture_manager.h"
#include "foundation/message_box.h"
#include "geometry/mesh_creator.h"
#include "geometry/shadow_volume.h"
#include "layers/layer_kinds.h"
#include "platform/gfx/d3d_object.h"
#include "platform/win/window_system.h"
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

class HeldServices : public ZAppServices {
public:
    bool ToolWindowExists() override { return true; }
    bool ParentWindowExists(NativeWindowId) override { return true; }
};

class HeldApp : public ZApplication {
public:
    HeldApp() { SetServices(std::make_unique<HeldServices>()); }
};

class SharedResources : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        CommandLineOptions() = ZCommandLineOptions();
        InstallLayerKinds();
        SetSettings(&settings);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        g_pTextureManager = &textures;
        window = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, {});
        app.AttachForTesting(window, d3d, device);
        const char* base = std::getenv("ZM_TEST_TMP");
        dir = fs::path(base ? base : "/tmp") / "ops_shared_resources";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        app.AdoptShow(nullptr);
        app.AttachForTesting(0, nullptr, nullptr);
        g_pTextureManager = nullptr;
        ZShadowVolume::FreeBuffer();
        ZMeshCreator::FreeBuffers();
        g_RenderDevice.ReleaseVertexDeclaration();
        g_RenderDevice.DetachDevice();
        if (window)
            DestroyWindow(window);
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        SetSettings(nullptr);
    }
    // A show of a camera and two media layers, both showing the picture.
    void WriteTwoLayerShow(const fs::path& path, const fs::path& picture) {
        ZShow show;
        ZLayerFactory* kinds = GetLayerFactory();
        ASSERT_TRUE(show.AddLayer(kinds->MakeCamera(&show)));
        ASSERT_TRUE(show.AddLayer(kinds->MakeMedia(&show, ZString::FromUtf8(picture.string()))));
        ASSERT_TRUE(show.AddLayer(kinds->MakeMedia(&show, ZString::FromUtf8(picture.string()))));
        ASSERT_TRUE(show.WriteShow(ZString::FromUtf8(path.string()), false));
    }
    ZTexture* TextureOf(int layer) { return app.GetShow()->GetLayer(layer)->GetLoadedTexture(0); }

    ZSettings settings;
    MessageBoxCapture boxes;
    ZTextureManager textures;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    WindowHandle window = 0;
    HeldApp app;
    fs::path dir;
};

TEST_F(SharedResources, ATextureBothShowsUseIsLoadedOnceAcrossTheChange) {
    const fs::path picture = dir / "shared.bmp";
    ASSERT_TRUE(media_fixtures::WriteBmp(picture.string(), 16, 16, 0x3366CC));
    WriteTwoLayerShow(dir / "first.zm", picture);
    WriteTwoLayerShow(dir / "second.zm", picture);

    ASSERT_TRUE(app.OpenShow(window, ZString::FromUtf8((dir / "first.zm").string()), false, false, true, true));
    ZTexture* texture = TextureOf(1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureOf(2), texture);  // two layers, one texture

    // From now on the file cannot be loaded again.
    std::ofstream(picture, std::ios::trunc | std::ios::binary) << "no longer a picture";
    ASSERT_TRUE(app.OpenShow(window, ZString::FromUtf8((dir / "second.zm").string()), false, false, true, true));
    EXPECT_EQ(TextureOf(1), texture);
    EXPECT_EQ(TextureOf(2), texture);

    // Without the bracket the old show's texture goes first: the new show has
    // to load the file, and cannot.
    ASSERT_TRUE(app.OpenShow(window, ZString::FromUtf8((dir / "first.zm").string()), false, false, true, false));
    EXPECT_EQ(TextureOf(1), nullptr);
}

}  // namespace
