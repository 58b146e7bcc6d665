// The system device enumerator and object creation by class id.
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/media/ds_avi_mux.h"
#include "platform/media/ds_capture.h"
#include "platform/media/ds_file_writer.h"
#include "platform/media/ds_filter_graph.h"
#include "platform/media/ds_interfaces.h"
#include "platform/media/ds_video_compressor.h"

namespace zplat::ds {
namespace {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

std::mutex& ProviderLock()
{
    static std::mutex m;
    return m;
}

std::map<GUID, DeviceCategoryProvider, GuidLess>& Providers()
{
    static std::map<GUID, DeviceCategoryProvider, GuidLess> providers = [] {
        std::map<GUID, DeviceCategoryProvider, GuidLess> p;
        p[CLSID_VideoCompressorCategory] = DeviceCategoryProvider{
            [] { return VideoCompressorNames(); },
            [](const std::u16string& name, IBaseFilter** filter) { return CreateVideoCompressor(name, filter); }};
        p[CLSID_VideoInputDeviceCategory] = V4l2CaptureProvider();
        return p;
    }();
    return providers;
}

class CPropertyBag final : public IPropertyBag {
public:
    explicit CPropertyBag(std::u16string friendlyName) : m_friendlyName(std::move(friendlyName)) {}
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
            AddRef();
            *out = static_cast<IPropertyBag*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Read(const char16_t* property, std::u16string* value) override
    {
        if (!property || !value) return E_POINTER;
        if (std::u16string_view(property) != u"FriendlyName") return E_INVALIDARG;
        *value = m_friendlyName;
        return S_OK;
    }
private:
    std::u16string m_friendlyName;
};

class CDeviceMoniker final : public IMoniker {
public:
    CDeviceMoniker(std::u16string name, DeviceCategoryProvider::BindFn bind)
        : m_name(std::move(name)), m_bind(std::move(bind))
    {
    }
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown) {
            AddRef();
            *out = static_cast<IMoniker*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT BindToStorage(IPropertyBag** bag) override
    {
        if (!bag) return E_POINTER;
        *bag = new (std::nothrow) CPropertyBag(m_name);
        return *bag ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT BindToObject(IBaseFilter** filter) override
    {
        if (!filter) return E_POINTER;
        *filter = nullptr;
        return m_bind ? m_bind(m_name, filter) : VFW_E_NOT_FOUND;
    }
private:
    std::u16string m_name;
    DeviceCategoryProvider::BindFn m_bind;
};

class CEnumMoniker final : public IEnumMoniker {
public:
    CEnumMoniker(std::vector<std::u16string> names, DeviceCategoryProvider::BindFn bind)
        : m_names(std::move(names)), m_bind(std::move(bind))
    {
    }
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown) {
            AddRef();
            *out = static_cast<IEnumMoniker*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Next(IMoniker** moniker) override
    {
        if (!moniker) return E_POINTER;
        *moniker = nullptr;
        if (m_next >= m_names.size()) return S_FALSE;
        *moniker = new (std::nothrow) CDeviceMoniker(m_names[m_next], m_bind);
        if (!*moniker) return E_OUTOFMEMORY;
        ++m_next;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }
private:
    std::vector<std::u16string> m_names;
    DeviceCategoryProvider::BindFn m_bind;
    std::size_t m_next = 0;
};

class CSystemDeviceEnum final : public ICreateDevEnum {
public:
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ICreateDevEnum) {
            AddRef();
            *out = static_cast<ICreateDevEnum*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** out, unsigned long) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        DeviceCategoryProvider provider;
        {
            std::lock_guard<std::mutex> lock(ProviderLock());
            auto it = Providers().find(category);
            if (it != Providers().end()) provider = it->second;
        }
        std::vector<std::u16string> names;
        try {
            if (provider.friendlyNames) names = provider.friendlyNames();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        if (names.empty()) return S_FALSE;
        *out = new (std::nothrow) CEnumMoniker(std::move(names), provider.bind);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
};

}  // namespace

void RegisterDeviceCategory(const GUID& category, DeviceCategoryProvider provider)
{
    std::lock_guard<std::mutex> lock(ProviderLock());
    if (!provider.friendlyNames) Providers().erase(category);
    else Providers()[category] = std::move(provider);
}

HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    IUnknown* object = nullptr;
    try {
        if (clsid == CLSID_FilterGraph) object = static_cast<IGraphBuilder*>(new CFilterGraph());
        else if (clsid == CLSID_AviDest) object = static_cast<IBaseFilter*>(new CAviMux());
        else if (clsid == CLSID_FileWriter) object = static_cast<IBaseFilter*>(new CFileWriter());
        else if (clsid == CLSID_SystemDeviceEnum) object = new CSystemDeviceEnum();
        else if (clsid == CLSID_CaptureGraphBuilder2) object = new CCaptureGraphBuilder();
        else return REGDB_E_CLASSNOTREG;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

}  // namespace zplat::ds
