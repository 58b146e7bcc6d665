// The fast movie-frame converter gives exactly the bytes of the library's
// converter as the movie source sets it up (4:2:0 to BGRA, bilinear flags, same
// size, bottom-up rows): for every Y, U, V combination, for padded planes and
// pitches, and for the frames of a real MPEG-4 movie.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media_fixtures.h"
#include "platform/media/yuv_to_bgra.h"

namespace {

// Chroma planes have half the width and half the height of the luma plane, so both sizes must be
// even. The padding lengthens the rows of all three planes: 720 pixels with 64 of padding give a
// luma pitch of 784 and a chroma pitch of 424.
struct Planes {
    int width = 0, height = 0;
    int yPitch = 0, cPitch = 0;
    std::vector<std::uint8_t> y, u, v;
    Planes(int w, int h, int padding) : width(w), height(h), yPitch(w + padding), cPitch(w / 2 + padding)
    {
        y.assign(std::size_t(yPitch) * h, 0);
        u.assign(std::size_t(cPitch) * (h / 2), 0);
        v.assign(std::size_t(cPitch) * (h / 2), 0);
    }
    // The result only points into these vectors, so the Planes object must outlive it and must not
    // be resized meanwhile.
    zplat::Yuv420Picture Picture() const
    {
        zplat::Yuv420Picture p;
        p.y = y.data();
        p.u = u.data();
        p.v = v.data();
        p.yPitch = yPitch;
        p.uPitch = p.vPitch = cPitch;
        p.width = width;
        p.height = height;
        return p;
    }
};

// Bottom-up rows `pitch` bytes apart in a buffer filled with 0x5A beforehand.
std::vector<std::uint8_t> ByLibrary(const std::uint8_t* const data[3], const int linesize[3], int w, int h, int pitch)
{
    // ByFastConverter starts from the same fill. Bytes between the end of a picture row and the
    // pitch therefore compare equal only if both converters leave them alone.
    std::vector<std::uint8_t> out(std::size_t(pitch) * h, 0x5A);
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    EXPECT_NE(sws, nullptr);
    if (!sws) return out;
    const std::uint8_t* src[4] = {data[0], data[1], data[2], nullptr};
    const int srcStride[4] = {linesize[0], linesize[1], linesize[2], 0};
    // Writing starts at the last row of the buffer and walks back with the negative stride. With
    // two rows and a pitch of 76, the top picture row lands at byte 76 and the second at byte 0.
    std::uint8_t* dst[4] = {out.data() + std::ptrdiff_t(h - 1) * pitch, nullptr, nullptr, nullptr};
    const int dstStride[4] = {-pitch, 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
    sws_freeContext(sws);
    return out;
}

std::vector<std::uint8_t> ByLibrary(const Planes& p, int pitch)
{
    const std::uint8_t* data[3] = {p.y.data(), p.u.data(), p.v.data()};
    const int linesize[3] = {p.yPitch, p.cPitch, p.cPitch};
    return ByLibrary(data, linesize, p.width, p.height, pitch);
}

std::vector<std::uint8_t> ByFastConverter(const zplat::Yuv420Picture& picture, int pitch)
{
    std::vector<std::uint8_t> out(std::size_t(pitch) * picture.height, 0x5A);
    // The same start address and negative pitch as in ByLibrary, so equal indexes in the two
    // buffers mean the same pixel.
    zplat::Yuv420ToBgra(picture, out.data() + std::ptrdiff_t(picture.height - 1) * pitch, -pitch);
    return out;
}

// The index of the first differing byte, or -1.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Buffers of different size count as differing at byte 0, which keeps -1 for true equality
    // alone.
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return long(i);
    return -1;
}

TEST(YuvToBgra, EveryValueCombinationGivesTheLibrarysBytes)
{
    if (!zplat::Yuv420ToBgraAvailable()) GTEST_SKIP() << "the processor lacks the fast converter's instructions";
    // Each 2 x 2 block has its own (U, V) pair, all 65,536 of them; over 64 rounds
    // its four pixels take every Y value.
    Planes p(512, 512, 0);
    // The chroma planes are 256 x 256 here, so using the row as U and the column as V gives each
    // pair exactly once.
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            p.u[std::size_t(r) * p.cPitch + c] = std::uint8_t(r);
            p.v[std::size_t(r) * p.cPitch + c] = std::uint8_t(c);
        }
    for (int round = 0; round < 64; ++round) {
        // Inside a block the four pixels get four consecutive values, and each round moves them on
        // by 4, so 64 rounds cover 256 values. The block at column 3, row 5 has 8 to 11 in round 0
        // and, after wrapping at 256, 4 to 7 in round 63. The x / 2 + y / 2 term makes
        // neighbouring blocks differ.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.y[std::size_t(y) * p.yPitch + x] = std::uint8_t(round * 4 + (y % 2) * 2 + x % 2 + x / 2 + y / 2);
        const long at = FirstDifference(ByLibrary(p, p.width * 4), ByFastConverter(p.Picture(), p.width * 4));
        ASSERT_EQ(at, -1) << "round " << round << ", pixel " << at / 4;
    }
}

TEST(YuvToBgra, PaddedPlanesAndPitchesGiveTheLibrarysBytes)
{
    if (!zplat::Yuv420ToBgraAvailable()) GTEST_SKIP() << "the processor lacks the fast converter's instructions";
    // Whole 32-pixel groups only, a 16-pixel rest (720), and narrow pictures;
    // planes with padding, texture rows wider than the picture (left untouched).
    const struct {
        int width, height, padding, pitchExtra;
    } cases[] = {{720, 576, 64, 64}, {640, 480, 0, 0}, {48, 6, 16, 4}, {16, 2, 0, 12}};
    // A fixed seed makes a failure repeatable, and it runs on through the cases so that each gets
    // other data.
    std::uint32_t seed = 7;
    for (const auto& c : cases) {
        Planes p(c.width, c.height, c.padding);
        // The padding is filled with noise as well, so a converter that let padding bytes into a
        // pixel would give a different result.
        for (auto* plane : {&p.y, &p.u, &p.v})
            for (std::uint8_t& b : *plane) {
                // The unsigned product wraps at 32 bits by definition. The byte comes from the
                // upper bits because the low bits of such a generator repeat after short periods.
                seed = seed * 1103515245u + 12345u;
                b = std::uint8_t(seed >> 23);
            }
        const int pitch = c.width * 4 + c.pitchExtra;
        const long at = FirstDifference(ByLibrary(p, pitch), ByFastConverter(p.Picture(), pitch));
        EXPECT_EQ(at, -1) << c.width << " x " << c.height << ": byte " << at;
    }
}

TEST(YuvToBgra, RealMovieFramesGiveTheLibrarysBytes)
{
    if (!zplat::Yuv420ToBgraAvailable()) GTEST_SKIP() << "the processor lacks the fast converter's instructions";
    const std::string path = testing::TempDir() + "zm_yuv_to_bgra_movie.avi";
    std::vector<unsigned> colours;
    for (unsigned i = 0; i < 16; ++i) colours.push_back(0x123456u * i + 0x0A1B2Cu * (i % 3));
    ASSERT_TRUE(media_fixtures::MakeMovie(path, 720, 576, 25, colours, "mpeg4"));
    AVFormatContext* fmt = nullptr;
    ASSERT_GE(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
    avformat_find_stream_info(fmt, nullptr);
    const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(v, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[v]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fmt->streams[v]->codecpar);
    ASSERT_GE(avcodec_open2(ctx, codec, nullptr), 0);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int compared = 0;
    // An ASSERT in a lambda leaves only the lambda, so a wrong pixel format ends this drain and
    // records the failure while the reading loop goes on.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            ASSERT_EQ(frame->format, AV_PIX_FMT_YUV420P);
            zplat::Yuv420Picture picture;
            picture.y = frame->data[0];
            picture.u = frame->data[1];
            picture.v = frame->data[2];
            // The decoder's row lengths may exceed the picture width, so they are passed on as
            // they are instead of being worked out from it.
            picture.yPitch = frame->linesize[0];
            picture.uPitch = frame->linesize[1];
            picture.vPitch = frame->linesize[2];
            picture.width = frame->width;
            picture.height = frame->height;
            const std::uint8_t* data[3] = {frame->data[0], frame->data[1], frame->data[2]};
            const int linesize[3] = {frame->linesize[0], frame->linesize[1], frame->linesize[2]};
            const int pitch = frame->width * 4;
            EXPECT_EQ(FirstDifference(ByLibrary(data, linesize, frame->width, frame->height, pitch),
                                      ByFastConverter(picture, pitch)),
                      -1)
                << "frame " << compared;
            ++compared;
            av_frame_unref(frame);
        }
    };
    // Draining after each packet takes out all frames that are ready, which leaves the decoder
    // able to accept the next packet.
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == v) avcodec_send_packet(ctx, pkt);
        av_packet_unref(pkt);
        drain();
    }
    // An empty packet tells the decoder that the input is over, so that frames it still holds back
    // come out in the last drain.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    std::remove(path.c_str());
    // Without this count the test would pass even if no frame had been decoded and compared.
    EXPECT_EQ(compared, int(colours.size()));
}

}  // namespace
