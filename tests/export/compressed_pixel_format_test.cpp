// Compressed movies are stored in the picture format most players accept.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>
#include <string>

#include "export/movie_exporter.h"
#include "export_test_support.h"
#include "foundation/message_box.h"
#include "platform/media/ds_video_compressor.h"

using namespace exporttest;

namespace {

bool HaveFfprobe()
{
    return std::system("ffprobe -version >/dev/null 2>&1") == 0;
}

// The pixel format of the first video stream as ffprobe reports it.
std::string ProbePixelFormat(const std::string& path)
{
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries stream=pix_fmt -of csv=p=0 '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The compressor chooser's name of an FFmpeg encoder, "" when it is not offered.
std::u16string CompressorNameOf(const char* encoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec)
        return {};
    for (const std::u16string& name : zplat::ds::VideoCompressorNames()) {
        const ZString offered(name.c_str());
        const std::string text = offered.ToUtf8();
        const std::string longName = codec->long_name ? codec->long_name : codec->name;
        if (text == longName || text == longName + " (" + encoder + ")")
            return name;
    }
    return {};
}

}  // namespace

TEST(CompressedPixelFormat, EachEncoderGetsItsMostPlayableFormat)
{
    if (!HaveFfprobe())
        GTEST_SKIP() << "no ffprobe";
    struct Case {
        const char* encoder;
        const char* pixelFormat;
    };
    // libx264 would take 4:4:4 from RGB pictures; Motion JPEG lists its full-range
    // 4:2:0 first; HuffYUV has no 4:2:0 and keeps its own first format.
    const Case cases[] = {{"libx264", "yuv420p"}, {"mjpeg", "yuvj420p"}, {"huffyuv", "yuv422p"}};
    const std::string folder = MakeScratchFolder("pixfmt");
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        const std::u16string name = CompressorNameOf(c.encoder);
        if (name.empty())
            continue;  // this FFmpeg build lacks the encoder
        ++tried;
        MessageBoxCapture boxes;
        const int w = 160, h = 120;
        FakeFrameSource source(w, h);
        source.Present(MakeFrame(w, h, [](int x, int top, std::uint8_t p[4]) {
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(top * 2);
            p[2] = std::uint8_t(x + top);
            p[3] = 255;
        }));
        const std::string path = folder + "/" + c.encoder + ".avi";
        ZAviMovieExporter exporter(&source, 0, 0, w, h, ZString::FromUtf8(path), 25.0f, false, 0, false, false,
                                   ZString(name.c_str()));
        ASSERT_TRUE(exporter.IsOk());
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(exporter.AddFrame());
        ASSERT_TRUE(exporter.Finish());
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(ProbePixelFormat(path), c.pixelFormat);
    }
    if (tried == 0)
        GTEST_SKIP() << "none of the encoders is built into this FFmpeg";
}
