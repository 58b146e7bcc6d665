#pragma once
// ZPushSource: the AVI export's own source filter. Its one output pin's streaming
// thread waits for each picture the main thread finishes and sends it downstream.
// Finished pictures are taken from the grabber without a copy into a small queue
// (a few not yet written, GetPicturesInFlight), so the main thread draws the next
// frame while the streaming thread writes the last one; three auto-reset events
// say that a picture is ready, that one was written, and stop.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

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
    void SetFormat(ZFrameGrabber* grabber);
    // (bit count x width / 8 + 3) rounded down to a multiple of 4.
    int GetStride() const;
    // Pictures queued or being written at most; a further one waits for room. As
    // many as fit in kBytesInFlight, from kMinPicturesInFlight to
    // kMaxPicturesInFlight: a deeper queue rides out the moments the streaming
    // thread gets no processor while frames are drawn, without holding many large
    // pictures.
    static constexpr int kMinPicturesInFlight = 3;
    static constexpr int kMaxPicturesInFlight = 8;
    static constexpr std::size_t kBytesInFlight = std::size_t(24) << 20;
    int GetPicturesInFlight() const;

    // Takes the grabber's finished picture into the queue, waiting for room if it
    // is full. False (with the disk-space message) when no room comes in time, when
    // downstream refused a picture (a full disk) or the stream gave up waiting;
    // false when the picture could not be taken (the stream then ends with an error).
    bool QueueFrame();
    // Waits until every queued picture is written; false as QueueFrame.
    bool WaitAllWritten();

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
    enum class Consumed { Yes, Stopped, Failed };
    // Waits for STOP or FRAME CONSUMED; Failed (with the disk-space message) when
    // neither comes in time or downstream refused a picture (a full disk), Failed
    // without it when a picture could not be copied.
    Consumed WaitConsumed();
    bool WaitFrameConsumed();  // false for Failed
    // The disk-space message (not after a failed copy); false.
    bool RefuseFrame();
    HRESULT CopyFrame(const std::vector<std::uint8_t>& picture, zplat::ds::IMediaSample* sample);
    void OnDeliveryFailed() override;
    // Counts the picture delivered last as written, once its delivery returned.
    void NoteDelivered();
    bool Unwritten();

    zplat::ds::REFERENCE_TIME m_currentTime = 0;
    zplat::ds::REFERENCE_TIME m_frameDuration = 0;
    zplat::ds::MediaType m_mediaType;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 24;
    zplat::ds::GUID m_subtype = zplat::ds::MEDIASUBTYPE_RGB24;
    ZFrameGrabber* m_grabber = nullptr;  // the main thread takes its pictures
    zplat::ds::AutoResetEvent m_stop;
    zplat::ds::AutoResetEvent m_frameReady;
    zplat::ds::AutoResetEvent m_frameConsumed;
    std::atomic<bool> m_copyFailed{false};
    std::atomic<bool> m_deliveryFailed{false};  // no frame will be consumed any more
    std::atomic<bool> m_streamEnded{false};     // the streaming thread takes no more pictures
    std::atomic<bool> m_stopping{false};

    std::mutex m_queueLock;  // guards the three below
    std::deque<std::vector<std::uint8_t>> m_queue;  // in order; an empty one ends the stream with an error
    std::vector<std::vector<std::uint8_t>> m_spare;  // storage for the next pictures
    int m_unwritten = 0;  // queued, or taken and not yet delivered
    bool m_delivering = false;  // the streaming thread's last picture is on its way downstream
};

class ZPushSource : public zplat::ds::CSource
{
public:
    ZPushSource(ZFrameGrabber* grabber, float fps, HRESULT* hr);
    // Hands the finished picture to the streaming thread (see QueueFrame).
    bool PushFrame();
    // Waits until every handed picture is written (see WaitAllWritten).
    bool WaitAllWritten();
    ZPushSourcePin* GetPushPin() const { return m_pin; }

private:
    ZPushSourcePin* m_pin = nullptr;  // owned by the base's pin list
};
