#pragma once
// Base classes the graph's filters derive from: samples and their allocator,
// filters with a state, pins that connect, output pins that deliver samples and
// input pins that receive them. Pins share their filter's reference count.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/ds_interfaces.h"

namespace zplat::ds {

constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;

using CCritSec = std::recursive_mutex;
using CAutoLock = std::lock_guard<std::recursive_mutex>;

class CMemAllocator;

// A picture that is converted where it is wanted, so a decoded frame is converted
// once: straight into the rows of the texture a renderer copies the sample into,
// or into the sample's own buffer when someone asks for its bytes.
class IDeferredPicture {
public:
    // Writes the picture's rows, the first at firstRow and each next one pitch
    // bytes further, in the sample's row order; false when it could not.
    virtual bool WriteRows(std::uint8_t* firstRow, std::ptrdiff_t pitch) = 0;

protected:
    ~IDeferredPicture() = default;
};

class CMediaSample final : public IMediaSample {
public:
    CMediaSample(CMemAllocator* owner, std::uint8_t* buffer, long size);
    unsigned long AddRef() override;
    unsigned long Release() override;  // at 0 the sample returns to its allocator
    HRESULT QueryInterface(const IID& iid, void** out) override;
    // With a picture waiting, converts it into the buffer first.
    HRESULT GetPointer(std::uint8_t** buffer) override;
    long GetSize() override { return m_size; }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end) override;
    HRESULT IsSyncPoint() override { return m_sync ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(bool sync) override { m_sync = sync; return S_OK; }
    long GetActualDataLength() override { return m_actual; }
    HRESULT SetActualDataLength(long n) override;
    // Fresh state for the next user of the buffer.
    void ResetProperties();
    // The buffer as it is: a picture waiting in it is not converted.
    std::uint8_t* Buffer() const { return m_buffer; }
    // The sample's bytes become `rows` packed rows of rowBytes bytes from the
    // picture, converted when they are first wanted. The picture must outlive its
    // time here: DropPicture (or GetPointer) ends it.
    void SetPicture(IDeferredPicture* picture, std::size_t rowBytes, int rows);
    // Converts the picture into the sample's buffer when someone else still holds
    // the sample, then forgets it.
    void DropPicture();
    // Writes the waiting picture straight into rows of that size elsewhere; false
    // when there is none or its rows have another size.
    bool WritePictureTo(std::uint8_t* firstRow, std::ptrdiff_t pitch, std::size_t rowBytes, int rows);
private:
    friend class CMemAllocator;
    IDeferredPicture* m_picture = nullptr;
    std::size_t m_pictureRowBytes = 0;
    int m_pictureRows = 0;
    std::atomic<unsigned long> m_refs{0};
    CMemAllocator* m_owner;
    std::uint8_t* m_buffer;
    long m_size;
    long m_actual;
    bool m_timeSet = false;
    bool m_sync = false;
    REFERENCE_TIME m_start = 0, m_end = 0;
};

class CMemAllocator final : public IMemAllocator {
public:
    CMemAllocator();
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample) override;
    void ReturnSample(CMediaSample* sample);
private:
    ~CMemAllocator();
    std::mutex m_lock;
    std::condition_variable m_freed;
    ALLOCATOR_PROPERTIES m_props;
    bool m_committed = false;
    int m_outstanding = 0;
    std::vector<std::uint8_t*> m_memory;
    std::vector<CMediaSample*> m_all;
    std::vector<CMediaSample*> m_free;
};

// The buffer of a sample, without converting a picture that waits in it.
HRESULT GetSampleBuffer(IMediaSample* sample, std::uint8_t** buffer);
// Copies `rows` rows of rowBytes bytes from the sample (packed, in its order) to
// target rows `pitch` bytes apart; rows the sample is too short for keep what they
// had. A picture waiting in the sample is converted straight into the target.
void CopySampleRows(IMediaSample* sample, std::uint8_t* target, std::ptrdiff_t pitch, std::size_t rowBytes, int rows);

class CBasePin;

class CBaseFilter : public IBaseFilter {
public:
    CBaseFilter(const char16_t* name, CCritSec* lock, const CLSID& clsid);
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(unsigned long timeoutMs, FILTER_STATE* state) override;
    HRESULT EnumPins(std::vector<IPin*>* pins) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) override;
    HRESULT GetClassID(CLSID* clsid) override;

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int n) = 0;
    HRESULT NotifyEvent(long code, std::intptr_t p1, std::intptr_t p2);
    bool IsStopped() const { return m_state == State_Stopped; }
    CCritSec* Lock() { return m_lock; }
protected:
    virtual ~CBaseFilter() = default;
    CCritSec* m_lock;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    CLSID m_clsid;
    std::u16string m_name;
    IFilterGraph* m_graph = nullptr;  // not held: the graph holds its filters
};

class CBasePin : public IPin {
public:
    CBasePin(CBaseFilter* filter, CCritSec* lock, const char16_t* name, PIN_DIRECTION dir);
    virtual ~CBasePin();
    unsigned long AddRef() override { return m_filter->AddRef(); }
    unsigned long Release() override { return m_filter->Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT Connect(IPin* receivePin, const MediaType* mt) override;
    HRESULT ReceiveConnection(IPin* connector, const MediaType& mt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(MediaType* mt) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* dir) override;
    HRESULT EndOfStream() override { return S_OK; }
    HRESULT EnumMediaTypes(std::vector<MediaType>* types) override;

    virtual HRESULT CheckMediaType(const MediaType& mt) = 0;
    // The n-th type this pin offers; VFW_S_NO_MORE_ITEMS past the end.
    virtual HRESULT GetMediaType(int position, MediaType* mt);
    virtual HRESULT SetMediaType(const MediaType& mt);
    virtual HRESULT CompleteConnect(IPin* receivePin);
    virtual HRESULT BreakConnect();
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    bool IsConnected() const { return m_connected != nullptr; }
    IPin* GetConnected() const { return m_connected; }
    const MediaType& CurrentMediaType() const { return m_mt; }
    CBaseFilter* Filter() const { return m_filter; }
protected:
    HRESULT AttemptConnection(IPin* receivePin, const MediaType& mt);
    CBaseFilter* m_filter;
    CCritSec* m_lock;
    std::u16string m_name;
    PIN_DIRECTION m_dir;
    IPin* m_connected = nullptr;  // holds a reference while connected
    MediaType m_mt;
};

class CBaseOutputPin : public CBasePin {
public:
    CBaseOutputPin(CBaseFilter* filter, CCritSec* lock, const char16_t* name);
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    HRESULT GetDeliveryBuffer(IMediaSample** sample);
    HRESULT Deliver(IMediaSample* sample);
    HRESULT DeliverEndOfStream();
protected:
    HRESULT DecideAllocator(IMemInputPin* input, IMemAllocator** allocator);
    IMemAllocator* m_allocator = nullptr;
    IMemInputPin* m_input = nullptr;
};

class CBaseInputPin : public CBasePin, public IMemInputPin {
public:
    CBaseInputPin(CBaseFilter* filter, CCritSec* lock, const char16_t* name);
    ~CBaseInputPin() override;
    unsigned long AddRef() override { return m_filter->AddRef(); }
    unsigned long Release() override { return m_filter->Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, bool readOnly) override;
    // Refuses samples while the filter is stopped; derived pins process them.
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT BreakConnect() override;
protected:
    IMemAllocator* m_allocator = nullptr;
};

}  // namespace zplat::ds
