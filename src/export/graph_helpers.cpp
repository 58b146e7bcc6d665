/*
 * Builds and wires media graphs through reference-counted interfaces. ConnectFilters finds a free
 * output pin and passes it to ConnectPinToFilter, which finds a free input pin on the other filter
 * and has the graph join the two. Filters and pins returned to the caller carry a reference the
 * caller must release; pins obtained inside a helper are released there, whether or not the
 * connection succeeds.
 */
#include "export/graph_helpers.h"

#include <string>
#include <vector>

#include "platform/media/ds_guids.h"

using namespace zplat::ds;

HRESULT AddFilterByClsid(IGraphBuilder* graph, const CLSID& clsid, const char16_t* name, IBaseFilter** filter)
{
    if (!graph || !filter) return E_POINTER;
    *filter = nullptr;
    IBaseFilter* created = nullptr;
    HRESULT hr = CoCreateInstance(clsid, IID_IBaseFilter, reinterpret_cast<void**>(&created));
    if (Failed(hr)) return hr;
    hr = graph->AddFilter(created, name);
    if (Failed(hr)) {
        // The graph did not take the filter, so the creation reference is dropped here and the
        // caller's pointer stays null.
        created->Release();
        return hr;
    }
    *filter = created;
    return S_OK;
}

HRESULT GetUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin)
{
    if (!filter || !pin) return E_POINTER;
    *pin = nullptr;
    std::vector<IPin*> pins;
    HRESULT hr = filter->EnumPins(&pins);
    if (Failed(hr)) return hr;
    // Each listed pin carries a reference, so the loop goes on after a match to release the rest.
    for (IPin* candidate : pins) {
        PIN_DIRECTION dir;
        IPin* other = nullptr;
        if (!*pin && Succeeded(candidate->QueryDirection(&dir)) && dir == direction) {
            // Success means the pin is already connected. The call also returns a reference to the
            // peer, which has to be released.
            if (Succeeded(candidate->ConnectedTo(&other))) {
                other->Release();
            } else {
                *pin = candidate;
                continue;  // keeps the reference
            }
        }
        candidate->Release();
    }
    return *pin ? S_OK : E_FAIL;
}

HRESULT ConnectPinToFilter(IGraphBuilder* graph, IPin* output, IBaseFilter* filter)
{
    if (!graph || !output || !filter) return E_POINTER;
    IPin* input = nullptr;
    HRESULT hr = GetUnconnectedPin(filter, PINDIR_INPUT, &input);
    if (Failed(hr)) return hr;
    hr = graph->Connect(output, input);
    input->Release();
    return hr;
}

HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* source, IBaseFilter* destination)
{
    if (!graph || !source || !destination) return E_POINTER;
    IPin* output = nullptr;
    HRESULT hr = GetUnconnectedPin(source, PINDIR_OUTPUT, &output);
    if (Failed(hr)) return hr;
    hr = ConnectPinToFilter(graph, output, destination);
    output->Release();
    return hr;
}

IBaseFilter* FindVideoCompressor(const ZString& name)
{
    ICreateDevEnum* devices = nullptr;
    if (Failed(CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, reinterpret_cast<void**>(&devices))))
        return nullptr;
    IEnumMoniker* monikers = nullptr;
    const HRESULT hr = devices->CreateClassEnumerator(CLSID_VideoCompressorCategory, &monikers, 0);
    // Released before the result is checked, so the early return needs no cleanup of its own.
    devices->Release();
    if (hr != S_OK || !monikers) return nullptr;  // S_FALSE: the category is empty
    IBaseFilter* found = nullptr;
    IMoniker* moniker = nullptr;
    while (!found && monikers->Next(&moniker) == S_OK) {
        IPropertyBag* bag = nullptr;
        if (Succeeded(moniker->BindToStorage(&bag))) {
            std::u16string friendly;
            if (Succeeded(bag->Read(u"FriendlyName", &friendly)) &&
                ZString(friendly.c_str()).isEqual(name)) {
                // If binding fails, found stays null and the search goes on, so a later compressor
                // of the same name can still be returned.
                if (Failed(moniker->BindToObject(&found))) found = nullptr;
            }
            bag->Release();
        }
        moniker->Release();
    }
    monikers->Release();
    return found;
}
