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
#include "engine/render_device.h"
#include "show/show.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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


// The showreel at 1920 x 1080 in the frame loop (as BM_ShowreelFrameLoop, the
// render window made full HD), and beside it in the same run llvmpipe's fill
// limit for the same pixels: the fragments the show's frames draw are counted
// (an occlusion query around each frame), then frames of as many whole-frame
// alpha-blended quads (the count rounded, at least one) are cleared, drawn
// and presented on the same device and window. "fps" is the show's rate,
// "fill_mpix" the reference's fill in megapixels a second, "fill_limit_fps"
// the frame rate that fill allows for the show's own pixels ("draw_layers":
// the show's fragments a frame in whole frames; "layers": its layer count).
void BM_ShowreelFrameLoopHd(benchmark::State& state)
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
    // The client area (which the device renders) made exactly full HD.
    zplat::MoveWindow(app.GetRenderWindow(), {0, 0, 1920, 1080});
    const zplat::Rect client = zplat::GetClientRect(app.GetRenderWindow());
    zplat::MoveWindow(app.GetRenderWindow(), {0, 0, 1920 + 1920 - client.Width(), 1080 + 1080 - client.Height()});
    app.HandleSizeChange();
    app.SetLooping(true);
    app.Play(0);
    for (int i = 0; i < 20; ++i)
        app.RenderStep();
    const double area = double(app.GetRenderWidth()) * double(app.GetRenderHeight());
    constexpr int kFrames = 150;  // six seconds of the show at 25 frames a second
    double showSeconds = 0, fillSeconds = 0, showFragments = 0, fillFragments = 0;
    GLuint query = 0;
    glGenQueries(1, &query);
    for (auto _ : state) {
        // The fragments are counted in a pass of their own, so that waiting for
        // the query's answer is not timed.
        double fragments = 0;
        for (int i = 0; i < kFrames; ++i) {
            glBeginQuery(GL_SAMPLES_PASSED, query);
            app.RenderStep();
            glEndQuery(GL_SAMPLES_PASSED);
            GLuint64 passed = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &passed);
            fragments += double(passed);
        }
        const double perFrame = fragments / kFrames;
        const int quads = std::max(1, int(std::lround(perFrame / area)));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            app.RenderStep();
        const auto shown = std::chrono::steady_clock::now();
        IDirect3DDevice9* device = app.GetDevice();
        for (int i = 0; i < kFrames && device; ++i) {
            device->BeginScene();
            g_RenderDevice.ClearTargetAndDepth(0xFF000000);
            for (int l = 0; l < quads; ++l) {
                g_RenderDevice.ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), 0, 0.5f,
                                                  0.6f, 0.7f, 0, 0.5f, false, false, false);
                g_RenderDevice.DrawFullScreenQuad(0x80FFFFFF, 0, 1, 0, 1, nullptr);
            }
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        const auto filled = std::chrono::steady_clock::now();
        showSeconds += std::chrono::duration<double>(shown - start).count();
        fillSeconds += std::chrono::duration<double>(filled - shown).count();
        showFragments += fragments;
        fillFragments += double(quads) * area * kFrames;
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
    glDeleteQueries(1, &query);
    const double frames = double(kFrames) * double(state.iterations());
    const double fillRate = fillSeconds > 0 ? fillFragments / fillSeconds : 0.0;  // fragments a second
    state.counters["fps"] = showSeconds > 0 ? frames / showSeconds : 0.0;
    state.counters["fill_mpix"] = fillRate / 1e6;
    state.counters["fill_limit_fps"] = showFragments > 0 ? fillRate / (showFragments / frames) : 0.0;
    state.counters["draw_layers"] = frames > 0 && area > 0 ? showFragments / frames / area : 0.0;
    state.counters["layers"] = app.GetShow() ? app.GetShow()->GetLayerCount() : 0;
    state.counters["width"] = app.GetRenderWidth();
    state.counters["height"] = app.GetRenderHeight();
    CloseApp(app);
}
BENCHMARK(BM_ShowreelFrameLoopHd)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);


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
