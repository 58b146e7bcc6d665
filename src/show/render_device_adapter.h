#pragma once
// The show's device interface over the process's one render device.
// SwitchOffAllLights here does not restart the light layers' numbering of the
// point lights (the show cannot see the layers): whoever draws lit layers frame
// after frame overrides it with ZLightLayer::SwitchOffAllLights, as the
// application's own show device does.
#include "show/show_device.h"

class ZRenderDeviceAdapter : public ZShowDevice
{
public:
    bool IsAlphaMattePass() const override;
    void SwitchOffAllLights() override;
    void ClearTargetAndDepth(uint32_t argb) override;
    void SetAmbientColour(float r, float g, float b) override;
    void SetTime(uint32_t ms) override;
    uint32_t GetTime() const override;
    void ClearStencil() override;
    void DrawShadowQuad(uint32_t argb) override;
    void GetEyePosition(float eye[3]) const override;
    void ClipDrawsTo(const float* viewRect) override;
};

ZRenderDeviceAdapter& RenderDeviceForShow();
