#pragma once
// A source filter whose output pins each run a worker thread that asks for one
// sample after another: FillBuffer fills it; S_OK delivers it downstream, S_FALSE
// ends the stream, a failure ends it with an error (EC_ERRORABORT to the graph).
#include <atomic>
#include <thread>
#include <vector>

#include "platform/media/ds_base.h"

namespace zplat::ds {

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(const char16_t* name, const CLSID& clsid);
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    // Pins register themselves at construction; the filter deletes them.
    void AddPin(CSourceStream* pin);
    CCritSec* pStateLock() { return &m_stateLock; }
protected:
    ~CSource() override;
    CCritSec m_stateLock;
    std::vector<CSourceStream*> m_pins;
};

class CSourceStream : public CBaseOutputPin {
public:
    CSourceStream(HRESULT* hr, CSource* filter, const char16_t* name);
    ~CSourceStream() override;
    // The single type this pin offers (position 0).
    virtual HRESULT GetMediaType(MediaType* mt) = 0;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
    HRESULT Active() override;    // starts the worker thread
    HRESULT Inactive() override;  // stops it and waits for it
protected:
    // Called on the streaming thread when downstream refused a sample (a full
    // disk) and the stream ends, not when the pin is being stopped.
    virtual void OnDeliveryFailed() {}
    CSource* m_source;
private:
    void ThreadProc();
    void DoBufferProcessingLoop();
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
};

}  // namespace zplat::ds
