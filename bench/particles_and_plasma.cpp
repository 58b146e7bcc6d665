// Frames per second at 500 x 375 on the headless device with two llvmpipe
// threads, the show's frame preparation, render passes, present and read-back
// included: a full pool of 1000 particles with 25-sample trails, and the
// busiest plasma effect (32 rectangles with ripples, 128 x 128 at High quality).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/application_hooks.h"
#include "engine/render_device.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/camera_layer.h"
#include "layers/layer_kinds.h"
#include "layers/light_layer.h"
#include "layers/layer_textures.h"
#include "layers/particle_layer.h"
#include "layers/plasma_layer.h"
#include "platform/gfx/d3d_object.h"
#include "platform/gfx/d3d_texture.h"
#include "platform/sys/memory_tuning.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

namespace {

[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

constexpr int kWidth = 500, kHeight = 375;

class ScratchFolders : public ZMediaPathHooks {
public:
    ScratchFolders() {
        const std::filesystem::path base = std::filesystem::temp_directory_path() / "zm_bench_particles_plasma";
        std::filesystem::create_directories(base / "Undo");
        std::filesystem::create_directories(base / "Presets");
        undo = (base / "Undo").string();
        presets = (base / "Presets").string();
    }
    ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(presets); }
    std::string undo, presets;
};

// Playing at 50 frames per second with the High quality setting.
class PlayingHooks : public ZShowAppHooks {
public:
    bool ShouldAdvanceAnimation() override { return true; }
    float GetFrameStepMs() override { return 20.0f; }
    int GetQualitySetting() override { return 2; }
};

// A white 16 x 16 picture as every layer's texture 1.
class WhitePicture : public ZLayerTextureSource {
public:
    ZTextureStage GetStage(const ZLayer&, int index) override {
        ZTextureStage stage = ZTextureStage::Empty();
        if (index == 0 && texture) {
            stage.texture = texture;
            stage.resolution[0] = stage.resolution[1] = 16;
            stage.mediaKind = 0;
        }
        return stage;
    }
    IDirect3DTexture9* texture = nullptr;
};

struct Scene {
    ZRenderShowDevice showDevice;
    IDirect3DDevice9* device = nullptr;
    ScratchFolders folders;
    PlayingHooks hooks;
    WhitePicture picture;
    ZMeshManager meshes;
    bool ready = false;

    Scene() {
        setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d) return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
            return;
        g_RenderDevice.AttachDevice(device);
        SetShowDevice(&showDevice);
        SetMediaPathHooks(&folders);
        SetShowAppHooks(&hooks);
        InstallLayerKinds();
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        g_RenderDevice.CreateDynamicTexture(&picture.texture, 16, 16);
        D3DLOCKED_RECT locked{};
        if (picture.texture && picture.texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
            for (int y = 0; y < 16; ++y)
                std::memset(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch, 0xFF, 64);
            picture.texture->UnlockRect(0);
        }
        SetLayerTextureSource(&picture);
        ready = true;
    }
};

Scene& TheScene() {
    static Scene scene;  // one device and mesh registry for the process
    return scene;
}

// Draws frames of the show; counts frames per second and the pixels drawn.
void RunFrames(benchmark::State& state, ZShow& show) {
    IDirect3DDevice9* device = TheScene().device;
    ZGfxFrame frame;
    int frames = 0;
    for (auto _ : state) {
        show.PrepareFrame();
        device->BeginScene();
        show.RenderShow();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->GetPresentedFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    int drawn = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        drawn += frame.pixels[i + 2] > 40 || frame.pixels[i + 1] > 40;
    state.counters["drawn_pixels"] = drawn;
    if (drawn == 0) state.SkipWithError("nothing was drawn");
}

void BM_ThousandParticlesWithTrails(benchmark::State& state) {
    if (!TheScene().ready) {
        state.SkipWithError("no device");
        return;
    }
    ZShow show;
    show.AddLayer(new ZCameraLayer(&show));
    show.AddLayer(new ZLightLayer(&show, 0, 1.0f, 1.0f, 1.0f));  // full ambient light
    auto* particles = new ZParticleLayer(&show, ZString(), -1, ZString());
    show.AddLayer(particles);
    particles->SetValue(1, ZPropertyTriple{100, 100, 100});  // launch area
    particles->SetValue(5, ZPropertyTriple{5000, 0, 0});     // emission: the pool stays full
    particles->SetValue(6, ZPropertyTriple{0, 0, 0});
    particles->SetValue(7, ZPropertyTriple{10, 0, 0});       // maximum age
    particles->SetValue(13, ZPropertyTriple{25, 0, 0});      // trail length
    particles->SetValue(14, ZPropertyTriple{10, 0, 0});      // trail density
    show.SetShowTime(0);
    // Fill the pool and its trails before measuring.
    for (int i = 0; i < 100; ++i) {
        show.PrepareFrame();
        show.RenderShow();
    }
    state.counters["live"] = particles->GetLiveCount();
    RunFrames(state, show);
    show.DeleteAllLayers();
}
BENCHMARK(BM_ThousandParticlesWithTrails)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PlasmaRectanglesHighQuality(benchmark::State& state) {
    if (!TheScene().ready) {
        state.SkipWithError("no device");
        return;
    }
    ZShow show;
    show.AddLayer(new ZCameraLayer(&show));
    auto* plasma = new ZPlasmaLayer(&show, -1, ZString());
    show.AddLayer(plasma);
    plasma->SetChoice(0, ZPlasmaLayer::kRectangles);
    plasma->SetValue(2, ZPropertyTriple{32, 0, 0});   // 32 rectangles of 2 points: the 64-point limit
    plasma->SetValue(5, ZPropertyTriple{0.5f, 0, 0}); // ripples
    show.SetShowTime(0);
    RunFrames(state, show);
    state.counters["texture_size"] = plasma->GetSize();
    show.DeleteAllLayers();
}
BENCHMARK(BM_PlasmaRectanglesHighQuality)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
