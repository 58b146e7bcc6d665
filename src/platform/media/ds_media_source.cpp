#include "platform/media/ds_media_source.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/version_major.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/media/movie_libraries.h"
#include "platform/gfx/gfx_config.h"
#include "platform/gfx/gl_context.h"
#include "platform/media/media_config.h"
#include "platform/media/system_path.h"
#include "platform/media/yuv_to_bgra.h"
#include "platform/sys/processor_count.h"

namespace zplat::ds {

constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
// Sound is handed to the audio output this far ahead of its time, so the
// device never runs dry while video waits for its frames.
constexpr double kAudioLead = 0.2;
constexpr int kAudioBufferBytes = 192000;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The FFmpeg side of a source: container, decoders and converters. Touched only
// by the decode thread once the filter runs (and by the opener before).
struct MediaDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1, audioIndex = -1;
    SwsContext* sws = nullptr;
    // Whether the fast converter gives the pictures of this size and format the
    // same bytes as `sws`: checked on the first frame of each (0 no, 1 yes).
    int directWidth = 0, directHeight = 0, directFormat = -1;
    bool direct = false;
    SwrContext* swr = nullptr;
    // What the converter was set up for: a stream may change its channels, sample
    // format or rate from one frame to the next.
    AVChannelLayout swrInLayout{};
    int swrInFormat = -1;
    int swrInRate = 0;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int width = 0, height = 0;
    int channels = 0, sampleRate = 0;
    double frameDuration = 0.04;
    std::atomic<bool> abort{false};
    // A URL is opened again to go back in a stream that cannot seek (a server
    // without byte ranges): its address and options are kept for that.
    std::string url, whitelist;
    double readTime = 0.0;     // latest frame time the decoders gave since the (re)open
    bool mustReopen = false;   // a read of such a stream was cut off

    ~MediaDecoder()
    {
        sws_freeContext(sws);
        swr_free(&swr);
        av_channel_layout_uninit(&swrInLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
    static int Interrupt(void* opaque) { return static_cast<MediaDecoder*>(opaque)->abort.load() ? 1 : 0; }

    // Opens `url` into a new context that stops reading when abort is set.
    static int OpenInput(AVFormatContext** out, const std::string& url, const std::string& whitelist, void* opaque)
    {
        *out = avformat_alloc_context();
        if (!*out) return AVERROR(ENOMEM);
        (*out)->interrupt_callback.callback = &MediaDecoder::Interrupt;
        (*out)->interrupt_callback.opaque = opaque;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", whitelist.c_str(), 0);
        // A network stream fails only after a minute without a byte, as long as the
        // downloader waits on a transfer that stops moving: a slow server still plays.
        if (whitelist != "file") av_dict_set(&options, "rw_timeout", "60000000", 0);
        const int opened = avformat_open_input(out, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) *out = nullptr;  // freed by the failed open
        return opened;
    }

    // Seeks within the file, or over the network when the server can.
    bool Seekable() const
    {
        return whitelist == "file" || (format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL));
    }

    // The same URL from its start, with the same streams; false when it cannot be read again.
    bool Reopen()
    {
        AVFormatContext* again = nullptr;
        if (OpenInput(&again, url, whitelist, this) < 0) return false;
        bool same = avformat_find_stream_info(again, nullptr) >= 0 && again->nb_streams == format->nb_streams;
        for (int index : {videoIndex, audioIndex})
            same = same && (index < 0 || again->streams[index]->codecpar->codec_id ==
                                             format->streams[index]->codecpar->codec_id);
        if (!same) {
            avformat_close_input(&again);
            return false;
        }
        avformat_close_input(&format);
        format = again;
        readTime = 0.0;
        mustReopen = false;
        return true;
    }

    double StreamSeconds(int index, std::int64_t pts) const
    {
        const AVStream* s = format->streams[index];
        const std::int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return double(pts - start) * av_q2d(s->time_base);
    }

    // The time of the video key frame a seek to `to` seconds starts at; false when
    // the container has no index to tell.
    bool SeekKeyFrame(double to, double* seconds) const
    {
        AVStream* s = format->streams[videoIndex];
        if (avformat_index_get_entries_count(s) <= 0 || !(av_q2d(s->time_base) > 0.0)) return false;
        const std::int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        const std::int64_t ts = start + std::int64_t(std::floor((to + 1e-6) / av_q2d(s->time_base)));
        const int i = av_index_search_timestamp(s, ts, AVSEEK_FLAG_BACKWARD);
        const AVIndexEntry* key = i >= 0 ? avformat_index_get_entry(s, i) : nullptr;
        if (!key) return false;
        *seconds = StreamSeconds(videoIndex, key->timestamp);
        return true;
    }

    // Sets the converter up for input like the frame's (16-bit samples of the
    // output's channels and rate come out); false when it cannot be.
    bool SetUpConverter(const AVChannelLayout& layout, int format, int rate)
    {
        if (swr && swrInFormat == format && swrInRate == rate && !av_channel_layout_compare(&swrInLayout, &layout))
            return true;
        swr_free(&swr);
        av_channel_layout_uninit(&swrInLayout);
        swrInFormat = -1;
        swrInRate = 0;
        if (layout.nb_channels <= 0 || rate <= 0 || format < 0 || channels <= 0 || sampleRate <= 0) return false;
        AVChannelLayout out;
        av_channel_layout_default(&out, channels);
        // The library takes the layouts by non-const pointer but only reads them.
        const bool ok = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, sampleRate,
                                            const_cast<AVChannelLayout*>(&layout), AVSampleFormat(format), rate, 0,
                                            nullptr) >= 0 &&
                        swr_init(swr) >= 0 && av_channel_layout_copy(&swrInLayout, &layout) >= 0;
        av_channel_layout_uninit(&out);
        if (!ok) {
            swr_free(&swr);
            av_channel_layout_uninit(&swrInLayout);
            return false;
        }
        swrInFormat = format;
        swrInRate = rate;
        return true;
    }

    AVCodecContext* OpenDecoder(int index)
    {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx) return nullptr;
        // Decoder threads pay off for large pictures only: a small movie, or sound,
        // decodes faster on the decode thread itself than through a pool of threads
        // that every open starts and every close ends, each frame handed across.
        // One thread per usable processor, not the library's processors + 1: the
        // extra thread only competes with the frame loop that uploads and draws
        // the frames, which then wakes late and finds frames already replaced.
        const bool large = par->codec_type == AVMEDIA_TYPE_VIDEO && std::int64_t(par->width) * par->height >= 640 * 480;
        ctx->thread_count = large ? int(std::min(UsableProcessorCount(), 16u)) : 1;
        if (avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    }
};

namespace {

// "scheme:" at the start, with a scheme of two or more characters (a drive
// letter is one).
bool UrlScheme(const std::u16string& name, std::string* scheme)
{
    std::size_t i = 0;
    std::string s;
    for (; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (letter || (i > 0 && other)) s.push_back(char(c >= u'A' && c <= u'Z' ? c + 32 : c));
        else break;
    }
    if (i < 2 || i >= name.size() || name[i] != u':') return false;
    *scheme = s;
    return true;
}

// Frames go into a texture of their size and through two sample buffers of four
// bytes a pixel: a movie whose frames are larger than the device's textures, or
// larger than 8192 x 8192 pixels in all (256 MB a buffer), cannot be shown and
// is refused before anything of its size is allocated.
constexpr std::int64_t kMaxVideoPixels = std::int64_t(8192) * 8192;

bool VideoSizeFits(int width, int height)
{
    std::int64_t side = 16384;
    if (zgfx::GlContextExists()) side = zgfx::GlContextLimits().maxTextureSize;
    if (const DWORD limit = ZGfxGetMaxTextureSize()) side = std::min<std::int64_t>(side, limit);
    return width <= side && height <= side && std::int64_t(width) * height <= kMaxVideoPixels;
}

// True when a video stream the container's header describes is too large to show.
bool ClaimsOversizedVideo(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        const bool picture = format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC;  // a sound file's cover
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !picture && !VideoSizeFits(par->width, par->height)) return true;
    }
    return false;
}

}  // namespace

class CMediaSourcePin final : public CBaseOutputPin {
public:
    CMediaSourcePin(CMediaSource* filter, CCritSec* lock, const char16_t* name, MediaType type, long bufferSize, long buffers)
        : CBaseOutputPin(filter, lock, name), m_type(std::move(type)), m_bufferSize(bufferSize), m_buffers(buffers)
    {
    }
    HRESULT CheckMediaType(const MediaType& mt) override { return mt == m_type ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT GetMediaType(int position, MediaType* mt) override
    {
        if (!mt) return E_POINTER;
        if (position != 0) return VFW_S_NO_MORE_ITEMS;
        *mt = m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        request->cBuffers = std::max(request->cBuffers, m_buffers);
        request->cbBuffer = std::max(request->cbBuffer, m_bufferSize);
        ALLOCATOR_PROPERTIES actual;
        return allocator->SetProperties(request, &actual);
    }
private:
    MediaType m_type;
    long m_bufferSize;
    long m_buffers;
};

CMediaSource::CMediaSource() : CBaseFilter(u"Source Filter", &m_filterLock, CLSID_MediaSource) {}

CMediaSource::~CMediaSource()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_decoder) m_decoder->abort = true;
    if (m_thread.joinable()) m_thread.join();
    delete m_video;
    delete m_audio;
}

HRESULT CMediaSource::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IMediaPosition) {
        AddRef();
        *out = static_cast<IMediaPosition*>(this);
        return S_OK;
    }
    return CBaseFilter::QueryInterface(iid, out);
}

int CMediaSource::GetPinCount() { return (m_video ? 1 : 0) + (m_audio ? 1 : 0); }

CBasePin* CMediaSource::GetPin(int n)
{
    CBasePin* pins[2] = {m_video ? m_video : m_audio, m_video ? m_audio : nullptr};
    return n >= 0 && n < 2 ? pins[n] : nullptr;
}

HRESULT CMediaSource::OpenFile(const char16_t* fileName, CMediaSource** source)
{
    if (!fileName || !source) return E_POINTER;
    *source = nullptr;
    const std::u16string name(fileName);
    if (name.empty()) return VFW_E_NOT_FOUND;
    std::string scheme, url, whitelist;
    if (UrlScheme(name, &scheme)) {
        // Movies from the internet only; a show never makes the player read local
        // files, devices or other protocols through a URL.
        if (scheme != "http" && scheme != "https" && scheme != "tcp" && scheme != "tls") return VFW_E_NOT_FOUND;
        url = Utf8FromUtf16(name);
        whitelist = "http,https,tcp,tls";
    } else {
        url = "file:" + SystemPathFromUtf16(name);
        whitelist = "file";
    }
    auto decoder = std::make_unique<MediaDecoder>();
    const int opened = MediaDecoder::OpenInput(&decoder->format, url, whitelist, decoder.get());
    if (opened == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
    if (opened < 0) return VFW_E_NOT_FOUND;
    decoder->url = url;
    decoder->whitelist = whitelist;
    // Checked before the stream information is read: that may decode a frame.
    if (ClaimsOversizedVideo(decoder->format)) return VFW_E_NOT_FOUND;
    if (avformat_find_stream_info(decoder->format, nullptr) < 0) return VFW_E_UNSUPPORTED_STREAM;
    CMediaSource* created = new (std::nothrow) CMediaSource();
    if (!created) return E_OUTOFMEMORY;
    const HRESULT hr = created->Init(std::move(decoder));
    if (Failed(hr)) {
        created->Release();
        return hr;
    }
    *source = created;
    return S_OK;
}

HRESULT CMediaSource::OpenCaptureDevice(const std::string& devicePath, CMediaSource** source)
{
    if (!source) return E_POINTER;
    *source = nullptr;
    // The device library (and the sound, drawing and network libraries it
    // brings) is opened only when a capture device is really used, not at start.
    static std::once_flag registered;
    std::call_once(registered, [] {
        const std::string name = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
        if (void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL))
            if (auto registerAll = reinterpret_cast<void (*)()>(dlsym(library, "avdevice_register_all")))
                registerAll();
    });
    const AVInputFormat* input = av_find_input_format("video4linux2");
    if (!input) return VFW_E_NOT_FOUND;
    auto decoder = std::make_unique<MediaDecoder>();
    decoder->format = avformat_alloc_context();
    if (!decoder->format) return E_OUTOFMEMORY;
    decoder->format->interrupt_callback.callback = &MediaDecoder::Interrupt;
    decoder->format->interrupt_callback.opaque = decoder.get();
    if (avformat_open_input(&decoder->format, devicePath.c_str(), input, nullptr) < 0) {
        decoder->format = nullptr;
        return VFW_E_NOT_FOUND;
    }
    if (avformat_find_stream_info(decoder->format, nullptr) < 0) return VFW_E_UNSUPPORTED_STREAM;
    CMediaSource* created = new (std::nothrow) CMediaSource();
    if (!created) return E_OUTOFMEMORY;
    created->m_live = true;
    const HRESULT hr = created->Init(std::move(decoder));
    if (Failed(hr)) {
        created->Release();
        return hr;
    }
    *source = created;
    return S_OK;
}

HRESULT CMediaSource::Init(std::unique_ptr<MediaDecoder> decoder)
{
    MediaDecoder& d = *decoder;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) return E_OUTOFMEMORY;
    const int v = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
        // Refused as a file that cannot be opened, before its decoder allocates frames.
        const AVCodecParameters* par = d.format->streams[v]->codecpar;
        if (!VideoSizeFits(par->width, par->height)) return VFW_E_NOT_FOUND;
    }
    if (v >= 0 && (d.video = d.OpenDecoder(v)) && d.video->width > 0 && d.video->height > 0) {
        if (!VideoSizeFits(d.video->width, d.video->height)) return VFW_E_NOT_FOUND;
        d.videoIndex = v;
        d.width = d.video->width;
        d.height = d.video->height;
        const AVRational rate = av_guess_frame_rate(d.format, d.format->streams[v], nullptr);
        if (rate.num > 0 && rate.den > 0) d.frameDuration = av_q2d(av_inv_q(rate));
    } else {
        avcodec_free_context(&d.video);
    }
    if (!m_live) {
        const int a = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (a >= 0 && (d.audio = d.OpenDecoder(a)) && d.audio->sample_rate > 0 && d.audio->ch_layout.nb_channels > 0) {
            d.audioIndex = a;
            d.sampleRate = d.audio->sample_rate;
            d.channels = std::min(d.audio->ch_layout.nb_channels, 2);
        } else {
            avcodec_free_context(&d.audio);
        }
    }
    if (d.videoIndex < 0 && d.audioIndex < 0) return VFW_E_UNSUPPORTED_STREAM;

    if (d.videoIndex >= 0) {
        MediaType mt;
        mt.majortype = MEDIATYPE_Video;
        mt.subtype = MEDIASUBTYPE_RGB32;
        mt.formattype = FORMAT_VideoInfo;
        mt.bFixedSizeSamples = true;
        mt.lSampleSize = std::uint32_t(d.width) * std::uint32_t(d.height) * 4u;
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(SIZE_VIDEOINFO));
        if (!vih) return E_OUTOFMEMORY;
        vih->AvgTimePerFrame = REFERENCE_TIME(d.frameDuration * 1e7);
        vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        vih->bmiHeader.biWidth = d.width;
        vih->bmiHeader.biHeight = d.height;  // positive: bottom-up rows
        vih->bmiHeader.biPlanes = 1;
        vih->bmiHeader.biBitCount = 32;
        vih->bmiHeader.biCompression = BI_RGB;
        vih->bmiHeader.biSizeImage = mt.lSampleSize;
        m_video = new (std::nothrow) CMediaSourcePin(this, &m_filterLock, u"Video", mt, long(mt.lSampleSize), 2);
        if (!m_video) return E_OUTOFMEMORY;
    }
    if (d.audioIndex >= 0) {
        if (d.SetUpConverter(d.audio->ch_layout, d.audio->sample_fmt, d.sampleRate)) {
            MediaType mt;
            mt.majortype = MEDIATYPE_Audio;
            mt.subtype = MEDIASUBTYPE_PCM;
            mt.formattype = FORMAT_WaveFormatEx;
            auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
            if (!wf) return E_OUTOFMEMORY;
            wf->wFormatTag = 1;
            wf->nChannels = std::uint16_t(d.channels);
            wf->nSamplesPerSec = std::uint32_t(d.sampleRate);
            wf->wBitsPerSample = 16;
            wf->nBlockAlign = std::uint16_t(d.channels * 2);
            wf->nAvgBytesPerSec = wf->nSamplesPerSec * wf->nBlockAlign;
            m_audio = new (std::nothrow) CMediaSourcePin(this, &m_filterLock, u"Audio", mt, kAudioBufferBytes, 4);
            if (!m_audio) return E_OUTOFMEMORY;
        } else {
            avcodec_free_context(&d.audio);
            d.audioIndex = -1;
        }
    }
    if (!m_video && !m_audio) return VFW_E_UNSUPPORTED_STREAM;
    if (!m_live && d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
        m_duration = double(d.format->duration) / AV_TIME_BASE;
    m_decoder = std::move(decoder);
    return S_OK;
}

// ---- clock and position ----

double CMediaSource::ClockPosition() const
{
    if (m_ended && m_duration > 0.0) return m_duration;
    double p = m_basePosition;
    if (m_running) p += WallSeconds() - m_runStartWall;
    if (m_duration > 0.0) p = std::min(p, m_duration);
    return p;
}

HRESULT CMediaSource::get_Duration(double* seconds)
{
    if (!seconds) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *seconds = m_duration;
    return S_OK;
}

HRESULT CMediaSource::get_CurrentPosition(double* seconds)
{
    if (!seconds) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *seconds = ClockPosition();
    return S_OK;
}

HRESULT CMediaSource::put_CurrentPosition(double seconds)
{
    if (m_live) return E_FAIL;
    if (!(seconds >= 0.0)) seconds = 0.0;  // also NaN
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_duration > 0.0) seconds = std::min(seconds, m_duration);
        m_basePosition = seconds;
        m_runStartWall = WallSeconds();
        m_seekPending = true;
        m_seekTarget = seconds;
        m_ended = false;
    }
    m_wake.notify_all();
    return S_OK;
}

HRESULT CMediaSource::CanSeekForward(long* can)
{
    if (!can) return E_POINTER;
    *can = m_live ? 0 : -1;
    return S_OK;
}

// ---- states ----

HRESULT CMediaSource::Pause()
{
    if (m_state == State_Stopped) {
        const HRESULT hr = CBaseFilter::Pause();  // commits the pins' allocators
        if (Failed(hr)) return hr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_running = false;
            m_quit = false;
            m_seekPending = !m_live;
            m_seekTarget = m_basePosition;
        }
        m_decoder->abort = false;
        try {
            m_thread = std::thread(&CMediaSource::ThreadProc, this);
        } catch (...) {
            CBaseFilter::Stop();
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running) {
            m_basePosition = ClockPosition();
            m_running = false;
        }
    }
    m_wake.notify_all();
    // A frame already on its way goes out before the pause counts.
    { std::lock_guard<std::mutex> delivered(m_deliverLock); }
    return CBaseFilter::Pause();
}

HRESULT CMediaSource::Run(REFERENCE_TIME start)
{
    if (m_state == State_Stopped) {
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_running) {
            m_running = true;
            m_runStartWall = WallSeconds();
        }
    }
    m_wake.notify_all();
    return CBaseFilter::Run(start);
}

HRESULT CMediaSource::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running) m_basePosition = ClockPosition();
        m_running = false;
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_decoder) m_decoder->abort = true;
    // The thread may wait for a buffer: decommitting wakes it.
    if (m_video && m_video->IsConnected()) m_video->Inactive();
    if (m_audio && m_audio->IsConnected()) m_audio->Inactive();
    if (m_thread.joinable()) m_thread.join();
    if (m_decoder) m_decoder->abort = false;
    return CBaseFilter::Stop();
}

// ---- the decode thread ----

bool CMediaSource::WaitForClock(double at)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (m_quit || m_seekPending) return false;
        if (m_live || IsFreeRunning()) return true;
        if (m_running) {
            const double now = ClockPosition();
            if (now >= at) return true;
            m_wake.wait_for(lock, std::chrono::duration<double>(std::min(at - now, 0.05)));
        } else {
            m_wake.wait(lock);
        }
    }
}

int CMediaSource::DeliveryVerdict(bool cue)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_quit || m_seekPending) return -1;
    return cue || m_running || m_live || IsFreeRunning() ? 1 : 0;
}

namespace {

// The decoded frame, converted to bottom-up BGRA rows wherever it is wanted: the
// one conversion between the decoder and the texture. `direct`: by the fast
// converter, which gives this frame the same bytes as the library's.
class FramePicture final : public IDeferredPicture {
public:
    FramePicture(SwsContext* sws, const AVFrame* frame, int height, bool direct)
        : m_sws(sws), m_frame(frame), m_height(height), m_direct(direct)
    {
    }
    bool WriteRows(std::uint8_t* firstRow, std::ptrdiff_t pitch) override
    {
        // Bottom-up rows: the frame's first row goes to the last one.
        std::uint8_t* last = firstRow + std::ptrdiff_t(m_height - 1) * pitch;
        if (m_direct) {
            Yuv420ToBgra(PlanesOf(m_frame), last, -pitch);
            return true;
        }
        std::uint8_t* dst[4] = {last, nullptr, nullptr, nullptr};
        const int dstStride[4] = {-int(pitch), 0, 0, 0};
        return sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, dstStride) > 0;
    }

    static Yuv420Picture PlanesOf(const AVFrame* f)
    {
        Yuv420Picture p;
        p.y = f->data[0];
        p.u = f->data[1];
        p.v = f->data[2];
        p.yPitch = f->linesize[0];
        p.uPitch = f->linesize[1];
        p.vPitch = f->linesize[2];
        p.width = f->width;
        p.height = f->height;
        return p;
    }

private:
    SwsContext* m_sws;
    const AVFrame* m_frame;
    int m_height;
    bool m_direct;
};

// Whether the fast converter may take this frame: a plain 4:2:0 picture of the
// output's size, in whole 16-pixel groups and row pairs, as the library's own
// vector converter takes it; and, checked once for each size, both give a
// picture of that size with every kind of value in it the same bytes (a library
// built for another processor rounds otherwise).
bool DirectConversion(MediaDecoder& d, const AVFrame* f)
{
    if (f->format != AV_PIX_FMT_YUV420P || f->width != d.width || f->height != d.height || f->width <= 0 ||
        f->height <= 0 || f->width % 16 != 0 || f->height % 2 != 0 || !Yuv420ToBgraAvailable())
        return false;
    if (d.directWidth == f->width && d.directHeight == f->height && d.directFormat == f->format) return d.direct;
    d.directWidth = f->width;
    d.directHeight = f->height;
    d.directFormat = f->format;
    d.direct = false;
    const std::size_t w = std::size_t(f->width), h = std::size_t(f->height);
    std::vector<std::uint8_t> planes(w * h + w * h / 2);
    std::uint32_t seed = 0x2545F491u;
    for (std::uint8_t& b : planes) {
        seed = seed * 1664525u + 1013904223u;
        b = std::uint8_t(seed >> 24);
    }
    for (std::size_t i = 0; i < planes.size(); i += 7) planes[i] = (i / 7) % 2 ? 255 : 0;  // the extremes
    const std::uint8_t* src[4] = {planes.data(), planes.data() + w * h, planes.data() + w * h + w * h / 4, nullptr};
    const int srcStride[4] = {int(w), int(w / 2), int(w / 2), 0};
    std::vector<std::uint8_t> library(w * 4 * h), fast(library.size());
    std::uint8_t* dst[4] = {library.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(w * 4), 0, 0, 0};
    if (sws_scale(d.sws, src, srcStride, 0, int(h), dst, dstStride) <= 0) return false;
    Yuv420Picture probe;
    probe.y = src[0];
    probe.u = src[1];
    probe.v = src[2];
    probe.yPitch = srcStride[0];
    probe.uPitch = srcStride[1];
    probe.vPitch = srcStride[2];
    probe.width = int(w);
    probe.height = int(h);
    Yuv420ToBgra(probe, fast.data(), std::ptrdiff_t(w * 4));
    d.direct = library == fast;
    return d.direct;
}

}  // namespace

void CMediaSource::DeliverVideo()
{
    MediaDecoder& d = *m_decoder;
    AVFrame* f = d.frame;
    if (!m_video->IsConnected()) return;
    IMediaSample* sample = nullptr;
    if (Failed(m_video->GetDeliveryBuffer(&sample)) || !sample) return;
    auto* own = dynamic_cast<CMediaSample*>(sample);
    const int stride = d.width * 4;
    if (own && own->Buffer() && sample->GetSize() >= stride * d.height) {
        d.sws = sws_getCachedContext(d.sws, f->width, f->height, AVPixelFormat(f->format), d.width, d.height,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (d.sws) {
            // Not converted here: the renderer converts it straight into its
            // texture, or the sample's buffer gets it when its bytes are asked for.
            FramePicture picture(d.sws, f, d.height, DirectConversion(d, f));
            own->SetPicture(&picture, std::size_t(stride), d.height);
            sample->SetActualDataLength(stride * d.height);
            sample->SetSyncPoint(true);
            m_video->Deliver(sample);
            own->DropPicture();  // the frame is released after this
        }
    }
    sample->Release();
}

void CMediaSource::DeliverAudio()
{
    MediaDecoder& d = *m_decoder;
    AVFrame* f = d.frame;
    if (!m_audio->IsConnected()) return;
    // The converter reads as many planes as it was set up for: a frame with other
    // channels (a stereo stream turning mono) gets a converter of its own first.
    if (f->nb_samples <= 0 || !d.SetUpConverter(f->ch_layout, f->format, f->sample_rate)) return;
    const int block = d.channels * 2;
    int remaining = swr_get_out_samples(d.swr, f->nb_samples);
    const std::uint8_t** in = const_cast<const std::uint8_t**>(f->extended_data);
    int inSamples = f->nb_samples;
    while (remaining > 0) {
        IMediaSample* sample = nullptr;
        if (Failed(m_audio->GetDeliveryBuffer(&sample)) || !sample) return;
        std::uint8_t* buffer = nullptr;
        sample->GetPointer(&buffer);
        // Asked for no more than the frame gives: the converter sizes its work
        // buffers by the request, and a whole sample buffer's worth (48,000
        // samples) allocated anew for every rebuilt converter costs more than
        // the conversion.
        const int room = static_cast<int>(std::min<long>(sample->GetSize() / block, remaining));
        const int got = buffer ? swr_convert(d.swr, &buffer, room, in, inSamples) : -1;
        if (got > 0) {
            sample->SetActualDataLength(got * block);
            m_audio->Deliver(sample);
        }
        sample->Release();
        if (got <= 0) return;
        in = nullptr;  // what is left sits in the converter
        inSamples = 0;
        remaining -= got;
    }
}

bool CMediaSource::SeekStream(double target)
{
    MediaDecoder& d = *m_decoder;
    if (d.url.empty() || (d.Seekable() && !d.mustReopen)) {
        // In the stream's own time base, rounded down: a time rounded to the nearest
        // frame lands on the next key frame when that starts less than half a frame
        // after the target, and the frame for the target is never decoded.
        const int index = d.videoIndex >= 0 ? d.videoIndex : d.audioIndex;
        const AVStream* s = index >= 0 ? d.format->streams[index] : nullptr;
        if (s && av_q2d(s->time_base) > 0.0) {
            const std::int64_t ts = std::int64_t(std::floor((target + 1e-6) / av_q2d(s->time_base))) +
                                    (s->start_time != AV_NOPTS_VALUE ? s->start_time : 0);
            avformat_seek_file(d.format, index, INT64_MIN, ts, ts, 0);
        } else {
            const std::int64_t ts = std::int64_t(target * AV_TIME_BASE) +
                                    (d.format->start_time != AV_NOPTS_VALUE ? d.format->start_time : 0);
            avformat_seek_file(d.format, -1, INT64_MIN, ts, ts, 0);
        }
        // A read cut off by a stop leaves its error behind; the seek starts afresh.
        if (d.format->pb) {
            d.format->pb->error = 0;
            d.format->pb->eof_reached = 0;
        }
    } else if (d.mustReopen || target + 1e-6 < d.readTime) {
        // A server without byte ranges cannot seek: back to the start, then read
        // forward dropping what comes before the target.
        if (!d.Reopen()) return false;
    } else {
        return true;  // ahead of what was read: read on, dropping up to the target
    }
    if (d.video) avcodec_flush_buffers(d.video);
    if (d.audio) avcodec_flush_buffers(d.audio);
    if (d.swr) swr_init(d.swr);
    return true;
}

void CMediaSource::BreakStream(HRESULT error)
{
    // The graph hears it once and the owner stops it. The source stays at its
    // end: running it again reads nothing (and so reports nothing) again.
    NotifyEvent(EC_ERRORABORT, error, 0);
    if (m_video && m_video->IsConnected()) m_video->DeliverEndOfStream();
    if (m_audio && m_audio->IsConnected()) m_audio->DeliverEndOfStream();
    std::lock_guard<std::mutex> lock(m_lock);
    m_broken = true;
    m_ended = true;
}

void CMediaSource::ThreadProc()
{
    MediaDecoder& d = *m_decoder;
    constexpr double kEpsilon = 1e-6;
    double dropUntil = -1.0;
    bool deliveredSinceSeek = false;
    bool flushed = false;  // the decoders got the end of the stream
    int failures = 0;

    // Stepping on without a seek. A seek just ahead decodes on from where the
    // decoder is and gives the frame a seek would: the first video frame, in order
    // from the key frame before the target, that ends after the target. For that
    // the thread knows what comes next: the frame shown last (until a later video
    // frame is taken it may be wanted again), a frame a seek cut off before its
    // time came, then the decoders' output; and the time of the video frame before
    // all of these, which must end by the target for the answer to lie ahead.
    struct FrameFree {
        void operator()(AVFrame* f) const { av_frame_free(&f); }
    };
    const std::unique_ptr<AVFrame, FrameFree> shown(av_frame_alloc()), held(av_frame_alloc());
    bool stepping = false;  // the above is known (after a seek that emptied the decoders)
    bool hasShown = false, hasHeld = false;
    double shownTime = 0.0, heldTime = 0.0;
    int heldIndex = -1;
    double before = 0.0;       // the video frame before the shown one, or before what comes next
    double latestVideo = 0.0;  // the latest video frame time taken from the decoder

    // Hands on or drops the frame in d.frame at t seconds; false when a stop or
    // seek cut it off (it is then held). `again`: the shown frame once more.
    auto handleFrame = [&](int index, double t, bool again) -> bool {
        bool cut = false;
        if (index == d.videoIndex) {
            const bool keep = m_live || t + d.frameDuration > dropUntil + kEpsilon;
            if (keep) {
                bool cue = false;
                {
                    // A paused graph still shows the first frame after a seek.
                    std::lock_guard<std::mutex> lock(m_lock);
                    cue = !m_running && !deliveredSinceSeek && !m_seekPending && !m_quit;
                }
                for (;;) {
                    if (!cue && !WaitForClock(t)) {
                        cut = true;
                        break;
                    }
                    std::lock_guard<std::mutex> delivering(m_deliverLock);
                    const int verdict = DeliveryVerdict(cue);
                    if (verdict < 0) {
                        cut = true;
                        break;
                    }
                    if (verdict > 0) {
                        deliveredSinceSeek = true;
                        DeliverVideo();
                        break;
                    }
                }
            }
            if (!cut && !again && stepping) {
                if (hasShown) before = shownTime;
                av_frame_unref(shown.get());
                hasShown = keep && av_frame_ref(shown.get(), d.frame) >= 0;
                if (hasShown) shownTime = t;
                else before = t;
            }
        } else {
            const double length = d.sampleRate > 0 ? double(d.frame->nb_samples) / d.sampleRate : 0.0;
            if (t + length > dropUntil + kEpsilon) {
                if (!WaitForClock(t - kAudioLead)) cut = true;
                else DeliverAudio();
            }
        }
        if (cut && !again && stepping) {
            av_frame_unref(held.get());
            av_frame_move_ref(held.get(), d.frame);
            hasHeld = true;
            heldIndex = index;
            heldTime = t;
        }
        av_frame_unref(d.frame);
        return !cut;
    };

    auto receiveFrames = [&](AVCodecContext* ctx, int index) -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(ctx, d.frame);
            if (r < 0) return true;
            const std::int64_t pts = d.frame->best_effort_timestamp;
            const double t = pts == AV_NOPTS_VALUE ? 0.0 : d.StreamSeconds(index, pts);
            d.readTime = std::max(d.readTime, t);
            if (index == d.videoIndex) latestVideo = t;
            if (!handleFrame(index, t, false)) return false;
        }
    };

    // Whether the seek to `target` can step on: it lies ahead of the frame before
    // what comes next, and a seek would not skip frames the decoder has before it.
    auto canStep = [&](double target) -> bool {
        if (!stepping || flushed || d.mustReopen || m_live || !d.video || !shown || !held) return false;
        if (before + d.frameDuration > target + kEpsilon) return false;
        // Stepping decodes what a seek would, or no more than the next frame besides;
        // without an index, up to a second.
        double key = 0.0;
        if (d.SeekKeyFrame(target, &key)) return key <= latestVideo + 1.5 * d.frameDuration;
        return target <= latestVideo + 1.0;
    };

    for (;;) {
        bool seek = false;
        double target = 0.0;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_quit) break;
            if (m_broken) {
                m_seekPending = false;
                m_ended = true;
                m_wake.wait(lock, [&] { return m_quit || m_seekPending; });
                continue;
            }
            if (m_seekPending) {
                seek = true;
                target = m_seekTarget;
                m_seekPending = false;
                m_ended = false;
            } else if (m_ended) {
                m_wake.wait(lock, [&] { return m_quit || m_seekPending; });
                continue;
            }
        }
        if (seek && canStep(target)) {
            dropUntil = target;
            deliveredSinceSeek = false;
            failures = 0;
            if (hasShown && shownTime + d.frameDuration > target + kEpsilon) {
                // The frame on show is still the one for the target: shown again.
                if (av_frame_ref(d.frame, shown.get()) < 0) {
                    stepping = false;  // cannot show it again: a seek instead
                } else if (!handleFrame(d.videoIndex, shownTime, true)) {
                    continue;
                }
            } else if (hasShown) {
                before = shownTime;
                hasShown = false;
                av_frame_unref(shown.get());
            }
            if (stepping) {
                if (hasHeld) {
                    hasHeld = false;
                    av_frame_move_ref(d.frame, held.get());
                    if (!handleFrame(heldIndex, heldTime, false)) continue;
                }
                // What the decoders still have comes before the next packet.
                if (!receiveFrames(d.video, d.videoIndex)) continue;
                if (d.audio && !receiveFrames(d.audio, d.audioIndex)) continue;
                seek = false;
            }
        }
        if (seek) {
            stepping = false;
            hasShown = hasHeld = false;
            if (shown) av_frame_unref(shown.get());
            if (held) av_frame_unref(held.get());
            if (!SeekStream(target)) {
                if (d.abort) {
                    d.mustReopen = true;  // stopping: the next run opens it again
                    continue;
                }
                BreakStream(E_FAIL);
                continue;
            }
            dropUntil = target;
            deliveredSinceSeek = false;
            flushed = false;
            failures = 0;
            // A stream read on without a seek leaves the decoders' output unknown.
            stepping = d.url.empty() || d.Seekable();
            before = target - d.frameDuration;
            latestVideo = target;
        }
        const int r = flushed ? AVERROR_EOF : av_read_frame(d.format, d.packet);
        if (r == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (r < 0) {
            if (d.abort) {
                // Stopping: the loop's top leaves. A cut-off network read leaves
                // the connection in the middle of something: it is opened anew.
                if (!d.Seekable()) d.mustReopen = true;
                continue;
            }
            if (r != AVERROR_EOF) {
                BreakStream(HresultFromErrno(AVUNERROR(r)));
                continue;
            } else if (!flushed) {
                flushed = true;
                if (d.video) {
                    avcodec_send_packet(d.video, nullptr);
                    if (!receiveFrames(d.video, d.videoIndex)) continue;
                }
                if (d.audio) {
                    avcodec_send_packet(d.audio, nullptr);
                    if (!receiveFrames(d.audio, d.audioIndex)) continue;
                }
                // The stream's time runs out before the end counts.
                if (m_duration > 0.0 && !WaitForClock(m_duration)) continue;
            }
            if (m_video && m_video->IsConnected()) m_video->DeliverEndOfStream();
            if (m_audio && m_audio->IsConnected()) m_audio->DeliverEndOfStream();
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_seekPending) m_ended = true;
            continue;
        }
        AVCodecContext* ctx = nullptr;
        if (d.packet->stream_index == d.videoIndex) ctx = d.video;
        else if (d.packet->stream_index == d.audioIndex) ctx = d.audio;
        if (ctx) {
            const int sent = avcodec_send_packet(ctx, d.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++failures > 100) {
                av_packet_unref(d.packet);
                BreakStream(E_FAIL);
                continue;
            }
            av_packet_unref(d.packet);
            receiveFrames(ctx, ctx == d.video ? d.videoIndex : d.audioIndex);
        } else {
            av_packet_unref(d.packet);
        }
    }
}

}  // namespace zplat::ds
