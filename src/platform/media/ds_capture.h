#pragma once
// Video capture: the V4L2 devices that can capture video (in device-node
// order, each named by its card name) and the capture graph builder that
// connects a device's stream into a renderer.
#include <string>
#include <vector>

#include "platform/media/ds_interfaces.h"

namespace zplat::ds {

struct CaptureDevice {
    std::string path;        // /dev/videoN
    std::u16string name;     // the card name
};
// /dev/video* nodes whose capabilities include video capture.
std::vector<CaptureDevice> EnumerateCaptureDevices();

// The provider the system device enumerator lists for the video input category.
DeviceCategoryProvider V4l2CaptureProvider();

class CCaptureGraphBuilder final : public ICaptureGraphBuilder2 {
public:
    ZPLAT_DS_REFCOUNT
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT SetFiltergraph(IGraphBuilder* graph) override;
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                         IBaseFilter* sink) override;
private:
    ~CCaptureGraphBuilder() { SafeRelease(m_graph); }
    IGraphBuilder* m_graph = nullptr;
};

}  // namespace zplat::ds
