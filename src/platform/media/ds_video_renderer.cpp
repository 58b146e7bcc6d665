/*
 * Hands what arrives at the one input pin on to the renderer that owns it: a proposed type, the
 * agreed type, then each sample the base pin accepts. Pin and filter share the renderer's lock.
 */
#include "platform/media/ds_video_renderer.h"

#include <new>

namespace zplat::ds {

class CRendererInputPin final : public CBaseInputPin {
public:
    CRendererInputPin(CBaseVideoRenderer* renderer, CCritSec* lock)
        : CBaseInputPin(renderer, lock, u"In"), m_renderer(renderer)
    {
    }
    HRESULT CheckMediaType(const MediaType& mt) override { return m_renderer->CheckMediaType(&mt); }
    HRESULT SetMediaType(const MediaType& mt) override
    {
        const HRESULT hr = m_renderer->SetMediaType(&mt);
        // On refusal the base pin is not told of the type.
        if (Failed(hr)) return hr;
        return CBasePin::SetMediaType(mt);
    }
    HRESULT Receive(IMediaSample* sample) override
    {
        const HRESULT hr = CBaseInputPin::Receive(sample);
        // Anything but S_OK, S_FALSE included, ends here, so such a sample is neither counted nor
        // rendered.
        if (hr != S_OK) return hr;
        ++m_renderer->m_received;
        return m_renderer->DoRenderSample(sample);
    }
    HRESULT EndOfStream() override
    {
        m_renderer->NotifyEvent(EC_COMPLETE, S_OK, 0);
        return S_OK;
    }
private:
    CBaseVideoRenderer* m_renderer;
};

CBaseVideoRenderer::CBaseVideoRenderer(const CLSID& clsid, const char16_t* name, HRESULT* hr)
    : CBaseFilter(name, &m_interfaceLock, clsid)
{
    m_pin = new (std::nothrow) CRendererInputPin(this, &m_interfaceLock);
    // Without hr, a failed allocation shows only as a null GetPin(0).
    if (hr) *hr = m_pin ? S_OK : E_OUTOFMEMORY;
}

CBaseVideoRenderer::~CBaseVideoRenderer() { delete m_pin; }

CBasePin* CBaseVideoRenderer::GetPin(int n) { return n == 0 ? m_pin : nullptr; }

HRESULT CBaseVideoRenderer::SetMediaType(const MediaType*) { return S_OK; }

}  // namespace zplat::ds
