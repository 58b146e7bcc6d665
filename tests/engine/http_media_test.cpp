// Movies and sound streamed over http from a local `python3 -m http.server` (a
// server without byte ranges: going back means reading from the start again). They
// play, loop and seek frame-exactly as files do; a stream that breaks is reported
// once, and the show's restarts after it neither read nor log again.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/movie_graph.h"
#include "engine/texture_manager.h"
#include "engine/texture_renderer.h"
#include "foundation/message_box.h"
#include "media_fixtures.h"
#include "platform/media/ds_audio_renderer.h"
#include "platform/media/ds_guids.h"
#include "platform/media/media_config.h"
#include "texture_test_support.h"

extern char** environ;

namespace {

namespace ds = zplat::ds;
using Clock = std::chrono::steady_clock;

const std::vector<unsigned> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                        0xFF00FF, 0x808080, 0xFFFFFF, 0x400000, 0x004000};

bool WaitFor(const std::function<bool()>& condition, int ms = 60000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

unsigned Texel(IDirect3DBaseTexture9* base, int x, int y)
{
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    D3DLOCKED_RECT locked{};
    if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return 0xDEADBEEF;
    const auto* p = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
    const unsigned c = unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
    texture->UnlockRect(0);
    return c;
}

// `python3 -m http.server` on a free port of 127.0.0.1, serving a folder; killed
// when the object goes. Ready once it has answered a request: its banner alone is
// not enough on a loaded machine.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::string& folder)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                              "--directory", folder.c_str(), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The read end stays open while the server lives: unbuffered, it writes its
        // banner's line end apart from the text, and a closed pipe would end it then.
        banner_ = out[0];
        // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ...\n"
        std::string text;
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && Clock::now() < end && text.find('\n') == std::string::npos) {
            pollfd p{banner_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(banner_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, std::size_t(n));
        }
        const std::size_t at = text.find(" port ");
        if (text.find('\n') == std::string::npos || at == std::string::npos) return;
        const int port = std::atoi(text.c_str() + at + 6);  // the whole line is there
        if (port <= 0) return;
        while (Clock::now() < end) {
            if (Answers(port)) {
                port_ = port;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~LocalHttpServer() { Stop(); }
    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (banner_ >= 0) close(banner_);
        banner_ = -1;
    }
    int Port() const { return port_; }
    std::string Url(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

private:
    // True when a HEAD request for the folder gets an http status line back.
    static bool Answers(int port)
    {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        const char request[] = "HEAD / HTTP/1.0\r\n\r\n";
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            send(s, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1)) {
            const auto end = Clock::now() + std::chrono::seconds(20);
            while (reply.size() < 12 && Clock::now() < end) {
                pollfd p{s, POLLIN, 0};
                if (poll(&p, 1, 200) <= 0) continue;
                char buffer[64];
                const ssize_t n = recv(s, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                reply.append(buffer, std::size_t(n));
            }
        }
        close(s);
        return reply.rfind("HTTP/1.", 0) == 0;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    int banner_ = -1;
};

// Counts FFmpeg's error lines while it lives.
class FfmpegErrorCount {
public:
    FfmpegErrorCount()
    {
        count_ = 0;
        av_log_set_callback(&FfmpegErrorCount::Log);
    }
    ~FfmpegErrorCount() { av_log_set_callback(av_log_default_callback); }
    int Count() const { return count_; }

private:
    static void Log(void*, int level, const char*, va_list)
    {
        if (level <= AV_LOG_ERROR) ++count_;
    }
    static inline std::atomic<int> count_{0};
};

class HttpMediaTest : public HeadlessDeviceTest {
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        ds::SetAudioDeviceName("zm_absent_device");
    }
    void TearDown() override
    {
        ds::SetAudioDeviceName("default");
        HeadlessDeviceTest::TearDown();
    }
};

TEST_F(HttpMediaTest, AMoviePlaysLoopsAndSeeksAsAFileDoes)
{
    ASSERT_TRUE(media_fixtures::MakeMovie(File("colours.avi"), 32, 16, 25, kColours));
    LocalHttpServer server(folder.string());
    ASSERT_GT(server.Port(), 0) << "python3 -m http.server did not start";
    MessageBoxCapture boxes;
    ZTextureManager manager;
    ZTexture* movie = manager.FindOrLoadTexture(ZString::FromUtf8(server.Url("colours.avi")));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetWidth(), 32);
    EXPECT_EQ(movie->GetDuration(), 400);
    const ZTextureStage stage = movie->GetTextureStage();

    // Frame-exact seeks, back and forth (backwards means from the start again).
    for (int k : {3, 0, 7, 2, 9, 1}) {
        manager.SeekAllFrameExact(k * 40 + 10);
        // The seek waits 2 s at most; on a loaded machine the frame may come later,
        // and it is still the one asked for. Taken, the graph pauses (as the seek
        // does when the frame comes in time), so no later frame is on its way when
        // the next seek starts.
        EXPECT_TRUE(WaitFor([&] { return movie->GetMovieGraph()->IsFrameTaken(); }, 60000)) << k;
        EXPECT_EQ(Texel(stage.texture, 5, 5), kColours[size_t(k)]) << "frame " << k;
    }
    // Plays to the end, loops and plays to the end again.
    manager.StartAllMovies(0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(WaitFor([&] { return Texel(stage.texture, 1, 1) == kColours[0] || movie->GetPosition() < 200; }))
            << pass;
        ASSERT_TRUE(WaitFor([&] { return movie->GetPosition() >= 400; })) << pass;
        ASSERT_TRUE(WaitFor([&] { return Texel(stage.texture, 1, 1) == kColours.back(); })) << pass;
        manager.RestartEndedMovies(1000 * (pass + 1));
        EXPECT_EQ(movie->GetStartOffset(), 1000 * (pass + 1));
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text.ToUtf8();
    movie->Release();
}

TEST_F(HttpMediaTest, SoundPlaysAndPlaysAgain)
{
    ASSERT_TRUE(media_fixtures::WriteWav(File("tone.wav"), 0.5, 44100, 2));
    LocalHttpServer server(folder.string());
    ASSERT_GT(server.Port(), 0) << "python3 -m http.server did not start";
    const ZString url = ZString::FromUtf8(server.Url("tone.wav"));
    ds::IGraphBuilder* graph = nullptr;
    ASSERT_EQ(ds::CoCreateInstance(ds::CLSID_FilterGraph, ds::IID_IGraphBuilder, reinterpret_cast<void**>(&graph)),
              S_OK);
    ds::IBaseFilter* source = nullptr;
    ASSERT_EQ(graph->AddSourceFilter(url.GetBuffer(), u"Source Filter", &source), S_OK);
    std::vector<ds::IPin*> pins;
    source->EnumPins(&pins);
    ASSERT_EQ(pins.size(), 1u);
    ASSERT_EQ(graph->Render(pins[0]), S_OK);
    ds::IPin* connected = nullptr;
    ASSERT_EQ(pins[0]->ConnectedTo(&connected), S_OK);
    ds::PIN_INFO info;
    connected->QueryPinInfo(&info);
    auto* audio = static_cast<ds::CAudioRenderer*>(info.pFilter);
    ds::IMediaControl* control = nullptr;
    graph->QueryInterface(ds::IID_IMediaControl, reinterpret_cast<void**>(&control));
    ds::IMediaPosition* position = nullptr;
    graph->QueryInterface(ds::IID_IMediaPosition, reinterpret_cast<void**>(&position));
    ds::IMediaEventEx* events = nullptr;
    graph->QueryInterface(ds::IID_IMediaEventEx, reinterpret_cast<void**>(&events));

    const long whole = 22050 * 4;  // 0.5 s of 16-bit stereo at 44.1 kHz
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_TRUE(WaitFor([&] { return audio->BytesReceived() >= whole; })) << audio->BytesReceived();
    // Back to the start while it plays (the server cannot seek: read again from the
    // start), then stopped and run again from the start: all of it each time.
    position->put_CurrentPosition(0.0);
    EXPECT_TRUE(WaitFor([&] { return audio->BytesReceived() >= whole * 3 / 2; })) << audio->BytesReceived();
    control->Stop();
    const long before = audio->BytesReceived();
    position->put_CurrentPosition(0.0);
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_TRUE(WaitFor([&] { return audio->BytesReceived() >= before + whole; })) << audio->BytesReceived();
    long code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) EXPECT_NE(code, ds::EC_ERRORABORT);
    control->Stop();
    events->Release();
    position->Release();
    control->Release();
    info.pFilter->Release();
    connected->Release();
    for (auto* p : pins) p->Release();
    source->Release();
    graph->Release();
}

TEST_F(HttpMediaTest, ABrokenStreamIsReportedOnceAndNotReadAgain)
{
    ASSERT_TRUE(media_fixtures::MakeMovie(File("colours.avi"), 32, 16, 25, kColours));
    auto server = std::make_unique<LocalHttpServer>(folder.string());
    ASSERT_GT(server->Port(), 0) << "python3 -m http.server did not start";
    MessageBoxCapture boxes;
    ZTextureManager manager;
    ZTexture* movie = manager.FindOrLoadTexture(ZString::FromUtf8(server->Url("colours.avi")));
    ASSERT_NE(movie, nullptr);
    manager.StartAllMovies(0);
    ASSERT_TRUE(WaitFor([&] { return movie->GetPosition() >= 400; }));
    // The server goes away; the loop must open the address again, which fails.
    server->Stop();
    FfmpegErrorCount errors;
    manager.RestartEndedMovies(400);
    ASSERT_TRUE(WaitFor([&] {
        movie->GetPosition();  // the main thread takes the graph's events
        return !boxes.Shown().empty();
    }));
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "I'm afraid ZanthMirova DX9 has problems rendering your video.");
    // A second of frames at 60 a second, each restarting what has ended.
    const int afterBreak = errors.Count();
    for (int frame = 0; frame < 60; ++frame) {
        manager.RestartEndedMovies(500 + frame * 16);
        movie->GetPosition();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_LE(errors.Count() - afterBreak, 1) << "error lines after the break";
    movie->Release();
}

}  // namespace
