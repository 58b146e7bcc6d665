// Media files made by the tests themselves: small pictures, a sound file and
// movies (solid colours, or painted frame by frame) written with FFmpeg.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace media_fixtures {

// Builds test media in two ways. The picture and sound writers assemble a whole file as
// little-endian bytes in a vector and write it out in one go, while the movie path runs an FFmpeg
// encoder and AVI muxer frame by frame. The solid-colour movie function only supplies a painter to
// the general one, which does the encoding. Failures come back as a false result.
inline void Put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, unsigned v)
{
    // Low half first: 0x00010002 becomes the bytes 02 00 01 00.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write, and its result counts
    // because buffered bytes may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}

// A 24-bit BMP of one colour (0xRRGGBB).
inline bool WriteBmp(const std::string& path, int w, int h, unsigned rgb)
{
    // BMP rows are padded to a multiple of 4 bytes: w = 5 needs 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int row = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> b{'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow directly.
    Put32(b, unsigned(54 + row * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, unsigned(w));
    Put32(b, unsigned(h));
    Put16(b, 1);
    Put16(b, 24);
    // These 24 zero bytes complete the 40-byte info header; the zero compression field means plain
    // pixels.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.push_back(std::uint8_t(rgb));
            b.push_back(std::uint8_t(rgb >> 8));
            b.push_back(std::uint8_t(rgb >> 16));
        }
        for (int p = w * 3; p < row; ++p) b.push_back(0);
    }
    return WriteBytes(path, b);
}

// A PCM WAV file of a 440 Hz tone.
inline bool WriteWav(const std::string& path, double seconds, int rate = 22050, int channels = 1)
{
    const unsigned samples = unsigned(seconds * rate);
    const unsigned data = samples * unsigned(channels) * 2;
    std::vector<std::uint8_t> b{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    Put32(b, 36 + data);
    for (char c : std::string("WAVEfmt ")) b.push_back(std::uint8_t(c));
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, unsigned(channels));
    Put32(b, unsigned(rate));
    Put32(b, unsigned(rate * channels * 2));
    Put16(b, unsigned(channels * 2));
    Put16(b, 16);
    for (char c : std::string("data")) b.push_back(std::uint8_t(c));
    Put32(b, data);
    // The tone is a square wave: i * 880 / rate counts half periods, and odd ones are high. At
    // 22050 Hz samples 0 to 25 are -8000 and sample 26 is the first at 8000. Each channel gets the
    // same value.
    for (unsigned i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c) Put16(b, unsigned(std::uint16_t(std::int16_t((i * 440 * 2 / unsigned(rate)) % 2 ? 8000 : -8000))));
    return WriteBytes(path, b);
}

// A movie of `frames` frames at `fps`, frame i painted by paint(i, pixels):
// w x h top-down rows of B, G, R, 255. Lossless FFV1 keeps the pixels exact;
// "mpeg4" makes a movie like the ones shows use. `predicted`: a compressed
// movie's frames between its key frames (every 12th) are predicted even where
// the picture changes.
inline bool MakePaintedMovie(const std::string& path, int w, int h, int fps, int frames,
                             const std::function<void(int, std::vector<std::uint8_t>&)>& paint,
                             const char* codecName = "ffv1", bool predicted = false)
{
    AVFormatContext* fmt = nullptr;
    // The container is AVI whatever the extension of the path.
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    AVStream* st = codec ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = st && ctx;
    const bool lossless = std::string(codecName) == "ffv1";
    if (ok) {
        ctx->width = w;
        ctx->height = h;
        ctx->time_base = AVRational{1, fps};
        ctx->framerate = AVRational{fps, 1};
        ctx->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
        ctx->gop_size = 12;
        if (!lossless) ctx->bit_rate = 4000000;
        // A huge scene-change threshold keeps the encoder from inserting a key frame when the
        // colour jumps; the search flag reaches the codec's private options.
        if (!lossless && predicted) av_opt_set_int(ctx, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
        // This flag has to be set before the encoder is opened, because opening produces the
        // headers.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, ctx) >= 0;
        st->time_base = ctx->time_base;
    }
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, ctx ? ctx->pix_fmt : AV_PIX_FMT_YUV420P, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    // One buffer serves the whole movie, so a painter finds the previous frame's pixels in it.
    std::vector<std::uint8_t> bgr(std::size_t(w) * h * 4);
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            // Writing the header may change the stream's time base, so packet times are converted
            // from the encoder's 1/fps units.
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    if (ok) {
        frame->format = ctx->pix_fmt;
        frame->width = w;
        frame->height = h;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i) {
        paint(i, bgr);
        // The encoder may still hold a reference to the last frame's buffer; this gives the frame
        // its own copy before it is overwritten.
        av_frame_make_writable(frame);
        const std::uint8_t* src[1] = {bgr.data()};
        const int srcStride[1] = {w * 4};
        sws_scale(sws, src, srcStride, 0, h, frame->data, frame->linesize);
        // Times count in frames: at 25 fps, frame 3 is shown at 120 ms.
        frame->pts = i;
        ok = avcodec_send_frame(ctx, frame) >= 0;
        drain();
    }
    if (ok) {
        // A null frame tells the encoder that input has ended, so the drain below gets the packets
        // it held back; they must be written before the trailer.
        avcodec_send_frame(ctx, nullptr);
        drain();
        ok = av_write_trailer(fmt) >= 0;
    }
    // Successful and failed runs both clean up here, as these free calls accept null pointers.
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // Freeing the format context does not close its output file, so that is done first.
    if (fmt && fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

// A movie of `colours.size()` frames, frame i filled with colours[i] (0xRRGGBB).
inline bool MakeMovie(const std::string& path, int w, int h, int fps, const std::vector<unsigned>& colours,
                      const char* codecName = "ffv1", bool predicted = false)
{
    auto fill = [&](int i, std::vector<std::uint8_t>& bgr) {
        const unsigned c = colours[std::size_t(i)];
        for (std::size_t p = 0; p < bgr.size(); p += 4) {
            // Blue is the low byte of the colour and comes first: 0xFF8000 is stored as 00 80 FF,
            // then 255.
            bgr[p] = std::uint8_t(c);
            bgr[p + 1] = std::uint8_t(c >> 8);
            bgr[p + 2] = std::uint8_t(c >> 16);
            bgr[p + 3] = 255;
        }
    };
    return MakePaintedMovie(path, w, h, fps, int(colours.size()), fill, codecName, predicted);
}

}  // namespace media_fixtures
