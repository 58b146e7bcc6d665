// Frames of a 26-character text whose bevel is animated, with Flexibility and
// without, at 500 x 375 on the headless device with two llvmpipe threads: the
// animated bevel gives every frame new character meshes, and Flexibility must
// build them once per frame, not once per character.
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
#include "layers/text_layer.h"
#include "platform/gfx/d3d_object.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

constexpr int kWidth = 500, kHeight = 375;
// Property indices for the text layer's SetValue; the bevel amount and the Flexibility spread both
// travel in the first number of the triple.
constexpr int kBevel = 13, kFlexibility = 16;

// Points the undo and preset folders at a fixed place under the system's temporary directory. The
// constructor makes both folders, so they exist before the hooks are installed.
class ScratchFolders : public ZMediaPathHooks {
public:
    ScratchFolders() {
        const std::filesystem::path base = std::filesystem::temp_directory_path() / "zm_bench_text_flexibility";
        // Folders left by an earlier run are no error here; a real failure throws.
        std::filesystem::create_directories(base / "Undo");
        std::filesystem::create_directories(base / "Presets");
        undo = (base / "Undo").string();
        presets = (base / "Presets").string();
    }
    ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(presets); }
    std::string undo, presets;
};

// One device, registry, font list and show for the process; each benchmark
// sets the text layer's Flexibility in every key.
struct FlexibleTextScene {
    // Members are destroyed in reverse order, so the show goes before the fonts, meshes, folders
    // and show device declared above it.
    ZRenderShowDevice showDevice;
    IDirect3DDevice9* device = nullptr;
    ScratchFolders folders;
    ZMeshManager meshes;
    ZFontList fonts;
    ZShow show;
    // Borrowed from the show's layer list; null until the constructor finds a text layer.
    ZTextLayer* text = nullptr;
    // Set as the constructor's last step, so each early return leaves it false and RunFrames skips
    // the benchmark.
    bool ready = false;

    FlexibleTextScene() {
        // Must come before the device exists, because llvmpipe reads its thread count when it
        // starts. The final 1 overrides a value already in the environment.
        setenv("LP_NUM_THREADS", "2", 1);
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
        if (!show.NewShowContents(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", ZString()))
            return;
        // Stops at the first text layer, since a found layer ends the loop condition; empty slots
        // are passed over.
        for (int i = 0; i < show.GetLayerCount() && !text; ++i)
            if (show.GetLayer(i) && show.GetLayer(i)->GetType() == kLayerText)
                text = static_cast<ZTextLayer*>(show.GetLayer(i));
        if (!text) return;
        // Small enough to fit the frame; the bevel grows over the whole show.
        text->EvaluateAtTime(0);
        // The bevel runs from 0.2 at time 0 to 2.0 at the show's end, so the frames between need
        // different meshes.
        text->SetValue(kBevel, ZPropertyTriple{0.2f, 0, 0});
        text->SetKey();
        text->EvaluateAtTime(show.GetLength());
        text->SetValue(kBevel, ZPropertyTriple{2.0f, 0, 0});
        text->SetKey();
        ready = true;
    }

    // Writes the same spread at both times that hold the bevel keys, replacing what the previous
    // benchmark left in the shared scene. Needs a ready scene, as text is used unchecked.
    void SetFlexibility(float spread) {
        const int times[] = {0, show.GetLength()};
        for (int t : times) {
            text->EvaluateAtTime(t);
            text->SetValue(kFlexibility, ZPropertyTriple{spread, 0.5f, 0});
            text->SetKey();
        }
    }
};

FlexibleTextScene& Scene() {
    // Built on the first call, inside whichever benchmark runs first and before its timed loop;
    // later calls reuse it.
    static FlexibleTextScene scene;
    return scene;
}

void RunFrames(benchmark::State& state, float spread) {
    FlexibleTextScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no device or no show");
        return;
    }
    scene.SetFlexibility(spread);
    IDirect3DDevice9* device = scene.device;
    ZGfxFrame frame;
    int t = 0, frames = 0;
    const int length = scene.show.GetLength();
    for (auto _ : state) {
        // Steps 40 ms and wraps: in a 10000 ms show, 9960 is followed by 0. The first frame drawn
        // is at 40, not 0.
        t = (t + 40) % length;  // every frame a new bevel, so new meshes
        scene.show.SetShowTime(t);
        scene.show.PrepareFrame();
        device->BeginScene();
        scene.show.RenderShow();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Fetching the pixels inside the loop makes the readback part of the frame time, and
        // leaves the last frame for the check below.
        device->GetPresentedFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    int lit = 0;
    // Counts four-byte pixels whose third byte exceeds 60. The i + 3 bound ignores an incomplete
    // last pixel and gives 0 for an empty frame.
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        lit += frame.pixels[i + 2] > 60;
    state.counters["lit_pixels"] = lit;
    if (lit == 0) state.SkipWithError("the text was not drawn");
}

void BM_AnimatedBevelText(benchmark::State& state) { RunFrames(state, 0.0f); }
void BM_AnimatedBevelTextWithFlexibility(benchmark::State& state) { RunFrames(state, 1.0f); }

// Wall-clock time, because llvmpipe rasterizes on its own threads, whose work the main thread's
// processor time would miss.
BENCHMARK(BM_AnimatedBevelText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_AnimatedBevelTextWithFlexibility)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
