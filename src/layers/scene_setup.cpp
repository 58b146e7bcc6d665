// The scene set-up of the camera and light layers: view and projection from
// the camera, the ambient light and up to eight point lights from the lights.
#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "show/show.h"

namespace {
// Serves as the index of the next point light. SwitchOffAllLights sets it back to 0, so that has
// to run before a frame's lights are applied, or the indices keep climbing.
int g_pointLightCount = 0;

D3DXMATRIX RotationOrIdentity(float yaw, float pitch, float roll)
{
    D3DXMATRIX m;
    // Without any turn the exact identity is returned, free of rounding from sines and cosines.
    if (yaw == 0.0f && pitch == 0.0f && roll == 0.0f) {
        D3DXMatrixIdentity(&m);
        return m;
    }
    return MatrixRotationAngles(D3DXVECTOR3(yaw, pitch, roll));
}
}  // namespace

D3DXMATRIX MakePerspectiveMatrix(int width, int height, float pixelAspectRatio, float fieldOfView)
{
    D3DXMATRIX m;
    // A height of 0 gives a square aspect instead of a division by zero; 1920 x 1080 with a pixel
    // ratio of 1 gives about 1.78.
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) * pixelAspectRatio : 1.0f;
    D3DXMatrixPerspectiveFovLH(&m, fieldOfView, aspect, 1.0f, 2000.0f);
    return m;
}

D3DXMATRIX ZCameraLayer::GetViewMatrix() const
{
    const D3DXVECTOR3 eye = GetEyePosition();
    const ZPropertyTriple& r = m_current.values[1];
    D3DXMATRIX view, step;
    // The view undoes the camera's placement: the eye moves to the origin first, then the negated
    // yaw, pitch and roll follow one by one. D3DX matrices apply from left to right, so changing
    // the order of the products would swing the scene round the wrong point or axis.
    D3DXMatrixTranslation(&view, -eye.x, -eye.y, -eye.z);
    step = RotationOrIdentity(-r.x, 0.0f, 0.0f);
    D3DXMatrixMultiply(&view, &view, &step);
    step = RotationOrIdentity(0.0f, -r.y, 0.0f);
    D3DXMatrixMultiply(&view, &view, &step);
    step = RotationOrIdentity(0.0f, 0.0f, -r.z);
    D3DXMatrixMultiply(&view, &view, &step);
    return view;
}

D3DXMATRIX ZCameraLayer::GetProjectionMatrix() const
{
    const ZShow* show = GetShow();
    // Without a show the size is 0 x 0, which MakePerspectiveMatrix turns into an aspect of 1.
    const int w = show ? show->GetWidth() : 0;
    const int h = show ? show->GetHeight() : 0;
    const float par = show ? show->GetPixelAspectRatio() : 1.0f;
    return MakePerspectiveMatrix(w, h, par, m_current.values[2].x);
}

bool ZCameraLayer::ApplySceneSetup()
{
    if (!g_RenderDevice.GetDevice())
        return false;
    const D3DXVECTOR3 eye = GetEyePosition();
    g_RenderDevice.SetEyePosition(D3DXVECTOR4(eye.x, eye.y, eye.z, 1.0f));
    const ZPropertyTriple& r = m_current.values[1];
    g_RenderDevice.SetCameraAngles(D3DXVECTOR3(r.x, r.y, r.z));
    g_RenderDevice.SetViewMatrix(GetViewMatrix());
    // The result reports only whether the projection was accepted; a missing device has already
    // returned false.
    return g_RenderDevice.SetProjectionMatrix(GetProjectionMatrix());
}

void ZLightLayer::SwitchOffAllLights()
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    // Without a device the count is left alone too, not just the lights.
    if (!device)
        return;
    g_pointLightCount = 0;
    for (DWORD i = 0; i < 8; ++i)
        device->LightEnable(i, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, 0);
}

int ZLightLayer::GetPointLightCount() { return g_pointLightCount; }

bool ZLightLayer::ApplySceneSetup()
{
    const ZPropertyTriple& c = m_current.values[0];
    if (!IsPointLight()) {
        g_RenderDevice.SetAmbientColour(c.x, c.y, c.z);
        return true;
    }
    // Point lights are numbered in the order they are applied, starting at 0; ambient lights
    // return above and use no number.
    const int index = g_pointLightCount++;
    const float intensity = m_current.values[1].x;
    const ZPropertyTriple& p = m_current.values[2];
    // Intensity scales the colour with no upper limit here: (1, 0.5, 0) at intensity 2 is passed
    // on as (2, 1, 0).
    g_RenderDevice.SetLight(index, c.x * intensity, c.y * intensity, c.z * intensity, p.x, p.y, p.z);
    return true;
}
