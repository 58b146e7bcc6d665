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
    m_stop.Set();
    CSourceStream::Inactive();
}

void ZPushSourcePin::SetFormat(const ZFrameGrabber* grabber)
{
    m_grabber = grabber;
    if (!grabber) return;
    m_width = grabber->GetPictureWidth();
    m_height = grabber->GetPictureHeight();
    m_bitCount = grabber->HasAlpha() ? 32 : 24;
    m_subtype = m_bitCount == 32 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24;
}

int ZPushSourcePin::GetStride() const { return (m_bitCount * m_width / 8 + 3) & ~3; }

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

HRESULT ZPushSourcePin::CopyFrame(IMediaSample* sample)
{
    std::uint8_t* buffer = nullptr;
    if (Failed(sample->GetPointer(&buffer)) || !buffer || !m_grabber || !m_grabber->IsOk()) return E_FAIL;
    const int stride = GetStride();
    if (long(stride) * long(m_height) > sample->GetSize()) return E_FAIL;
    for (int i = 0; i < m_height; ++i)
        if (!m_grabber->ReadRow(i, buffer + std::size_t(i) * std::size_t(stride))) return E_FAIL;
    // The sample carries exactly the picture, not the spare room of its buffer.
    return sample->SetActualDataLength(stride * m_height);
}

HRESULT ZPushSourcePin::FillBuffer(IMediaSample* sample)
{
    const std::uint32_t wait = WaitForAny({&m_stop, &m_frameReady}, g_waitTimeoutMs);
    if (wait == WAIT_OBJECT_0) return S_FALSE;
    if (wait != WAIT_OBJECT_0 + 1) return E_FAIL;
    REFERENCE_TIME start = m_currentTime;
    REFERENCE_TIME end = m_currentTime + m_frameDuration;
    m_currentTime += m_frameDuration;
    sample->SetTime(&start, &end);
    sample->SetSyncPoint(true);
    const HRESULT hr = CopyFrame(sample);
    if (Failed(hr)) {
        // No garbage frame goes into the file: the stream ends with the error and
        // the waiting main thread learns it at once.
        m_copyFailed = true;
        m_frameConsumed.Set();
        return hr;
    }
    m_frameConsumed.Set();
    return S_OK;
}

void ZPushSourcePin::OnDeliveryFailed()
{
    // A waiting main thread learns at once that its picture will never be taken,
    // instead of after the full wait.
    m_deliveryFailed = true;
    m_frameConsumed.Set();
}

bool ZPushSourcePin::WaitFrameConsumed()
{
    const std::uint32_t wait =
        m_deliveryFailed ? WAIT_TIMEOUT : WaitForAny({&m_stop, &m_frameConsumed}, g_waitTimeoutMs);
    if (m_copyFailed) return false;
    if (wait == WAIT_OBJECT_0) return true;  // stopped
    if (wait != WAIT_OBJECT_0 + 1 || m_deliveryFailed) {
        ShowErrorBox(ZString(u"Error exporting frame. Maybe you run out of diskspace."));
        return false;
    }
    return true;
}

HRESULT ZPushSourcePin::Inactive()
{
    m_stop.Set();
    return CSourceStream::Inactive();
}

HRESULT ZPushSourcePin::Notify(IBaseFilter*, long) { return E_FAIL; }

ZPushSource::ZPushSource(const ZFrameGrabber* grabber, float fps, HRESULT* hr)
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

bool ZPushSource::PushFrame()
{
    if (!m_pin) return false;
    m_pin->SignalFrameReady();
    return m_pin->WaitFrameConsumed();
}
