/*
 * Offers FFmpeg's video encoders that have an AVI tag as compressor filters, chosen by friendly
 * name. An RGB picture arriving at the input pin is converted to the encoder's pixel format and
 * encoded, and the finished packets leave through the output pin on the same thread. The encoder
 * opens when the input connects, because the output type is built from the open encoder. End of
 * stream or Stop flushes the delayed packets once; after that, pictures are refused until Pause,
 * from the stopped state, opens a new encoder. One encoder lock covers opening, encoding, flushing
 * and closing.
 */
#include "platform/media/ds_video_compressor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/movie_libraries.h"
#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <string_view>

#include "platform/media/ds_base.h"
#include "platform/media/system_path.h"

namespace zplat::ds {
namespace {

// The codec pointer is FFmpeg's own static description, so an entry never frees it.
struct CompressorEntry {
    std::u16string friendlyName;
    const AVCodec* codec;
};

// Returns 0 for a codec without a RIFF tag, which is how Usable rejects it. The null entry ends
// the list of tables for FFmpeg.
std::uint32_t AviTag(AVCodecID id)
{
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tags, id);
}

bool Usable(const AVCodec* codec)
{
    if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO) return false;
    if (codec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID | AV_CODEC_CAP_EXPERIMENTAL)) return false;
    const std::string_view name = codec->name;
    // Wrappers of hardware and device APIs, whatever their flags say.
    for (std::string_view suffix : {"_vaapi", "_qsv", "_nvenc", "_v4l2m2m", "_omx", "_amf", "_mf", "_videotoolbox",
                                    "_mediacodec", "_vulkan", "_cuvid"}) {
        // The size test keeps substr in range. For "h264_nvenc", 10 characters less the suffix's 6
        // leaves position 4, where "_nvenc" matches and the encoder is dropped.
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) return false;
    }
    // AV1 encoders take seconds per frame at these sizes and stall when closed early.
    for (std::string_view slow : {"libaom-av1", "librav1e", "libsvtav1"})
        if (name == slow) return false;
    // The tag becomes both the subtype and biCompression of the output type, so an encoder without
    // one could not be described downstream.
    return AviTag(codec->id) != 0;
}

const std::vector<CompressorEntry>& Compressors()
{
    // Built once, on first use, and unchanged afterwards. The name list and the creation by name
    // both read it, so a listed name always finds its encoder.
    static const std::vector<CompressorEntry> list = [] {
        std::vector<CompressorEntry> found;
        // Counting needs a pass of its own: the first encoder with a shared long name must get its
        // suffix too. Encoders "a" and "b" that are both called "X" become "X (a)" and "X (b)".
        std::map<std::string, int> uses;
        void* it = nullptr;
        std::vector<const AVCodec*> codecs;
        while (const AVCodec* codec = av_codec_iterate(&it)) {
            if (!Usable(codec)) continue;
            codecs.push_back(codec);
            ++uses[codec->long_name ? codec->long_name : codec->name];
        }
        for (const AVCodec* codec : codecs) {
            std::string friendly = codec->long_name ? codec->long_name : codec->name;
            // Long names shared by several encoders get the encoder's own name.
            if (uses[friendly] > 1) friendly += std::string(" (") + codec->name + ")";
            found.push_back({Utf16FromUtf8(friendly), codec});
        }
        std::sort(found.begin(), found.end(), [](const CompressorEntry& a, const CompressorEntry& b) {
            return a.friendlyName < b.friendlyName;
        });
        return found;
    }();
    return list;
}

// Codecs that OpenEncoder runs at a constant quantiser; the others keep their encoder's default
// rate control.
bool UsesQuantiserScale(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MJPEG: case AV_CODEC_ID_MPEG4: case AV_CODEC_ID_MSMPEG4V2: case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_MPEG1VIDEO: case AV_CODEC_ID_MPEG2VIDEO: case AV_CODEC_ID_H263: case AV_CODEC_ID_H263P:
    case AV_CODEC_ID_FLV1: case AV_CODEC_ID_WMV1: case AV_CODEC_ID_WMV2: case AV_CODEC_ID_H261:
        return true;
    default:
        return false;
    }
}

// The J formats have the same memory layout as their twins and differ only in value range. Other
// formats come back unchanged, so a result that differs from the argument tells the caller that
// the format is full-range.
AVPixelFormat PlainTwin(AVPixelFormat f)
{
    switch (f) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return f;
    }
}

// The picture format an encoder is fed. 8-bit 4:2:0 plays almost everywhere,
// where richer formats (4:4:4 H.264, for one) are refused by many players; the
// encoder's own order decides between its limited- and full-range (JPEG) kinds,
// and an encoder without 4:2:0 gets its own first, preferred format. A picture with an
// alpha channel keeps it when the encoder can store alpha.
AVPixelFormat EncoderInputFormat(const AVCodec* codec, bool alpha)
{
    const AVPixelFormat* formats = codec->pix_fmts;
    // An encoder that lists no formats is tried with 4:2:0, and avcodec_open2 has the last word.
    if (!formats || formats[0] == AV_PIX_FMT_NONE) return AV_PIX_FMT_YUV420P;
    if (alpha) {
        // This loop only finds out whether the encoder has a format with alpha at all. FFmpeg then
        // picks the closest one to BGRA, and if that pick has no alpha the search falls through to
        // 4:2:0.
        for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f) {
            const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(*f);
            if (d && (d->flags & AV_PIX_FMT_FLAG_ALPHA)) {
                const AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(formats, AV_PIX_FMT_BGRA, 1, nullptr);
                const AVPixFmtDescriptor* bd = av_pix_fmt_desc_get(best);
                if (bd && (bd->flags & AV_PIX_FMT_FLAG_ALPHA)) return best;
                break;
            }
        }
    }
    // The first match in the encoder's order wins: a list of YUVJ420P, YUV420P gives YUVJ420P,
    // while YUV422P, YUV444P has no match and gives YUV422P.
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_YUV420P || *f == AV_PIX_FMT_YUVJ420P) return *f;
    return formats[0];
}

class CVideoCompressor;

// Checks the raw picture type and passes connection, samples and end of stream on to the filter.
// The pin is a member of that filter, so the plain pointer lasts as long as the pin.
class CCompressorInputPin final : public CBaseInputPin {
public:
    explicit CCompressorInputPin(CVideoCompressor* f);
    HRESULT CheckMediaType(const MediaType& mt) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
private:
    CVideoCompressor* m_compressor;
};

// Offers the one type the open encoder produced and sizes the buffers its packets are copied into.
class CCompressorOutputPin final : public CBaseOutputPin {
public:
    explicit CCompressorOutputPin(CVideoCompressor* f);
    HRESULT CheckMediaType(const MediaType& mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
private:
    CVideoCompressor* m_compressor;
};

// Where both locks are taken, the filter lock comes first and the encoder lock second, as in Pause
// and in Stop through Flush. Keep that order in new code, or two threads can block each other.
class CVideoCompressor final : public CBaseFilter {
public:
    explicit CVideoCompressor(const AVCodec* codec, const std::u16string& name)
        : CBaseFilter(name.c_str(), &m_filterLock, CLSID_AVICo), m_codec(codec), m_input(this), m_output(this)
    {
    }
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override { return n == 0 ? static_cast<CBasePin*>(&m_input) : n == 1 ? &m_output : nullptr; }

    HRESULT Pause() override
    {
        CAutoLock lock(*m_lock);
        if (IsStopped() && m_input.IsConnected()) {
            std::lock_guard<std::mutex> encoderLock(m_encoderLock);
            // The encoder opened at connection serves the first run. Once flushed, it accepts no
            // more pictures, so the next start replaces it. If opening fails, the filter stays
            // stopped without a context and the next Pause tries again.
            if (m_flushed || !m_context) {
                CloseEncoder();
                const HRESULT hr = OpenEncoder(m_input.CurrentMediaType());
                if (Failed(hr)) return hr;
            }
        }
        return CBaseFilter::Pause();
    }

    // A stream stopped without its end still owes the encoder's delayed pictures:
    // they go downstream while the multiplexer is still running.
    HRESULT Stop() override
    {
        CAutoLock lock(*m_lock);
        HRESULT flushed = S_OK;
        if (!IsStopped()) flushed = Flush();
        const HRESULT hr = CBaseFilter::Stop();
        // The base class stops even when the flush failed. Its own failure takes precedence over
        // the flush error.
        return Failed(hr) ? hr : flushed;
    }

    // Call with m_encoderLock held and the previous encoder closed: the pointers are overwritten
    // here without being freed.
    HRESULT OpenEncoder(const MediaType& mt)
    {
        const VIDEOINFOHEADER* vih = mt.VideoInfo();
        if (!vih) return VFW_E_TYPE_NOT_ACCEPTED;
        m_width = vih->bmiHeader.biWidth;
        m_height = vih->bmiHeader.biHeight;
        m_bits = vih->bmiHeader.biBitCount;
        // Rows are padded to a multiple of 4 bytes: 101 pixels at 24 bits take 303 bytes, and (303
        // + 3) & ~3 gives 304.
        m_stride = (m_bits * m_width / 8 + 3) & ~3;
        m_frameDuration = vih->AvgTimePerFrame;
        // Windows RGB bitmaps store blue first, hence the BGR formats.
        const AVPixelFormat source = m_bits == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
        const AVPixelFormat target = EncoderInputFormat(m_codec, m_bits == 32);
        if (target == AV_PIX_FMT_NONE) return VFW_E_TYPE_NOT_ACCEPTED;
        m_context = avcodec_alloc_context3(m_codec);
        if (!m_context) return E_OUTOFMEMORY;
        m_context->width = m_width;
        m_context->height = m_height;
        m_context->pix_fmt = target;
        AVRational tb{1, 25};
        // Reduces the frame duration, in 100 ns units, to a fraction of a second with both terms
        // at most 65535: 400000 gives 1/25 and 333333 gives 1/30. A duration that cannot be
        // expressed falls back to 1/25.
        if (!av_reduce(&tb.num, &tb.den, m_frameDuration, 10000000, 65535) && tb.num == 0) tb = AVRational{1, 25};
        if (tb.num <= 0 || tb.den <= 0) tb = AVRational{1, 25};
        m_context->time_base = tb;
        m_context->framerate = AVRational{tb.den, tb.num};
        m_context->max_b_frames = 0;  // AVI has no room for reordered frames
        // Lets encoders accept settings outside the strict standard that they would otherwise
        // refuse to open with.
        m_context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        if (UsesQuantiserScale(m_codec->id)) {
            m_context->flags |= AV_CODEC_FLAG_QSCALE;
            // The quality is given in lambda units, where FF_QP2LAMBDA is 118, so a quantiser of 3
            // becomes 354.
            m_context->global_quality = FF_QP2LAMBDA * 3;
        }
        if (avcodec_open2(m_context, m_codec, nullptr) < 0) {
            // Freeing also sets the pointer to null, and a null m_context is what Encode, Flush
            // and Pause take as "no encoder".
            avcodec_free_context(&m_context);
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        // The full-range (JPEG) formats are scaled as their plain twins with the range set.
        const AVPixelFormat scaled = PlainTwin(target);
        m_scaler = sws_getContext(m_width, m_height, source, m_width, m_height, scaled, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // The plain twin alone would give limited-range values in a full-range frame. The setter
        // takes all settings together, so the current ones are read first and only the destination
        // range changes, to 1.
        if (m_scaler && scaled != target) {
            int* inverse = nullptr;
            int* table = nullptr;
            int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
            if (sws_getColorspaceDetails(m_scaler, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast,
                                         &saturation) >= 0)
                sws_setColorspaceDetails(m_scaler, inverse, srcRange, table, 1, brightness, contrast, saturation);
        }
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_scaler || !m_frame || !m_packet) {
            CloseEncoder();
            return E_OUTOFMEMORY;
        }
        m_frame->format = target;
        m_frame->width = m_width;
        m_frame->height = m_height;
        if (av_frame_get_buffer(m_frame, 0) < 0) {
            CloseEncoder();
            return E_OUTOFMEMORY;
        }
        m_frameIndex = 0;
        m_flushed = false;
        // Must follow avcodec_open2, since the extradata copied into the type is filled in by
        // opening.
        BuildOutputType();
        return S_OK;
    }

    // Works from any half-opened state and leaves all four pointers null, so it may be called
    // twice. The caller holds m_encoderLock, which is not recursive and so must not be taken here.
    void CloseEncoder()
    {
        if (m_context) avcodec_free_context(&m_context);
        if (m_scaler) sws_freeContext(m_scaler);
        m_scaler = nullptr;
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
    }

    void BuildOutputType()
    {
        const std::uint32_t tag = AviTag(m_codec->id);
        const int extra = m_context->extradata && m_context->extradata_size > 0 ? m_context->extradata_size : 0;
        m_outputType = MediaType();
        m_outputType.majortype = MEDIATYPE_Video;
        m_outputType.subtype = FourccSubtype(tag);
        m_outputType.formattype = FORMAT_VideoInfo;
        const AVCodecDescriptor* desc = avcodec_descriptor_get(m_codec->id);
        // False only for codecs FFmpeg describes as intra-only; a codec without a description
        // counts as temporal.
        m_outputType.bTemporalCompression = !(desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY));
        std::uint8_t* block = m_outputType.AllocFormatBuffer(sizeof(VIDEOINFOHEADER) + std::size_t(extra));
        if (!block) return;
        VIDEOINFOHEADER vih;
        vih.AvgTimePerFrame = m_frameDuration;
        // The encoder's extradata follows the 40-byte header directly and is counted in biSize: 30
        // extra bytes give 70.
        vih.bmiHeader.biSize = 40 + static_cast<std::uint32_t>(extra);
        vih.bmiHeader.biWidth = m_width;
        vih.bmiHeader.biHeight = m_height;
        vih.bmiHeader.biPlanes = 1;
        vih.bmiHeader.biBitCount = 24;
        vih.bmiHeader.biCompression = tag;
        vih.bmiHeader.biSizeImage = static_cast<std::uint32_t>(m_width * m_height * 3);
        std::memcpy(block, &vih, sizeof vih);
        if (extra) std::memcpy(block + sizeof vih, m_context->extradata, std::size_t(extra));
    }

    // Hands every packet the encoder has ready to the output pin.
    HRESULT Drain()
    {
        // Runs with m_encoderLock held by Encode or Flush, and keeps it during delivery, so
        // packets go out in the encoder's order.
        for (;;) {
            const int ret = avcodec_receive_packet(m_context, m_packet);
            // EAGAIN means the encoder wants another picture first, EOF that a flushed encoder is
            // empty. Both are the normal end of the loop.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return S_OK;
            if (ret < 0) return E_FAIL;
            IMediaSample* out = nullptr;
            HRESULT hr = m_output.GetDeliveryBuffer(&out);
            if (Succeeded(hr)) {
                std::uint8_t* data = nullptr;
                out->GetPointer(&data);
                // GetSize is the buffer's capacity. A larger packet fails the call instead of
                // being written past the end.
                if (m_packet->size > out->GetSize()) {
                    hr = E_FAIL;
                } else {
                    std::memcpy(data, m_packet->data, std::size_t(m_packet->size));
                    out->SetActualDataLength(m_packet->size);
                    const std::int64_t index = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_frameIndex;
                    // Timestamps count whole frames, so at 400000 per frame index 3 runs from
                    // 1200000 to 1600000. Using m_frameDuration rather than the reduced time base
                    // keeps the rounding of that fraction out of the times.
                    REFERENCE_TIME start = index * m_frameDuration, end = start + m_frameDuration;
                    out->SetTime(&start, &end);
                    out->SetSyncPoint((m_packet->flags & AV_PKT_FLAG_KEY) != 0);
                    hr = m_output.Deliver(out);
                }
                out->Release();
            }
            // Comes before the failure check so that the packet is empty again on every way out of
            // this pass.
            av_packet_unref(m_packet);
            if (Failed(hr)) return hr;
        }
    }

    HRESULT Encode(IMediaSample* sample)
    {
        std::lock_guard<std::mutex> lock(m_encoderLock);
        // After a flush the encoder is draining and can take no picture until it is reopened.
        if (!m_context || m_flushed) return VFW_E_WRONG_STATE;
        std::uint8_t* data = nullptr;
        if (Failed(sample->GetPointer(&data)) || !data) return E_POINTER;
        // The scaler reads every row at full stride, so a shorter sample would be read past its
        // end.
        if (sample->GetActualDataLength() < m_stride * m_height) return E_INVALIDARG;
        // The encoder may still hold a reference to the previous picture. This gives the frame a
        // buffer of its own before the scaler writes into it.
        if (av_frame_make_writable(m_frame) < 0) return E_OUTOFMEMORY;
        // Rows arrive bottom-up: start at the last one and walk backwards.
        const std::uint8_t* src[4] = {data + std::ptrdiff_t(m_height - 1) * m_stride, nullptr, nullptr, nullptr};
        const int srcStride[4] = {-m_stride, 0, 0, 0};
        sws_scale(m_scaler, src, srcStride, 0, m_height, m_frame->data, m_frame->linesize);
        REFERENCE_TIME start = 0, end = 0;
        // Rounds the start time to the nearest frame number, so slight jitter does not shift a
        // picture: at 400000 per frame, 1190000 + 200000 divides to 3, where plain division would
        // give 2. A sample without a time takes the number after the previous picture's.
        m_frame->pts = sample->GetTime(&start, &end) == S_OK && m_frameDuration > 0
                           ? (start + m_frameDuration / 2) / m_frameDuration
                           : m_frameIndex;
        m_frameIndex = m_frame->pts + 1;
        if (avcodec_send_frame(m_context, m_frame) < 0) return E_FAIL;
        // Emptying the encoder after each picture keeps it ready to accept the next one.
        return Drain();
    }

    HRESULT Flush()
    {
        std::lock_guard<std::mutex> lock(m_encoderLock);
        if (!m_context || m_flushed) return S_OK;
        // Set before sending, so that end of stream followed by Stop flushes once, even if the
        // first attempt failed.
        m_flushed = true;
        // A null frame tells the encoder that no more input comes and makes it release its delayed
        // packets.
        if (avcodec_send_frame(m_context, nullptr) < 0) return E_FAIL;
        return Drain();
    }

    HRESULT DeliverEndOfStream()
    {
        const HRESULT hr = Flush();
        // Goes out after the last packets, and also when the flush failed, so that downstream does
        // not wait for an end that never comes.
        m_output.DeliverEndOfStream();
        return hr;
    }

    // Opens the encoder for the connection's type; a failure here is returned to the pin as the
    // result of connecting.
    HRESULT Connected(const MediaType& mt)
    {
        std::lock_guard<std::mutex> lock(m_encoderLock);
        CloseEncoder();
        return OpenEncoder(mt);
    }

    HRESULT Disconnected()
    {
        std::lock_guard<std::mutex> lock(m_encoderLock);
        CloseEncoder();
        // Drops the type together with the encoder it described.
        m_outputType = MediaType();
        return S_OK;
    }

    const MediaType& OutputType() const { return m_outputType; }
    bool InputConnected() const { return m_input.IsConnected(); }
    // Size of one raw picture with row padding; 0 until an encoder has been opened.
    long FrameBytes() const { return m_stride * m_height; }

private:
    ~CVideoCompressor() override
    {
        std::lock_guard<std::mutex> lock(m_encoderLock);
        CloseEncoder();
    }
    CCritSec m_filterLock;
    // Guards the context, scaler, frame, packet and frame counter between the streaming thread and
    // calls that change state.
    std::mutex m_encoderLock;
    const AVCodec* m_codec;
    CCompressorInputPin m_input;
    CCompressorOutputPin m_output;
    AVCodecContext* m_context = nullptr;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    MediaType m_outputType;
    int m_width = 0, m_height = 0, m_bits = 0, m_stride = 0;
    REFERENCE_TIME m_frameDuration = 0;
    // Number for the next picture that arrives without a time, always one past the last one
    // encoded.
    std::int64_t m_frameIndex = 0;
    // True once the null frame is on its way; only a successful OpenEncoder clears it.
    bool m_flushed = false;
};

CCompressorInputPin::CCompressorInputPin(CVideoCompressor* f) : CBaseInputPin(f, f->Lock(), u"Input"), m_compressor(f) {}

// Subtype and bit count must agree, because the stride and source format come from the bit count
// alone. The height must be positive, since Encode reads rows bottom-up, and the frame duration
// too, since times are divided by it.
HRESULT CCompressorInputPin::CheckMediaType(const MediaType& mt)
{
    const VIDEOINFOHEADER* vih = mt.VideoInfo();
    if (mt.majortype != MEDIATYPE_Video || !vih) return VFW_E_TYPE_NOT_ACCEPTED;
    const BITMAPINFOHEADER& bmi = vih->bmiHeader;
    const bool rgb24 = mt.subtype == MEDIASUBTYPE_RGB24 && bmi.biBitCount == 24;
    const bool rgb32 = mt.subtype == MEDIASUBTYPE_RGB32 && bmi.biBitCount == 32;
    if (!(rgb24 || rgb32) || bmi.biCompression != BI_RGB || bmi.biWidth <= 0 || bmi.biHeight <= 0 ||
        vih->AvgTimePerFrame <= 0)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CCompressorInputPin::CompleteConnect(IPin*)
{
    // The encoder opens at the source's size now, so a size it refuses refuses the connection.
    return m_compressor->Connected(m_mt);
}

HRESULT CCompressorInputPin::BreakConnect()
{
    m_compressor->Disconnected();
    return CBaseInputPin::BreakConnect();
}

HRESULT CCompressorInputPin::Receive(IMediaSample* sample)
{
    const HRESULT hr = CBaseInputPin::Receive(sample);
    // Any answer but S_OK, even a success code, means the sample is not to be encoded.
    if (hr != S_OK) return hr;
    return m_compressor->Encode(sample);
}

HRESULT CCompressorInputPin::EndOfStream() { return m_compressor->DeliverEndOfStream(); }

CCompressorOutputPin::CCompressorOutputPin(CVideoCompressor* f) : CBaseOutputPin(f, f->Lock(), u"Output"), m_compressor(f) {}

HRESULT CCompressorOutputPin::CheckMediaType(const MediaType& mt)
{
    // The type must equal the encoder's in full. Without an input there is no encoder to describe,
    // so everything is refused.
    return m_compressor->InputConnected() && mt == m_compressor->OutputType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CCompressorOutputPin::GetMediaType(int position, MediaType* mt)
{
    if (!mt) return E_POINTER;
    if (position != 0 || !m_compressor->InputConnected()) return VFW_S_NO_MORE_ITEMS;
    *mt = m_compressor->OutputType();
    return S_OK;
}

HRESULT CCompressorOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!allocator || !request) return E_POINTER;
    ALLOCATOR_PROPERTIES want = *request;
    want.cBuffers = std::max(1L, want.cBuffers);
    want.cbAlign = std::max(1L, want.cbAlign);
    // A compressed picture may exceed the raw one for noisy content; leave room.
    want.cbBuffer = std::max(want.cbBuffer, m_compressor->FrameBytes() * 2 + 65536);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(&want, &actual);
    if (Failed(hr)) return hr;
    // An allocator may succeed with less than was asked for. That is refused here, before Drain
    // meets a packet that does not fit.
    return actual.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

}  // namespace

// Lists the names in the sorted order of the entries; each can be passed to CreateVideoCompressor
// as it stands.
const std::vector<std::u16string>& VideoCompressorNames()
{
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> n;
        for (const CompressorEntry& e : Compressors()) n.push_back(e.friendlyName);
        return n;
    }();
    return names;
}

HRESULT CreateVideoCompressor(const std::u16string& friendlyName, IBaseFilter** filter)
{
    if (!filter) return E_POINTER;
    *filter = nullptr;
    for (const CompressorEntry& e : Compressors()) {
        if (e.friendlyName != friendlyName) continue;
        // Creating the filter opens no encoder yet, so a codec that cannot handle the picture size
        // shows up only when the input connects.
        auto* created = new (std::nothrow) CVideoCompressor(e.codec, e.friendlyName);
        if (!created) return E_OUTOFMEMORY;
        *filter = created;
        return S_OK;
    }
    return VFW_E_NOT_FOUND;
}

}  // namespace zplat::ds
