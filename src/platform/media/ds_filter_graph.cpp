/*
 * Keeps a set of filters, connects their pins and moves them together between Stopped, Paused and
 * Running. Each state change asks StreamOrder for an order worked out from the current
 * connections, then walks it backwards to start and forwards to stop. Filters report through
 * Notify, which queues events for GetEvent and remembers the first error; that queue and the error
 * have their own lock, while the filter list and the state are used without one. Position calls
 * are passed to a filter that supports them.
 */
#include "platform/media/ds_filter_graph.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <string>

#include "platform/media/ds_audio_renderer.h"
#include "platform/media/ds_media_source.h"

namespace zplat::ds {
namespace {

// Filters this filter's output pins feed.
std::vector<IBaseFilter*> Downstream(IBaseFilter* filter)
{
    // The pointers in the result carry no reference and stay valid only while the graph holds the
    // filters. A filter fed through two pins appears twice, which StreamOrder relies on when it
    // counts inputs.
    std::vector<IBaseFilter*> result;
    std::vector<IPin*> pins;
    if (Failed(filter->EnumPins(&pins))) return result;
    for (IPin* pin : pins) {
        PIN_DIRECTION dir;
        IPin* other = nullptr;
        if (Succeeded(pin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT && Succeeded(pin->ConnectedTo(&other))) {
            PIN_INFO info;
            if (Succeeded(other->QueryPinInfo(&info)) && info.pFilter) {
                result.push_back(info.pFilter);
                info.pFilter->Release();  // the graph holds it
            }
            other->Release();
        }
        pin->Release();
    }
    return result;
}

}  // namespace

CFilterGraph::CFilterGraph() = default;

// The order matters: stop the filters, break the connections, then let go of the filters.
CFilterGraph::~CFilterGraph()
{
    Stop();
    // Connected pins hold each other's filters: break every connection first.
    for (Entry& e : m_filters) {
        std::vector<IPin*> pins;
        if (Succeeded(e.filter->EnumPins(&pins))) {
            for (IPin* pin : pins) {
                IPin* other = nullptr;
                if (Succeeded(pin->ConnectedTo(&other))) {
                    // Both ends are told to disconnect, as each pin handles its own side.
                    other->Disconnect();
                    other->Release();
                }
                pin->Disconnect();
                pin->Release();
            }
        }
    }
    for (Entry& e : m_filters) {
        e.filter->JoinFilterGraph(nullptr, nullptr);
        e.filter->Release();
    }
}

HRESULT CFilterGraph::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    // IUnknown must give the same pointer on every query, so one fixed base answers for it,
    // although several interfaces are inherited.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
        AddRef();
        *out = static_cast<IGraphBuilder*>(this);
        return S_OK;
    }
    if (iid == IID_IMediaControl) {
        AddRef();
        *out = static_cast<IMediaControl*>(this);
        return S_OK;
    }
    if (iid == IID_IMediaPosition) {
        AddRef();
        *out = static_cast<IMediaPosition*>(this);
        return S_OK;
    }
    if (iid == IID_IMediaEventEx) {
        AddRef();
        *out = static_cast<IMediaEventEx*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CFilterGraph::AddFilter(IBaseFilter* filter, const char16_t* name)
{
    if (!filter) return E_POINTER;
    // Filters join only while stopped, so a new one never has to catch up with a running graph.
    if (m_state != State_Stopped) return VFW_E_WRONG_STATE;
    for (const Entry& e : m_filters)
        if (e.filter == filter) return E_INVALIDARG;
    std::u16string unique = name ? name : u"";
    // A name already in use gets a number, as the filter names must be unique.
    for (int n = 1; std::any_of(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.name == unique; }); ++n) {
        std::string digits = std::to_string(n);
        while (digits.size() < 4) digits.insert(digits.begin(), '0');
        // Built from the given name and not from the last attempt: if "Mux" and "Mux 0001" are
        // taken, the result is "Mux 0002". A null name counts as empty.
        unique = std::u16string(name ? name : u"") + u' ' + std::u16string(digits.begin(), digits.end());
    }
    const HRESULT hr = filter->JoinFilterGraph(this, unique.c_str());
    if (Failed(hr)) return hr;
    // The graph takes its reference only after the join succeeded, so a failed add has nothing to
    // undo.
    filter->AddRef();
    m_filters.push_back({filter, unique});
    // The duplicate-name code is a success code: callers must test with Succeeded or Failed, not
    // compare with S_OK.
    return unique == (name ? name : u"") ? S_OK : static_cast<HRESULT>(0x00040237);  // VFW_S_DUPLICATE_NAME
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter* filter)
{
    auto it = std::find_if(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.filter == filter; });
    if (it == m_filters.end()) return VFW_E_NOT_FOUND;
    filter->JoinFilterGraph(nullptr, nullptr);
    // This may be the last reference. A caller that goes on using the filter must hold its own, as
    // Render does for the audio renderer.
    filter->Release();
    m_filters.erase(it);
    return S_OK;
}

HRESULT CFilterGraph::ConnectDirect(IPin* out, IPin* in, const MediaType* mt)
{
    if (!out || !in) return E_POINTER;
    if (m_state != State_Stopped) return VFW_E_WRONG_STATE;
    PIN_DIRECTION d1, d2;
    if (Failed(out->QueryDirection(&d1)) || Failed(in->QueryDirection(&d2)) || d1 != PINDIR_OUTPUT || d2 != PINDIR_INPUT)
        return E_INVALIDARG;
    return out->Connect(in, mt);
}

HRESULT CFilterGraph::Connect(IPin* out, IPin* in)
{
    // Our filters convert what they need themselves, so no filter is inserted.
    const HRESULT hr = ConnectDirect(out, in, nullptr);
    // These codes tell the caller something specific and pass unchanged; other failures, such as a
    // rejected media type, become VFW_E_CANNOT_CONNECT.
    if (Succeeded(hr) || hr == E_POINTER || hr == VFW_E_ALREADY_CONNECTED || hr == VFW_E_WRONG_STATE) return hr;
    return VFW_E_CANNOT_CONNECT;
}

std::vector<IBaseFilter*> CFilterGraph::StreamOrder()
{
    // Sources first: a filter comes after every filter that feeds it.
    std::vector<IBaseFilter*> all;
    for (const Entry& e : m_filters) all.push_back(e.filter);
    // Counts the connections into each filter that are still waiting for their source to be
    // placed; a filter can be placed once its count is zero.
    std::vector<int> inputs(all.size(), 0);
    std::vector<std::vector<std::size_t>> edges(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (IBaseFilter* d : Downstream(all[i])) {
            auto it = std::find(all.begin(), all.end(), d);
            // Connections to filters outside this graph are ignored, or their counts could never
            // be worked off.
            if (it != all.end()) {
                edges[i].push_back(static_cast<std::size_t>(it - all.begin()));
                ++inputs[static_cast<std::size_t>(it - all.begin())];
            }
        }
    }
    std::vector<IBaseFilter*> order;
    std::vector<bool> done(all.size(), false);
    // Sweeps until all are placed. Added as writer, mux, source with source feeding mux and mux
    // feeding writer, the counts are 1, 1, 0: the first sweep places the source, the second the
    // mux, the third the writer.
    while (order.size() < all.size()) {
        bool progressed = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (done[i] || inputs[i] > 0) continue;
            done[i] = true;
            progressed = true;
            order.push_back(all[i]);
            for (std::size_t j : edges[i]) --inputs[j];
        }
        if (!progressed) {  // a loop: keep the remaining ones in insertion order
            for (std::size_t i = 0; i < all.size(); ++i)
                if (!done[i]) { done[i] = true; order.push_back(all[i]); }
        }
    }
    return order;
}

HRESULT CFilterGraph::Pause()
{
    if (m_state == State_Paused) return S_OK;
    std::vector<IBaseFilter*> order = StreamOrder();
    // Downstream filters go first, so a receiver is ready before the filter that feeds it starts
    // to deliver.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const HRESULT hr = (*it)->Pause();
        if (Failed(hr)) {
            // Stops every filter, including those not yet paused, so the graph is never left half
            // started. The error returned is that of the failed Pause.
            for (IBaseFilter* f : order) f->Stop();
            m_state = State_Stopped;
            return hr;
        }
    }
    m_state = State_Paused;
    return S_OK;
}

HRESULT CFilterGraph::Run()
{
    if (m_state == State_Running) return S_OK;
    // Only a start from Stopped clears the old error; resuming from Paused keeps it.
    if (m_state == State_Stopped) {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_errorAbort = S_OK;
    }
    // Filters prepare in Pause, as the file writer does with its temporary file, so a stopped
    // graph passes through Paused. If already paused, this returns at once.
    HRESULT hr = Pause();
    if (Failed(hr)) return hr;
    std::vector<IBaseFilter*> order = StreamOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        hr = (*it)->Run(0);
        if (Failed(hr)) {
            for (IBaseFilter* f : order) f->Stop();
            m_state = State_Stopped;
            return hr;
        }
    }
    m_state = State_Running;
    return S_OK;
}

HRESULT CFilterGraph::Stop()
{
    HRESULT result = S_OK;
    // Goes on after a failure so that every filter gets stopped, and reports the first error. This
    // is how a failed rename in the file writer reaches the caller.
    for (IBaseFilter* f : StreamOrder()) {
        const HRESULT hr = f->Stop();
        if (Failed(hr) && Succeeded(result)) result = hr;
    }
    m_state = State_Stopped;
    return result;
}

HRESULT CFilterGraph::GetState(long, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT CFilterGraph::Notify(long code, std::intptr_t p1, std::intptr_t p2)
{
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // Recorded before the size check, so an error is remembered even when the queue is full
        // and the event itself is dropped.
        if (code == EC_ERRORABORT && Succeeded(m_errorAbort)) m_errorAbort = static_cast<HRESULT>(p1);
        // Bounded: nobody may be reading the events of a graph.
        if (m_events.size() < 256) m_events.push_back({code, p1, p2});
    }
    m_eventArrived.notify_all();
    return S_OK;
}

HRESULT CFilterGraph::GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2, long timeoutMs)
{
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock<std::mutex> lock(m_eventLock);
    // A timeout of 0 only polls, a negative one waits without limit, and a positive one is in
    // milliseconds. If no event came, the result is E_ABORT.
    if (m_events.empty() && timeoutMs != 0) {
        if (timeoutMs < 0) m_eventArrived.wait(lock, [&] { return !m_events.empty(); });
        else m_eventArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_events.empty(); });
    }
    if (m_events.empty()) return E_ABORT;
    *code = m_events.front().code;
    *param1 = m_events.front().p1;
    *param2 = m_events.front().p2;
    m_events.pop_front();
    return S_OK;
}

HRESULT CFilterGraph::AddSourceFilter(const char16_t* fileName, const char16_t* filterName, IBaseFilter** filter)
{
    if (!fileName || !filter) return E_POINTER;
    *filter = nullptr;
    CMediaSource* source = nullptr;
    HRESULT hr = CMediaSource::OpenFile(fileName, &source);
    if (Failed(hr)) return hr;
    // The graph adds its own reference here. On success the one from OpenFile passes to the
    // caller; on failure it is released below.
    hr = AddFilter(source, filterName ? filterName : fileName);
    if (Failed(hr)) {
        source->Release();
        return hr;
    }
    *filter = source;  // the caller's reference
    return S_OK;
}

// Connects an output pin to a renderer: audio gets a new one, anything else needs a free input on
// a filter already present.
HRESULT CFilterGraph::Render(IPin* out)
{
    if (!out) return E_POINTER;
    PIN_DIRECTION dir;
    if (Failed(out->QueryDirection(&dir)) || dir != PINDIR_OUTPUT) return E_INVALIDARG;
    IPin* connected = nullptr;
    if (Succeeded(out->ConnectedTo(&connected))) {
        connected->Release();
        return VFW_E_ALREADY_CONNECTED;
    }
    std::vector<MediaType> types;
    out->EnumMediaTypes(&types);
    if (types.empty()) return VFW_E_CANNOT_RENDER;
    PIN_INFO info;
    IBaseFilter* own = nullptr;
    if (Succeeded(out->QueryPinInfo(&info))) {
        // Kept only to compare pointers, so that the pin is not connected to its own filter.
        own = info.pFilter;
        if (own) own->Release();  // the graph holds it
    }
    // The first type the pin offers decides the route; the others are not looked at.
    if (types.front().majortype == MEDIATYPE_Audio) {
        CAudioRenderer* audio = new (std::nothrow) CAudioRenderer();
        if (!audio) return E_OUTOFMEMORY;
        HRESULT hr = AddFilter(audio, u"Default Audio Renderer");
        if (Succeeded(hr)) {
            std::vector<IPin*> pins;
            audio->EnumPins(&pins);
            hr = pins.empty() ? VFW_E_CANNOT_RENDER : ConnectDirect(out, pins.front(), nullptr);
            for (IPin* p : pins) p->Release();
            // Takes the unused renderer out again, so a failed attempt leaves the graph's filter
            // list as it was.
            if (Failed(hr)) RemoveFilter(audio);
        }
        // Drops the reference from creation; after success the graph's own keeps the renderer
        // alive.
        audio->Release();
        return Succeeded(hr) ? S_OK : VFW_E_CANNOT_RENDER;
    }
    // Video goes to a renderer already in the graph that takes it.
    for (const Entry& e : m_filters) {
        if (e.filter == own) continue;
        std::vector<IPin*> pins;
        if (Failed(e.filter->EnumPins(&pins))) continue;
        HRESULT hr = VFW_E_CANNOT_CONNECT;
        for (IPin* pin : pins) {
            PIN_DIRECTION d;
            IPin* other = nullptr;
            // After a success the remaining pins are passed over without leaving the loop; the
            // loop below releases them all.
            if (Succeeded(hr) || Failed(pin->QueryDirection(&d)) || d != PINDIR_INPUT) continue;
            if (Succeeded(pin->ConnectedTo(&other))) {
                other->Release();
                continue;
            }
            hr = ConnectDirect(out, pin, nullptr);
        }
        for (IPin* pin : pins) pin->Release();
        if (Succeeded(hr)) return S_OK;
    }
    return VFW_E_CANNOT_RENDER;
}

IMediaPosition* CFilterGraph::PositionFilter()
{
    // Filters are asked in the order they were added, not in stream order, and the caller must
    // release the result.
    for (const Entry& e : m_filters) {
        IMediaPosition* position = nullptr;
        if (Succeeded(e.filter->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position))) && position)
            return position;
    }
    return nullptr;
}

HRESULT CFilterGraph::get_Duration(double* seconds)
{
    if (!seconds) return E_POINTER;
    ComRef<IMediaPosition> p(PositionFilter());
    // Without a filter that keeps a position, this and the other position calls give E_NOTIMPL.
    if (!p) return E_NOTIMPL;
    return p->get_Duration(seconds);
}

HRESULT CFilterGraph::get_CurrentPosition(double* seconds)
{
    if (!seconds) return E_POINTER;
    ComRef<IMediaPosition> p(PositionFilter());
    if (!p) return E_NOTIMPL;
    return p->get_CurrentPosition(seconds);
}

HRESULT CFilterGraph::put_CurrentPosition(double seconds)
{
    ComRef<IMediaPosition> p(PositionFilter());
    if (!p) return E_NOTIMPL;
    return p->put_CurrentPosition(seconds);
}

HRESULT CFilterGraph::CanSeekForward(long* can)
{
    if (!can) return E_POINTER;
    ComRef<IMediaPosition> p(PositionFilter());
    if (!p) return E_NOTIMPL;
    return p->CanSeekForward(can);
}

HRESULT CFilterGraph::ErrorAbortCode() const
{
    // Notify may store the code from another thread.
    std::lock_guard<std::mutex> lock(m_eventLock);
    return m_errorAbort;
}

}  // namespace zplat::ds
