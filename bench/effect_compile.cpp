// Compiling every shipped effect file once, as a show that uses them all
// loads them: framework parse, HLSL to SPIR-V, SPIR-V to GLSL, GL link.
// "Cold" forgets the run's translations first; "Reloaded" loads them again
// on the same device, as after a show load or an undo step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/effect_catalogue.h"
#include "engine/shader_effect.h"
#include "platform/d3dx/d3dx_effect.h"
#include "platform/gfx/d3d_object.h"

namespace {

IDirect3DDevice9* MakeDevice(IDirect3D9* d3d)
{
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    return device;
}

std::vector<ZString> EffectPaths()
{
    std::vector<ZString> paths;
    for (int i = 0; i < ZEffectCatalogue::kRowCount; ++i) {
        ZString relative(ZEffectCatalogue::GetEntry(i)->path);
        relative.ReplaceAll(ZString(u"\\"), ZString(u"/"));
        paths.push_back(ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Effects/") + relative);
    }
    return paths;
}

// Compiles all 34; false when one fails.
bool CompileAll(IDirect3DDevice9* device, const std::vector<ZString>& paths)
{
    bool ok = true;
    for (const ZString& p : paths) {
        ZShaderEffect effect(device, p);
        ok = ok && effect.IsCompiled();
    }
    return ok;
}

void CompileAllEffectsCold(benchmark::State& state)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    const auto paths = EffectPaths();
    for (auto _ : state) {
        state.PauseTiming();
        D3DXClearEffectCache();
        IDirect3DDevice9* device = MakeDevice(d3d);
        state.ResumeTiming();
        if (!CompileAll(device, paths)) state.SkipWithError("an effect did not compile");
        state.PauseTiming();
        device->Release();
        state.ResumeTiming();
    }
    d3d->Release();
}

void CompileAllEffectsReloaded(benchmark::State& state)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = MakeDevice(d3d);
    const auto paths = EffectPaths();
    CompileAll(device, paths);
    for (auto _ : state)
        if (!CompileAll(device, paths)) state.SkipWithError("an effect did not compile");
    device->Release();
    d3d->Release();
}

}  // namespace

BENCHMARK(CompileAllEffectsCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompileAllEffectsReloaded)->Unit(benchmark::kMillisecond);
