#pragma once
// The filter graph: holds its filters under their names, connects pins, and
// changes the state of every filter in stream order (downstream first when
// starting, sources first when stopping, so a multiplexer can still finish its
// file through the writer after its source has ended the stream).
#include <mutex>
#include <vector>

#include "platform/media/ds_interfaces.h"

namespace zplat::ds {

class CFilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaEventSink {
public:
    CFilterGraph();
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT ConnectDirect(IPin* out, IPin* in, const MediaType* mt) override;
    HRESULT Connect(IPin* out, IPin* in) override;
    IMediaEventSink* EventSink() override { return this; }
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(long timeoutMs, FILTER_STATE* state) override;
    HRESULT Notify(long code, std::intptr_t p1, std::intptr_t p2) override;
    // The first error a filter reported (EC_ERRORABORT), S_OK when none.
    HRESULT ErrorAbortCode() const;
private:
    ~CFilterGraph();
    std::vector<IBaseFilter*> StreamOrder();
    struct Entry {
        IBaseFilter* filter;
        std::u16string name;
    };
    std::vector<Entry> m_filters;
    FILTER_STATE m_state = State_Stopped;
    mutable std::mutex m_eventLock;
    HRESULT m_errorAbort = S_OK;
};

}  // namespace zplat::ds
