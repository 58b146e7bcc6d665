// ZCaptureGraph: the preview stream of the n-th video input device shown
// through a TextureRenderer.
#pragma once

#include "platform/gfx/d3d_device.h"
#include "platform/media/ds_interfaces.h"

// Building and starting both happen in the constructor, so IsOk gives the outcome at once, and the
// destructor stops the stream and releases whatever was built.
class TextureRenderer;

class ZCaptureGraph
{
public:
    ZCaptureGraph(IDirect3DDevice9* device, int deviceNumber);
    ~ZCaptureGraph();
    ZCaptureGraph(const ZCaptureGraph&) = delete;
    ZCaptureGraph& operator=(const ZCaptureGraph&) = delete;

    bool IsOk() const { return m_ok; }
    // Already called by the constructor; another call does not change what IsOk reports.
    bool Run();
    IDirect3DTexture9* GetTexture() const;
    int GetVideoWidth() const;
    int GetVideoHeight() const;
    float GetUScale() const;
    float GetVScale() const;
    // Borrowed, since the destructor releases it; null when building stopped early.
    TextureRenderer* GetRenderer() const { return m_renderer; }

private:
    HRESULT Build();
    HRESULT FindCaptureDevice(zplat::ds::IBaseFilter** filter);

    bool m_ok = false;
    TextureRenderer* m_renderer = nullptr;
    IDirect3DDevice9* m_device;  // not owned
    zplat::ds::ICaptureGraphBuilder2* m_captureBuilder = nullptr;
    zplat::ds::IGraphBuilder* m_graph = nullptr;
    zplat::ds::IMediaControl* m_mediaControl = nullptr;
    zplat::ds::IMediaEventEx* m_mediaEvent = nullptr;
    int m_deviceNumber;
};
