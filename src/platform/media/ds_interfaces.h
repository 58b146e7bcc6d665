#pragma once
// The interfaces of the graph layer: filters with pins that agree on a media
// type, samples from an allocator, a graph that connects and runs them, the file
// sink and the device enumerator.
#include <functional>
#include <string>
#include <vector>

#include "platform/media/ds_core.h"
#include "platform/media/media_type.h"

namespace zplat::ds {

class IBaseFilter;
class IFilterGraph;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249u);
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_ERRORABORT = 0x03;
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr std::uint32_t AM_FILE_OVERWRITE = 0x00000001;

struct ALLOCATOR_PROPERTIES {
    long cBuffers = 0;
    long cbBuffer = 0;
    long cbAlign = 0;
    long cbPrefix = 0;
};

struct PIN_INFO {
    IBaseFilter* pFilter = nullptr;  // holds a reference the caller releases
    PIN_DIRECTION dir = PINDIR_INPUT;
    std::u16string achName;
};

struct FILTER_INFO {
    std::u16string achName;
    IFilterGraph* pGraph = nullptr;  // holds a reference the caller releases
};

class IMediaSample : public IUnknown {
public:
    virtual HRESULT GetPointer(std::uint8_t** buffer) = 0;
    virtual long GetSize() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    virtual HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end) = 0;
    virtual HRESULT IsSyncPoint() = 0;  // S_OK or S_FALSE
    virtual HRESULT SetSyncPoint(bool sync) = 0;
    virtual long GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(long n) = 0;
};

class IMemAllocator : public IUnknown {
public:
    virtual HRESULT SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
    virtual HRESULT Commit() = 0;
    virtual HRESULT Decommit() = 0;
    // Waits for a free buffer while committed; VFW_E_NOT_COMMITTED otherwise.
    virtual HRESULT GetBuffer(IMediaSample** sample) = 0;
};

class IPin : public IUnknown {
public:
    virtual HRESULT Connect(IPin* receivePin, const MediaType* mt) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const MediaType& mt) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;  // VFW_E_NOT_CONNECTED when unconnected
    virtual HRESULT ConnectionMediaType(MediaType* mt) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* dir) = 0;
    virtual HRESULT EndOfStream() = 0;
    // Every type the pin offers, in its order of preference.
    virtual HRESULT EnumMediaTypes(std::vector<MediaType>* types) = 0;
};

class IMemInputPin : public IUnknown {
public:
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, bool readOnly) = 0;
    virtual HRESULT Receive(IMediaSample* sample) = 0;
};

// What the graph hears from its filters (stream ends, errors).
class IMediaEventSink {
public:
    virtual HRESULT Notify(long code, std::intptr_t param1, std::intptr_t param2) = 0;
protected:
    virtual ~IMediaEventSink() = default;
};

class IBaseFilter : public IUnknown {
public:
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(unsigned long timeoutMs, FILTER_STATE* state) = 0;
    // Fills the list with added references to every pin, in pin order.
    virtual HRESULT EnumPins(std::vector<IPin*>* pins) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) = 0;
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IFilterGraph : public IUnknown {
public:
    virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT ConnectDirect(IPin* out, IPin* in, const MediaType* mt) = 0;
    virtual IMediaEventSink* EventSink() = 0;
};

class IGraphBuilder : public IFilterGraph {
public:
    // Intelligent connect: direct, else through the graph's own filters that fit.
    virtual HRESULT Connect(IPin* out, IPin* in) = 0;
    // A source filter for a file or URL, added under the name; VFW_E_NOT_FOUND when
    // it cannot be opened (missing, unreadable, or a protocol that is not allowed).
    virtual HRESULT AddSourceFilter(const char16_t* fileName, const char16_t* filterName, IBaseFilter** filter) = 0;
    // Connects an output pin to what renders it: video into a renderer already in
    // the graph that accepts it, sound into the default audio renderer.
    virtual HRESULT Render(IPin* out) = 0;
};

// Position and duration of the graph in seconds.
class IMediaPosition : public IUnknown {
public:
    virtual HRESULT get_Duration(double* seconds) = 0;
    virtual HRESULT get_CurrentPosition(double* seconds) = 0;
    virtual HRESULT put_CurrentPosition(double seconds) = 0;
    // *can is -1 (true) or 0 (false).
    virtual HRESULT CanSeekForward(long* can) = 0;
};

// The graph's events as the application takes them, on its own thread.
class IMediaEventEx : public IUnknown {
public:
    // E_ABORT when no event arrives within timeoutMs.
    virtual HRESULT GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2, long timeoutMs) = 0;
    virtual HRESULT FreeEventParams(long code, std::intptr_t param1, std::intptr_t param2) = 0;
};

// Builds capture graphs: a device's stream into a given filter.
class ICaptureGraphBuilder2 : public IUnknown {
public:
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    // Connects the source's output pin of the category and type to the sink
    // (intermediate, when given, sits between them).
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* intermediate, IBaseFilter* sink) = 0;
};

class IMediaControl : public IUnknown {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(long timeoutMs, FILTER_STATE* state) = 0;
};

class IFileSinkFilter : public IUnknown {
public:
    virtual HRESULT SetFileName(const char16_t* fileName, const MediaType* mt) = 0;
    virtual HRESULT GetCurFile(std::u16string* fileName, MediaType* mt) = 0;
};

class IFileSinkFilter2 : public IFileSinkFilter {
public:
    virtual HRESULT SetMode(std::uint32_t flags) = 0;
    virtual HRESULT GetMode(std::uint32_t* flags) = 0;
};

// The stream a multiplexer writes its file through: positioned writes.
class IByteSink : public IUnknown {
public:
    virtual HRESULT WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t n) = 0;
};

class IPropertyBag : public IUnknown {
public:
    virtual HRESULT Read(const char16_t* property, std::u16string* value) = 0;
};

class IMoniker : public IUnknown {
public:
    virtual HRESULT BindToStorage(IPropertyBag** bag) = 0;
    virtual HRESULT BindToObject(IBaseFilter** filter) = 0;
};

class IEnumMoniker : public IUnknown {
public:
    // S_OK with one moniker, S_FALSE at the end.
    virtual HRESULT Next(IMoniker** moniker) = 0;
    virtual HRESULT Reset() = 0;
};

class ICreateDevEnum : public IUnknown {
public:
    // S_FALSE and a null enumerator for an empty category.
    virtual HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** out, unsigned long flags) = 0;
};

// What the system device enumerator lists for one category: the devices'
// friendly names, and how a name becomes a filter. The video compressor
// category is built in; the capture side registers the video input devices.
struct DeviceCategoryProvider {
    using NamesFn = std::function<std::vector<std::u16string>()>;
    using BindFn = std::function<HRESULT(const std::u16string& friendlyName, IBaseFilter** filter)>;
    NamesFn friendlyNames;
    BindFn bind;
};
// Replaces the provider of the category (an empty provider removes it).
void RegisterDeviceCategory(const GUID& category, DeviceCategoryProvider provider);

// Object creation by class id (filter graph, multiplexer, file writer, device
// enumerator); iid selects the interface handed out.
HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** out);

}  // namespace zplat::ds
