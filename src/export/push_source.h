#pragma once
// ZPushSource: the AVI export's own source filter. Its one output pin's streaming
// thread waits for each picture the main thread finishes, copies it from the
// grabber and sends it downstream; three auto-reset events hand the picture
// over, so the grabber's surfaces are never written and read at once.
#include <atomic>
#include <cstdint>

#include "platform/media/ds_event.h"
#include "platform/media/ds_source.h"

class ZFrameGrabber;
class ZPushSource;

class ZPushSourcePin : public zplat::ds::CSourceStream
{
public:
    ZPushSourcePin(HRESULT* hr, ZPushSource* filter, float fps);
    ~ZPushSourcePin() override;

    // Takes the grabber's picture format (halved size when it halves, 32 bits with alpha).
    void SetFormat(const ZFrameGrabber* grabber);
    // (bit count x width / 8 + 3) rounded down to a multiple of 4.
    int GetStride() const;
    // Waits for STOP or FRAME CONSUMED; false (with the disk-space message) when
    // neither comes in time or downstream refused a picture (a full disk),
    // false when the picture could not be copied.
    bool WaitFrameConsumed();
    void SignalFrameReady() { m_frameReady.Set(); }

    HRESULT GetMediaType(zplat::ds::MediaType* mt) override;
    using CSourceStream::GetMediaType;
    HRESULT CheckMediaType(const zplat::ds::MediaType& mt) override;
    HRESULT DecideBufferSize(zplat::ds::IMemAllocator* allocator, zplat::ds::ALLOCATOR_PROPERTIES* request) override;
    HRESULT FillBuffer(zplat::ds::IMediaSample* sample) override;
    HRESULT Inactive() override;
    // Quality-control messages are not taken.
    HRESULT Notify(zplat::ds::IBaseFilter* sender, long quality);

    zplat::ds::REFERENCE_TIME GetFrameDuration() const { return m_frameDuration; }
    zplat::ds::REFERENCE_TIME GetCurrentTime() const { return m_currentTime; }

    // Both waits, 20000 ms unless a test shortens them.
    static void SetWaitTimeoutMs(std::uint32_t ms);
    static std::uint32_t GetWaitTimeoutMs();

private:
    HRESULT CopyFrame(zplat::ds::IMediaSample* sample);
    void OnDeliveryFailed() override;

    zplat::ds::REFERENCE_TIME m_currentTime = 0;
    zplat::ds::REFERENCE_TIME m_frameDuration = 0;
    zplat::ds::MediaType m_mediaType;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 24;
    zplat::ds::GUID m_subtype = zplat::ds::MEDIASUBTYPE_RGB24;
    const ZFrameGrabber* m_grabber = nullptr;
    zplat::ds::AutoResetEvent m_stop;
    zplat::ds::AutoResetEvent m_frameReady;
    zplat::ds::AutoResetEvent m_frameConsumed;
    std::atomic<bool> m_copyFailed{false};
    std::atomic<bool> m_deliveryFailed{false};  // no frame will be consumed any more
};

class ZPushSource : public zplat::ds::CSource
{
public:
    ZPushSource(const ZFrameGrabber* grabber, float fps, HRESULT* hr);
    // Hands the finished picture to the streaming thread and waits until it was taken.
    bool PushFrame();
    ZPushSourcePin* GetPushPin() const { return m_pin; }

private:
    ZPushSourcePin* m_pin = nullptr;  // owned by the base's pin list
};
