// One property-panel edit on a full show of 64 layers, as the user makes it
// while editing: a value typed into the panel's edit box (the key stored, the
// property list refilled, the undo snapshot written), the show re-evaluated at
// its time, and the frame drawn, presented and read back at 500 x 375 on the
// headless device with two llvmpipe threads. The goal is under 16 ms for the
// whole (argument 3); argument 1 times the edit alone, 2 the frame alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_PanelEditOn64Layers(benchmark::State& state) {
    static FullShowScene scene;
    if (!scene.ready) {
        state.SkipWithError("no device, no panel or no full show");
        return;
    }
    const zplat::WindowHandle edit = zplat::GetDlgItem(scene.hooks.panel, kPanelEditZ);
    ZGfxFrame frame;
    int edits = 0;
    for (auto _ : state) {
        // A different value each time, so that every edit really stores.
        const std::string typed = std::to_string(300 + (edits % 200));
        if (state.range(0) & 1)
            zplat::SetWindowText(edit, std::u16string(typed.begin(), typed.end()));
        scene.show.SetShowTime(scene.show.GetShowTime());
        if (!(state.range(0) & 2)) { ++edits; continue; }
        scene.show.PrepareFrame();
        scene.device->BeginScene();
        scene.show.RenderShow();
        scene.device->EndScene();
        scene.device->Present(nullptr, nullptr, nullptr, nullptr);
        scene.device->GetPresentedFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++edits;
    }
    state.counters["edits_per_s"] = benchmark::Counter(edits, benchmark::Counter::kIsRate);
    const float z = scene.edited->GetValue(0).z;
    if ((state.range(0) & 1) && (z < 300.0f || z >= 500.0f)) state.SkipWithError("the typed value did not reach the layer");
}
BENCHMARK(BM_PanelEditOn64Layers)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
