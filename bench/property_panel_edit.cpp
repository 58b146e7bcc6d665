// One property-panel edit on a full show of 64 layers, as the user makes it
// in the editor: a value typed into the panel's edit box (the key stored, the
// property list refilled, the undo snapshot written), then the frame drawn,
// presented and read back at 500 x 375 on the headless device with two
// llvmpipe threads. The editor evaluates nothing after a value edit (the typed
// value is already the layer's current value), so neither does this.
//
// Figure: the edit with its frame; the goal is under 16 ms. Reference, from
// the same run and interleaved with the figure so that a busy machine weighs
// on both alike: the same frame drawn without an edit (frame_only_ms); and
// the edit alone, up to its last panel and snapshot work (edit_only_ms, and
// edit_cpu_ms the processor time of it on this thread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>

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
#include "platform/sys/memory_tuning.h"
#include "platform/win/dialogs.h"
#include "platform/win/window_system.h"
#include "resources/tool_window_dialog.h"
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/panel_controls.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

namespace {

[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

constexpr int kWidth = 500, kHeight = 375;

class ScratchFolders : public ZMediaPathHooks {
public:
    ScratchFolders() {
        const std::filesystem::path base = std::filesystem::temp_directory_path() / "zm_bench_panel_edit";
        std::filesystem::create_directories(base / "Undo");
        std::filesystem::create_directories(base / "Presets");
        undo = (base / "Undo").string();
        presets = (base / "Presets").string();
    }
    ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(presets); }
    std::string undo, presets;
};

// The editor as the panel sees it: editable, with a tool window and a current layer.
class EditorHooks : public ZShowAppHooks {
public:
    bool IsEditable() override { return true; }
    bool ToolWindowExists() override { return true; }
    ZLayer* GetCurrentLayer() override { return current; }
    std::uintptr_t GetPanelWindow() override { return panel; }
    void RefreshToolWindow(bool, bool) override {
        if (current) current->UpdatePanel();
    }
    ZLayer* current = nullptr;
    zplat::WindowHandle panel = 0;
};

struct FullShowScene {
    ZRenderShowDevice showDevice;
    IDirect3DDevice9* device = nullptr;
    ScratchFolders folders;
    EditorHooks hooks;
    ZMeshManager meshes;
    ZFontList fonts;
    ZShow show;
    ZLayer* edited = nullptr;
    bool ready = false;

    FullShowScene() {
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        zplat::InitWindowSystem();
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
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        if (!show.NewShowContents(u"Panel", ZString()))
            return;
        // Fill the show up to 64 layers with short texts spread over the picture.
        ZLayerFactory* factory = GetLayerFactory();
        show.SetLoading(true);
        for (int i = show.GetLayerCount(); i < kMaxLayers; ++i) {
            ZLayer* layer = factory->MakeText(&show, ZString::FromUtf8(std::to_string(i)), 1.0f, 1.0f, 1.0f,
                                              u"DejaVu Sans", kDefaultCharacterSet, -1, ZString());
            if (!show.AddLayer(layer)) {
                delete layer;
                return;
            }
            layer->SetValue(0, ZPropertyTriple{static_cast<float>((i % 8) * 60 - 210),
                                               static_cast<float>((i / 8) * 40 - 150), 600.0f});
            layer->SetKey();
        }
        show.SetLoading(false);
        hooks.panel = zplat::CreateDialogFromTemplate(kToolWindowDialog, 0, [this](const zplat::WindowMessage& m) {
            if (hooks.current && (m.message == zplat::WM_COMMAND || m.message == zplat::WM_HSCROLL))
                return static_cast<zplat::LResult>(
                    hooks.current->HandlePanelMessage(m.window, m.message, m.wParam, m.lParam, false));
            return zplat::LResult(0);
        });
        edited = show.GetLayer(3);
        hooks.current = edited;
        edited->InitPropertyPanel(hooks.panel);
        edited->SetSelectedProperty(0);   // Text Position
        edited->UpdatePanel();
        show.SetShowTime(1000);
        ready = hooks.panel != 0 && show.GetLayerCount() == kMaxLayers;
    }
};

void DrawFrame(FullShowScene& scene, ZGfxFrame& frame)
{
    scene.show.PrepareFrame();
    scene.device->BeginScene();
    scene.show.RenderShow();
    scene.device->EndScene();
    scene.device->Present(nullptr, nullptr, nullptr, nullptr);
    scene.device->GetPresentedFrame(&frame);
    benchmark::DoNotOptimize(frame.pixels.data());
}

// This thread's processor time: on a shared machine the wall clock of a short
// step also holds the time other programs had the core.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_PanelEditOn64Layers(benchmark::State& state) {
    static FullShowScene scene;
    if (!scene.ready) {
        state.SkipWithError("no device, no panel or no full show");
        return;
    }
    const zplat::WindowHandle edit = zplat::GetDlgItem(scene.hooks.panel, kPanelEditZ);
    ZGfxFrame frame;
    DrawFrame(scene, frame);  // every layer built before the first timing
    int edits = 0;
    double withEdit = 0.0, frameOnly = 0.0, editOnly = 0.0, editCpu = 0.0;
    for (auto _ : state) {
        // A different value each time, so that every edit really stores.
        const std::string typed = std::to_string(300 + (edits % 200));
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        zplat::SetWindowText(edit, std::u16string(typed.begin(), typed.end()));
        editCpu += ThreadCpuSeconds() - cpuStart;
        editOnly += Seconds(start);
        DrawFrame(scene, frame);
        const double figure = Seconds(start);
        ++edits;
        start = std::chrono::steady_clock::now();
        DrawFrame(scene, frame);
        const double reference = Seconds(start);
        withEdit += figure;
        frameOnly += reference;
        state.SetIterationTime(figure);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["frame_only_ms"] = frameOnly / n * 1e3;
        state.counters["edit_only_ms"] = editOnly / n * 1e3;
        state.counters["edit_cpu_ms"] = editCpu / n * 1e3;
        state.counters["ratio"] = frameOnly > 0.0 ? withEdit / frameOnly : 0.0;
    }
    const float z = scene.edited->GetValue(0).z;
    if (z < 300.0f || z >= 500.0f)
        state.SkipWithError("the typed value did not reach the layer");
    if (scene.show.GetUndoRing().GetCount() < 2)
        state.SkipWithError("the edits wrote no undo snapshot");
}
BENCHMARK(BM_PanelEditOn64Layers)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace
