#include "export/push_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "export/frame_grabber.h"
#include "foundation/message_box.h"

using namespace zplat::ds;

namespace {
std::atomic<std::uint32_t> g_waitTimeoutMs{20000};

// 10^7 / fps in whole 100-ns units, truncated; 0 for a rate no stream can have.
REFERENCE_TIME FrameDuration(float fps)
{
    const double d = 10000000.0 / static_cast<double>(fps);
    if (!(fps > 0.0f) || !(d >= 1.0) || d > 2147483647.0) return 0;
    return static_cast<REFERENCE_TIME>(d);
}
}

void ZPushSourcePin::SetWaitTimeoutMs(std::uint32_t ms) { g_waitTimeoutMs = ms; }
std::uint32_t ZPushSourcePin::GetWaitTimeoutMs() { return g_waitTimeoutMs; }

ZPushSourcePin::ZPushSourcePin(HRESULT* hr, ZPushSource* filter, float fps)
    : CSourceStream(hr, filter, u"Out"),
      m_frameDuration(FrameDuration(fps))
{
    if (hr && m_frameDuration <= 0) *hr = E_INVALIDARG;
}

ZPushSourcePin::~ZPushSourcePin()
{
    // The streaming thread uses our events: it must be gone before they are.
    m_stopping = true;
    m_stop.Set();
    CSourceStream::Inactive();
}

void ZPushSourcePin::SetFormat(ZFrameGrabber* grabber)
{
    m_grabber = grabber;
    if (!grabber) return;
    m_width = grabber->GetPictureWidth();
    m_height = grabber->GetPictureHeight();
    m_bitCount = grabber->HasAlpha() ? 32 : 24;
    m_subtype = m_bitCount == 32 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24;
}

int ZPushSourcePin::GetStride() const { return (m_bitCount * m_width / 8 + 3) & ~3; }

int ZPushSourcePin::GetPicturesInFlight() const
{
    const std::size_t picture = std::size_t(GetStride()) * std::size_t(m_height > 0 ? m_height : 0);
    const std::size_t fit = picture > 0 ? kBytesInFlight / picture : std::size_t(kMaxPicturesInFlight);
    return int(std::clamp<std::size_t>(fit, kMinPicturesInFlight, kMaxPicturesInFlight));
}

HRESULT ZPushSourcePin::GetMediaType(MediaType* mt)
{
    if (!mt) return E_POINTER;
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = m_subtype;
    type.formattype = FORMAT_VideoInfo;
    type.bFixedSizeSamples = true;
    type.bTemporalCompression = false;
    const std::uint32_t imageSize = std::uint32_t(GetStride()) * std::uint32_t(m_height);
    type.lSampleSize = imageSize;
    std::uint8_t* block = type.AllocFormatBuffer(SIZE_VIDEOINFO);
    if (!block) return E_OUTOFMEMORY;
    VIDEOINFOHEADER vih;
    vih.AvgTimePerFrame = m_frameDuration;
    vih.bmiHeader.biSize = 40;
    vih.bmiHeader.biWidth = m_width;
    vih.bmiHeader.biHeight = m_height;  // positive: rows bottom-up
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = std::uint16_t(m_bitCount);
    vih.bmiHeader.biCompression = BI_RGB;
    vih.bmiHeader.biSizeImage = imageSize;
    std::memcpy(block, &vih, sizeof vih);
    m_mediaType = type;
    *mt = type;
    return S_OK;
}

HRESULT ZPushSourcePin::CheckMediaType(const MediaType& mt)
{
    CAutoLock lock(*m_source->pStateLock());
    return mt == m_mediaType ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ZPushSourcePin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!allocator || !request) return E_FAIL;
    CAutoLock lock(*m_source->pStateLock());
    ALLOCATOR_PROPERTIES want;
    want.cBuffers = 1;
    want.cbAlign = 1;
    want.cbPrefix = 0;
    want.cbBuffer = std::max(request->cbBuffer, long(GetStride()) * long(m_height) + 10240);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(&want, &actual);
    if (Failed(hr)) return hr;
    return actual.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT ZPushSourcePin::CopyFrame(const std::vector<std::uint8_t>& picture, IMediaSample* sample)
{
    std::uint8_t* buffer = nullptr;
    if (Failed(sample->GetPointer(&buffer)) || !buffer) return E_FAIL;
    const int stride = GetStride();
    const std::size_t size = std::size_t(stride) * std::size_t(m_height);
    // An empty picture is one the main thread could not take.
    if (picture.empty() || picture.size() != size || long(size) > sample->GetSize()) return E_FAIL;
    std::memcpy(buffer, picture.data(), size);
    // The sample carries exactly the picture, not the spare room of its buffer.
    return sample->SetActualDataLength(long(size));
}

void ZPushSourcePin::NoteDelivered()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (!m_delivering) return;
        m_delivering = false;
        --m_unwritten;
    }
    m_frameConsumed.Set();
}

bool ZPushSourcePin::Unwritten()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_unwritten > 0;
}

HRESULT ZPushSourcePin::FillBuffer(IMediaSample* sample)
{
    // Asked for the next picture, the loop has delivered the last one.
    NoteDelivered();
    std::vector<std::uint8_t> picture;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (!m_queue.empty()) {
                picture.swap(m_queue.front());
                m_queue.pop_front();
                break;
            }
        }
        const std::uint32_t wait = WaitForAny({&m_stop, &m_frameReady}, g_waitTimeoutMs);
        if (wait == WAIT_OBJECT_0) {
            m_streamEnded = true;
            return S_FALSE;
        }
        if (wait != WAIT_OBJECT_0 + 1) {
            m_streamEnded = true;
            return E_FAIL;
        }
    }
    REFERENCE_TIME start = m_currentTime;
    REFERENCE_TIME end = m_currentTime + m_frameDuration;
    m_currentTime += m_frameDuration;
    sample->SetTime(&start, &end);
    sample->SetSyncPoint(true);
    const HRESULT hr = CopyFrame(picture, sample);
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (Succeeded(hr)) {
            m_delivering = true;
        } else {
            --m_unwritten;
        }
        if (!picture.empty()) m_spare.push_back(std::move(picture));
    }
    if (Failed(hr)) {
        // No garbage frame goes into the file: the stream ends with the error and
        // the waiting main thread learns it at once.
        m_copyFailed = true;
        m_streamEnded = true;
        m_frameConsumed.Set();
        return hr;
    }
    return S_OK;
}

void ZPushSourcePin::OnDeliveryFailed()
{
    // A waiting main thread learns at once that its picture will never be taken,
    // instead of after the full wait.
    m_deliveryFailed = true;
    m_streamEnded = true;
    m_frameConsumed.Set();
}

bool ZPushSourcePin::QueueFrame()
{
    if (m_copyFailed) return false;
    // Room first: a full queue waits for the streaming thread to write a picture.
    for (;;) {
        if (m_deliveryFailed) return WaitFrameConsumed();
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (m_unwritten < GetPicturesInFlight()) break;
        }
        if (m_streamEnded) return RefuseFrame();
        const Consumed c = WaitConsumed();
        if (c == Consumed::Stopped) return true;  // stopping: the picture is not wanted
        if (c == Consumed::Failed) return false;
    }
    std::vector<std::uint8_t> picture;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (!m_spare.empty()) {
            picture.swap(m_spare.back());
            m_spare.pop_back();
        }
    }
    // A picture that cannot be taken goes as an empty one: the streaming thread
    // ends the stream with the error, and no garbage frame is written.
    const bool taken = m_grabber && m_grabber->IsOk() && m_grabber->TakePicture(picture);
    if (!taken) picture.clear();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(std::move(picture));
        ++m_unwritten;
    }
    m_frameReady.Set();
    // A stream that still takes pictures writes this one while the next is drawn;
    // otherwise the picture is waited for as it would be taken at once.
    if (taken && !m_streamEnded) return true;
    return WaitFrameConsumed();
}

bool ZPushSourcePin::WaitAllWritten()
{
    while (Unwritten()) {
        if (m_copyFailed) return false;
        // Pictures that a stream which has ended never takes are lost.
        if (m_deliveryFailed || m_streamEnded) return RefuseFrame();
        const Consumed c = WaitConsumed();
        if (c == Consumed::Stopped) break;
        if (c == Consumed::Failed) return false;
    }
    return !m_copyFailed && !m_deliveryFailed;
}

bool ZPushSourcePin::RefuseFrame()
{
    if (m_copyFailed) return false;
    ShowErrorBox(ZString(u"Error exporting frame. Maybe you run out of diskspace."));
    return false;
}

ZPushSourcePin::Consumed ZPushSourcePin::WaitConsumed()
{
    if (m_stopping) return Consumed::Stopped;
    const std::uint32_t wait =
        m_deliveryFailed ? WAIT_TIMEOUT : WaitForAny({&m_stop, &m_frameConsumed}, g_waitTimeoutMs);
    if (m_copyFailed) return Consumed::Failed;
    if (wait == WAIT_OBJECT_0) return Consumed::Stopped;
    if (wait != WAIT_OBJECT_0 + 1 || m_deliveryFailed) {
        RefuseFrame();
        return Consumed::Failed;
    }
    return Consumed::Yes;
}

bool ZPushSourcePin::WaitFrameConsumed() { return WaitConsumed() != Consumed::Failed; }

HRESULT ZPushSourcePin::Inactive()
{
    // What was queued is written before the stream ends (downstream stops after
    // its source): every picture handed over is in the movie exactly once.
    while (!m_streamEnded && !m_stopping && Unwritten()) {
        if (WaitForAny({&m_frameConsumed}, g_waitTimeoutMs) != WAIT_OBJECT_0) break;
    }
    m_stopping = true;
    m_stop.Set();
    return CSourceStream::Inactive();
}

HRESULT ZPushSourcePin::Notify(IBaseFilter*, long) { return E_FAIL; }

ZPushSource::ZPushSource(ZFrameGrabber* grabber, float fps, HRESULT* hr)
    : CSource(u"PushSource", GUID_NULL)
{
    HRESULT result = S_OK;
    if (!grabber) {
        result = E_INVALIDARG;
    } else {
        m_pin = new (std::nothrow) ZPushSourcePin(&result, this, fps);
        if (!m_pin) {
            result = E_OUTOFMEMORY;
        } else {
            AddPin(m_pin);
            m_pin->SetFormat(grabber);
            if (Succeeded(result) && m_pin->GetFrameDuration() <= 0) result = E_INVALIDARG;
        }
    }
    if (hr) *hr = result;
}

bool ZPushSource::PushFrame() { return m_pin && m_pin->QueueFrame(); }

bool ZPushSource::WaitAllWritten() { return m_pin && m_pin->WaitAllWritten(); }
