// TextureRenderer: the video renderer at the end of the movie and capture
// graphs. It accepts RGB32 video only and copies every frame it takes into a
// one-level A8R8G8B8 texture, which the drawing code samples with the u and v
// scales (the texture may be larger than the video).
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/gfx/d3d_device.h"
#include "platform/media/ds_video_renderer.h"

class TextureRenderer : public zplat::ds::CBaseVideoRenderer
{
public:
    // The name the renderer is added to graphs under.
    static constexpr const char16_t* kFilterName = u"ZanthMirovaTextureRenderer";

    TextureRenderer(IDirect3DDevice9* device, HRESULT* result);

    HRESULT CheckMediaType(const zplat::ds::MediaType* type) override;
    HRESULT SetMediaType(const zplat::ds::MediaType* type) override;
    HRESULT DoRenderSample(zplat::ds::IMediaSample* sample) override;
    bool ClearTexture();

    // 1 renders every frame, 0 renders the next frame and then becomes -1, -1 renders none.
    // Read and written under the renderer's frame lock: a state of -1 is only seen
    // once the frame that set it is completely in the texture.
    void SetTakeFrameState(int state);
    int GetTakeFrameState() const;
    // Waits up to ms milliseconds for the state -1 (the single frame is in the
    // texture); true once it is.
    bool WaitFrameTaken(int ms) const;

    IDirect3DTexture9* GetTexture() const { return m_texture; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }
    int GetTextureWidth() const { return m_textureWidth; }
    int GetTextureHeight() const { return m_textureHeight; }
    float GetUScale() const { return m_uScale; }
    float GetVScale() const { return m_vScale; }
    bool IsDynamic() const { return m_dynamic; }

protected:
    ~TextureRenderer() override;

private:
    mutable std::mutex m_frameLock;
    mutable std::condition_variable m_frameTaken;  // the state became -1
    int m_takeFrame = 1;
    IDirect3DDevice9* m_device;  // not owned
    IDirect3DTexture9* m_texture = nullptr;
    D3DFORMAT m_textureFormat = D3DFMT_UNKNOWN;
    int m_videoWidth = 0, m_videoHeight = 0;
    int m_textureWidth = 0, m_textureHeight = 0;
    float m_uScale = 1.0f, m_vScale = 1.0f;
    bool m_dynamic = false;
};
