// Frames per second of the showreel (media/Shows/Showreel: every layer kind at
// once) played by the application at 500 x 375 on the headless device with two
// llvmpipe threads: the frame loop's render step with its time step, frame
// preparation, render passes, movie upload, present and read-back. Run it with
// `taskset -c 0,1` to stand for two cores; the show must hold 50 frames per second.
//
// Beside it, the player's own loop (RunMessageLoop: window messages, the
// pause between frames and the render step) playing the whole show once from
// the command line's options, as `zanthmirova Showreel.zm /Q` does: frames
// drawn per second of the loop, the loading of the show's media included.
#include "platform/sys/memory_tuning.h"
#include "app/application.h"
#include "app/command_line.h"
#include "foundation/message_box.h"
#include "show/show.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

void CloseApp(ZApplication& app)
{
    if (app.GetRenderWindow())
        zplat::SendMessage(app.GetRenderWindow(), zplat::WM_CLOSE, 0, 0);
    zplat::WindowMessage m;
    while (zplat::PeekMessage(m, true)) {
    }
}

void BM_ShowreelFrameLoop(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
    static const std::string home = (std::filesystem::temp_directory_path() / "zm_bench_showreel").string();
    std::filesystem::create_directories(home);
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    const std::filesystem::path show =
        std::filesystem::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Showreel" / "Showreel.zm";
    if (!std::filesystem::exists(show)) {
        state.SkipWithError("the showreel is not in the build's Media tree");
        return;
    }
    CommandLineOptions() = ZCommandLineOptions();
    CommandLineOptions().showPath = ZString::FromUtf8(show.string());
    CommandLineOptions().looping = true;
    CommandLineOptions().silent = true;
    MessageBoxCapture quiet;
    ZGraphicsApp::ResetProcessStateForTesting();
    ZApplication app;
    if (FAILED(app.CreateMainWindow())) {
        state.SkipWithError("no device");
        return;
    }
    app.SetLooping(true);
    app.Play(0);
    // The first frames load the media and build the meshes; a whole pass of
    // the show is then measured (it loops), so every part of it is counted.
    for (int i = 0; i < 20; ++i)
        app.RenderStep();
    for (auto _ : state)
        app.RenderStep();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["layers"] = app.GetShow() ? app.GetShow()->GetLayerCount() : 0;
    CloseApp(app);
}
BENCHMARK(BM_ShowreelFrameLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8.0);


void BM_ShowreelPlayerLoop(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
    static const std::string home = (std::filesystem::temp_directory_path() / "zm_bench_showreel").string();
    std::filesystem::create_directories(home);
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    const std::filesystem::path show =
        std::filesystem::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Showreel" / "Showreel.zm";
    if (!std::filesystem::exists(show)) {
        state.SkipWithError("the showreel is not in the build's Media tree");
        return;
    }
    MessageBoxCapture quiet;
    double frames = 0;
    for (auto _ : state) {
        CommandLineOptions() = ZCommandLineOptions();
        CommandLineOptions().showPath = ZString::FromUtf8(show.string());
        CommandLineOptions().quitAfterPlaying = true;
        CommandLineOptions().silent = true;
        ZGraphicsApp::ResetProcessStateForTesting();
        ZApplication app;
        const auto start = std::chrono::steady_clock::now();
        if (FAILED(app.CreateMainWindow())) {
            state.SkipWithError("no device");
            break;
        }
        app.RunMessageLoop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        frames += app.GetFramesDrawn();
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShowreelPlayerLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
