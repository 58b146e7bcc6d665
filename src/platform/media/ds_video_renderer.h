#pragma once
// The base of video renderers: a filter with one input pin that asks the derived
// renderer whether it takes a type, tells it the type it got, and hands it every
// sample while the graph is paused or running (on the graph's streaming thread).
// The end of the stream is passed on to the graph as EC_COMPLETE.
#include "platform/media/ds_base.h"

namespace zplat::ds {

class CRendererInputPin;

class CBaseVideoRenderer : public CBaseFilter {
public:
    CBaseVideoRenderer(const CLSID& clsid, const char16_t* name, HRESULT* hr);
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;

    // S_OK for a type the renderer takes (mt may be null: E_POINTER).
    virtual HRESULT CheckMediaType(const MediaType* mt) = 0;
    virtual HRESULT SetMediaType(const MediaType* mt);
    virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
    // Samples received and rendered since the filter was made (tests, statistics).
    long SamplesReceived() const { return m_received; }
protected:
    ~CBaseVideoRenderer() override;
private:
    friend class CRendererInputPin;
    CCritSec m_interfaceLock;
    CRendererInputPin* m_pin = nullptr;
    std::atomic<long> m_received{0};
};

}  // namespace zplat::ds
