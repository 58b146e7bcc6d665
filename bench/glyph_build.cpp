// Building the 95 printable ASCII glyphs of DejaVu Sans at Normal quality in
// the styles Flat, Straight Bevel and Round Bevel; the counter "ms_per_glyph"
// is the time of one character mesh.
#include "foundation/font_list.h"
#include "geometry/extrusion_style.h"
#include "geometry/glyph_key.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

#include <benchmark/benchmark.h>

namespace {

IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        static ZFontList fonts;
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        IDirect3DDevice9* created = nullptr;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d == nullptr)
            return created;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &created);
        return created;
    }();
    return device;
}

void BuildAsciiGlyphs(benchmark::State& state)
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    ZGlyphKey key;
    key.fontName = u"DejaVu Sans";
    key.style = static_cast<int>(state.range(0));
    key.quality = 1;
    key.bevel = D3DXVECTOR3(2.0f, 2.0f, 0.0f);
    GetFontList()->GetNormalisedExtent(key.fontName, device, key.fontBottom, key.fontTop);
    std::int64_t glyphs = 0;
    for (auto _ : state)
    {
        for (char16_t c = 32; c < 127; ++c)
        {
            key.character = c;
            ZBox box{};
            ID3DXMesh* mesh = BuildGlyphMesh(device, key, box);
            benchmark::DoNotOptimize(mesh);
            if (mesh != nullptr)
                mesh->Release();
            ++glyphs;
        }
    }
    state.counters["ms_per_glyph"] = benchmark::Counter(
        static_cast<double>(glyphs) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BuildAsciiGlyphs)->Arg(StyleFlat)->Arg(StyleStraightBevel)->Arg(StyleRoundBevel)->Unit(benchmark::kMillisecond);
