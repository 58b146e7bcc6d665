// Frames per second of the new default show ("Zanth" / "Mirova", camera, ambient
// and point light) at 500 x 375 on the headless device with two llvmpipe
// threads: the show's frame preparation and render passes, the present and the
// read-back of the frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/shadow_volume.h"
#include "layers/layer_kinds.h"
#include "platform/gfx/d3d_object.h"
#include "show/render_device_adapter.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

namespace {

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

void BM_DefaultShowFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device))) {
        d3d->Release();
        state.SkipWithError("no device");
        return;
    }
    g_RenderDevice.AttachDevice(device);
    SetShowDevice(&RenderDeviceForShow());
    ScratchFolders folders;
    SetMediaPathHooks(&folders);
    InstallLayerKinds();
    ZMeshOutline::AllocateBuffers();
    ZMeshCreator::AllocateBuffers();
    ZShadowVolume::AllocateBuffer();
    ZFontList fonts;
    fonts.Fill();
    SetFontList(&fonts);
    InstallFontExtentMeasurer();
    {
        ZMeshManager meshes;
        ZShow show;
        if (!show.NewShowContents(u"Zanth\nMirova", ZString())) {
            state.SkipWithError("no default show");
        } else {
            show.SetShowTime(0);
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
        }
        show.DeleteAllLayers();
    }
    SetFontList(nullptr);
    SetMediaPathHooks(nullptr);
    SetShowDevice(nullptr);
}
BENCHMARK(BM_DefaultShowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
