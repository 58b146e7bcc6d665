/*
 * Provides the base objects of a filter graph: filters that change state, pins that connect and
 * agree on a media type, and pooled samples that carry data between them. Connecting an output pin
 * creates an allocator and gives it to the input pin. Leaving the stopped state commits that
 * allocator; the source side then takes a buffer, fills it and delivers it by a direct call.
 * Stopping decommits the allocator, which wakes a thread waiting for a buffer. Connections are
 * accepted only while the pin's filter is stopped.
 */
#include "platform/media/ds_base.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace zplat::ds {

// ---- CMediaSample ----

CMediaSample::CMediaSample(CMemAllocator* owner, std::uint8_t* buffer, long size)
    : m_owner(owner), m_buffer(buffer), m_size(size), m_actual(size)
{
}

unsigned long CMediaSample::AddRef() { return ++m_refs; }

// The last release hands the sample back to its pool instead of deleting it. The count is returned
// from a local because ReturnSample may let another thread reuse the sample, or may destroy the
// allocator and this sample with it.
unsigned long CMediaSample::Release()
{
    const unsigned long left = --m_refs;
    if (left == 0) m_owner->ReturnSample(this);
    return left;
}

HRESULT CMediaSample::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
        AddRef();
        *out = static_cast<IMediaSample*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// A picture set by SetPicture is converted into the buffer on the first request; later calls
// return the same memory without converting again.
HRESULT CMediaSample::GetPointer(std::uint8_t** buffer)
{
    if (!buffer) return E_POINTER;
    if (m_picture) {
        IDeferredPicture* picture = m_picture;
        m_picture = nullptr;
        // A failed conversion sets the length to 0, so CopySampleRows copies no rows from the
        // buffer.
        if (!picture->WriteRows(m_buffer, std::ptrdiff_t(m_pictureRowBytes))) m_actual = 0;
    }
    *buffer = m_buffer;
    return S_OK;
}

// Only records the source and the layout of the rows. Conversion waits until GetPointer or
// WritePictureTo asks for the pixels.
void CMediaSample::SetPicture(IDeferredPicture* picture, std::size_t rowBytes, int rows)
{
    m_picture = picture;
    m_pictureRowBytes = rowBytes;
    m_pictureRows = rows;
}

void CMediaSample::DropPicture()
{
    // More than one reference means somebody besides the caller may still read the sample, so the
    // pixels are written into the buffer while the picture can supply them. With a single
    // reference that work is skipped.
    if (m_picture && m_refs > 1) {
        std::uint8_t* ignored = nullptr;
        GetPointer(&ignored);
    }
    m_picture = nullptr;
}

bool CMediaSample::WritePictureTo(std::uint8_t* firstRow, std::ptrdiff_t pitch, std::size_t rowBytes, int rows)
{
    // The picture writes rows only in its recorded layout; on a mismatch the caller falls back to
    // the buffer.
    if (!m_picture || rowBytes != m_pictureRowBytes || rows != m_pictureRows) return false;
    // The buffer itself stays unconverted: asked for later, it converts then.
    return m_picture->WriteRows(firstRow, pitch);
}

HRESULT GetSampleBuffer(IMediaSample* sample, std::uint8_t** buffer)
{
    if (!sample || !buffer) return E_POINTER;
    // An own sample is answered without GetPointer, the call that would convert a waiting picture.
    if (auto* own = dynamic_cast<CMediaSample*>(sample)) {
        *buffer = own->Buffer();
        return S_OK;
    }
    return sample->GetPointer(buffer);
}

void CopySampleRows(IMediaSample* sample, std::uint8_t* target, std::ptrdiff_t pitch, std::size_t rowBytes, int rows)
{
    if (!sample || !target || rows <= 0) return;
    auto* own = dynamic_cast<CMediaSample*>(sample);
    // The short way converts straight into the target and saves a copy through the sample's
    // buffer.
    if (own && own->WritePictureTo(target, pitch, rowBytes, rows)) return;
    std::uint8_t* source = nullptr;
    if (Failed(sample->GetPointer(&source)) || !source) return;
    const long available = sample->GetActualDataLength();
    for (int row = 0; row < rows; ++row) {
        // With rows of 100 bytes and 250 bytes of data, rows 0 and 1 are copied; row 2 would need
        // 300, so the loop ends.
        if (static_cast<long>((row + 1) * rowBytes) > available) break;  // a short sample leaves the rest as it was
        std::memcpy(target + row * pitch, source + row * rowBytes, rowBytes);
    }
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end)
{
    if (!start || !end) return E_POINTER;
    if (!m_timeSet) return VFW_E_SAMPLE_TIME_NOT_SET;
    *start = m_start;
    *end = m_end;
    return S_OK;
}

HRESULT CMediaSample::SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end)
{
    // A null start removes the times, and GetTime then reports that none are set.
    if (!start) {
        m_timeSet = false;
        return S_OK;
    }
    m_timeSet = true;
    m_start = *start;
    // Without an end the sample lasts one unit, so the end still lies after the start.
    m_end = end ? *end : *start + 1;
    return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(long n)
{
    if (n < 0 || n > m_size) return E_INVALIDARG;
    m_actual = n;
    return S_OK;
}

void CMediaSample::ResetProperties()
{
    // The picture is dropped without conversion: the sample comes from the free list, so nobody is
    // waiting for its old pixels.
    m_picture = nullptr;
    m_actual = m_size;
    m_timeSet = false;
    m_sync = false;
    m_start = m_end = 0;
}

// ---- CMemAllocator ----

CMemAllocator::CMemAllocator() = default;

CMemAllocator::~CMemAllocator()
{
    for (CMediaSample* s : m_all) delete s;
    // The sample's pointer may lie cbPrefix bytes into its block, so the block starts kept in
    // m_memory are what must be freed.
    for (std::uint8_t* p : m_memory) std::free(p);
}

HRESULT CMemAllocator::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
        AddRef();
        *out = static_cast<IMemAllocator*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CMemAllocator::SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual)
{
    if (!request || !actual) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_committed || m_outstanding > 0) return VFW_E_WRONG_STATE;
    if (request->cBuffers < 1 || request->cbBuffer < 1 || request->cbPrefix < 0) return E_INVALIDARG;
    m_props = *request;
    if (m_props.cbAlign < 1) m_props.cbAlign = 1;
    *actual = m_props;
    return S_OK;
}

HRESULT CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props)
{
    if (!props) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *props = m_props;
    return S_OK;
}

HRESULT CMemAllocator::Commit()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_props.cBuffers < 1 || m_props.cbBuffer < 1) return VFW_E_SIZENOTSET;
    if (m_committed) return S_OK;
    if (m_all.empty()) {
        for (long i = 0; i < m_props.cBuffers; ++i) {
            auto* memory = static_cast<std::uint8_t*>(std::calloc(1, std::size_t(m_props.cbBuffer) + m_props.cbPrefix));
            // The prefix lies in front of the buffer the sample shows: with cbPrefix 16 and
            // cbBuffer 1000 the block has 1016 bytes and the sample starts at byte 16.
            CMediaSample* sample = memory ? new (std::nothrow) CMediaSample(this, memory + m_props.cbPrefix, m_props.cbBuffer) : nullptr;
            if (!sample) {
                std::free(memory);
                return E_OUTOFMEMORY;
            }
            m_memory.push_back(memory);
            m_all.push_back(sample);
            m_free.push_back(sample);
        }
    }
    m_committed = true;
    return S_OK;
}

// Samples still in use stay valid and come back through ReturnSample later; only new requests are
// refused.
HRESULT CMemAllocator::Decommit()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_committed = false;
    }
    // A thread blocked in GetBuffer must wake to see the change, or it could wait for a sample
    // that never returns.
    m_freed.notify_all();
    return S_OK;
}

// Blocks while the allocator is committed and all its samples are in use, which slows a producer
// down to the pace of its consumer.
HRESULT CMemAllocator::GetBuffer(IMediaSample** sample)
{
    if (!sample) return E_POINTER;
    *sample = nullptr;
    std::unique_lock<std::mutex> lock(m_lock);
    m_freed.wait(lock, [&] { return !m_committed || !m_free.empty(); });
    // Tested after the wait, so a decommit refuses the request even when buffers are free.
    if (!m_committed) return VFW_E_NOT_COMMITTED;
    CMediaSample* s = m_free.back();
    m_free.pop_back();
    s->ResetProperties();
    // Set directly, since a pooled sample has no references left; this one belongs to the caller.
    s->m_refs = 1;
    ++m_outstanding;
    AddRef();  // a sample in use keeps its allocator alive
    *sample = s;
    return S_OK;
}

void CMemAllocator::ReturnSample(CMediaSample* sample)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_free.push_back(sample);
        --m_outstanding;
    }
    m_freed.notify_all();
    // Gives back the reference taken in GetBuffer. It must come last and outside the lock, because
    // it may destroy the allocator together with its mutex.
    Release();
}

// ---- CBaseFilter ----

CBaseFilter::CBaseFilter(const char16_t* name, CCritSec* lock, const CLSID& clsid)
    : m_lock(lock), m_clsid(clsid), m_name(name ? name : u"")
{
}

HRESULT CBaseFilter::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBaseFilter || iid == IID_IMediaFilter) {
        AddRef();
        *out = static_cast<IBaseFilter*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// One failing pin does not end the loop: the other connected pins are still deactivated, the first
// error is returned and the state becomes Stopped regardless.
HRESULT CBaseFilter::Stop()
{
    CAutoLock lock(*m_lock);
    HRESULT result = S_OK;
    if (m_state != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                const HRESULT hr = pin->Inactive();
                if (Failed(hr) && Succeeded(result)) result = hr;
            }
        }
    }
    m_state = State_Stopped;
    return result;
}

HRESULT CBaseFilter::Pause()
{
    CAutoLock lock(*m_lock);
    // Pins are activated only on leaving Stopped; from Running only the state changes. If a pin
    // fails, the filter is still marked Stopped.
    if (m_state == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                const HRESULT hr = pin->Active();
                if (Failed(hr)) return hr;
            }
        }
    }
    m_state = State_Paused;
    return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME)
{
    CAutoLock lock(*m_lock);
    if (m_state == State_Stopped) {
        // A direct start passes through Pause, which is virtual, so a derived filter's
        // preparation, such as opening its file or device, also runs. Pause takes the same lock
        // again on this thread, so the lock must allow nested entry.
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    m_state = State_Running;
    return S_OK;
}

HRESULT CBaseFilter::GetState(unsigned long, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT CBaseFilter::EnumPins(std::vector<IPin*>* pins)
{
    if (!pins) return E_POINTER;
    pins->clear();
    for (int i = 0; i < GetPinCount(); ++i) {
        if (CBasePin* pin = GetPin(i)) {
            // Each pin in the list carries a reference that the caller must release.
            pin->AddRef();
            pins->push_back(pin);
        }
    }
    return S_OK;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) return E_POINTER;
    info->achName = m_name;
    info->pGraph = m_graph;
    // The graph pointer is handed out with a reference that the caller must release.
    if (m_graph) m_graph->AddRef();
    return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, const char16_t* name)
{
    CAutoLock lock(*m_lock);
    // No reference to the graph is added, so this must be called with null before the graph goes
    // away. The name is kept on leaving.
    m_graph = graph;
    if (graph && name) m_name = name;
    return S_OK;
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(long code, std::intptr_t p1, std::intptr_t p2)
{
    // Outside a graph, or in one without a sink, the event is lost and the caller gets
    // E_NOINTERFACE.
    IMediaEventSink* sink = m_graph ? m_graph->EventSink() : nullptr;
    return sink ? sink->Notify(code, p1, p2) : E_NOINTERFACE;
}

// ---- CBasePin ----

CBasePin::CBasePin(CBaseFilter* filter, CCritSec* lock, const char16_t* name, PIN_DIRECTION dir)
    : m_filter(filter), m_lock(lock), m_name(name ? name : u""), m_dir(dir)
{
}

CBasePin::~CBasePin()
{
    if (m_connected) {
        m_connected->Release();
        m_connected = nullptr;
    }
}

HRESULT CBasePin::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPin) {
        AddRef();
        *out = static_cast<IPin*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Tries one media type and leaves the pin unconnected on failure, so Connect can go on with the
// next. The receiver accepts before this side's CompleteConnect runs, because that step may query
// the receiver, as CBaseOutputPin does for its memory interface.
HRESULT CBasePin::AttemptConnection(IPin* receivePin, const MediaType& mt)
{
    if (CheckMediaType(mt) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    receivePin->AddRef();
    // The peer and type are set before ReceiveConnection, so a receiver that asks this pin about
    // its connection gets an answer.
    m_connected = receivePin;
    HRESULT hr = SetMediaType(mt);
    if (Succeeded(hr)) hr = receivePin->ReceiveConnection(this, mt);
    if (Succeeded(hr)) {
        hr = CompleteConnect(receivePin);
        if (Succeeded(hr)) return S_OK;
        // The receiver already holds its half of the connection, so it must be told to undo it.
        receivePin->Disconnect();
    }
    BreakConnect();
    m_connected->Release();
    m_connected = nullptr;
    m_mt = MediaType();
    return Failed(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CBasePin::Connect(IPin* receivePin, const MediaType* mt)
{
    if (!receivePin) return E_POINTER;
    CAutoLock lock(*m_lock);
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (!m_filter->IsStopped()) return VFW_E_WRONG_STATE;
    // A given type is the only one tried; without one, the pin's own types are offered in order
    // and the first success wins.
    if (mt) return AttemptConnection(receivePin, *mt);
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int i = 0;; ++i) {
        MediaType offered;
        if (GetMediaType(i, &offered) != S_OK) break;
        const HRESULT hr = AttemptConnection(receivePin, offered);
        if (Succeeded(hr)) return hr;
        last = hr;
    }
    // When the last of the offered types was refused, the caller hears that none suited; any other
    // error passes through unchanged.
    return last == VFW_E_TYPE_NOT_ACCEPTED ? VFW_E_NO_ACCEPTABLE_TYPES : last;
}

// The receiving half, called from the other pin's AttemptConnection. It makes the same checks for
// itself and undoes its own half on failure; the connector then undoes the other.
HRESULT CBasePin::ReceiveConnection(IPin* connector, const MediaType& mt)
{
    if (!connector) return E_POINTER;
    CAutoLock lock(*m_lock);
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (!m_filter->IsStopped()) return VFW_E_WRONG_STATE;
    if (CheckMediaType(mt) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    connector->AddRef();
    m_connected = connector;
    HRESULT hr = SetMediaType(mt);
    if (Succeeded(hr)) hr = CompleteConnect(connector);
    if (Failed(hr)) {
        BreakConnect();
        m_connected->Release();
        m_connected = nullptr;
        m_mt = MediaType();
        return hr;
    }
    return S_OK;
}

// Undoes this side only, so the peer needs its own call. BreakConnect runs while m_connected is
// still set, and S_FALSE means there was nothing to undo.
HRESULT CBasePin::Disconnect()
{
    CAutoLock lock(*m_lock);
    if (!m_connected) return S_FALSE;
    BreakConnect();
    m_connected->Release();
    m_connected = nullptr;
    m_mt = MediaType();
    return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin** pin)
{
    if (!pin) return E_POINTER;
    CAutoLock lock(*m_lock);
    *pin = m_connected;
    // The out pointer has been written by now, so an unconnected pin gives null along with the
    // error.
    if (!m_connected) return VFW_E_NOT_CONNECTED;
    m_connected->AddRef();
    return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(MediaType* mt)
{
    if (!mt) return E_POINTER;
    CAutoLock lock(*m_lock);
    if (!m_connected) {
        *mt = MediaType();
        return VFW_E_NOT_CONNECTED;
    }
    *mt = m_mt;
    return S_OK;
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) return E_POINTER;
    info->pFilter = m_filter;
    m_filter->AddRef();
    info->dir = m_dir;
    info->achName = m_name;
    return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* dir)
{
    if (!dir) return E_POINTER;
    *dir = m_dir;
    return S_OK;
}

// A pin that does not override this offers no types, so Connect without a given type ends in
// VFW_E_NO_ACCEPTABLE_TYPES.
HRESULT CBasePin::GetMediaType(int, MediaType*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT CBasePin::EnumMediaTypes(std::vector<MediaType>* types)
{
    if (!types) return E_POINTER;
    types->clear();
    for (int i = 0;; ++i) {
        MediaType mt;
        if (GetMediaType(i, &mt) != S_OK) break;
        types->push_back(std::move(mt));
    }
    return S_OK;
}

HRESULT CBasePin::SetMediaType(const MediaType& mt)
{
    m_mt = mt;
    return S_OK;
}

HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
HRESULT CBasePin::BreakConnect() { return S_OK; }

// ---- CBaseOutputPin ----

CBaseOutputPin::CBaseOutputPin(CBaseFilter* filter, CCritSec* lock, const char16_t* name)
    : CBasePin(filter, lock, name, PINDIR_OUTPUT)
{
}

HRESULT CBaseOutputPin::CompleteConnect(IPin* receivePin)
{
    IMemInputPin* input = nullptr;
    HRESULT hr = receivePin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
    if (Failed(hr) || !input) return VFW_E_NO_ACCEPTABLE_TYPES;
    IMemAllocator* allocator = nullptr;
    hr = DecideAllocator(input, &allocator);
    if (Failed(hr)) {
        input->Release();
        return hr;
    }
    // Stored only after both steps succeed; on the earlier returns the members stay unset and
    // BreakConnect finds nothing of this attempt to release.
    m_input = input;
    m_allocator = allocator;
    return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* input, IMemAllocator** allocator)
{
    ALLOCATOR_PROPERTIES request;
    input->GetAllocatorRequirements(&request);
    if (request.cbAlign == 0) request.cbAlign = 1;
    auto* created = new (std::nothrow) CMemAllocator();
    if (!created) return E_OUTOFMEMORY;
    // The input's wishes are only a starting point: the derived pin's DecideBufferSize settles the
    // sizes before the input pin is told of the allocator.
    HRESULT hr = DecideBufferSize(created, &request);
    if (Succeeded(hr)) hr = input->NotifyAllocator(created, false);
    if (Failed(hr)) {
        created->Release();
        return hr;
    }
    *allocator = created;
    return S_OK;
}

HRESULT CBaseOutputPin::BreakConnect()
{
    if (m_allocator) {
        // Releasing alone may not end the allocator, since the input pin and samples in use can
        // hold it; the decommit makes it refuse new requests at once.
        m_allocator->Decommit();
        SafeRelease(m_allocator);
    }
    SafeRelease(m_input);
    return S_OK;
}

HRESULT CBaseOutputPin::Active() { return m_allocator ? m_allocator->Commit() : VFW_E_NOT_CONNECTED; }
HRESULT CBaseOutputPin::Inactive() { return m_allocator ? m_allocator->Decommit() : S_OK; }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample)
{
    if (!sample) return E_POINTER;
    if (!m_allocator) return VFW_E_NOT_CONNECTED;
    return m_allocator->GetBuffer(sample);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample)
{
    if (!m_input) return VFW_E_NOT_CONNECTED;
    // The receiver's work runs on the calling thread, and its result tells the producer whether
    // the sample was accepted.
    return m_input->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream()
{
    if (!m_connected) return VFW_E_NOT_CONNECTED;
    return m_connected->EndOfStream();
}

// ---- CBaseInputPin ----

CBaseInputPin::CBaseInputPin(CBaseFilter* filter, CCritSec* lock, const char16_t* name)
    : CBasePin(filter, lock, name, PINDIR_INPUT)
{
}

// The base destructor does not call BreakConnect, so a pin destroyed while connected releases its
// allocator here.
CBaseInputPin::~CBaseInputPin() { SafeRelease(m_allocator); }

HRESULT CBaseInputPin::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IMemInputPin) {
        AddRef();
        *out = static_cast<IMemInputPin*>(this);
        return S_OK;
    }
    return CBasePin::QueryInterface(iid, out);
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props)
{
    if (!props) return E_POINTER;
    *props = ALLOCATOR_PROPERTIES();
    return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, bool)
{
    if (!allocator) return E_POINTER;
    // The new reference comes before the old one is released, so being given the same allocator
    // twice cannot destroy it.
    allocator->AddRef();
    SafeRelease(m_allocator);
    m_allocator = allocator;
    return S_OK;
}

// A gate for derived pins, which call it first and handle the sample only on S_OK. It neither
// reads nor keeps the sample.
HRESULT CBaseInputPin::Receive(IMediaSample* sample)
{
    if (!sample) return E_POINTER;
    if (m_filter->IsStopped()) return VFW_E_WRONG_STATE;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect()
{
    SafeRelease(m_allocator);
    return S_OK;
}

}  // namespace zplat::ds
