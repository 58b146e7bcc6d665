// Building the 95 printable ASCII glyphs of DejaVu Sans at Normal quality in
// the styles Flat, Straight Bevel and Round Bevel; the counter "per_glyph" is
// the time of one character mesh.
//
// A 100-character Round Bevel text built from nothing (every glyph released
// first) as the text layer builds it (its distinct glyphs built side by side
// on worker threads, one for each processor the run may use), beside its
// reference in the same run: the distinct glyphs of that text (59, of 82
// visible characters) built once each, one after another, straight through
// the glyph builder. Both give the wall-clock time and the processor time of
// the whole process (the workers' included).
#include "foundation/font_list.h"
#include "geometry/extrusion_style.h"
#include "geometry/glyph_key.h"
#include "geometry/glyph_outline.h"
#include "engine/render_device.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "layers/text_engine.h"
#include "geometry/mesh_outline.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"
#include "platform/sys/memory_tuning.h"

#include <benchmark/benchmark.h>

#include <set>

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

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
        if (created != nullptr)
            g_RenderDevice.AttachDevice(created);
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
    state.counters["per_glyph"] =
        benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 100 characters, 82 of them visible, 59 distinct.
const char16_t kHundredCharacters[] =
    u"Sphinx of black quartz, judge my vow! PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS: 2468 Round Bevel ok??";
static_assert(sizeof(kHundredCharacters) / sizeof(char16_t) == 101);

ZGlyphKey RoundBevelKey()
{
    ZGlyphKey key;
    key.fontName = u"DejaVu Sans";
    key.style = StyleRoundBevel;
    key.quality = 1;
    key.bevel = D3DXVECTOR3(2.0f, 2.0f, 0.0f);
    return key;
}

// The text layer's path: ZText::SetText through the mesh registry, every
// glyph released before each rebuild.
void HundredCharacterRoundBevelText(benchmark::State& state)
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    ZMeshManager registry;
    if (ZMeshManager::GetInstance() != &registry)
    {
        state.SkipWithError("another mesh registry is installed");
        return;
    }
    const ZString text(kHundredCharacters);
    ZText built;
    bool complete = true;
    for (auto _ : state)
    {
        built.ReleaseGlyphs();
        complete = built.SetText(text, RoundBevelKey(), device) && complete;
    }
    built.ReleaseGlyphs();
    if (!complete)
        state.SkipWithError("a glyph was not built");
}

// The reference: each distinct character of the same text built once.
void DistinctGlyphsOfThatText(benchmark::State& state)
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    std::set<char16_t> distinct;
    for (const char16_t* c = kHundredCharacters; *c != 0; ++c)
        if (*c > 32)
            distinct.insert(*c);
    ZGlyphKey key = RoundBevelKey();
    GetFontList()->GetNormalisedExtent(key.fontName, device, key.fontBottom, key.fontTop);
    for (auto _ : state)
    {
        for (char16_t c : distinct)
        {
            key.character = c;
            ZBox box{};
            ID3DXMesh* mesh = BuildGlyphMesh(device, key, box);
            benchmark::DoNotOptimize(mesh);
            if (mesh != nullptr)
                mesh->Release();
        }
    }
    state.counters["glyphs"] = static_cast<double>(distinct.size());
}

}  // namespace

BENCHMARK(BuildAsciiGlyphs)->Arg(StyleFlat)->Arg(StyleStraightBevel)->Arg(StyleRoundBevel)->Unit(benchmark::kMillisecond);
BENCHMARK(HundredCharacterRoundBevelText)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(DistinctGlyphsOfThatText)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
