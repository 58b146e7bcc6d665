// Damaged and hostile movies and sound: an MP3 whose frames turn from stereo to
// mono (and a bit-flipped copy of it) plays through without a crash; a movie whose
// header claims frames larger than the device can show is refused with "Could not
// open:" before anything of that size is allocated.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/movie_graph.h"
#include "engine/texture_manager.h"
#include "foundation/message_box.h"
#include "media_fixtures.h"
#include "platform/gfx/gfx_config.h"
#include "platform/media/ds_audio_renderer.h"
#include "platform/media/ds_guids.h"
#include "platform/media/media_config.h"
#include "texture_test_support.h"

namespace {

namespace ds = zplat::ds;
const std::filesystem::path kDamaged = std::filesystem::path(ZM_SOURCE_DIR) / "tests" / "data" / "damaged";

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// A one-frame raw-video AVI whose header says width x height while its one frame
// holds only `bytes` bytes.
bool WriteClaimingAvi(const std::string& path, int width, int height, int bytes)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    bool ok = st != nullptr;
    if (ok) {
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        st->codecpar->width = width;
        st->codecpar->height = height;
        st->codecpar->format = AV_PIX_FMT_BGR24;
        st->codecpar->bits_per_coded_sample = 24;
        st->time_base = AVRational{1, 25};
    }
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    ok = ok && pkt && av_new_packet(pkt, bytes) >= 0;
    if (ok) {
        std::memset(pkt->data, 0x40, std::size_t(bytes));
        pkt->stream_index = st->index;
        pkt->pts = pkt->dts = 0;
        pkt->flags |= AV_PKT_FLAG_KEY;
        ok = av_interleaved_write_frame(fmt, pkt) >= 0 && av_write_trailer(fmt) >= 0;
    }
    av_packet_free(&pkt);
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

long PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class DamagedMediaTest : public HeadlessDeviceTest {
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        ds::SetAudioDeviceName("zm_absent_device");
    }
    void TearDown() override
    {
        ds::SetAudioDeviceName("default");
        ZGfxSetMaxTextureSize(0);
        HeadlessDeviceTest::TearDown();
    }
};

TEST_F(DamagedMediaTest, SoundWhoseChannelsChangePlaysThrough)
{
    // 1 s stereo, 1 s mono, 1 s stereo at 44.1 kHz; then the same with bits flipped.
    for (const char* name : {"channel-change.mp3", "channel-change-flipped.mp3"}) {
        const ZString path = ZString::FromUtf8((kDamaged / name).string());
        MessageBoxCapture boxes;
        ds::IGraphBuilder* graph = nullptr;
        ASSERT_EQ(ds::CoCreateInstance(ds::CLSID_FilterGraph, ds::IID_IGraphBuilder, reinterpret_cast<void**>(&graph)),
                  S_OK);
        ds::IBaseFilter* source = nullptr;
        ASSERT_EQ(graph->AddSourceFilter(path.GetBuffer(), u"Source Filter", &source), S_OK) << name;
        std::vector<ds::IPin*> pins;
        source->EnumPins(&pins);
        ASSERT_EQ(pins.size(), 1u) << name;
        ASSERT_EQ(graph->Render(pins[0]), S_OK) << name;
        ds::IPin* connected = nullptr;
        ASSERT_EQ(pins[0]->ConnectedTo(&connected), S_OK);
        ds::PIN_INFO info;
        connected->QueryPinInfo(&info);
        auto* audio = static_cast<ds::CAudioRenderer*>(info.pFilter);
        ds::IMediaControl* control = nullptr;
        graph->QueryInterface(ds::IID_IMediaControl, reinterpret_cast<void**>(&control));
        ds::IMediaPosition* position = nullptr;
        graph->QueryInterface(ds::IID_IMediaPosition, reinterpret_cast<void**>(&position));
        ASSERT_EQ(control->Run(), S_OK);
        // Played to the end: the converted sound of all three parts arrives (16-bit stereo).
        double duration = 0.0;
        position->get_Duration(&duration);
        EXPECT_GT(duration, 2.5) << name;
        if (std::string(name) == "channel-change.mp3") {
            EXPECT_TRUE(WaitFor([&] { return audio->BytesReceived() >= long(2.9 * 44100) * 4; }, 30000))
                << audio->BytesReceived();
        }
        EXPECT_TRUE(WaitFor(
            [&] {
                double at = 0.0;
                position->get_CurrentPosition(&at);
                return at >= duration;
            },
            30000))
            << name;
        EXPECT_GT(audio->BytesReceived(), 0) << name;
        // The end of the sound reaches the graph as the end of a movie's pictures does.
        ds::IMediaEventEx* events = nullptr;
        graph->QueryInterface(ds::IID_IMediaEventEx, reinterpret_cast<void**>(&events));
        ASSERT_NE(events, nullptr);
        bool complete = false;
        EXPECT_TRUE(WaitFor(
            [&] {
                long code = 0;
                std::intptr_t p1 = 0, p2 = 0;
                while (!complete && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
                    events->FreeEventParams(code, p1, p2);
                    complete = code == ds::EC_COMPLETE;
                }
                return complete;
            },
            30000))
            << name;
        events->Release();
        control->Stop();
        position->Release();
        control->Release();
        info.pFilter->Release();
        connected->Release();
        for (auto* p : pins) p->Release();
        source->Release();
        graph->Release();
    }
}

TEST_F(DamagedMediaTest, FramesLargerThanTheDeviceCanShowAreRefused)
{
    MessageBoxCapture boxes;
    // A 64 KB movie claiming 16,000 x 16,000: refused before its buffers (1 GB each) exist.
    const std::string huge = File("huge.avi");
    ASSERT_TRUE(WriteClaimingAvi(huge, 16000, 16000, 65536));
    const long peakBefore = PeakResidentMb();
    const auto start = std::chrono::steady_clock::now();
    {
        ZTextureManager manager;
        EXPECT_EQ(manager.FindOrLoadTexture(ZString::FromUtf8(huge)), nullptr);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_LT(PeakResidentMb() - peakBefore, 256);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"" + huge + "\"");

    // Within the device's textures a movie opens; beyond them it is refused the same way.
    ZGfxSetMaxTextureSize(64);
    struct Case {
        int width, height;
        bool opens;
    };
    for (const Case& c : {Case{64, 48, true}, Case{65, 16, false}, Case{16, 128, false}}) {
        boxes.Clear();
        const std::string path = File("movie" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".avi");
        ASSERT_TRUE(media_fixtures::MakeMovie(path, c.width, c.height, 25, {0xFF0000, 0x00FF00}));
        ZMovieGraph graph(device, ZString::FromUtf8(path));
        EXPECT_EQ(graph.IsOk(), c.opens) << path;
        if (c.opens) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(graph.GetVideoWidth(), c.width);
        } else {
            ASSERT_EQ(boxes.Shown().size(), 1u) << path;
            EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"" + path + "\"");
        }
    }
}

}  // namespace
