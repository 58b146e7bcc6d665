/*
 * Passes the show's device calls on to the global g_RenderDevice, so that show code depends only
 * on the ZShowDevice interface. The adapter holds no state of its own; times are converted between
 * whole milliseconds and the device's float on the way through.
 */
#include "show/render_device_adapter.h"

#include "engine/render_device.h"

bool ZRenderDeviceAdapter::IsAlphaMattePass() const
{
    return g_RenderDevice.IsAlphaMattePass();
}

void ZRenderDeviceAdapter::SwitchOffAllLights()
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    if (device == nullptr)
        return;
    for (DWORD i = 0; i < 8; ++i)
        device->LightEnable(i, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, 0);
}

void ZRenderDeviceAdapter::ClearTargetAndDepth(uint32_t argb)
{
    g_RenderDevice.ClearTargetAndDepth(argb);
}

void ZRenderDeviceAdapter::SetAmbientColour(float r, float g, float b)
{
    g_RenderDevice.SetAmbientColour(r, g, b);
}

void ZRenderDeviceAdapter::SetTime(uint32_t ms)
{
    g_RenderDevice.SetTime(static_cast<float>(ms));
}

uint32_t ZRenderDeviceAdapter::GetTime() const
{
    const float t = g_RenderDevice.GetTime();
    // 4294967040 is the largest float below 2^32, so the cast stays in range. Zero, negative, NaN
    // and too large times give 0; 1500.7 gives 1500.
    return t > 0.0f && t < 4294967040.0f ? static_cast<uint32_t>(t) : 0u;
}

void ZRenderDeviceAdapter::ClearStencil()
{
    g_RenderDevice.ClearStencil(false);
}

void ZRenderDeviceAdapter::DrawShadowQuad(uint32_t argb)
{
    g_RenderDevice.DrawShadowQuad(argb);
}

void ZRenderDeviceAdapter::GetEyePosition(float eye[3]) const
{
    const D3DXVECTOR4& e = g_RenderDevice.GetEyePosition();
    eye[0] = e.x;
    eye[1] = e.y;
    eye[2] = e.z;
}

ZRenderDeviceAdapter& RenderDeviceForShow()
{
    // Built on the first call and shared by all callers.
    static ZRenderDeviceAdapter adapter;
    return adapter;
}

void ZRenderDeviceAdapter::ClipDrawsTo(const float* viewRect)
{
    g_RenderDevice.ClipDrawsTo(viewRect);
}
