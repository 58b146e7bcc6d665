/*
 * Exports movies from a synthetic window and checks the result from both sides: a small RIFF
 * parser looks at the raw bytes, and libav opens and decodes the file. The pixels encode the
 * number of the read, so a lost, repeated or swapped picture shows up in the data. An export runs
 * from the constructor through AddFrame calls to Finish, and the file is examined after that. A
 * second group connects the push source to a recording sink to test time stamps, queueing and
 * failure without a file. The rest covers refused encoders, unwritable paths, a full disk, killed
 * processes and the device enumerator. The settle delay, the wait timeout and the device
 * categories are shared by the whole process, so they are put back after use.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "export/avi_export_graph.h"
#include "export/graph_helpers.h"
#include "export/movie_exporter.h"
#include "export/push_source.h"
#include "export_test_support.h"
#include "foundation/message_box.h"
#include "platform/media/ds_base.h"
#include "platform/media/ds_filter_graph.h"
#include "platform/media/ds_video_compressor.h"

using namespace exporttest;
using namespace zplat::ds;

namespace {

// Frame k of a test movie: blue = x + k, green = 3 x row from the top, red = k.
void MoviePixel(int k, int x, int top, std::uint8_t p[4])
{
    // The bytes are in B, G, R, A order and wrap at 256: for k = 2, x = 255 and row 100 they are
    // 1, 44, 2 and 253.
    p[0] = std::uint8_t(x + k);
    p[1] = std::uint8_t(top * 3);
    p[2] = std::uint8_t(k);
    p[3] = std::uint8_t(255 - k);
}

// Presents frame k on its k-th read.
class MovieSource : public ZFrameSource
{
public:
    MovieSource(int w, int h) : m_w(w), m_h(h) {}
    int GetClientWidth() override { return m_w; }
    int GetClientHeight() override { return m_h; }
    bool GetPresentedFrame(ZGfxFrame* frame) override
    {
        // The count goes up with each read, not with each stored picture. An alpha export reads
        // twice per picture, so its colour and matte come from different k.
        const int k = m_reads++;
        *frame = MakeFrame(m_w, m_h, [&](int x, int top, std::uint8_t p[4]) { MoviePixel(k, x, top, p); });
        return true;
    }

private:
    int m_w, m_h;
    int m_reads = 0;
};

// The expected AVI chunk of frame k: bottom-up rows of 24 bits, padded to the stride.
std::string ExpectedRows24(int k, int w, int h)
{
    // Rows are rounded up to a multiple of 4 bytes: 641 pixels take 1923 bytes and get a stride of
    // 1924. The padding byte stays zero and is part of the later comparison.
    const int stride = (w * 3 + 3) & ~3;
    std::string bytes(std::size_t(stride) * h, '\0');
    for (int s = 0; s < h; ++s) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t p[4];
            // Stored row s counts from the bottom, so s = 0 asks for picture row h - 1.
            MoviePixel(k, x, h - 1 - s, p);
            std::memcpy(&bytes[std::size_t(s) * stride + std::size_t(x) * 3], p, 3);
        }
    }
    return bytes;
}

// Reads a little-endian value. Each char goes through uint8_t first, since a negative char would
// otherwise spread its sign over the upper bits. The caller must make sure that four bytes are
// there.
std::uint32_t U32(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// The stream chunks are kept apart from the headers because their ids repeat for each frame. The
// ok flag tells only that the outer header was right; a truncated file can still have ok set and
// chunks absent.
struct Riff {
    std::map<std::string, std::string> chunks;  // first chunk of each id (avih, strh, strf, idx1)
    std::vector<std::pair<std::string, std::string>> movi;  // stream chunks in order
    bool ok = false;
};

// Walks the chunks in [begin, end): four bytes of id, four of size, then the data. Lists are
// entered by recursion, and the outer RIFF chunk is handled as one more list.
void ParseList(const std::string& b, std::size_t begin, std::size_t end, bool inMovi, Riff& r)
{
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4);
        // A chunk that claims more than its list holds ends this level; what was collected before
        // it stays.
        if (at + 8 + size > end) return;
        if (id == "LIST" || id == "RIFF") {
            const std::string type = b.substr(at + 8, 4);
            // The list's size includes its four-byte type, so the children begin at 12 but the end
            // is still counted from 8.
            ParseList(b, at + 12, at + 8 + size, type == "movi", r);
        } else {
            if (!r.chunks.count(id)) r.chunks[id] = b.substr(at + 8, size);
            // The third letter of a stream chunk id tells the kind of data; 'd' keeps video chunks
            // such as 00db and 00dc.
            if (inMovi && id.size() == 4 && id[2] == 'd') r.movi.emplace_back(id, b.substr(at + 8, size));
        }
        // Chunks start at even offsets, so an odd size is followed by one pad byte that the size
        // leaves out: a size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
}

Riff ParseRiff(const std::string& bytes)
{
    Riff r;
    // The length test comes first, since substr throws when its start lies beyond the end.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "AVI ") return r;
    ParseList(bytes, 0, bytes.size(), false, r);
    r.ok = true;
    return r;
}

struct ReadBack {
    int packets = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    int decoded = 0;
    std::vector<std::uint8_t> firstPixelOfFrames;  // blue of the top-left pixel, per decoded frame
};

// Counts the packets of stream 0 and, on request, the frames decoded from them. If the file cannot
// be opened, the result keeps its defaults, so a comparison with the expected packet count fails.
// Without a usable decoder the packets are still counted and decoded stays 0.
ReadBack ReadWithLibav(const std::string& path, bool decode)
{
    ReadBack rb;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return rb;
    if (avformat_find_stream_info(fmt, nullptr) < 0 || fmt->nb_streams < 1) {
        avformat_close_input(&fmt);
        return rb;
    }
    AVCodecParameters* par = fmt->streams[0]->codecpar;
    rb.codec = par->codec_id;
    rb.width = par->width;
    rb.height = par->height;
    AVCodecContext* dec = nullptr;
    if (decode) {
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        // Freeing the context also sets dec to null, which the code below takes as "do not
        // decode".
        if (dec && (avcodec_parameters_to_context(dec, par) < 0 || avcodec_open2(dec, codec, nullptr) < 0))
            avcodec_free_context(&dec);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&] {
        while (dec && avcodec_receive_frame(dec, frame) == 0) {
            ++rb.decoded;
            // Only in these two formats is byte 0 the blue of the first pixel. Frames in other
            // formats, such as the YUV of MJPEG, are counted but leave no pixel.
            if (frame->format == AV_PIX_FMT_BGR24 || frame->format == AV_PIX_FMT_BGRA)
                rb.firstPixelOfFrames.push_back(frame->data[0][0]);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == 0) {
            ++rb.packets;
            if (dec && avcodec_send_packet(dec, pkt) >= 0) receive();
        }
        av_packet_unref(pkt);
    }
    if (dec) {
        // Flushes the decoder, so that frames it delays are counted too.
        avcodec_send_packet(dec, nullptr);
        receive();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return rb;
}

class AviExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is a static setting that holds for every grabber, so TearDown has to put it
        // back.
        ZFrameGrabber::SetSettleDelayMs(0);
        folder = MakeScratchFolder("avi");
    }
    void TearDown() override
    {
        ZFrameGrabber::SetSettleDelayMs(5);
        // Some tests shorten this static timeout; restoring it here works even when an ASSERT ends
        // the test early.
        ZPushSourcePin::SetWaitTimeoutMs(20000);
    }
    std::string folder;
};

// Gives the text of the latest box, or an empty string when none was shown, so a comparison fails
// cleanly instead of reading an empty list.
std::string ErrorText(const MessageBoxCapture& boxes)
{
    return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text.ToUtf8();
}

}  // namespace

TEST_F(AviExportTest, UncompressedThirtyFrames641x481At2997)
{
    MessageBoxCapture boxes;
    // The odd width forces a padding byte into each 24-bit row, which a width divisible by 4 would
    // not test.
    const int w = 641, h = 481, frames = 30;
    MovieSource window(w, h);
    const std::string path = folder + "/movie.avi";
    ZAviMovieExporter exporter(&window, 0, 0, w, h, ZString::FromUtf8(path), 29.97f, false, 0, false, false, ZString());
    ASSERT_TRUE(exporter.IsOk());
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(exporter.AddFrame());
    ASSERT_TRUE(exporter.Finish());
    EXPECT_TRUE(boxes.Shown().empty());

    const std::string bytes = ReadBytes(path);
    const Riff riff = ParseRiff(bytes);
    ASSERT_TRUE(riff.ok);
    ASSERT_TRUE(riff.chunks.count("avih"));
    const std::string& avih = riff.chunks.at("avih");
    EXPECT_EQ(U32(avih, 0), 33366u);  // microseconds per frame: 333667 / 10
    EXPECT_EQ(U32(avih, 16), std::uint32_t(frames));
    EXPECT_EQ(U32(avih, 32), std::uint32_t(w));
    EXPECT_EQ(U32(avih, 36), std::uint32_t(h));
    ASSERT_TRUE(riff.chunks.count("strh"));
    const std::string& strh = riff.chunks.at("strh");
    EXPECT_EQ(strh.substr(0, 4), "vids");
    // The frame rate is rate divided by scale: 10000000 / 333667 is about 29.97. The scale is the
    // frame duration in units of 100 ns.
    EXPECT_EQ(U32(strh, 20), 333667u);    // scale
    EXPECT_EQ(U32(strh, 24), 10000000u);  // rate
    EXPECT_EQ(U32(strh, 32), std::uint32_t(frames));
    ASSERT_TRUE(riff.chunks.count("strf"));
    const std::string& strf = riff.chunks.at("strf");
    EXPECT_EQ(U32(strf, 4), std::uint32_t(w));
    EXPECT_EQ(std::int32_t(U32(strf, 8)), h);  // positive: rows bottom-up
    EXPECT_EQ(std::uint8_t(strf[14]), 24);
    EXPECT_EQ(U32(strf, 16), 0u);  // BI_RGB
    EXPECT_TRUE(riff.chunks.count("idx1"));
    ASSERT_EQ(riff.movi.size(), std::size_t(frames));
    for (int k = 0; k < frames; ++k) {
        EXPECT_EQ(riff.movi[std::size_t(k)].first.substr(0, 2), "00");
        // The ASSERT on the size names a wrong row stride at once, before the contents are
        // compared.
        ASSERT_EQ(riff.movi[std::size_t(k)].second.size(), std::size_t(1924) * h) << "frame " << k;
        // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print about 925,000
        // bytes of each on a failure.
        EXPECT_TRUE(riff.movi[std::size_t(k)].second == ExpectedRows24(k, w, h)) << "frame " << k;
    }

    const ReadBack rb = ReadWithLibav(path, true);
    EXPECT_EQ(rb.packets, frames);
    EXPECT_EQ(rb.codec, AV_CODEC_ID_RAWVIDEO);
    EXPECT_EQ(rb.width, w);
    EXPECT_EQ(rb.height, h);
    EXPECT_EQ(rb.decoded, frames);
    // Decoded top-down: the top-left pixel of frame k has blue k.
    ASSERT_EQ(rb.firstPixelOfFrames.size(), std::size_t(frames));
    // At x = 0 the blue byte is 0 + k, so this checks the order of the frames as well as their
    // number.
    for (int k = 0; k < frames; ++k) EXPECT_EQ(rb.firstPixelOfFrames[std::size_t(k)], k);

    const std::string report = exporter.ReportText().ToUtf8();
    EXPECT_NE(report.find("Width:\t641 pixels\nHeight:\t481 pixels\nDuration:\t1 seconds\nFPS:\t29.97\nFormat:\tRGB\n\n"
                          "Frames grabbed:\t30\nFrames stored:\t30\n"),
              std::string::npos)
        << report;
}

TEST_F(AviExportTest, AlphaMovieIs32BitsAt25Fps)
{
    const int w = 64, h = 48;
    MovieSource window(w, h);
    const std::string path = folder + "/alpha.avi";
    ZAviMovieExporter exporter(&window, 0, 0, w, h, ZString::FromUtf8(path), 25.0f, true, 0, false, false, ZString());
    ASSERT_TRUE(exporter.IsOk());
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(exporter.AddFrame());
    // With alpha, one stored picture takes two grabs, first the colour and then the matte, so six
    // calls give three pictures.
    EXPECT_EQ(exporter.GetFramesGrabbed(), 6);
    EXPECT_EQ(exporter.GetFramesStored(), 3);
    ASSERT_TRUE(exporter.Finish());
    const Riff riff = ParseRiff(ReadBytes(path));
    ASSERT_TRUE(riff.ok);
    // At a whole frame rate the header holds the reduced fraction 25 / 1, not a duration in 100 ns
    // units as for 29.97.
    EXPECT_EQ(U32(riff.chunks.at("strh"), 20), 1u);
    EXPECT_EQ(U32(riff.chunks.at("strh"), 24), 25u);
    EXPECT_EQ(std::uint8_t(riff.chunks.at("strf")[14]), 32);
    ASSERT_EQ(riff.movi.size(), 3u);
    // Stored picture 0: colour of render 0, alpha from the matte render 1 (its blue byte).
    const std::string& first = riff.movi[0].second;
    // A 32-bit row is a multiple of 4 bytes at any width, so the size needs no rounding: 64 x 4 x
    // 48 is 12288.
    ASSERT_EQ(first.size(), std::size_t(w) * 4 * h);
    // The first stored pixel is from the bottom row, which does not matter here, as blue depends
    // only on x and k.
    EXPECT_EQ(std::uint8_t(first[0]), 0);  // blue of render 0 at x = 0
    EXPECT_EQ(std::uint8_t(first[3]), 1);  // the matte's blue at x = 0 is 0 + 1
    EXPECT_EQ(ReadWithLibav(path, false).packets, 3);
}

TEST_F(AviExportTest, CompressedThroughMjpegReadsBack)
{
    const std::u16string name = u"MJPEG (Motion JPEG)";
    const auto& names = VideoCompressorNames();
    ASSERT_NE(std::find(names.begin(), names.end(), name), names.end());
    MessageBoxCapture boxes;
    const int w = 320, h = 240;
    MovieSource window(w, h);
    const std::string path = folder + "/mjpeg.avi";
    ZAviMovieExporter exporter(&window, 0, 0, w, h, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                               ZString(name.c_str()));
    ASSERT_TRUE(exporter.IsOk()) << ErrorText(boxes);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(exporter.AddFrame());
    ASSERT_TRUE(exporter.Finish());
    const Riff riff = ParseRiff(ReadBytes(path));
    ASSERT_TRUE(riff.ok);
    // The compression field at offset 16 of the bitmap header holds the four-character code, where
    // the uncompressed movie has 0.
    EXPECT_EQ(riff.chunks.at("strf").substr(16, 4), "MJPG");
    const ReadBack rb = ReadWithLibav(path, true);
    EXPECT_EQ(rb.codec, AV_CODEC_ID_MJPEG);
    EXPECT_EQ(rb.packets, 30);
    // The compression loses detail, so only the counts and sizes are checked and no pixel is
    // compared.
    EXPECT_EQ(rb.decoded, 30);
    EXPECT_EQ(rb.width, w);
    EXPECT_EQ(rb.height, h);
}

TEST_F(AviExportTest, CompressorNamesAreUniqueAndExcludeHardware)
{
    const auto& names = VideoCompressorNames();
    ASSERT_FALSE(names.empty());
    // Strictly rising names prove the sorting and the absence of duplicates in one pass.
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]);
    for (const auto& n : names) {
        const std::string s(n.begin(), n.end());
        EXPECT_EQ(s.find("VAAPI"), std::string::npos) << s;
        EXPECT_EQ(s.find("NVENC"), std::string::npos) << s;
        EXPECT_EQ(s.find("Quick Sync"), std::string::npos) << s;
    }
}

TEST_F(AviExportTest, UnknownOrMiscasedEncoderNameIsNotFound)
{
    // The second name differs from the real MJPEG entry only in its case, so it shows that the
    // lookup is case-sensitive.
    for (const char* name : {"No Such Encoder", "mjpeg (motion jpeg)"}) {
        MessageBoxCapture boxes;
        MovieSource window(32, 32);
        const std::string path = folder + "/unknown.avi";
        ZAviMovieExporter exporter(&window, 0, 0, 32, 32, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString::FromUtf8(name));
        EXPECT_FALSE(exporter.IsOk());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption.ToUtf8(), "KLib");
        EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
        EXPECT_EQ(ErrorText(boxes), std::string("Could not create the ") + name + " encoder filter object.");
        // The refusal must come without creating the output file.
        EXPECT_FALSE(Exists(path));
    }
}

TEST_F(AviExportTest, EncoderRefusingTheSizeGetsTheResolutionHintUnless640x480)
{
    // H.261 takes only 176 x 144 and 352 x 288.
    const std::u16string name = u"H.261";
    const auto& names = VideoCompressorNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) GTEST_SKIP() << "no H.261 encoder";
    const std::string base = "Could not connect the H.261 encoder filter to the source filter.";
    const std::string hint = "\n\nMaybe the H.261 encoder does not like your resolution. To find out if this is the "
                             "case you could try a standard resolution like 640x480.";
    const std::string tail = "\n\nPlease try another encoder.";
    // The hint depends on the size that reaches the encoder, not on the window's size. The last
    // case halves 1280 x 960 to 640 x 480, which is already the suggested size, so its message has
    // no hint.
    const struct {
        int w, h;
        bool half;
        bool withHint;
    } cases[] = {{640, 480, false, false}, {720, 576, false, true}, {1280, 960, true, false}};
    for (const auto& c : cases) {
        MessageBoxCapture boxes;
        MovieSource window(c.w, c.h);
        ZAviMovieExporter exporter(&window, 0, 0, c.w, c.h, ZString::FromUtf8(folder + "/h261.avi"), 25.0f, false, 0,
                                   false, c.half, ZString(name.c_str()));
        EXPECT_FALSE(exporter.IsOk());
        EXPECT_EQ(ErrorText(boxes), base + (c.withHint ? hint : std::string()) + tail) << c.w << "x" << c.h;
    }
}

TEST_F(AviExportTest, FileThatCannotBeReplacedIsReported)
{
    // A folder that cannot be made (under a regular file) cannot be written even by root.
    std::ofstream(folder + "/plain.txt") << "not a folder";
    // Three ways to fail: the parent folder does not exist, the path is itself a folder, and the
    // parent is a regular file.
    for (const std::string& path : {folder + "/missing/movie.avi", folder, folder + "/plain.txt/movie.avi"}) {
        MessageBoxCapture boxes;
        MovieSource window(16, 16);
        ZAviMovieExporter exporter(&window, 0, 0, 16, 16, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString());
        EXPECT_FALSE(exporter.IsOk());
        EXPECT_EQ(ErrorText(boxes), "Could not write:\n\n\"" + path + "\"");
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
}

TEST_F(AviExportTest, PushSourceTimeoutEndsTheExportWithTheDiskSpaceMessage)
{
    // Must be set before the exporter is built, because the streaming thread starts waiting for
    // its first picture from then on.
    ZPushSourcePin::SetWaitTimeoutMs(200);
    MessageBoxCapture boxes;
    MovieSource window(16, 16);
    const std::string path = folder + "/late.avi";
    ZAviMovieExporter exporter(&window, 0, 0, 16, 16, ZString::FromUtf8(path), 25.0f, false, 0, false, false, ZString());
    ASSERT_TRUE(exporter.IsOk());
    // No picture comes: the streaming thread gives up and ends the stream with an error.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The 500 ms pause is longer than the 200 ms timeout, so the stream has ended before this
    // call. AddFrame is still expected to spend most of its own wait before it fails; 150 leaves a
    // margin below 200.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(exporter.AddFrame());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(ErrorText(boxes), "Error exporting frame. Maybe you run out of diskspace.");
    EXPECT_EQ(boxes.Shown()[0].caption.ToUtf8(), "KLib");
    EXPECT_FALSE(exporter.Finish()) << "a failed frame leaves no movie";
    EXPECT_EQ(exporter.ReportText().ToUtf8(), "Error creating AVI file");
}

TEST_F(AviExportTest, StoppedBeforeTheFirstPictureReportsTheError)
{
    MessageBoxCapture boxes;
    MovieSource window(16, 16);
    // Alpha is on, so a single AddFrame delivers the colour half only, and Finish has no complete
    // picture to write.
    ZAviMovieExporter exporter(&window, 0, 0, 16, 16, ZString::FromUtf8(folder + "/none.avi"), 25.0f, true, 0, false,
                               false, ZString());
    ASSERT_TRUE(exporter.IsOk());
    ASSERT_TRUE(exporter.AddFrame());  // colour only: the picture is incomplete
    exporter.Finish();
    exporter.ReportResult();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(ErrorText(boxes), "Error creating AVI file");
    // The result box uses the information icon even for this failure, unlike the boxes shown when
    // an export cannot start.
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
}

// ---- the push source on its own, into a sink that records what arrives ----

namespace {

// What is left of a sample after delivery. MovieSource puts the frame number in red, so firstRed
// identifies the picture; it stays -1 if the sample has fewer than three bytes.
struct Received {
    REFERENCE_TIME start, end;
    long length;
    bool sync;
    int firstRed = -1;  // the red byte of the sample's first pixel
};

// Stands in for the multiplexer and writer at the end of the graph. Receive runs on the streaming
// thread while the tests call Samples and Hold, so the record and the held flag are guarded by
// m_lock2, which is separate from the filter's own lock.
class RecordingSink final : public CBaseFilter
{
public:
    class Pin final : public CBaseInputPin
    {
    public:
        explicit Pin(RecordingSink* f) : CBaseInputPin(f, f->Lock(), u"In"), m_sink(f) {}
        HRESULT CheckMediaType(const MediaType&) override { return S_OK; }
        HRESULT Receive(IMediaSample* sample) override
        {
            // The base class decides first whether the sample may be taken; a sample it turns down
            // is not recorded and its result goes back to the source.
            const HRESULT hr = CBaseInputPin::Receive(sample);
            if (hr != S_OK) return hr;
            {
                // A held sink keeps the streaming thread here, as a slow disk would.
                std::unique_lock<std::mutex> gate(m_sink->m_lock2);
                // The condition is tested before and after each wake-up, so a sink that is not
                // held passes straight through and a chance wake-up does no harm.
                m_sink->m_gate.wait(gate, [this] { return !m_sink->m_held; });
            }
            Received r{};
            sample->GetTime(&r.start, &r.end);
            r.length = sample->GetActualDataLength();
            r.sync = sample->IsSyncPoint() == S_OK;
            std::uint8_t* data = nullptr;
            if (sample->GetPointer(&data) == S_OK && data && r.length >= 3) r.firstRed = data[2];
            std::lock_guard<std::mutex> lock(m_sink->m_lock2);
            m_sink->m_received.push_back(r);
            return S_OK;
        }
        HRESULT EndOfStream() override
        {
            // Set on the streaming thread and read by the test, hence the atomic.
            m_sink->m_ended = true;
            return S_OK;
        }

    private:
        RecordingSink* m_sink;
    };

    RecordingSink() : CBaseFilter(u"Sink", &m_sinkLock, GUID_NULL), m_pin(this) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    // Returns a copy made under the lock, so the caller can go through it while more samples
    // arrive.
    std::vector<Received> Samples()
    {
        std::lock_guard<std::mutex> lock(m_lock2);
        return m_received;
    }
    std::atomic<bool> m_ended{false};
    // The flag changes under the mutex the waiting thread uses, so the wake-up cannot fall between
    // its test and its sleep.
    void Hold(bool held)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock2);
            m_held = held;
        }
        m_gate.notify_all();
    }

private:
    // Declared before m_pin, whose constructor takes this lock through the filter; members are
    // built in this order.
    CCritSec m_sinkLock;
    std::mutex m_lock2;
    std::condition_variable m_gate;
    bool m_held = false;
    Pin m_pin;
    std::vector<Received> m_received;
};

// Holds one reference to each object until the destructor runs. In the tests the grabber is
// declared before the graph, so it is destroyed after it and outlives the streaming thread.
struct PushGraph {
    CFilterGraph* graph = nullptr;
    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    ZPushSource* source = nullptr;
    RecordingSink* sink = nullptr;

    bool Build(ZFrameGrabber* grabber, float fps)
    {
        if (Failed(CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&builder))))
            return false;
        builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        HRESULT hr = S_OK;
        // A constructor cannot return a result, so refusal arrives through hr; the object exists
        // even then and is released by the destructor.
        source = new ZPushSource(grabber, fps, &hr);
        if (Failed(hr)) return false;
        sink = new RecordingSink();
        builder->AddFilter(source, u"My Source Filter");
        builder->AddFilter(sink, u"Sink");
        return Succeeded(ConnectFilters(builder, source, sink));
    }
    ~PushGraph()
    {
        // Stopping comes first, so that streaming has ended before the filters lose these
        // references.
        if (control) control->Stop();
        SafeRelease(source);
        SafeRelease(sink);
        SafeRelease(control);
        SafeRelease(builder);
    }
};

}  // namespace

TEST_F(AviExportTest, SamplesAreStampedOneFrameDurationApart)
{
    // The duration is 10,000,000 / fps in units of 100 ns, rounded: 400000 for 25 and 333667 for
    // 29.97.
    for (const auto& [fps, duration] : {std::pair{25.0f, REFERENCE_TIME(400000)}, std::pair{29.97f, REFERENCE_TIME(333667)}}) {
        MovieSource window(641, 3);
        ZFrameGrabber grabber(&window, 0, 0, 641, 3, false, 0, false, false);
        PushGraph g;
        ASSERT_TRUE(g.Build(&grabber, fps));
        EXPECT_EQ(g.source->GetPushPin()->GetFrameDuration(), duration);
        EXPECT_EQ(g.source->GetPushPin()->GetStride(), 1924);
        ASSERT_EQ(g.control->Run(), S_OK);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(grabber.GrabFrame(), ZGrabResult::Complete);
            ASSERT_TRUE(g.source->PushFrame());
        }
        // Stop writes the pictures that are still queued, so the samples are read only after it.
        g.control->Stop();
        const std::vector<Received> got = g.sink->Samples();
        ASSERT_EQ(got.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Each sample ends where the next begins. At 29.97 the third runs from 667334 to
            // 1001001, without rounding each stamp anew.
            EXPECT_EQ(got[std::size_t(i)].start, i * duration);
            EXPECT_EQ(got[std::size_t(i)].end, (i + 1) * duration);
            EXPECT_EQ(got[std::size_t(i)].length, 1924 * 3);
            EXPECT_TRUE(got[std::size_t(i)].sync);
        }
    }
}

// The main thread goes on while the streaming thread writes: pictures wait in a
// queue (eight small ones at most), one more waits for room, and stopping writes
// every queued picture once, in order.
TEST_F(AviExportTest, PicturesQueueWhileTheLastIsWrittenAndAllAreWrittenInOrder)
{
    MovieSource window(8, 2);
    ZFrameGrabber grabber(&window, 0, 0, 8, 2, false, 0, false, false);
    PushGraph g;
    ASSERT_TRUE(g.Build(&grabber, 25.0f));
    ASSERT_EQ(g.control->Run(), S_OK);
    // Held before the first push, so no picture can finish and free a place while the queue is
    // filled.
    g.sink->Hold(true);
    const int kInFlight = g.source->GetPushPin()->GetPicturesInFlight();
    ASSERT_EQ(kInFlight, ZPushSourcePin::kMaxPicturesInFlight);
    for (int k = 0; k < kInFlight; ++k) {
        ASSERT_EQ(grabber.GrabFrame(), ZGrabResult::Complete);
        ASSERT_TRUE(g.source->PushFrame()) << k;  // at once, though nothing is written yet
    }
    // Grabbed here before the thread starts, so the grabber is not used by two threads at once.
    ASSERT_EQ(grabber.GrabFrame(), ZGrabResult::Complete);
    std::atomic<bool> pushed{false}, ok{false};
    // The push that should block runs on its own thread, as this one has to release the sink. ok
    // is set before pushed, so whoever sees pushed also has the result.
    std::thread late([&] {
        ok = g.source->PushFrame();
        pushed = true;
    });
    // The picture beyond the queue waits for room (a while without it proves nothing
    // wrong when the machine is slow; it only fails when the push did not wait).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(pushed) << "a picture beyond the queue was taken while none was written";
    g.sink->Hold(false);
    // The join comes before the next grab, which uses the same grabber, and before ok is read.
    late.join();
    EXPECT_TRUE(ok);
    // Eight pictures went into the queue and the late one is number 8, so this loop adds 9 to 11
    // for a total of twelve.
    for (int k = kInFlight + 1; k < 12; ++k) {
        ASSERT_EQ(grabber.GrabFrame(), ZGrabResult::Complete);
        ASSERT_TRUE(g.source->PushFrame()) << k;
    }
    g.control->Stop();  // the queued pictures are written first
    const std::vector<Received> got = g.sink->Samples();
    ASSERT_EQ(got.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        // Red equals the frame number, so a picture that was overwritten in the queue, lost or
        // written twice breaks this check.
        EXPECT_EQ(got[std::size_t(k)].firstRed, k) << "picture " << k << " in its place, once";
        EXPECT_EQ(got[std::size_t(k)].start, k * REFERENCE_TIME(400000));
    }
    EXPECT_TRUE(g.sink->m_ended);
}

// Large pictures queue fewer at a time: the queue holds about 24 MB, never fewer
// than three pictures nor more than eight.
TEST_F(AviExportTest, TheQueueHoldsFewerLargePictures)
{
    struct Case {
        int w, h;
        bool alpha;
        int inFlight;
    };
    // The counts match 24 x 1024 x 1024 bytes divided by the picture size. 1920 x 1080 at 3 bytes
    // is 6,220,800, which fits 4 times; at 4 bytes it fits 3 times. 720 x 576 would fit 20 times
    // and is capped at 8, while 4096 x 2160 does not fit once and still gets 3.
    for (const Case& c : {Case{720, 576, false, 8}, Case{1280, 720, true, 6}, Case{1920, 1080, false, 4},
                          Case{1920, 1080, true, 3}, Case{4096, 2160, true, 3}}) {
        MovieSource window(c.w, c.h);
        ZFrameGrabber grabber(&window, 0, 0, c.w, c.h, c.alpha, 0, false, false);
        ASSERT_TRUE(grabber.IsOk());
        PushGraph g;
        ASSERT_TRUE(g.Build(&grabber, 25.0f));
        // The number is fixed when the pins are connected, so the graph need not run.
        EXPECT_EQ(g.source->GetPushPin()->GetPicturesInFlight(), c.inFlight) << c.w << " x " << c.h;
    }
}

TEST_F(AviExportTest, FailedCopyEndsTheStreamWithoutAGarbageFrame)
{
    MovieSource window(0, 0);  // a grabber without surfaces cannot give rows
    ZFrameGrabber grabber(&window, 0, 0, 0, 0, false, 0, false, false);
    ASSERT_FALSE(grabber.IsOk());
    PushGraph g;
    // The graph connects even with the unusable grabber; the failure appears only when a picture
    // is copied.
    ASSERT_TRUE(g.Build(&grabber, 25.0f));
    ASSERT_EQ(g.control->Run(), S_OK);
    MessageBoxCapture boxes;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(g.source->PushFrame());
    // The limit lies well below the 20-second timeout, so passing shows that the copy failure
    // itself woke the caller.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // no 20-second wait
    g.control->Stop();
    EXPECT_TRUE(g.sink->Samples().empty());
    // The sink gets its end of stream although no sample came, which lets a filter behind the
    // source finish.
    EXPECT_TRUE(g.sink->m_ended);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AviExportTest, SourceWithoutGrabberOrRateIsRefused)
{
    HRESULT hr = S_OK;
    ZPushSource* s = new ZPushSource(nullptr, 25.0f, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    // A refused source can still be called: it reports failure, and it still has to be released.
    EXPECT_FALSE(s->PushFrame());
    s->Release();
    MovieSource window(4, 4);
    ZFrameGrabber grabber(&window, 0, 0, 4, 4, false, 0, false, false);
    s = new ZPushSource(&grabber, 0.0f, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    s->Release();
}

TEST_F(AviExportTest, GraphHelpersFindFreePins)
{
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&graph)), S_OK);
    IBaseFilter* writer = nullptr;
    ASSERT_EQ(AddFilterByClsid(graph, CLSID_FileWriter, u"Writer", &writer), S_OK);
    IPin* pin = nullptr;
    // The file writer has no output pin, so the search fails and must leave the pointer null.
    EXPECT_EQ(GetUnconnectedPin(writer, PINDIR_OUTPUT, &pin), E_FAIL);
    EXPECT_EQ(pin, nullptr);
    EXPECT_EQ(GetUnconnectedPin(writer, PINDIR_INPUT, &pin), S_OK);
    SafeRelease(pin);
    // The null graph is refused before the output pointer is touched: writer still holds the
    // filter and is released below.
    EXPECT_EQ(AddFilterByClsid(nullptr, CLSID_FileWriter, u"Writer", &writer), E_POINTER);
    IBaseFilter* none = nullptr;
    EXPECT_NE(AddFilterByClsid(graph, GUID_NULL, u"Nothing", &none), S_OK);
    EXPECT_EQ(none, nullptr);
    writer->Release();
    graph->Release();
}

TEST_F(AviExportTest, FullDiskEndsTheExportAndLeavesTheOldMovie)
{
    // The full wait: the failed write ends the export at once, not a clock.
    ZPushSourcePin::SetWaitTimeoutMs(20000);
    MessageBoxCapture boxes;
    const int w = 320, h = 240;
    MovieSource window(w, h);
    const std::string path = folder + "/full.avi";
    const std::string oldMovie(3 * 1024 * 1024, 'o');  // larger than the room the new one gets
    // The temporary stream closes at the end of this statement, so the old movie is complete on
    // disk before the export starts.
    std::ofstream(path, std::ios::binary) << oldMovie;
    bool added = true, finished = true;
    int stored = 0;
    {
        // The limit is declared before the exporter, so the exporter is destroyed while it still
        // applies, and the block lifts it before the files are checked.
        FileSizeLimit limit(1024 * 1024);  // room for about four pictures
        ZAviMovieExporter exporter(&window, 0, 0, w, h, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString());
        ASSERT_TRUE(exporter.IsOk());
        EXPECT_EQ(ReadBytes(path), oldMovie) << "the old movie is kept while the new one is written";
        // One picture takes 230,400 bytes, but pictures are queued, so AddFrame may accept some
        // more before the failed write reaches it. The loop stops at the first refusal.
        for (int i = 0; i < 40 && added; ++i) added = exporter.AddFrame();
        stored = exporter.GetFramesStored();
        finished = exporter.Finish();
        EXPECT_EQ(exporter.ReportText().ToUtf8(), "Error creating AVI file");
    }
    EXPECT_FALSE(added);
    EXPECT_LT(stored, 40);
    EXPECT_FALSE(finished) << "an export whose frame failed must not finish as a success";
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(ErrorText(boxes), "Error exporting frame. Maybe you run out of diskspace.");
    EXPECT_TRUE(ReadBytes(path) == oldMovie);
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"full.avi"}) << "a temporary file was left behind";
}

namespace {

// Lists the files whose names look like leftovers. The name alone cannot tell a killed export from
// a running one, so a running export's temporary is included.
std::vector<std::string> KilledExportFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(folder))
        if (IsKilledExportLeftover(name)) found.push_back(name);
    return found;
}

// An export in a child process that is killed (SIGKILL) while it writes frames.
void KillAnExportWhileItWrites(const std::string& path)
{
    // The pipe lets the child tell when its export is running, so the kill does not depend on a
    // guessed delay.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        MovieSource window(64, 48);
        ZAviMovieExporter exporter(&window, 0, 0, 64, 48, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString());
        bool ok = exporter.IsOk();
        // Three frames go through before the report, so the writer's temporary exists by the time
        // the parent acts.
        for (int i = 0; i < 3 && ok; ++i) ok = exporter.AddFrame();
        const char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        while (ok) ok = exporter.AddFrame();  // until killed
        ::_exit(3);
    }
    ::close(ready[1]);
    // The parent has closed its write end, so if the child dies early the read returns 0 and the
    // test fails instead of waiting for ever.
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // SIGKILL cannot be caught, so no destructor in the child removes the temporary. The kill and
    // the wait come before the check of c, so the child is collected even when its export failed.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(c, 'y') << "the child's export did not run";
    // An end by signal proves that the child was still adding frames; had AddFrame failed, it
    // would have left through _exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

}  // namespace

// A killed export leaves the file writer's temporary behind; the next export to
// that folder and the start of the program (which sweeps the AVI folder) remove
// it, but never the file of an export still running.
TEST_F(AviExportTest, FilesOfKilledExportsAreSweptByTheNextExportAndAtStart)
{
    KillAnExportWhileItWrites(folder + "/killed.avi");
    ASSERT_EQ(KilledExportFiles(folder).size(), 1u) << "the kill left no temporary to sweep";
    {
        MessageBoxCapture boxes;
        MovieSource window(16, 16);
        ZAviMovieExporter next(&window, 0, 0, 16, 16, ZString::FromUtf8(folder + "/next.avi"), 25.0f, false, 0, false,
                               false, ZString());
        // Building this exporter has already swept the killed export's file, which is why only one
        // name is found below.
        ASSERT_TRUE(next.IsOk());
        // The running export's own temporary is the only one left, and a sweep keeps it.
        const std::vector<std::string> running = KilledExportFiles(folder);
        ASSERT_EQ(running.size(), 1u);
        EXPECT_NE(running[0].find("..next.avi.part."), std::string::npos) << running[0];
        // The return value is the number of files removed; 0 shows that the running export's file
        // was recognised as in use.
        EXPECT_EQ(SweepKilledExports(ZString::FromUtf8(folder)), 0);
        EXPECT_EQ(KilledExportFiles(folder), running);
        ASSERT_TRUE(next.AddFrame());
        EXPECT_TRUE(next.Finish());
    }
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"next.avi"});

    KillAnExportWhileItWrites(folder + "/again.avi");
    ASSERT_EQ(KilledExportFiles(folder).size(), 1u);
    // This time no export has started since the kill, so the sweep itself must remove the one
    // file.
    EXPECT_EQ(SweepKilledExports(ZString::FromUtf8(folder)), 1);
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"next.avi"});
}

TEST(KilledExportNames, OnlyTheWritersTemporariesCount)
{
    // A leftover has two leading dots, a name, ".part." and exactly six letters or digits. The
    // false cases break one rule each or more: five characters, a hyphen, a single dot, another
    // suffix, and no name between the dots and "part".
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"..intro.avi.part.a1B2c3", true},  {"..x.part.ZZZZZZ", true},       {".intro.avi.part", false},
        {"..intro.avi.part.a1B2c", false},  {"..intro.avi.part.a1B2c-", false}, {".intro.avi.part.a1B2c3", false},
        {"intro.avi", false},               {"..intro.avi.zmtmp-1-abcdef", false}, {"..part.abcdef", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsKilledExportLeftover(c.name), c.leftover) << c.name;
}

TEST_F(AviExportTest, OnlyACompleteMovieReplacesTheOldOne)
{
    const std::string path = folder + "/replace.avi";
    // Zero frames must keep the old file and three must replace it; the old file is written afresh
    // for each round.
    for (int frames : {0, 3})
    {
        std::ofstream(path, std::ios::binary) << "old movie";
        MessageBoxCapture boxes;
        MovieSource window(16, 16);
        ZAviMovieExporter exporter(&window, 0, 0, 16, 16, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString());
        ASSERT_TRUE(exporter.IsOk());
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(exporter.AddFrame());
        // The result is not checked here because it differs between the rounds; the file and the
        // report are checked instead.
        exporter.Finish();
        if (frames == 0) {
            // Stopped before the first picture: nothing to replace the old movie with.
            EXPECT_EQ(ReadBytes(path), "old movie");
            EXPECT_EQ(exporter.ReportText().ToUtf8(), "Error creating AVI file");
        } else {
            EXPECT_EQ(ReadWithLibav(path, true).packets, frames);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the report.
            EXPECT_EQ(exporter.ReportText().ToUtf8().rfind("Animation saved successfully!", 0), 0u);
        }
        EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"replace.avi"}) << frames;
    }
}

TEST_F(AviExportTest, DeviceEnumeratorListsRegisteredCategoriesAndReportsEmptyOnes)
{
    ICreateDevEnum* devices = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, reinterpret_cast<void**>(&devices)), S_OK);
    // A pointer that is deliberately not null, so that the check below proves the call cleared it.
    IEnumMoniker* monikers = reinterpret_cast<IEnumMoniker*>(1);
    // S_FALSE counts as a success code, so callers have to compare with S_OK before they use the
    // enumerator.
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0), S_FALSE);
    EXPECT_EQ(monikers, nullptr);

    std::vector<std::u16string> bound;
    // The second function records the names it is asked for and then fails, which shows when
    // binding happens and that its error reaches the caller. It refers to the local vector, so the
    // registration must be gone before the test returns.
    RegisterDeviceCategory(CLSID_VideoInputDeviceCategory,
                           {[] { return std::vector<std::u16string>{u"Camera A", u"Camera B"}; },
                            [&](const std::u16string& name, IBaseFilter**) {
                                bound.push_back(name);
                                return E_FAIL;
                            }});
    ASSERT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0), S_OK);
    std::vector<std::u16string> names;
    IMoniker* moniker = nullptr;
    while (monikers->Next(&moniker) == S_OK) {
        IPropertyBag* bag = nullptr;
        ASSERT_EQ(moniker->BindToStorage(&bag), S_OK);
        std::u16string name;
        EXPECT_EQ(bag->Read(u"FriendlyName", &name), S_OK);
        names.push_back(name);
        IBaseFilter* filter = nullptr;
        EXPECT_EQ(moniker->BindToObject(&filter), E_FAIL);
        bag->Release();
        moniker->Release();
    }
    monikers->Release();
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Camera A", u"Camera B"}));
    // Each moniker called the binding function once, with its own name and in the listed order.
    EXPECT_EQ(bound, names);
    // Empty functions take the category back to its state at the start, which the next call
    // confirms.
    RegisterDeviceCategory(CLSID_VideoInputDeviceCategory, {});
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0), S_FALSE);
    devices->Release();
}

// ---- compressors that misbehave, offered through the enumerator ----

namespace {

// An "encoder" that takes the source's pictures and offers only a type no
// multiplexer takes; its class id is chosen by the test.
class OddEncoder final : public CBaseFilter
{
public:
    // Accepts any video type, so the connection from the source succeeds and the export gets as
    // far as the encoder's other side.
    class In final : public CBaseInputPin
    {
    public:
        explicit In(OddEncoder* f) : CBaseInputPin(f, f->Lock(), u"In") {}
        HRESULT CheckMediaType(const MediaType& mt) override
        {
            return mt.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
    };
    class Out final : public CBaseOutputPin
    {
    public:
        explicit Out(OddEncoder* f) : CBaseOutputPin(f, f->Lock(), u"Out") {}
        HRESULT CheckMediaType(const MediaType& mt) override
        {
            return mt.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        // Offers a single type at position 0; the next position ends the enumeration.
        HRESULT GetMediaType(int position, MediaType* mt) override
        {
            if (position != 0) return VFW_S_NO_MORE_ITEMS;
            *mt = MediaType();
            mt->majortype = MEDIATYPE_Stream;
            return S_OK;
        }
        // A second barrier: even if a type were agreed on, no buffers could be, so the output
        // never connects.
        HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return E_FAIL; }
    };
    explicit OddEncoder(const CLSID& clsid) : CBaseFilter(u"Odd", &m_oddLock, clsid), m_in(this), m_out(this) {}
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override { return n == 0 ? static_cast<CBasePin*>(&m_in) : n == 1 ? &m_out : nullptr; }

private:
    CCritSec m_oddLock;
    In m_in;
    Out m_out;
};

// Puts the odd encoder in the compressor category for the test's lifetime.
class OddCompressorCategory
{
public:
    explicit OddCompressorCategory(const CLSID& clsid)
    {
        // The class id is copied into the function, which is called after the constructor's
        // parameter is gone.
        RegisterDeviceCategory(CLSID_VideoCompressorCategory,
                               {[] { return std::vector<std::u16string>{u"Odd Codec"}; },
                                [clsid](const std::u16string&, IBaseFilter** filter) {
                                    *filter = new OddEncoder(clsid);
                                    return S_OK;
                                }});
    }
    // Registers the built-in compressors again, also when an ASSERT leaves the test early, so
    // later tests find the usual list.
    ~OddCompressorCategory()
    {
        RegisterDeviceCategory(CLSID_VideoCompressorCategory,
                               {[] { return VideoCompressorNames(); },
                                [](const std::u16string& name, IBaseFilter** filter) {
                                    return CreateVideoCompressor(name, filter);
                                }});
    }
};

}  // namespace

TEST_F(AviExportTest, EncoderMessagesForFiltersThatCannotMakeAvi)
{
    // The class id decides how far the export gets. With GUID_NULL the filter is turned down as
    // unfit for AVI; with CLSID_AVICo it passes that check and fails later, when its output meets
    // the multiplexer.
    const struct {
        CLSID clsid;
        const char* message;
    } cases[] = {
        {GUID_NULL, "The Odd Codec encoder filter says that it can't be used to create AVI files.\n\n"
                    "Please try another encoder."},
        {CLSID_AVICo, "Could not connect encoder filter to mux filter.\n\nPlease try another encoder."},
    };
    for (const auto& c : cases) {
        // Must exist before the exporter, whose constructor looks the encoder up by name; it is
        // destroyed at the end of each round.
        OddCompressorCategory category(c.clsid);
        MessageBoxCapture boxes;
        MovieSource window(32, 32);
        const std::string path = folder + "/odd.avi";
        ZAviMovieExporter exporter(&window, 0, 0, 32, 32, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString(u"Odd Codec"));
        EXPECT_FALSE(exporter.IsOk());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(ErrorText(boxes), c.message);
        EXPECT_FALSE(Exists(path));
    }
    // The built-in compressors are back.
    IBaseFilter* mjpeg = FindVideoCompressor(ZString(u"MJPEG (Motion JPEG)"));
    ASSERT_NE(mjpeg, nullptr);
    mjpeg->Release();
}
