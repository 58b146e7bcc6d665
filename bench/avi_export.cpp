// Export throughput: 250 frames of 720 x 576 written as an uncompressed AVI from
// frames held in memory, as the movie export runs them (grab, hand-over to the
// streaming thread, multiplexer, file writer). The target is at least 200 frames
// per second, so that an export is bound by rendering, not by writing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/movie_exporter.h"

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

// state.range(0): the grabber's pause after each present in ms (the default 5, or 0).
void BM_AviExport250Frames720x576(benchmark::State& state)
{
    const int frames = 250, w = 720, h = 576;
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
    ZFrameGrabber::SetSettleDelayMs(5);
}

}  // namespace

BENCHMARK(BM_AviExport250Frames720x576)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
