/*
 * Copies video frames into a Direct3D 9 texture as the graph delivers them. SetMediaType takes the
 * size from the agreed format and creates the texture, which must exist before DoRenderSample can
 * copy into it. The take state decides whether a frame is copied, and the frame lock guards both
 * the state and the copy. To fetch one picture, a caller sets the state to 0 and then waits in
 * WaitFrameTaken until the copy has turned it to -1.
 */
#include "engine/texture_renderer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "foundation/message_box.h"

using namespace zplat::ds;

TextureRenderer::TextureRenderer(IDirect3DDevice9* device, HRESULT* result)
    : CBaseVideoRenderer(GUID_NULL, kFilterName, result), m_device(device)
{
}

TextureRenderer::~TextureRenderer()
{
    if (m_texture)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
}

HRESULT TextureRenderer::CheckMediaType(const MediaType* type)
{
    if (!type)
        return E_POINTER;
    // SetMediaType calls the device without testing it, so a renderer without one has to refuse
    // its types here.
    if (!m_device)
        return E_FAIL;
    if (type->formattype != FORMAT_VideoInfo)
        return E_INVALIDARG;
    if (type->majortype != MEDIATYPE_Video)
        return E_FAIL;
    return type->subtype == MEDIASUBTYPE_RGB32 ? S_OK : E_FAIL;
}

HRESULT TextureRenderer::SetMediaType(const MediaType* type)
{
    const VIDEOINFOHEADER* info = type ? type->VideoInfo() : nullptr;
    if (!info)
        return E_POINTER;
    m_videoWidth = info->bmiHeader.biWidth;
    // A negative biHeight marks a top-down bitmap; only the number of rows matters for the size.
    m_videoHeight = std::abs(info->bmiHeader.biHeight);
    m_textureWidth = 2;
    m_textureHeight = 2;

    D3DCAPS9 caps{};
    HRESULT hr = m_device->GetDeviceCaps(&caps);
    if (FAILED(hr))
        return hr;
    m_dynamic = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    // Such devices need power-of-two sides, so each side doubles from 2 until it covers the video:
    // 640 x 480 becomes 1024 x 512.
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2)
    {
        while (m_textureWidth < m_videoWidth)
            m_textureWidth <<= 1;
        while (m_textureHeight < m_videoHeight)
            m_textureHeight <<= 1;
    }
    else
    {
        m_textureWidth = m_videoWidth;
        m_textureHeight = m_videoHeight;
    }
    // The part of the texture the video fills: 640 / 1024 = 0.625 across and 480 / 512 = 0.9375
    // down. Without the power-of-two limit both are 1.
    m_uScale = static_cast<float>(m_videoWidth) / static_cast<float>(m_textureWidth);
    m_vScale = static_cast<float>(m_videoHeight) / static_cast<float>(m_textureHeight);

    // The type can be set again, and CreateTexture overwrites the pointer, so the earlier texture
    // is released first.
    if (m_texture)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
    // Preset to a failure so that a device without dynamic textures goes straight to the managed
    // attempt below.
    hr = E_FAIL;
    if (m_dynamic)
    {
        hr = m_device->CreateTexture(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight), 1,
                                     D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_texture, nullptr);
    }
    if (FAILED(hr))
    {
        // This flag also picks the lock mode later, and D3DLOCK_DISCARD is valid only on dynamic
        // textures, so it must match the texture really created.
        m_dynamic = false;
        hr = m_device->CreateTexture(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight), 1, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
    }
    if (FAILED(hr))
    {
        m_texture = nullptr;
        ShowVideoRenderError();
        return hr;
    }
    D3DSURFACE_DESC desc{};
    hr = m_texture->GetLevelDesc(0, &desc);
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    // Until the first frame arrives the texture shows transparent black instead of undefined
    // memory.
    ClearTexture();
    m_textureFormat = desc.Format;
    if (m_textureFormat != D3DFMT_A8R8G8B8)
    {
        ShowVideoRenderError();
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return S_OK;
}

bool TextureRenderer::ClearTexture()
{
    if (!m_texture || m_textureWidth <= 0 || m_textureHeight <= 0)
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, m_dynamic ? D3DLOCK_DISCARD : 0)))
        return false;
    // The pitch is the real distance between rows and may exceed width * 4, so the padding is
    // cleared too.
    std::memset(locked.pBits, 0, static_cast<size_t>(locked.Pitch) * static_cast<size_t>(m_textureHeight));
    return SUCCEEDED(m_texture->UnlockRect(0));
}

void TextureRenderer::SetTakeFrameState(int state)
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_takeFrame = state;
}

int TextureRenderer::GetTakeFrameState() const
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_takeFrame;
}

bool TextureRenderer::WaitFrameTaken(int ms) const
{
    std::unique_lock<std::mutex> lock(m_frameLock);
    // The wait gives up the lock while it sleeps, which lets DoRenderSample finish its copy. A
    // state already at -1 returns true at once, and a negative time counts as 0.
    return m_frameTaken.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), [this] { return m_takeFrame == -1; });
}

HRESULT TextureRenderer::DoRenderSample(IMediaSample* sample)
{
    // The state is checked and changed with the copy under one lock, so the main
    // thread sees -1 only once the taken frame is completely in the texture, and
    // a state set meanwhile applies from the next frame on.
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Skipping a frame is reported as success, so the graph keeps running while no picture is
    // wanted.
    if (m_takeFrame == -1)
        return S_OK;
    const bool single = m_takeFrame == 0;
    if (!sample)
        return E_POINTER;
    // The buffer is looked at without producing its bytes: a decoded frame waiting
    // in the sample is converted once, straight into the locked texture below.
    std::uint8_t* source = nullptr;
    if (!m_texture || FAILED(GetSampleBuffer(sample, &source)) || !source)
        return E_UNEXPECTED;
    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, m_dynamic ? D3DLOCK_DISCARD : 0)))
        return E_FAIL;
    // Each RGB32 pixel has 4 bytes, so a row of 640 pixels copies 2560 bytes, and the texture's
    // own pitch leads to the next row.
    if (m_textureFormat == D3DFMT_A8R8G8B8 && m_videoHeight > 0)
    {
        // Rows packed in the sample's order; a short sample leaves the rest as it was.
        CopySampleRows(sample, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch,
                       static_cast<size_t>(m_videoWidth) * 4, m_videoHeight);
    }
    if (FAILED(m_texture->UnlockRect(0)))
        return E_FAIL;
    // Reached only after a successful unlock. An error return above leaves the state at 0, so the
    // next sample is tried instead.
    if (single)
    {
        m_takeFrame = -1;
        m_frameTaken.notify_all();
    }
    return S_OK;
}
