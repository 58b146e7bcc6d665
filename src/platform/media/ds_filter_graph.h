#pragma once
// The filter graph: holds its filters under their names, connects pins, and
// changes the state of every filter in stream order (downstream first when
// starting, sources first when stopping, so a multiplexer can still finish its
// file through the writer after its source has ended the stream).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/media/ds_interfaces.h"

namespace zplat::ds {

class CFilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaEventSink,
                           public IMediaPosition, public IMediaEventEx {
public:
    CFilterGraph();
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT ConnectDirect(IPin* out, IPin* in, const MediaType* mt) override;
    HRESULT Connect(IPin* out, IPin* in) override;
    HRESULT AddSourceFilter(const char16_t* fileName, const char16_t* filterName, IBaseFilter** filter) override;
    HRESULT Render(IPin* out) override;
    // The position of the first filter that keeps one (the source).
    HRESULT get_Duration(double* seconds) override;
    HRESULT get_CurrentPosition(double* seconds) override;
    HRESULT put_CurrentPosition(double seconds) override;
    HRESULT CanSeekForward(long* can) override;
    HRESULT GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2, long timeoutMs) override;
    HRESULT FreeEventParams(long, std::intptr_t, std::intptr_t) override { return S_OK; }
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
    IMediaPosition* PositionFilter();  // an added reference, or null
    struct Entry {
        IBaseFilter* filter;
        std::u16string name;
    };
    std::vector<Entry> m_filters;
    FILTER_STATE m_state = State_Stopped;
    mutable std::mutex m_eventLock;
    HRESULT m_errorAbort = S_OK;
    struct Event {
        long code;
        std::intptr_t p1, p2;
    };
    std::deque<Event> m_events;
    std::condition_variable m_eventArrived;
};

}  // namespace zplat::ds
