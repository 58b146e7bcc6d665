/*
 * Writes one video stream into an AVI file by joining a graph's input pin to libavformat's AVI
 * muxer. Connecting the output pin yields the byte sink; leaving the stopped state creates a
 * writer, which turns the input media type into stream parameters and writes the header. Samples
 * then pass from the input pin through the mux to the writer, and the muxer's bytes come back
 * through its callbacks as positioned writes on the sink. Stopping writes the trailer and destroys
 * the writer. The filter lock is taken before the write lock, which guards the writer.
 */
#include "platform/media/ds_avi_mux.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include "platform/media/movie_libraries.h"
#include <new>

namespace zplat::ds {

int AviCodecIdForMediaType(const MediaType& mt)
{
    const VIDEOINFOHEADER* vih = mt.VideoInfo();
    if (mt.majortype != MEDIATYPE_Video || !vih) return AV_CODEC_ID_NONE;
    const BITMAPINFOHEADER& bmi = vih->bmiHeader;
    // The frame time becomes the stream clock and is the divisor in Writer::Write, so zero or less
    // must be refused here.
    if (bmi.biWidth <= 0 || bmi.biHeight == 0 || vih->AvgTimePerFrame <= 0) return AV_CODEC_ID_NONE;
    if (mt.subtype == MEDIASUBTYPE_RGB24 || mt.subtype == MEDIASUBTYPE_RGB32) {
        const int bits = mt.subtype == MEDIASUBTYPE_RGB24 ? 24 : 32;
        // A negative height means top-down rows. Open tells the muxer that raw rows are bottom-up,
        // so such a type would come out upside down.
        if (bmi.biCompression != BI_RGB || bmi.biBitCount != bits || bmi.biHeight < 0) return AV_CODEC_ID_NONE;
        return AV_CODEC_ID_RAWVIDEO;
    }
    std::uint32_t fourcc = 0;
    // The subtype and the header must name the same FOURCC, because Open stores biCompression as
    // the file's codec tag.
    if (!IsFourccSubtype(mt.subtype, &fourcc) || fourcc != bmi.biCompression) return AV_CODEC_ID_NONE;
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_id(tags, fourcc);
}

// The libavformat side of one file: the format context over a byte stream that
// ends in the file writer's positioned writes.
struct CAviMux::Writer {
    IByteSink* sink = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVStream* stream = nullptr;
    std::int64_t position = 0;
    // The furthest end of any write, not the current position: after 1000 bytes, seeking to 4 and
    // writing 4 bytes gives position 8 while size stays 1000.
    std::int64_t size = 0;
    std::int64_t frameDuration = 0;
    // Starts at -1 so that a first frame without a time gets number 0.
    std::int64_t lastPts = -1;
    bool raw = false;
    // Stays set after the first failed sink write. Bytes gather in the I/O buffer, so an error may
    // belong to an earlier call; Open, Write and Close therefore test this flag besides the
    // library's result.
    bool failed = false;
    bool headerWritten = false;

    static int WritePacket(void* opaque, std::uint8_t* buf, int n)
    {
        auto* w = static_cast<Writer*>(opaque);
        if (n < 0 || Failed(w->sink->WriteAt(w->position, buf, static_cast<std::size_t>(n)))) {
            w->failed = true;
            return AVERROR(EIO);
        }
        w->position += n;
        if (w->position > w->size) w->size = w->position;
        return n;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* w = static_cast<Writer*>(opaque);
        // AVSEEK_FORCE is a flag that may be combined with the origin, so it is masked off.
        // AVSEEK_SIZE only asks for the size and must not move the position.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return w->size;
        case SEEK_SET: break;
        case SEEK_CUR: offset += w->position; break;
        case SEEK_END: offset += w->size; break;
        default: return AVERROR(EINVAL);
        }
        if (offset < 0) return AVERROR(EINVAL);
        w->position = offset;
        return offset;
    }

    ~Writer()
    {
        // The format context does not own a custom byte stream, so that is freed separately, after
        // the context that points to it. The buffer is taken from io because the library may have
        // replaced the one it was given.
        if (format) avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    HRESULT Open(const MediaType& mt)
    {
        const VIDEOINFOHEADER* vih = mt.VideoInfo();
        const int codecId = AviCodecIdForMediaType(mt);
        if (!vih || codecId == AV_CODEC_ID_NONE) return VFW_E_TYPE_NOT_ACCEPTED;
        if (avformat_alloc_output_context2(&format, nullptr, "avi", nullptr) < 0 || !format) return E_OUTOFMEMORY;
        constexpr int kBufferSize = 1 << 18;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
        if (!buffer) return E_OUTOFMEMORY;
        io = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &Writer::WritePacket, &Writer::Seek);
        // Until the I/O context exists the buffer has no owner; afterwards the destructor frees
        // both.
        if (!io) {
            av_free(buffer);
            return E_OUTOFMEMORY;
        }
        // The muxer goes back to fill in sizes that are unknown when the header is written, which
        // needs a seekable stream.
        io->seekable = AVIO_SEEKABLE_NORMAL;
        // A frame's bytes go to the file in one write straight from the sample
        // (the small chunk headers still gather in the buffer): an uncompressed PAL
        // frame is 1.2 MB, and copying it through the buffer in pieces costs the
        // streaming thread more than the file system's own copy.
        io->direct = 1;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        stream = avformat_new_stream(format, nullptr);
        if (!stream) return E_OUTOFMEMORY;
        const BITMAPINFOHEADER& bmi = vih->bmiHeader;
        AVCodecParameters* par = stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = static_cast<AVCodecID>(codecId);
        par->width = bmi.biWidth;
        par->height = bmi.biHeight < 0 ? -bmi.biHeight : bmi.biHeight;
        frameDuration = vih->AvgTimePerFrame;
        // One tick of the stream clock is one frame: scale/rate = AvgTimePerFrame / 10^7.
        stream->time_base = AVRational{static_cast<int>(frameDuration), 10000000};
        stream->avg_frame_rate = AVRational{10000000, static_cast<int>(frameDuration)};
        raw = codecId == AV_CODEC_ID_RAWVIDEO;
        if (raw) {
            par->codec_tag = 0;  // BI_RGB
            par->bits_per_coded_sample = bmi.biBitCount;
            par->format = bmi.biBitCount == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
            // Our rows are bottom-up already: keep the positive height and the rows as they come.
            av_opt_set_int(format->priv_data, "flipped_raw_rgb", 1, 0);
        } else {
            par->codec_tag = bmi.biCompression;
            par->bits_per_coded_sample = bmi.biBitCount;
            const std::vector<std::uint8_t> extra = mt.ExtraData();
            if (!extra.empty()) {
                // FFmpeg's readers may run past the end of the extra data, so zeroed padding
                // follows it; extradata_size counts the real bytes only.
                par->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
                if (!par->extradata) return E_OUTOFMEMORY;
                std::copy(extra.begin(), extra.end(), par->extradata);
                par->extradata_size = static_cast<int>(extra.size());
            }
        }
        if (avformat_write_header(format, nullptr) < 0) return E_FAIL;
        headerWritten = true;
        return failed ? E_FAIL : S_OK;
    }

    HRESULT Write(IMediaSample* sample)
    {
        std::uint8_t* data = nullptr;
        if (Failed(sample->GetPointer(&data)) || !data) return E_POINTER;
        const long length = sample->GetActualDataLength();
        if (length < 0 || length > sample->GetSize()) return E_INVALIDARG;
        REFERENCE_TIME start = 0, end = 0;
        std::int64_t pts = lastPts + 1;
        // Rounds the start time to the nearest frame number, which absorbs jitter: at 400000 units
        // a frame, a start of 810000 gives (810000 + 200000) / 400000 = 2. An unset or negative
        // time takes the next number.
        if (sample->GetTime(&start, &end) == S_OK && start >= 0) pts = (start + frameDuration / 2) / frameDuration;
        // Numbers must rise strictly: a second sample that also rounds to 2 becomes 3.
        if (pts <= lastPts) pts = lastPts + 1;
        AVPacket* packet = av_packet_alloc();
        if (!packet) return E_OUTOFMEMORY;
        // The packet borrows the sample's memory. It holds no buffer reference, so av_packet_free
        // releases the packet and leaves these bytes alone.
        packet->data = data;
        packet->size = length;
        packet->stream_index = 0;
        packet->pts = packet->dts = pts;
        packet->duration = 1;
        // Each uncompressed frame stands alone and is a key frame; for compressed ones the
        // sample's sync point decides.
        if (raw || sample->IsSyncPoint() == S_OK) packet->flags |= AV_PKT_FLAG_KEY;
        const int ret = av_write_frame(format, packet);
        av_packet_free(&packet);
        if (ret < 0 || failed) return E_FAIL;
        lastPts = pts;
        return S_OK;
    }

    HRESULT Close()
    {
        if (!headerWritten) return S_OK;
        // Cleared first so that the trailer is attempted once at most; without a header there is
        // nothing to finish.
        headerWritten = false;
        const int ret = av_write_trailer(format);
        // The flush must come before failed is read, since the last buffered bytes reach the sink
        // only here.
        avio_flush(io);
        return ret < 0 || failed ? E_FAIL : S_OK;
    }
};

CAviMuxInputPin::CAviMuxInputPin(CAviMux* mux) : CBaseInputPin(mux, mux->Lock(), u"Input 01"), m_mux(mux) {}

HRESULT CAviMuxInputPin::CheckMediaType(const MediaType& mt)
{
    return AviCodecIdForMediaType(mt) != AV_CODEC_ID_NONE ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CAviMuxInputPin::Receive(IMediaSample* sample)
{
    const HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    return m_mux->WriteSample(sample);
}

// This only announces the end to the graph. The index and sizes are written when the filter is
// stopped.
HRESULT CAviMuxInputPin::EndOfStream()
{
    m_mux->SetEndOfStream();
    return S_OK;
}

CAviMuxOutputPin::CAviMuxOutputPin(CAviMux* mux) : CBasePin(mux, mux->Lock(), u"AVI Out", PINDIR_OUTPUT) {}

HRESULT CAviMuxOutputPin::CheckMediaType(const MediaType& mt)
{
    return mt.majortype == MEDIATYPE_Stream && mt.subtype == MEDIASUBTYPE_Avi ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CAviMuxOutputPin::GetMediaType(int position, MediaType* mt)
{
    if (!mt) return E_POINTER;
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *mt = MediaType();
    mt->majortype = MEDIATYPE_Stream;
    mt->subtype = MEDIASUBTYPE_Avi;
    mt->formattype = FORMAT_None;
    return S_OK;
}

HRESULT CAviMuxOutputPin::CompleteConnect(IPin* receivePin)
{
    IByteSink* sink = nullptr;
    if (Failed(receivePin->QueryInterface(IID_IByteSink, reinterpret_cast<void**>(&sink))) || !sink)
        return VFW_E_NO_ACCEPTABLE_TYPES;
    // The reference obtained from the query is kept until BreakConnect; the writer uses the same
    // pointer without a reference of its own.
    SafeRelease(m_sink);
    m_sink = sink;
    return S_OK;
}

HRESULT CAviMuxOutputPin::BreakConnect()
{
    SafeRelease(m_sink);
    return S_OK;
}

CAviMux::CAviMux() : CBaseFilter(u"AVI Mux", &m_filterLock, CLSID_AviDest), m_input(this), m_output(this) {}

// Defined here because destroying the unique_ptr needs the complete Writer type, which the header
// only declares.
CAviMux::~CAviMux() = default;

CBasePin* CAviMux::GetPin(int n)
{
    if (n == 0) return &m_input;
    if (n == 1) return &m_output;
    return nullptr;
}

HRESULT CAviMux::Pause()
{
    CAutoLock lock(*m_lock);
    if (IsStopped()) {
        if (!m_input.IsConnected() || !m_output.IsConnected() || !m_output.Sink()) return VFW_E_NOT_CONNECTED;
        std::lock_guard<std::mutex> writeLock(m_writeLock);
        auto writer = std::unique_ptr<Writer>(new (std::nothrow) Writer());
        if (!writer) return E_OUTOFMEMORY;
        writer->sink = m_output.Sink();
        // The file is opened before the base class leaves Stopped, so samples are not accepted
        // until a writer is in place. On failure the local writer is destroyed and the state stays
        // Stopped.
        const HRESULT hr = writer->Open(m_input.CurrentMediaType());
        if (Failed(hr)) return hr;
        m_writer = std::move(writer);
    }
    return CBaseFilter::Pause();
}

HRESULT CAviMux::Stop()
{
    CAutoLock lock(*m_lock);
    HRESULT hr = CBaseFilter::Stop();
    // Waits for a WriteSample in progress, so the trailer follows a complete frame.
    std::lock_guard<std::mutex> writeLock(m_writeLock);
    if (m_writer) {
        const HRESULT closed = m_writer->Close();
        // A failed close leaves an unfinished file, so its error replaces the base class's result.
        if (Failed(closed)) hr = closed;
        m_writer.reset();
    }
    return hr;
}

HRESULT CAviMux::WriteSample(IMediaSample* sample)
{
    std::lock_guard<std::mutex> writeLock(m_writeLock);
    // A sample that passed the pin's state check can still arrive after Stop has removed the
    // writer.
    if (!m_writer) return VFW_E_WRONG_STATE;
    return m_writer->Write(sample);
}

void CAviMux::SetEndOfStream() { NotifyEvent(EC_COMPLETE, 0, 0); }

}  // namespace zplat::ds
