// Turning a decoded picture into texture levels: a 1920 x 1080 frame grows to
// 2048 x 2048 (tent resampling) and gets its full mip chain; a 1024 x 1024
// picture only gets its chain. HdVersusSquare prepares both in turn and gives
// each one's time and their ratio from the same run (after one untimed
// preparation of each), by the wall clock and in processor time of the whole
// process (the large picture is resized on up to four threads; on a busy
// machine the wall clock mostly measures how long those threads wait).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

#include "platform/d3dx/texture_levels.h"
#include "platform/sys/memory_tuning.h"

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    double hdSeconds = 0, squareSeconds = 0, hdCpu = 0, squareCpu = 0;
    double cpu = 0;  // processor time of the last preparation
    auto prepare = [&](const zplat::ZImageData& img) {
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        zplat::ZTextureLevels levels;
        zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT, filter, filter,
                                    0, levels);
        benchmark::DoNotOptimize(levels.faces.data());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = ProcessCpuSeconds() - cpuStart;
        return wall;
    };
    // Once each before timing: the first levels of a fresh process fault their
    // pages in, which on a loaded machine can cost more than the work itself.
    prepare(hd);
    prepare(square);
    for (auto _ : state) {
        hdSeconds += prepare(hd);
        hdCpu += cpu;
        squareSeconds += prepare(square);
        squareCpu += cpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hd_ms"] = hdSeconds / n * 1e3;
    state.counters["square_ms"] = squareSeconds / n * 1e3;
    state.counters["hd_vs_square"] = squareSeconds > 0 ? hdSeconds / squareSeconds : 0.0;
    state.counters["hd_cpu_ms"] = hdCpu / n * 1e3;
    state.counters["square_cpu_ms"] = squareCpu / n * 1e3;
    state.counters["hd_vs_square_cpu"] = squareCpu > 0 ? hdCpu / squareCpu : 0.0;
}

}  // namespace

BENCHMARK(HdVersusSquare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareLevels)->Args({1920, 1080})->Args({1024, 1024})->Args({300, 200})->Unit(benchmark::kMillisecond);
