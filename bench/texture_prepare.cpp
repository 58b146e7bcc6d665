// Turning a decoded picture into texture levels: a 1920 x 1080 frame grows to
// 2048 x 2048 (tent resampling) and gets its full mip chain; a 1024 x 1024
// picture only gets its chain. HdVersusSquare prepares both in turn and gives
// each one's time and their ratio from the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/d3dx/texture_levels.h"
#include "platform/sys/memory_tuning.h"

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

zplat::ZImageData Picture(UINT width, UINT height)
{
    zplat::ZImageData img;
    img.Allocate(width, height, 1, 1);
    img.info.ResourceType = D3DRTYPE_TEXTURE;
    img.info.MipLevels = 1;
    for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
    return img;
}

void PrepareLevels(benchmark::State& state)
{
    const zplat::ZImageData img = Picture(static_cast<UINT>(state.range(0)), static_cast<UINT>(state.range(1)));
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    for (auto _ : state) {
        zplat::ZTextureLevels levels;
        zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT, filter, filter,
                                    0, levels);
        benchmark::DoNotOptimize(levels.faces.data());
    }
}

void HdVersusSquare(benchmark::State& state)
{
    const zplat::ZImageData hd = Picture(1920, 1080), square = Picture(1024, 1024);
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    double hdSeconds = 0, squareSeconds = 0;
    auto prepare = [&](const zplat::ZImageData& img) {
        const auto start = std::chrono::steady_clock::now();
        zplat::ZTextureLevels levels;
        zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT, filter, filter,
                                    0, levels);
        benchmark::DoNotOptimize(levels.faces.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        hdSeconds += prepare(hd);
        squareSeconds += prepare(square);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hd_ms"] = hdSeconds / n * 1e3;
    state.counters["square_ms"] = squareSeconds / n * 1e3;
    state.counters["hd_vs_square"] = squareSeconds > 0 ? hdSeconds / squareSeconds : 0.0;
}

}  // namespace

BENCHMARK(HdVersusSquare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareLevels)->Args({1920, 1080})->Args({1024, 1024})->Args({300, 200})->Unit(benchmark::kMillisecond);
