// Launch as a user waits for it: the player (build/zanthmirova Title.zm)
// started as a process on a virtual X server until its first frame is on the
// screen, beside the yardstick doing the same in the same run: a minimal Qt
// program that makes its own EGL context and shows one frame
// (bench_minimal_qt_egl). Both are judged alike: the first moment a window
// shows the show's dark blue (0, 0, 63) 10 pixels from its left edge, half-way
// down. "shared_libraries" counts the
// libraries mapped at that moment. Run it as
// `taskset -c 0,1 env LP_NUM_THREADS=2 bench_launch`; the ratio of the two
// times is what counts on a shared machine.
#include <benchmark/benchmark.h>

#include "../tests/app/x_session.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool IsShowBlue(unsigned pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r == 0 && g == 0 && b >= 62 && b <= 64;
}

// A viewable window that shows the blue at its left edge, half-way down.
bool FrameShown(const xsession::Server& server)
{
    for (const auto& w : server.ViewableWindows())
        if (w.width > 20 && w.height > 20 && IsShowBlue(server.Pixel(w.x + 10, w.y + w.height / 2)))
            return true;
    return false;
}

int SharedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos)
            libraries.insert(path);
    }
    return static_cast<int>(libraries.size());
}

void Launch(benchmark::State& state, const std::vector<std::string>& command)
{
    xsession::Server server;
    if (!server.Ok()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    const fs::path home = fs::temp_directory_path() / "zm_bench_launch";
    fs::remove_all(home);
    fs::create_directories(home);
    // A copy of the Media tree (its skin is looked up through the path module,
    // which does not find it through a link to the folder).
    fs::copy(fs::path(ZM_BINARY_DIR) / "Media", home / "Media", fs::copy_options::recursive);
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "ZANTHMIROVA_HOME=" + home.string(),
                                          "QT_QPA_PLATFORM=xcb"};
    int libraries = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t program = xsession::Spawn(command, env);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            shown = FrameShown(server);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        libraries = SharedLibraries(program);
        xsession::Stop(program);
        if (!shown) {
            state.SkipWithError("no frame was shown");
            break;
        }
        state.SetIterationTime(took.count());
    }
    state.counters["shared_libraries"] = libraries;
    fs::remove_all(home);
}

void BM_PlayerLaunchToFirstFrame(benchmark::State& state)
{
    Launch(state, {std::string(ZM_BINARY_DIR) + "/zanthmirova", std::string(ZM_SOURCE_DIR) + "/media/Shows/Title.zm"});
}

void BM_MinimalQtEglLaunchToFirstFrame(benchmark::State& state)
{
    Launch(state, {ZM_MINIMAL_QT_EGL});
}

}  // namespace

// Side by side, one after the other in each run.
BENCHMARK(BM_MinimalQtEglLaunchToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLaunchToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
