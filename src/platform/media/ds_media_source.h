#pragma once
// The source filter of files, URLs and capture devices, over FFmpeg. One decode
// thread per filter reads the container, decodes video into bottom-up RGB32
// frames and sound into 16-bit PCM, and delivers each at its presentation time
// on the graph's clock (a wall clock that starts with Run at the current
// position). Seeks are frame-exact: the thread decodes from the key frame before
// the target and drops every frame that ends before it. A stream that fails
// ends with EC_ERRORABORT to the graph, which the owner takes on its own thread.
#include <condition_variable>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/ds_base.h"

namespace zplat::ds {

class CMediaSourcePin;
struct MediaDecoder;

class CMediaSource final : public CBaseFilter, public IMediaPosition {
public:
    // A media file (UTF-16 path the Windows way) or an http, https, tcp or tls URL.
    // VFW_E_NOT_FOUND when it cannot be opened or its protocol is not allowed.
    static HRESULT OpenFile(const char16_t* fileName, CMediaSource** source);
    // A V4L2 capture device (its device node) through FFmpeg's video4linux2 input.
    static HRESULT OpenCaptureDevice(const std::string& devicePath, CMediaSource** source);

    unsigned long AddRef() override { return CBaseFilter::AddRef(); }
    unsigned long Release() override { return CBaseFilter::Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override;
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;

    HRESULT get_Duration(double* seconds) override;
    HRESULT get_CurrentPosition(double* seconds) override;
    HRESULT put_CurrentPosition(double seconds) override;
    HRESULT CanSeekForward(long* can) override;

private:
    CMediaSource();
    ~CMediaSource() override;
    HRESULT Init(std::unique_ptr<MediaDecoder> decoder);
    void ThreadProc();
    // Waits until the clock reaches `at` seconds while running; false when the
    // thread must leave the frame (stop, seek).
    bool WaitForClock(double at);
    double ClockPosition() const;  // with m_lock held
    // With m_deliverLock held, whether a frame whose time came still goes out: 1
    // yes, 0 not now (paused meanwhile: wait for the clock again), -1 never (stop, seek).
    int DeliveryVerdict(bool cue);
    void DeliverVideo();
    void DeliverAudio();
    // Moves the stream to `target` seconds (decode thread); false when it cannot
    // be read again.
    bool SeekStream(double target);
    // Ends a stream that failed: one EC_ERRORABORT, then the source stays ended.
    void BreakStream(HRESULT error);

    CCritSec m_filterLock;
    std::unique_ptr<MediaDecoder> m_decoder;
    CMediaSourcePin* m_video = nullptr;
    CMediaSourcePin* m_audio = nullptr;
    std::thread m_thread;

    // Held by the decode thread while a video frame goes out: a pause waits for it,
    // so once the graph is paused no frame from before is on its way to a renderer
    // that takes the next frame it gets (a frame-exact seek).
    std::mutex m_deliverLock;
    mutable std::mutex m_lock;  // guards what follows
    std::condition_variable m_wake;
    bool m_running = false;
    bool m_quit = false;
    bool m_seekPending = false;
    double m_seekTarget = 0.0;
    double m_basePosition = 0.0;     // position at the last Run, pause or seek
    double m_runStartWall = 0.0;     // wall seconds at the last Run or seek while running
    bool m_ended = false;
    bool m_broken = false;  // the stream failed; it is not read again
    double m_duration = 0.0;
    bool m_live = false;
};

// Seconds on a monotonic clock.
double WallSeconds();

}  // namespace zplat::ds
