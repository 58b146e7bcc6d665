#pragma once
// The show's device interface over the process's one render device. The
// application installs it at start-up: SetShowDevice(&RenderDeviceForShow()).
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
};

ZRenderDeviceAdapter& RenderDeviceForShow();
