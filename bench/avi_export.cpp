// Export throughput: 250 frames of 720 x 576 written as an uncompressed AVI from
// frames held in memory, as the movie export runs them (grab, hand-over to the
// streaming thread, multiplexer, file writer). The target is at least 200 frames
// per second, so that an export is bound by rendering, not by writing.
//
// A real show export beside its reference in the same run: the Showreel
// (media/Shows/Showreel) at PAL (720 x 576, 25 fps) exported as an
// uncompressed AVI through the Export Movie command (its dialogs answered OK),
// the application drawing every frame; the same export once more
// ("export_warm_realtime": the show has been drawn, so its first frame no longer
// carries the one-time shader compiles and buffers); then the same application
// playing the whole show once in its frame loop (the same content: the loop steps by the
// time its frames take, so it draws every part of the show as the export
// does). "realtime" is the multiple of real time of each: exported frames at
// 25 a second, and frames the loop drew a second over 25. With the environment
// variable ZM_BENCH_EXPORT_COPY set to a path, the exported movie is copied
// there (to compare the frames of two builds). The particle layer reseeds its
// random numbers from the clock every frame, so no two exports agree where the
// sparks fly: ZM_BENCH_EXPORT_STEADY=1 hides it for such a comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/application.h"
#include "app/command_ids.h"
#include "app/command_line.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/movie_exporter.h"
#include "foundation/browse_file.h"
#include "foundation/message_box.h"
#include "platform/sys/memory_tuning.h"
#include "platform/win/window_system.h"
#include "show/layer.h"
#include "show/layer_kind.h"
#include "show/show.h"

#include <chrono>
#include <filesystem>

namespace {

class MemoryFrames : public ZFrameSource
{
public:
    MemoryFrames(int w, int h)
    {
        m_frame.width = w;
        m_frame.height = h;
        m_frame.pixels.resize(std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < m_frame.pixels.size(); ++i) m_frame.pixels[i] = std::uint8_t(i * 7 + i / 4096);
    }
    int GetClientWidth() override { return m_frame.width; }
    int GetClientHeight() override { return m_frame.height; }
    bool GetPresentedFrame(ZGfxFrame* frame) override
    {
        frame->width = m_frame.width;
        frame->height = m_frame.height;
        frame->pixels.assign(m_frame.pixels.begin(), m_frame.pixels.end());
        return true;
    }

private:
    ZGfxFrame m_frame;
};

std::string ScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zm-bench-XXXXXX";
    const char* made = ::mkdtemp(templ.data());
    return made ? made : "/tmp";
}

// state.range(0): the grabber's pause after each present in ms (0, the program's, or 5).
void BM_AviExport250Frames720x576(benchmark::State& state)
{
    const int frames = 250, w = 720, h = 576;
    const int settle = ZFrameGrabber::GetSettleDelayMs();
    ZFrameGrabber::SetSettleDelayMs(int(state.range(0)));
    MemoryFrames window(w, h);
    const std::string folder = ScratchFolder();
    const std::string path = folder + "/bench.avi";
    for (auto _ : state) {
        ZAviMovieExporter exporter(&window, 0, 0, w, h, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString());
        if (!exporter.IsOk()) {
            state.SkipWithError("the exporter could not start");
            break;
        }
        for (int i = 0; i < frames; ++i) {
            if (!exporter.AddFrame()) {
                state.SkipWithError("a frame failed");
                break;
            }
        }
        if (!exporter.Finish()) state.SkipWithError("the movie could not be finished");
    }
    state.counters["fps"] = benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * frames * std::int64_t((w * 3 + 3) & ~3) * h);
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    ZFrameGrabber::SetSettleDelayMs(settle);  // the show export after this one pauses as the program does
}

}  // namespace

BENCHMARK(BM_AviExport250Frames720x576)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

class ExportServices : public ZAppServices
{
public:
    void RegisterShowExtension() override {}
    bool ToolWindowExists() override { return true; }
    void WarnIfRenderWindowCovered() override {}
};

class ExportApp : public ZApplication
{
public:
    ExportApp() { SetServices(std::make_unique<ExportServices>()); }
};

class OkDialogs : public ZEditorDialogs
{
public:
    std::intptr_t ExportMovie(std::uintptr_t, int, int) override { return kDialogOk; }
};

class OneFile : public FileDialogHandler
{
public:
    explicit OneFile(std::string path) : m_path(std::move(path)) {}
    bool Run(FileDialogRequest&, ZString& chosen) override
    {
        chosen = ZString::FromUtf8(m_path);
        return true;
    }
    bool ConfirmOverwrite(const ZString&) override { return true; }

private:
    std::string m_path;
};

void CloseApp(ZApplication& app)
{
    if (app.GetRenderWindow())
        zplat::SendMessage(app.GetRenderWindow(), zplat::WM_CLOSE, 0, 0);
    zplat::WindowMessage m;
    while (zplat::PeekMessage(m, true)) {
    }
}

void BM_ShowreelAviExportPal(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "zm_bench_showreel_export";
    std::filesystem::create_directories(home);
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    const std::filesystem::path show =
        std::filesystem::path(ZM_BINARY_DIR) / "Media" / "Shows" / "Showreel" / "Showreel.zm";
    if (!std::filesystem::exists(show)) {
        state.SkipWithError("the showreel is not in the build's Media tree");
        return;
    }
    CommandLineOptions() = ZCommandLineOptions();
    MessageBoxCapture quiet;
    ZGraphicsApp::ResetProcessStateForTesting();
    ExportApp app;
    if (FAILED(app.CreateMainWindow())) {
        state.SkipWithError("no device");
        return;
    }
    if (!app.OpenShow(0, ZString::FromUtf8(show.string()), false, false, false, false)) {
        state.SkipWithError("the showreel did not open");
        CloseApp(app);
        return;
    }
    // The client area (which the export takes) made exactly PAL.
    zplat::MoveWindow(app.GetRenderWindow(), {0, 0, 720, 576});
    const zplat::Rect client = zplat::GetClientRect(app.GetRenderWindow());
    zplat::MoveWindow(app.GetRenderWindow(), {0, 0, 720 + 720 - client.Width(), 576 + 576 - client.Height()});
    app.HandleSizeChange();
    if (const char* steady = std::getenv("ZM_BENCH_EXPORT_STEADY"); steady && *steady == '1') {
        for (int i = 0; i < app.GetShow()->GetLayerCount(); ++i)
            if (ZLayer* layer = app.GetShow()->GetLayer(i); layer && layer->GetType() == kLayerParticle)
                layer->SetVisible(false);
    }
    ZSettings* settings = GetSettings();
    settings->exportMovieMethod = 0;  // uncompressed AVI
    settings->fps = 25;
    OkDialogs dialogs;
    SetEditorDialogs(&dialogs);
    const std::string movie = (home / "showreel.avi").string();
    OneFile files(movie);
    FileDialogHandler* previousFiles = SetFileDialogHandler(&files);

    int frames = 0;
    double exportSeconds = 0, warmSeconds = 0, loopSeconds = 0, loopFrames = 0;
    // The export, from the command to the finished file; false when it did not start.
    auto exportShow = [&]() {
        app.OnCommand(0, cmd::kExportMovie);
        if (app.GetState() != ExportingMovie)
            return false;
        frames = 0;
        while (app.GetState() == ExportingMovie && frames < 100000) {
            app.AdvanceFrame();
            if (app.GetState() != ExportingMovie)
                break;
            app.DrawFrame();
            ++frames;
        }
        return true;
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!exportShow()) {
            state.SkipWithError("the export did not start");
            break;
        }
        const auto exported = std::chrono::steady_clock::now();
        // The same export again: the show has been drawn once, as in the editor
        // before its Export Movie command, so the first frame's one-time work
        // (shader compiles, the layers' first buffers) is not in it.
        if (!exportShow()) {
            state.SkipWithError("the second export did not start");
            break;
        }
        const auto exportedWarm = std::chrono::steady_clock::now();
        warmSeconds += std::chrono::duration<double>(exportedWarm - exported).count();
        // The reference: the whole show once in the frame loop (it stops at the end).
        app.SetLooping(false);
        app.Play(0);
        const int drawnBefore = app.GetFramesDrawn();
        while (app.GetState() == PlayingWindowed && app.GetFramesDrawn() - drawnBefore < 100000)
            app.RenderStep();
        loopFrames += app.GetFramesDrawn() - drawnBefore;
        const auto looped = std::chrono::steady_clock::now();
        exportSeconds += std::chrono::duration<double>(exported - start).count();
        loopSeconds += std::chrono::duration<double>(looped - exportedWarm).count();
        state.SetIterationTime(std::chrono::duration<double>(exported - start).count());
    }
    const double showSeconds = frames / 25.0 * static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["width"] = app.GetRenderWidth();
    state.counters["height"] = app.GetRenderHeight();
    state.counters["export_realtime"] = exportSeconds > 0 ? showSeconds / exportSeconds : 0.0;
    state.counters["export_warm_realtime"] = warmSeconds > 0 ? showSeconds / warmSeconds : 0.0;
    state.counters["frame_loop_realtime"] = loopSeconds > 0 ? loopFrames / 25.0 / loopSeconds : 0.0;
    state.counters["ratio"] = loopSeconds > 0 && exportSeconds > 0 && loopFrames > 0
                                  ? (showSeconds / exportSeconds) / (loopFrames / 25.0 / loopSeconds)
                                  : 0.0;
    state.counters["ratio_warm"] = loopSeconds > 0 && warmSeconds > 0 && loopFrames > 0
                                       ? (showSeconds / warmSeconds) / (loopFrames / 25.0 / loopSeconds)
                                       : 0.0;
    if (const char* copy = std::getenv("ZM_BENCH_EXPORT_COPY"); copy && *copy) {
        std::error_code ignored;
        std::filesystem::copy_file(movie, copy, std::filesystem::copy_options::overwrite_existing, ignored);
    }
    SetFileDialogHandler(previousFiles);
    SetEditorDialogs(nullptr);
    CloseApp(app);
}

}  // namespace

BENCHMARK(BM_ShowreelAviExportPal)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
