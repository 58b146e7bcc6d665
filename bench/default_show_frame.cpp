// Frames per second of the new default show ("Zanth" / "Mirova", camera, ambient
// and point light) at 500 x 375 on the headless device with two llvmpipe
// threads: the show's frame preparation and render passes, the present and the
// read-back of the frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/memory_tuning.h"
#include "app/application_hooks.h"
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/layer_kinds.h"
#include "platform/gfx/d3d_object.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

constexpr int kWidth = 500, kHeight = 375;

// Undo snapshots go to a scratch folder rather than beside the program.
class ScratchFolders : public ZMediaPathHooks {
public:
    ScratchFolders() {
        const std::filesystem::path base = std::filesystem::temp_directory_path() / "zm_bench_default_show";
        std::filesystem::create_directories(base / "Undo");
        std::filesystem::create_directories(base / "Presets");
        undo = (base / "Undo").string();
        presets = (base / "Presets").string();
    }
    ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(presets); }
    std::string undo, presets;
};

// The device, the mesh registry, the fonts and the show are made once per
// process: the benchmark library calls the function more than once, and the
// first mesh registry made is the process-wide one.
struct DefaultShowScene {
    ZRenderShowDevice showDevice;  // the application's own
    IDirect3DDevice9* device = nullptr;
    ScratchFolders folders;
    ZMeshManager meshes;
    ZFontList fonts;
    ZShow show;
    bool ready = false;

    DefaultShowScene() {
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
        InstallLayerKinds();
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        ready = show.NewShowContents(u"Zanth\nMirova", ZString()) && show.GetWidth() == kWidth &&
                show.GetHeight() == kHeight;
        show.SetShowTime(0);
    }
};

void BM_DefaultShowFrame(benchmark::State& state) {
    static DefaultShowScene scene;  // kept for the life of the process
    if (!scene.ready) {
        state.SkipWithError("no device or no default show");
        return;
    }
    IDirect3DDevice9* device = scene.device;
    ZGfxFrame frame;
    int frames = 0;
    for (auto _ : state) {
        scene.show.PrepareFrame();
        device->BeginScene();
        scene.show.RenderShow();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->GetPresentedFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // The glyphs really were drawn: lit pixels on the black ambient background.
    int lit = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        lit += frame.pixels[i + 2] > 60;
    state.counters["lit_pixels"] = lit;
    if (lit == 0) state.SkipWithError("the text was not drawn");
}
BENCHMARK(BM_DefaultShowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
