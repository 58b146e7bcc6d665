// The application on the headless device: start-up to the first presented
// frame of the default show, and frames per second of the render step.
#include "platform/sys/memory_tuning.h"
#include "app/application.h"
#include "app/command_line.h"
#include "foundation/font_list.h"
#include "foundation/message_box.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

class BenchApp : public ZApplication {
public:
    bool FillFontList(ZFontList& fonts) override {
        fonts.FillWith({ZString(u"Arial"), ZString(u"Arial Black")});
        return true;
    }
};

void PrepareProcess() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static std::string home = (std::filesystem::temp_directory_path() / "zm_bench_app").string();
    std::filesystem::create_directories(home);
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    CommandLineOptions() = ZCommandLineOptions();
}

void CloseApp(BenchApp& app) {
    if (app.GetRenderWindow())
        zplat::SendMessage(app.GetRenderWindow(), zplat::WM_CLOSE, 0, 0);
    zplat::WindowMessage m;
    while (zplat::PeekMessage(m, true)) {
    }
}

void BM_StartUpToFirstPresentedFrame(benchmark::State& state) {
    PrepareProcess();
    MessageBoxCapture quiet;
    for (auto _ : state) {
        ZGraphicsApp::ResetProcessStateForTesting();
        BenchApp app;
        if (FAILED(app.CreateMainWindow())) {
            state.SkipWithError("no device");
            break;
        }
        app.Play(0);
        while (app.GetFramesDrawn() == 0)
            app.RenderStep();
        state.PauseTiming();
        CloseApp(app);
        state.ResumeTiming();
    }
}
// The first start of the process (window system, GL context and fonts made
// here), then later starts in the same process.
BENCHMARK(BM_StartUpToFirstPresentedFrame)->Name("BM_StartUpToFirstPresentedFrame_Cold")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartUpToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FrameLoopStep(benchmark::State& state) {
    PrepareProcess();
    MessageBoxCapture quiet;
    ZGraphicsApp::ResetProcessStateForTesting();
    BenchApp app;
    if (FAILED(app.CreateMainWindow())) {
        state.SkipWithError("no device");
        return;
    }
    app.SetLooping(true);
    app.Play(0);
    for (auto _ : state)
        app.RenderStep();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    CloseApp(app);
}
BENCHMARK(BM_FrameLoopStep)->Unit(benchmark::kMillisecond);

}  // namespace
