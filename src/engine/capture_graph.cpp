/*
 * Builds a DirectShow graph that carries a video input device's preview into a TextureRenderer,
 * whose texture, size and scales are then handed out. The constructor does all the work: Build
 * assembles the graph, with FindCaptureDevice supplying the source filter, and Run starts it. A
 * failed step shows its own message and leaves the members made so far for the destructor to
 * release. Later steps use the interfaces made by earlier ones, so the order in Build matters.
 */
#include "engine/capture_graph.h"

#include "engine/texture_renderer.h"
#include "foundation/message_box.h"

using namespace zplat::ds;

namespace
{
// Nulls the pointer after releasing it, so a member that Build never reached, or one already
// released, is skipped.
template <class T>
void ReleaseCom(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}
}  // namespace

ZCaptureGraph::ZCaptureGraph(IDirect3DDevice9* device, int deviceNumber)
    : m_device(device), m_deviceNumber(deviceNumber)
{
    // Build has to return exactly S_OK here; another success code would leave the graph unstarted
    // and the flag false.
    m_ok = Build() == S_OK && Run();
}

ZCaptureGraph::~ZCaptureGraph()
{
    // Streaming is stopped while the graph and renderer still exist; the members are released
    // after that. After a partial Build the control interface may be null.
    if (m_mediaControl)
        m_mediaControl->Stop();
    ReleaseCom(m_mediaEvent);
    ReleaseCom(m_mediaControl);
    ReleaseCom(m_graph);
    ReleaseCom(m_captureBuilder);
    ReleaseCom(m_renderer);
}

bool ZCaptureGraph::Run()
{
    if (!m_mediaControl || FAILED(m_mediaControl->Run()))
    {
        ShowVideoRenderError();
        return false;
    }
    return true;
}

HRESULT ZCaptureGraph::Build()
{
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&m_graph));
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    if (FAILED(hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_mediaControl))) ||
        FAILED(hr = m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_mediaEvent))))
    {
        ShowVideoRenderError();
        return hr;
    }
    // The constructor reports through hr, which is tested first so that a renderer that failed to
    // set up is not added to the graph.
    m_renderer = new TextureRenderer(m_device, &hr);
    if (FAILED(hr) || FAILED(hr = m_graph->AddFilter(m_renderer, TextureRenderer::kFilterName)))
    {
        ShowVideoRenderError();
        return hr;
    }
    if (FAILED(hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2,
                                     reinterpret_cast<void**>(&m_captureBuilder))) ||
        FAILED(hr = m_captureBuilder->SetFiltergraph(m_graph)))
    {
        ShowVideoRenderError();
        return hr;
    }
    IBaseFilter* device = nullptr;
    hr = FindCaptureDevice(&device);
    // No message here, since FindCaptureDevice has already shown one for each of its failures.
    if (FAILED(hr))
        return hr;
    hr = m_graph->AddFilter(device, u"Video Capture");
    if (FAILED(hr))
    {
        device->Release();
        ShowVideoRenderError();
        return hr;
    }
    hr = m_captureBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, device, nullptr, m_renderer);
    // The graph holds its own reference from AddFilter, so the one obtained from FindCaptureDevice
    // is given up whether or not rendering worked.
    device->Release();
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    // RenderStream can succeed with a code other than S_OK, so the plain S_OK is what lets the
    // constructor go on to Run.
    return S_OK;
}

// On success the caller owns one reference to the filter and must release it.
HRESULT ZCaptureGraph::FindCaptureDevice(IBaseFilter** filter)
{
    *filter = nullptr;
    ICreateDevEnum* devices = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, reinterpret_cast<void**>(&devices));
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    IEnumMoniker* category = nullptr;
    hr = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &category, 0);
    devices->Release();
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    // An empty device category is reported as a success code with a null enumerator, so the FAILED
    // test above does not catch it.
    if (!category)
    {
        ShowMessage(ZString(u"No video capture device (such as a USB WebCam) was detected"), MESSAGE_ERROR);
        return E_FAIL;
    }
    // The device number counts the devices to skip.
    IMoniker* moniker = nullptr;
    // Device number 2 makes three Next calls: the first two monikers are released on the following
    // pass and the third is kept. Running out of devices earlier ends in E_FAIL.
    for (int skipped = 0; skipped <= m_deviceNumber; ++skipped)
    {
        if (moniker)
            moniker->Release();
        moniker = nullptr;
        if (category->Next(&moniker) != S_OK)
        {
            category->Release();
            ShowVideoRenderError();
            return E_FAIL;
        }
    }
    category->Release();
    hr = moniker->BindToObject(filter);
    moniker->Release();
    if (FAILED(hr) || !*filter)
    {
        ShowVideoRenderError();
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

// The getters work even when Build stopped before creating the renderer: no texture, size 0 by 0
// and a neutral scale of 1.
IDirect3DTexture9* ZCaptureGraph::GetTexture() const { return m_renderer ? m_renderer->GetTexture() : nullptr; }
int ZCaptureGraph::GetVideoWidth() const { return m_renderer ? m_renderer->GetVideoWidth() : 0; }
int ZCaptureGraph::GetVideoHeight() const { return m_renderer ? m_renderer->GetVideoHeight() : 0; }
float ZCaptureGraph::GetUScale() const { return m_renderer ? m_renderer->GetUScale() : 1.0f; }
float ZCaptureGraph::GetVScale() const { return m_renderer ? m_renderer->GetVScale() : 1.0f; }
