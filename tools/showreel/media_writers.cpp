/*
 * Turns pictures, samples, text and drawn frames into finished files. The writers share one path:
 * output goes to a temporary file beside the target, success is gathered in one flag, and Commit
 * then renames or deletes the temporary. Sound and text are put together in memory and pass
 * through WriteBytes, while libpng and FFmpeg stream their output directly. The temporary has to
 * be closed before Commit gets it, and clean-up also runs after a failed step.
 */
#include "media_writers.h"

#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace showreel {
namespace {

// Staying in the target's folder keeps the later rename within one file system, where it can
// replace the target without copying.
std::string TempBeside(const std::string& path) { return path + ".part"; }

// Last step of each writer. Only a successful temporary replaces the target; if writing or
// renaming failed, the temporary is deleted and the old target stays.
bool Commit(const std::string& temp, const std::string& path, bool ok)
{
    std::error_code error;
    if (ok)
        std::filesystem::rename(temp, path, error);
    if (!ok || error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temp = TempBeside(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disc may show up only here. fclose stands first so
    // that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    return Commit(temp, path, ok);
}

// Low byte first, as RIFF files require: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so the whole number is little-endian: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& b, unsigned v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Takes exactly four characters and no terminator, hence the trailing space in "fmt ".
void PutTag(std::vector<std::uint8_t>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

namespace {

// libpng reports errors by longjmp: nothing here lives across the jump but the structs.
bool WritePngRows(png_structp png, png_infop info, FILE* f, const Picture& picture, bool withAlpha,
                  std::vector<png_byte>& row)
{
    // A libpng error in any call below lands here. The row buffer belongs to the caller, so no
    // destructor is skipped by the jump.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const int channels = withAlpha ? 4 : 3;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            // Without alpha the pixels are packed three bytes apart, so the fourth byte must not
            // be written: it would fall into the next pixel, or past the row's end at the last
            // one.
            png_byte* out = row.data() + static_cast<size_t>(x) * channels;
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            if (withAlpha)
                out[3] = p.a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, bool withAlpha)
{
    const std::string temp = TempBeside(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(picture.width) * (withAlpha ? 4 : 3));
    bool ok = png && info && WritePngRows(png, info, f, picture, withAlpha, row);
    // Either struct may be missing when creation failed, and libpng accepts null for it.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = std::fclose(f) == 0 && ok;
    return Commit(temp, path, ok);
}

// Samples are expected in -1 to 1, and values outside are clamped. An empty list still gives a
// complete header with a data size of 0.
bool WriteWav8(const std::string& path, int rate, const std::vector<float>& samples)
{
    const unsigned data = static_cast<unsigned>(samples.size());
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the fmt chunk, 8 for the data
    // header, then the samples and padding. Three samples give 36 + 3 + 1 = 40.
    Put32(b, 36 + data + (data & 1));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<unsigned>(rate));
    // Bytes per second, equal to the rate because a mono 8-bit sample is one byte.
    Put32(b, static_cast<unsigned>(rate));
    Put16(b, 1);
    Put16(b, 8);
    PutTag(b, "data");
    Put32(b, data);
    // 8-bit WAV is unsigned with silence at 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255.
    for (float s : samples)
        b.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 127.0f) + 128));
    // RIFF chunks are padded to an even length; the pad byte is not counted in the data size
    // above.
    if (data & 1)
        b.push_back(128);
    return WriteBytes(path, b);
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool WriteMovie(const std::string& path, int width, int height, int fps, int frames,
                const std::function<void(int, Picture&)>& draw)
{
    const std::string temp = TempBeside(path);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", temp.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = codec ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = stream && ctx;
    if (ok) {
        ctx->width = width;
        ctx->height = height;
        // One tick per frame, so the frame index can serve directly as its timestamp.
        ctx->time_base = AVRational{1, fps};
        ctx->framerate = AVRational{fps, 1};
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->gop_size = fps;
        ctx->bit_rate = 400000;
        // Some containers want the codec headers once in the file header; the flag must be set
        // before the encoder is opened.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
        stream->time_base = ctx->time_base;
    }
    ok = ok && avio_open(&fmt->pb, temp.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    ok = ok && frame && packet && sws;
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    // Writes out the packets the encoder has ready. One frame sent may yield none or several, so
    // it loops until the encoder has no more to give.
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(fmt, packet) < 0)
                ok = false;
        }
    };
    // One picture serves all frames: draw finds the previous frame's pixels in it and must repaint
    // whatever should change.
    Picture picture(width, height);
    for (int i = 0; ok && i < frames; ++i) {
        draw(i, picture);
        // The encoder may still hold the last frame's buffer; this gives the frame its own copy
        // before it is overwritten.
        ok = av_frame_make_writable(frame) >= 0;
        const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(picture.pixels.data())};
        const int stride[1] = {width * 4};
        sws_scale(sws, source, stride, 0, height, frame->data, frame->linesize);
        frame->pts = i;
        ok = ok && avcodec_send_frame(ctx, frame) >= 0;
        drain();
    }
    if (ok) {
        // A null frame tells the encoder that input has ended, so the packets it held back come
        // out before the trailer is written.
        avcodec_send_frame(ctx, nullptr);
        drain();
        ok = av_write_trailer(fmt) >= 0 && ok;
    }
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // pb stays null if the file was never opened. Closing can fail too, so its result counts
    // before Commit decides.
    if (fmt->pb)
        ok = avio_closep(&fmt->pb) >= 0 && ok;
    avformat_free_context(fmt);
    return Commit(temp, path, ok);
}

}  // namespace showreel
