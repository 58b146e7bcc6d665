// Editor start-up as a user waits for it: from starting build/zanthmirova on a
// virtual X server until the render window shows the first frame of the
// start-up show and the tool window shows its key timeline.
#include <benchmark/benchmark.h>

#include "../tests/app/x_session.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

static void BM_EditorStartToFirstFrame(benchmark::State& state)
{
    xsession::Server server;
    if (!server.Ok()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    const fs::path home = fs::temp_directory_path() / "zm_bench_editor";
    fs::remove_all(home);
    fs::create_directories(home);
    fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "ZANTHMIROVA_HOME=" + home.string(),
                                          "QT_QPA_PLATFORM=xcb"};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            const auto render = server.FindWindow("ZanthMirova DX9");
            const auto tool = server.FindWindow("ZanthMirova", true);
            // The show's background in the render area and the current key in the timeline.
            shown = render.viewable && tool.viewable && server.Pixel(render.x + 10, render.y + render.height - 10) != 0 &&
                    server.Pixel(tool.x + 423, tool.y + 150) == 0x0055EA;
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        xsession::Stop(program);
        if (!shown) {
            state.SkipWithError("the editor did not show");
            break;
        }
        state.SetIterationTime(took.count());
    }
    fs::remove_all(home);
}
BENCHMARK(BM_EditorStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
