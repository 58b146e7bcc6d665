/*
 * Gives each output pin of a source filter a worker thread of its own. Active starts the thread,
 * which takes an empty sample, has the derived class fill it and delivers it, until a stop is
 * requested, no buffer comes, the fill ends or fails, or downstream refuses. Inactive raises the
 * stop flag before the base class wakes the thread, and joins it last. Pins share the filter's
 * state lock.
 */
#include "platform/media/ds_source.h"

namespace zplat::ds {

CSource::CSource(const char16_t* name, const CLSID& clsid) : CBaseFilter(name, &m_stateLock, clsid) {}

CSource::~CSource()
{
    // Members are destroyed after this body, so the state lock the pins were given still exists
    // while they go.
    for (CSourceStream* pin : m_pins) delete pin;
}

int CSource::GetPinCount() { return static_cast<int>(m_pins.size()); }

CBasePin* CSource::GetPin(int n)
{
    return n >= 0 && n < GetPinCount() ? m_pins[static_cast<std::size_t>(n)] : nullptr;
}

void CSource::AddPin(CSourceStream* pin) { m_pins.push_back(pin); }

CSourceStream::CSourceStream(HRESULT* hr, CSource* filter, const char16_t* name)
    : CBaseOutputPin(filter, filter->pStateLock(), name), m_source(filter)
{
    if (hr) *hr = S_OK;
}

CSourceStream::~CSourceStream()
{
    m_stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
}

HRESULT CSourceStream::GetMediaType(int position, MediaType* mt)
{
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(mt);
}

HRESULT CSourceStream::Active()
{
    const HRESULT hr = CBaseOutputPin::Active();
    if (Failed(hr)) return hr;
    // A thread that ended by itself stays joinable until Inactive joins it. Assigning over a
    // joinable std::thread would terminate the program.
    if (m_thread.joinable()) return S_OK;
    // Cleared before the thread starts, or the loop would see the last stop and leave at once.
    m_stopRequested = false;
    try {
        m_thread = std::thread(&CSourceStream::ThreadProc, this);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CSourceStream::Inactive()
{
    m_stopRequested = true;
    const HRESULT hr = CBaseOutputPin::Inactive();  // wakes a thread waiting for a buffer
    if (m_thread.joinable()) m_thread.join();
    return hr;
}

void CSourceStream::ThreadProc()
{
    // Nothing may escape the streaming thread: a failure ends the stream with an error.
    try {
        DoBufferProcessingLoop();
    } catch (...) {
        DeliverEndOfStream();
        m_source->NotifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
    }
}

void CSourceStream::DoBufferProcessingLoop()
{
    while (!m_stopRequested) {
        IMediaSample* sample = nullptr;
        HRESULT hr = GetDeliveryBuffer(&sample);
        if (Failed(hr)) break;  // decommitted: the pin is going inactive
        hr = FillBuffer(sample);
        if (hr == S_OK) {
            hr = Deliver(sample);
            sample->Release();
            if (hr != S_OK) {  // downstream refused: the stream stops here
                if (!m_stopRequested) OnDeliveryFailed();
                return;
            }
            continue;
        }
        sample->Release();
        DeliverEndOfStream();
        if (Failed(hr)) m_source->NotifyEvent(EC_ERRORABORT, hr, 0);
        return;
    }
}

}  // namespace zplat::ds
