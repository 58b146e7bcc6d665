// Reading and writing a show of 64 layers with 200 keys each.
#include "layers/layer_kinds.h"
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Both benchmarks use this one path, and an existing directory is no error, so repeated calls are
// fine.
std::filesystem::path ScratchFile()
{
    const auto dir = std::filesystem::temp_directory_path() / "zm_bench_show_file";
    std::filesystem::create_directories(dir);
    return dir / "big.zm";
}

std::unique_ptr<ZShow> BigShow()
{
    InstallLayerKinds();
    ZLayerFactory* factory = GetLayerFactory();
    auto show = std::make_unique<ZShow>();
    show->SetLoading(true);
    show->SetShowLength(200000, false, false);
    show->AddLayer(factory->MakeCamera(show.get()));
    // The camera was added first, so counting starts at 1. The kind number cycles through 1 to 10:
    // i = 9 gives 10, i = 10 gives 1.
    for (int i = 1; i < kMaxLayers; ++i)
        show->AddLayer(factory->MakeLayerForReading(show.get(), 1 + i % 10));
    for (int i = 0; i < show->GetLayerCount(); ++i)
    {
        ZLayer* l = show->GetLayer(i);
        for (int k = 0; k < 200; ++k)
        {
            // The last key falls at 199 * 997 = 198403, inside the show length of 200000.
            l->CurrentValues().time = k * 997;
            for (int p = 0; p < l->GetPropertyCount(); ++p)
                l->CurrentValues().values[p] = {static_cast<float>(k * k % 101) * 0.37f + p,
                                                static_cast<float>(k % 7), 1.5f};
            // SetKey takes no arguments, so the time and values must be in CurrentValues before
            // it.
            l->SetKey();
        }
    }
    show->SetLoading(false);
    return show;
}

void BM_WriteShow(benchmark::State& state)
{
    auto show = BigShow();
    const ZString path = ZString::FromUtf8(ScratchFile().string());
    for (auto _ : state)
        benchmark::DoNotOptimize(show->WriteShow(path, false));
    // Throws if no file was written.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ScratchFile()));
}
BENCHMARK(BM_WriteShow)->Unit(benchmark::kMillisecond);

void BM_ReadShow(benchmark::State& state)
{
    auto show = BigShow();
    const ZString path = ZString::FromUtf8(ScratchFile().string());
    // Written here, outside the timing, so that this benchmark also runs without BM_WriteShow.
    show->WriteShow(path, false);
    for (auto _ : state)
    {
        // A fresh show each time; its construction and destruction are timed too.
        ZShow read;
        benchmark::DoNotOptimize(read.ReadShow(path, false));
    }
}
BENCHMARK(BM_ReadShow)->Unit(benchmark::kMillisecond);

}  // namespace
