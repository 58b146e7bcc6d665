// Decoding a 720 x 576 movie at 25 fps into its texture and uploading its
// frames to the device, as fast as the graph can go, against plain FFmpeg
// decoding of the same file (made once, before either is timed). "fps" counts
// the frames that reached the device (texture uploads), "received_fps" those the
// renderer took from the decoder; "realtime" is the multiple of real time (25
// frames per second) of "fps" and "of_plain" its share of the plain decode's
// frame rate measured just before in the same run.
//
// Two movies: /0 of solid colours, which decode almost for free, so the fixed
// cost of converting and uploading each frame weighs most; /1 a moving picture
// with fine grain, as a camera gives, whose decoding costs what a real movie's
// does.
//
// The main thread takes each new frame into its GL texture the way a draw does
// before it samples the texture (TextureStore::BindForDraw), but fills no
// pixels: what a frame costs to draw is the frame loop's, measured by the frame
// benchmarks, and a player draws at its own rate, not at the movie's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "../tests/engine/media_fixtures.h"
#include "engine/movie_graph.h"
#include "engine/render_device.h"
#include "engine/texture_manager.h"
#include "engine/texture_renderer.h"
#include "platform/gfx/d3d_object.h"
#include "platform/gfx/gl_texture_store.h"
#include "platform/media/media_config.h"

namespace {

constexpr int kFrames = 100;
constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr double kFps = 25.0;
constexpr int kMovies = 2;
// The plain decode's frame rate of each movie in this run, for the share of it
// that decode and upload reach.
double g_plainFps[kMovies] = {};

void PaintSolid(int i, std::vector<std::uint8_t>& bgr)
{
    const unsigned c = 0x102030u * unsigned(i % 8) + unsigned(i * 2);
    for (std::size_t p = 0; p < bgr.size(); p += 4) {
        bgr[p] = std::uint8_t(c);
        bgr[p + 1] = std::uint8_t(c >> 8);
        bgr[p + 2] = std::uint8_t(c >> 16);
        bgr[p + 3] = 255;
    }
}

// Diagonal colour bands moving 3 pixels a frame, under grain that changes every
// frame.
void PaintCamera(int i, std::vector<std::uint8_t>& bgr)
{
    std::uint32_t seed = 0x9E3779B9u * unsigned(i + 1);
    std::size_t p = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, p += 4) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const int band = (x + y + 3 * i) & 255;
            bgr[p] = std::uint8_t(std::clamp(band + grain, 0, 255));
            bgr[p + 1] = std::uint8_t(std::clamp((x * 255) / kWidth + grain, 0, 255));
            bgr[p + 2] = std::uint8_t(std::clamp(255 - band + grain, 0, 255));
            bgr[p + 3] = 255;
        }
}

const std::string& MoviePath(int movie)
{
    // One file per movie and run: a run decoding a movie that another run is
    // still writing would wait for frames that never come.
    static std::string paths[kMovies];
    static char removeAtExit[kMovies][128];
    if (paths[movie].empty()) {
        const std::string p = "/tmp/zm_bench_movie_720x576_" + std::to_string(::getpid()) + "_" +
                              std::to_string(movie) + ".avi";
        p.copy(removeAtExit[movie], sizeof removeAtExit[movie] - 1);
        if (movie == 0)
            std::atexit([] {
                for (const char* f : removeAtExit)
                    if (*f) ::unlink(f);
            });
        media_fixtures::MakePaintedMovie(p, kWidth, kHeight, int(kFps), kFrames, movie == 0 ? PaintSolid : PaintCamera,
                                         "mpeg4");
        paths[movie] = p;
    }
    return paths[movie];
}

IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        IDirect3DDevice9* made = nullptr;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 720;
        pp.BackBufferHeight = 576;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (d3d) d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                                   &pp, &made);
        if (made) g_RenderDevice.AttachDevice(made);
        return made;
    }();
    return device;
}

void DecodeAndUpload(benchmark::State& state)
{
    if (!Device()) {
        state.SkipWithError("no headless device");
        return;
    }
    zplat::ds::SetFreeRunning(true);
    zplat::ds::SetAudioDeviceName("zm_no_sound");
    const int movieIndex = int(state.range(0));
    const std::string& path = MoviePath(movieIndex);  // made before the timing starts
    ZTextureManager manager;
    ZTexture* movie = manager.FindOrLoadTexture(ZString::FromUtf8(path));
    if (!movie) {
        state.SkipWithError("movie did not load");
        return;
    }
    TextureRenderer* renderer = movie->GetMovieGraph()->GetRenderer();
    zgfx::TextureStore* store = zgfx::StoreOf(renderer->GetTexture());
    if (!store) {
        state.SkipWithError("the movie texture is not the device's");
        movie->Release();
        return;
    }
    long received = 0;
    unsigned long uploaded = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long before = renderer->SamplesReceived();
        const unsigned long uploadsBefore = store->UploadCount();
        movie->Start(0, 0);
        // Meanwhile the main thread uploads each frame that arrived since it last looked.
        while (renderer->SamplesReceived() - before < kFrames) {
            store->BindForDraw();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        movie->Stop();  // the last frame is completely in the texture
        store->BindForDraw();
        received += renderer->SamplesReceived() - before;
        uploaded += store->UploadCount() - uploadsBefore;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    movie->Release();
    zplat::ds::SetFreeRunning(false);
    state.counters["fps"] = benchmark::Counter(double(uploaded), benchmark::Counter::kIsRate);
    state.counters["received_fps"] = benchmark::Counter(double(received), benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(double(uploaded) / kFps, benchmark::Counter::kIsRate);
    if (g_plainFps[movieIndex] > 0.0 && seconds > 0.0)
        state.counters["of_plain"] = double(uploaded) / seconds / g_plainFps[movieIndex];
}

// The reference: FFmpeg alone decoding the same file (no conversion, no texture).
void PlainFfmpegDecode(benchmark::State& state)
{
    const int movieIndex = int(state.range(0));
    const std::string& path = MoviePath(movieIndex);  // made before the timing starts
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
            state.SkipWithError("cannot open");
            return;
        }
        avformat_find_stream_info(fmt, nullptr);
        const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[v]->codecpar->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, fmt->streams[v]->codecpar);
        ctx->thread_count = 0;
        avcodec_open2(ctx, codec, nullptr);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) == 0) {
                ++frames;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == v) avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            drain();
        }
        avcodec_send_packet(ctx, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 0.0) g_plainFps[movieIndex] = double(frames) / seconds;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(double(frames) / kFps, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PlainFfmpegDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeAndUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
