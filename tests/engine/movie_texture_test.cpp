// Movies, sound files and capture devices as textures: playback, frame-exact
// seeking read back from the texture, looping and the end, the power-of-two
// texture of a 320 x 240 movie, refused protocols, sound with and without a
// device, and the capture paths without a camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/capture_graph.h"
#include "engine/movie_graph.h"
#include "engine/texture_manager.h"
#include "engine/texture_renderer.h"
#include "foundation/message_box.h"
#include "media_fixtures.h"
#include "platform/gfx/gfx_config.h"
#include "platform/media/ds_audio_renderer.h"
#include "platform/media/ds_capture.h"
#include "platform/media/ds_guids.h"
#include "platform/media/ds_media_source.h"
#include "platform/media/media_config.h"
#include "texture_test_support.h"

namespace {

// Frame i of the test movie has colour kColours[i].
const std::vector<unsigned> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                        0xFF00FF, 0x808080, 0xFFFFFF, 0x400000, 0x004000};

// The colour (0xRRGGBB) at texel (x, y) of level 0.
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

bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class MovieTextureTest : public HeadlessDeviceTest {
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        zplat::ds::SetAudioDeviceName("zm_absent_device");
    }
    void TearDown() override
    {
        zplat::ds::SetAudioDeviceName("default");
        ZGfxSetPowerOfTwoOnly(false);
        HeadlessDeviceTest::TearDown();
    }
    ZString Movie(const std::string& name, int w = 32, int h = 16)
    {
        const std::string path = File(name);
        EXPECT_TRUE(media_fixtures::MakeMovie(path, w, h, 25, kColours));
        return ZString::FromUtf8(path);
    }
};

TEST_F(MovieTextureTest, SeeksFrameExactlyAndTheTextureShowsThatFrame)
{
    ZTextureManager manager;
    MessageBoxCapture boxes;
    ZTexture* movie = manager.FindOrLoadTexture(Movie("colours.avi"));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetWidth(), 32);
    EXPECT_EQ(movie->GetHeight(), 16);
    EXPECT_EQ(movie->GetDuration(), 400);
    EXPECT_EQ(movie->GetStartOffset(), -1);
    const ZTextureStage stage = movie->GetTextureStage();
    ASSERT_NE(stage.texture, nullptr);
    EXPECT_EQ(stage.mediaKind, 1);
    // The whole texture is the video here: bounds 0..1 in u, v flipped.
    EXPECT_EQ(stage.rightU, 1.0f);
    EXPECT_EQ(stage.topV, 1.0f);
    EXPECT_EQ(stage.bottomV, 0.0f);

    // Frame k covers k*40 .. k*40+39 ms; the order goes back and forth.
    for (int k : {3, 0, 9, 5, 1, 7}) {
        for (int offset : {0, 39}) {
            manager.SeekAllFrameExact(k * 40 + offset);
            TextureRenderer* renderer = movie->GetMovieGraph()->GetRenderer();
            EXPECT_EQ(renderer->GetTakeFrameState(), -1) << k;
            EXPECT_EQ(Texel(stage.texture, 5, 5), kColours[size_t(k)]) << "frame " << k << " +" << offset;
            EXPECT_EQ(Texel(stage.texture, 31, 15), kColours[size_t(k)]) << "frame " << k << " +" << offset;
        }
    }
    // Beyond the length the time wraps: 400 + 80 is frame 2.
    manager.SeekAllFrameExact(480);
    EXPECT_EQ(Texel(stage.texture, 0, 0), kColours[2]);
    // After the one frame nothing more is drawn, although the graph ran on.
    const long received = movie->GetMovieGraph()->GetRenderer()->SamplesReceived();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Texel(stage.texture, 0, 0), kColours[2]);
    EXPECT_LE(movie->GetMovieGraph()->GetRenderer()->SamplesReceived(), received + 3);
    EXPECT_TRUE(boxes.Shown().empty());
    movie->Release();
}

// Every texel of level 0, each 0xRRGGBB.
std::vector<unsigned> Texels(IDirect3DBaseTexture9* base, int w, int h)
{
    std::vector<unsigned> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texels.push_back(Texel(base, x, y));
    return texels;
}

bool Near(unsigned a, unsigned b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// An export asks for the frames in order, mostly just after the last one: the
// source decodes on instead of seeking, and the texture must still hold exactly
// the frame a seek from elsewhere gives. A compressed movie (key frames every 12
// frames, the frames between them predicted), 15 frames a second asked at
// export times, again, a little ahead, past key frames, back, and beyond its length.
TEST_F(MovieTextureTest, FramesAskedInOrderAreTheFramesASeekFromElsewhereGives)
{
    std::vector<unsigned> colours;
    for (unsigned i = 0; i < 36; ++i) colours.push_back((i & 3) * 85 << 16 | ((i >> 2) & 3) * 85 << 8 | ((i >> 4) & 3) * 85);
    const std::string first = File("stepped.avi"), second = File("sought.avi");
    ASSERT_TRUE(media_fixtures::MakeMovie(first, 32, 16, 15, colours, "mpeg4", true));
    ASSERT_TRUE(media_fixtures::MakeMovie(second, 32, 16, 15, colours, "mpeg4", true));
    ZTextureManager manager;
    MessageBoxCapture boxes;
    ZTexture* stepped = manager.FindOrLoadTexture(ZString::FromUtf8(first));
    ZTexture* sought = manager.FindOrLoadTexture(ZString::FromUtf8(second));
    ASSERT_NE(stepped, nullptr);
    ASSERT_NE(sought, nullptr);
    ASSERT_EQ(stepped->GetDuration(), 2400);
    std::vector<int> times;
    for (int t = 0; t <= 1200; t += 40) times.push_back(t);          // an export at 25 frames a second
    for (int t : {1200, 1210, 1266, 1267, 1333, 1400}) times.push_back(t);  // again, and frame edges
    for (int t : {600, 640, 2000, 2040, 2399, 2400, 2440, 2480}) times.push_back(t);  // back, ahead, past the end
    for (int t = 1500; t <= 2300; t += 20) times.push_back(t);       // across a key frame, two asks a frame
    for (int t : times) {
        stepped->SeekFrameExact(t);
        // The reference comes from the movie's other end: a seek back to the frame.
        sought->SeekFrameExact(2399);
        sought->SeekFrameExact(t);
        const std::vector<unsigned> got = Texels(stepped->GetTextureStage().texture, 32, 16);
        ASSERT_EQ(got, Texels(sought->GetTextureStage().texture, 32, 16)) << "at " << t << " ms";
        const unsigned want = colours[std::size_t((t % 2400) * 15 / 1000)];
        EXPECT_TRUE(Near(got[0], want, 24)) << "at " << t << " ms: " << std::hex << got[0] << " for " << want;
    }
    EXPECT_TRUE(boxes.Shown().empty());
    stepped->Release();
    sought->Release();
}

TEST_F(MovieTextureTest, PlaysEndsAndLoops)
{
    ZTextureManager manager;
    ZTexture* movie = manager.FindOrLoadTexture(Movie("play.avi"));
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(manager.FindFirstMovie(), movie);
    const ZTextureStage stage = movie->GetTextureStage();
    manager.StartAllMovies(0);
    EXPECT_EQ(movie->GetStartOffset(), 0);
    // It plays: the position moves and the frames change colour.
    auto isFrame = [&](unsigned c) { return std::find(kColours.begin(), kColours.end(), c) != kColours.end(); };
    ASSERT_TRUE(WaitFor([&] { return isFrame(Texel(stage.texture, 1, 1)); }));
    ASSERT_TRUE(WaitFor([&] { return movie->GetPosition() >= 200; }));
    ASSERT_TRUE(WaitFor([&] { return Texel(stage.texture, 1, 1) != kColours[0] && isFrame(Texel(stage.texture, 1, 1)); }));
    // Running movies are left alone.
    manager.RestartEndedMovies(1000);
    EXPECT_EQ(movie->GetStartOffset(), 0);
    // It ends: the position reaches the length and the last frame stays.
    ASSERT_TRUE(WaitFor([&] { return movie->GetPosition() >= 400; }));
    EXPECT_EQ(movie->GetPosition(), 400);
    ASSERT_TRUE(WaitFor([&] { return Texel(stage.texture, 1, 1) == kColours.back(); }));
    // It loops: an ended movie starts again at 0 from the given show time.
    manager.RestartEndedMovies(1234);
    EXPECT_EQ(movie->GetStartOffset(), 1234);
    EXPECT_LT(movie->GetPosition(), 400);
    ASSERT_TRUE(WaitFor([&] { return Texel(stage.texture, 1, 1) == kColours[0] || movie->GetPosition() < 40; }));
    ASSERT_TRUE(WaitFor([&] { return movie->GetPosition() >= 400; }));
    manager.StopAllMovies();
    EXPECT_EQ(movie->GetStartOffset(), -1);
    // A stopped movie starts again from the show time it is given.
    manager.RestartEndedMovies(77);
    EXPECT_EQ(movie->GetStartOffset(), 77);
    movie->Release();
}

TEST_F(MovieTextureTest, AFailedStreamIsReportedOnceOnTheMainThreadAndStops)
{
    ZTextureManager manager;
    MessageBoxCapture boxes;
    ZTexture* movie = manager.FindOrLoadTexture(Movie("fails.avi"));
    ASSERT_NE(movie, nullptr);
    manager.StartAllMovies(0);
    // A filter of the graph reports a broken stream from its own thread.
    std::thread([&] { movie->GetMovieGraph()->GetRenderer()->NotifyEvent(zplat::ds::EC_ERRORABORT, E_FAIL, 0); }).join();
    EXPECT_TRUE(boxes.Shown().empty());  // nothing is shown off the main thread
    movie->GetPosition();                // the main thread takes the graph's events
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "I'm afraid ZanthMirova DX9 has problems rendering your video.");
    // The graph stopped: the position stays where it was.
    const int stopped = movie->GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(movie->GetPosition(), stopped);
    // A frame-exact seek does not wait for a frame that cannot come, and nothing is told twice.
    const auto before = std::chrono::steady_clock::now();
    movie->GetMovieGraph()->GetRenderer()->NotifyEvent(zplat::ds::EC_ERRORABORT, E_FAIL, 0);
    manager.SeekAllFrameExact(80);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    movie->Release();
}

TEST_F(MovieTextureTest, PowerOfTwoTextureFor320x240)
{
    ZGfxSetPowerOfTwoOnly(true);
    ZTextureManager manager;
    ZTexture* movie = manager.FindOrLoadTexture(Movie("qvga.avi", 320, 240));
    ASSERT_NE(movie, nullptr);
    TextureRenderer* renderer = movie->GetMovieGraph()->GetRenderer();
    EXPECT_EQ(renderer->GetTextureWidth(), 512);
    EXPECT_EQ(renderer->GetTextureHeight(), 256);
    EXPECT_EQ(movie->GetWidth(), 320);
    EXPECT_EQ(movie->GetHeight(), 240);
    const ZTextureStage stage = movie->GetTextureStage();
    EXPECT_EQ(stage.leftU, 0.0f);
    EXPECT_EQ(stage.rightU, 0.625f);
    EXPECT_EQ(stage.topV, 0.9375f);
    EXPECT_EQ(stage.bottomV, 0.0f);
    EXPECT_EQ(stage.resolution[0], 320.0f);
    manager.SeekAllFrameExact(3 * 40);
    EXPECT_EQ(Texel(stage.texture, 319, 239), kColours[3]);
    EXPECT_EQ(Texel(stage.texture, 400, 100), 0u);  // beyond the video the texture stays clear
    movie->Release();
}

TEST_F(MovieTextureTest, RefusedProtocolsAndMissingFilesSayCouldNotOpen)
{
    MessageBoxCapture boxes;
    const char* refused[] = {"file:///etc/passwd.avi", "FILE:colours.avi", "ftp://example.invalid/a.avi",
                             "rtsp://127.0.0.1/a.mov", "data:video/avi;base64,AAAA"};
    for (const char* url : refused) {
        boxes.Clear();
        ZMovieGraph graph(device, ZString::FromUtf8(url));
        EXPECT_FALSE(graph.IsOk()) << url;
        ASSERT_EQ(boxes.Shown().size(), 1u) << url;
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), std::string("Could not open:\n\n\"") + url + "\"");
    }
    // An allowed protocol that cannot connect fails the same way, quickly.
    boxes.Clear();
    ZMovieGraph unreachable(device, ZString(u"http://127.0.0.1:1/a.avi"));
    EXPECT_FALSE(unreachable.IsOk());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"http://127.0.0.1:1/a.avi\"");
    // A file that is no movie at all cannot be rendered.
    boxes.Clear();
    ASSERT_TRUE(media_fixtures::WriteBytes(File("junk.avi"), std::vector<std::uint8_t>(4000, 0x55)));
    ZMovieGraph junk(device, ZString::FromUtf8(File("junk.avi")));
    EXPECT_FALSE(junk.IsOk());
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MovieTextureTest, SoundPlaysWithAndWithoutADevice)
{
    ASSERT_TRUE(media_fixtures::WriteWav(File("tone.wav"), 0.3));
    // "null" is ALSA's own sink device; the other name does not exist, so the
    // sound is taken silently against the wall clock.
    for (const char* deviceName : {"null", "zm_absent_device"}) {
        zplat::ds::SetAudioDeviceName(deviceName);
        ZTextureManager manager;
        MessageBoxCapture boxes;
        ZTexture* sound = manager.FindOrLoadTexture(ZString::FromUtf8(File("tone.wav")));
        ASSERT_NE(sound, nullptr) << deviceName;
        EXPECT_EQ(sound->GetDuration(), 300);
        // No video: the renderer never got a type and the stage has no picture.
        EXPECT_EQ(sound->GetMovieGraph()->GetVideoWidth(), 0);
        EXPECT_EQ(sound->GetMovieGraph()->GetVideoHeight(), 0);
        EXPECT_EQ(manager.FindFirstMovie(), sound);
        // Audio is never seeked frame-exactly.
        manager.SeekAllFrameExact(100);
        manager.StartAllMovies(0);
        ASSERT_TRUE(WaitFor([&] { return sound->GetPosition() >= 300; })) << deviceName;
        EXPECT_TRUE(boxes.Shown().empty());
        // Seeking a graph without video stops it.
        sound->GetMovieGraph()->SeekFrame(0);
        sound->Release();
    }
}

TEST_F(MovieTextureTest, AudioRendererTakesTheDeviceWhenItOpens)
{
    ASSERT_TRUE(media_fixtures::WriteWav(File("tone.wav"), 0.2, 44100, 2));
    for (const auto& [deviceName, toDevice] : {std::pair{"null", true}, std::pair{"zm_absent_device", false}}) {
        zplat::ds::SetAudioDeviceName(deviceName);
        zplat::ds::IGraphBuilder* graph = nullptr;
        ASSERT_EQ(zplat::ds::CoCreateInstance(zplat::ds::CLSID_FilterGraph, zplat::ds::IID_IGraphBuilder,
                                              reinterpret_cast<void**>(&graph)),
                  S_OK);
        zplat::ds::IBaseFilter* source = nullptr;
        ASSERT_EQ(graph->AddSourceFilter(ZString::FromUtf8(File("tone.wav")).GetBuffer(), u"Source Filter", &source),
                  S_OK);
        std::vector<zplat::ds::IPin*> pins;
        source->EnumPins(&pins);
        ASSERT_EQ(pins.size(), 1u);
        ASSERT_EQ(graph->Render(pins[0]), S_OK);
        zplat::ds::IPin* connected = nullptr;
        ASSERT_EQ(pins[0]->ConnectedTo(&connected), S_OK);
        zplat::ds::PIN_INFO info;
        connected->QueryPinInfo(&info);
        auto* audio = static_cast<zplat::ds::CAudioRenderer*>(info.pFilter);
        zplat::ds::IMediaControl* control = nullptr;
        graph->QueryInterface(zplat::ds::IID_IMediaControl, reinterpret_cast<void**>(&control));
        ASSERT_EQ(control->Run(), S_OK);
        EXPECT_EQ(audio->IsPlayingToDevice(), toDevice) << deviceName;
        EXPECT_TRUE(WaitFor([&] { return audio->BytesReceived() >= 44100 * 4 / 5; })) << deviceName;
        control->Stop();
        EXPECT_FALSE(audio->IsPlayingToDevice());
        control->Release();
        info.pFilter->Release();
        connected->Release();
        for (auto* p : pins) p->Release();
        source->Release();
        graph->Release();
    }
}

TEST_F(MovieTextureTest, NoCaptureDeviceGivesTheMessage)
{
    // This machine has no camera: the real V4L2 enumerator finds nothing.
    ZTextureManager manager;
    MessageBoxCapture boxes;
    EXPECT_EQ(manager.FindOrLoadTexture(ZString(u"videocapture")), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "No video capture device (such as a USB WebCam) was detected");
    EXPECT_EQ(manager.FindCaptureTexture(), nullptr);
    EXPECT_EQ(manager.GetSlot(0), nullptr);
}

// Two stand-in cameras that play a movie file through the capture path.
class FakeCameras {
public:
    explicit FakeCameras(const std::string& movie)
    {
        zplat::ds::DeviceCategoryProvider provider;
        provider.friendlyNames = [] { return std::vector<std::u16string>{u"Cam A", u"Cam B"}; };
        provider.bind = [movie](const std::u16string&, zplat::ds::IBaseFilter** filter) -> HRESULT {
            zplat::ds::CMediaSource* source = nullptr;
            const std::u16string name = ZString::FromUtf8(movie).GetBuffer();
            HRESULT hr = zplat::ds::CMediaSource::OpenFile(name.c_str(), &source);
            *filter = source;
            return hr;
        };
        zplat::ds::RegisterDeviceCategory(zplat::ds::CLSID_VideoInputDeviceCategory, provider);
    }
    ~FakeCameras()
    {
        zplat::ds::RegisterDeviceCategory(zplat::ds::CLSID_VideoInputDeviceCategory,
                                          zplat::ds::V4l2CaptureProvider());
    }
};

TEST_F(MovieTextureTest, CaptureDevicesByNumber)
{
    FakeCameras cameras(Movie("camera.avi").ToUtf8());
    ZTextureManager manager;
    MessageBoxCapture boxes;
    ZTexture* cam = manager.FindOrLoadTexture(ZString(u"videocapture0"));
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
    // "videocapture" names device 0 as well.
    EXPECT_EQ(manager.FindOrLoadTexture(ZString(u"videocapture")), cam);
    EXPECT_EQ(cam->GetReferences(), 2);
    EXPECT_EQ(manager.FindCaptureTexture(), cam);
    EXPECT_EQ(cam->GetWidth(), 32);
    const ZTextureStage stage = cam->GetTextureStage();
    EXPECT_EQ(stage.mediaKind, 3);
    ASSERT_TRUE(WaitFor([&] {
        const unsigned c = Texel(stage.texture, 2, 2);
        return std::find(kColours.begin(), kColours.end(), c) != kColours.end();
    }));
    // Device 3 of two fails with the video error box.
    EXPECT_EQ(manager.FindOrLoadTexture(ZString(u"videocapture3")), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "I'm afraid ZanthMirova DX9 has problems rendering your video.");
    cam->Release();
    cam->Release();
}

}  // namespace
