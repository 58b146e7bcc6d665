#include "platform/media/ds_capture.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/media/ds_media_source.h"
#include "platform/media/system_path.h"

namespace zplat::ds {

std::vector<CaptureDevice> EnumerateCaptureDevices()
{
    std::vector<std::pair<int, std::string>> nodes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
        const std::string digits = name.substr(5);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits.size() > 6)
            continue;
        nodes.emplace_back(std::stoi(digits), entry.path().string());
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<CaptureDevice> devices;
    for (const auto& node : nodes) {
        const int fd = ::open(node.second.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        v4l2_capability cap{};
        const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
        ::close(fd);
        if (!ok) continue;
        const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) continue;
        const char* card = reinterpret_cast<const char*>(cap.card);
        devices.push_back({node.second, Utf16FromUtf8(std::string(card, strnlen(card, sizeof(cap.card))))});
    }
    return devices;
}

DeviceCategoryProvider V4l2CaptureProvider()
{
    DeviceCategoryProvider provider;
    provider.friendlyNames = [] {
        std::vector<std::u16string> names;
        for (const CaptureDevice& d : EnumerateCaptureDevices()) names.push_back(d.name);
        return names;
    };
    provider.bind = [](const std::u16string& friendlyName, IBaseFilter** filter) -> HRESULT {
        for (const CaptureDevice& d : EnumerateCaptureDevices()) {
            if (d.name != friendlyName) continue;
            CMediaSource* source = nullptr;
            const HRESULT hr = CMediaSource::OpenCaptureDevice(d.path, &source);
            if (Failed(hr)) return hr;
            *filter = source;
            return S_OK;
        }
        return VFW_E_NOT_FOUND;
    };
    return provider;
}

HRESULT CCaptureGraphBuilder::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ICaptureGraphBuilder2) {
        AddRef();
        *out = static_cast<ICaptureGraphBuilder2*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph)
{
    if (!graph) return E_POINTER;
    if (m_graph) return E_UNEXPECTED;
    graph->AddRef();
    m_graph = graph;
    return S_OK;
}

namespace {

// The first pin of the direction that is free and (for outputs) offers the type.
IPin* FindPin(IBaseFilter* filter, PIN_DIRECTION want, const GUID* type)
{
    std::vector<IPin*> pins;
    if (!filter || Failed(filter->EnumPins(&pins))) return nullptr;
    IPin* found = nullptr;
    for (IPin* pin : pins) {
        PIN_DIRECTION dir;
        IPin* other = nullptr;
        if (found || Failed(pin->QueryDirection(&dir)) || dir != want) continue;
        if (Succeeded(pin->ConnectedTo(&other))) {
            other->Release();
            continue;
        }
        if (type && want == PINDIR_OUTPUT) {
            std::vector<MediaType> types;
            pin->EnumMediaTypes(&types);
            if (std::none_of(types.begin(), types.end(), [&](const MediaType& mt) { return mt.majortype == *type; }))
                continue;
        }
        found = pin;
        found->AddRef();
    }
    for (IPin* pin : pins) pin->Release();
    return found;
}

}  // namespace

HRESULT CCaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                           IBaseFilter* intermediate, IBaseFilter* sink)
{
    if (!m_graph) return E_UNEXPECTED;
    if (!source) return E_POINTER;
    // A capture device's single stream serves as its preview as well.
    if (category && *category != PIN_CATEGORY_PREVIEW && *category != PIN_CATEGORY_CAPTURE) return E_INVALIDARG;
    ComRef<IBaseFilter> filter;
    if (Failed(source->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter.put())))) return E_NOINTERFACE;
    ComRef<IPin> out(FindPin(filter.get(), PINDIR_OUTPUT, type));
    if (!out) return E_FAIL;
    if (intermediate) {
        ComRef<IPin> in(FindPin(intermediate, PINDIR_INPUT, nullptr));
        if (!in) return E_FAIL;
        HRESULT hr = m_graph->Connect(out.get(), in.get());
        if (Failed(hr)) return hr;
        out.reset(FindPin(intermediate, PINDIR_OUTPUT, nullptr));
        if (!out) return E_FAIL;
    }
    if (!sink) return m_graph->Render(out.get());
    ComRef<IPin> in(FindPin(sink, PINDIR_INPUT, nullptr));
    if (!in) return E_FAIL;
    return m_graph->Connect(out.get(), in.get());
}

}  // namespace zplat::ds
