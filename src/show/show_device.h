#pragma once
// What the show's frame preparation and render order ask of the render device.
// The real device wrapper is adapted onto this interface by the engine side; the
// tests install a recording device. Null device = no device: nothing is drawn.
#include <cstdint>

class ZLayer;

class ZShowDevice
{
public:
    virtual ~ZShowDevice() = default;

    // The second, alpha-matte drawing of an exported frame is under way.
    virtual bool IsAlphaMattePass() const = 0;
    // Device lights 0..7 off and the ambient render state 0 (ZLightLayer::SwitchOffAllLights).
    virtual void SwitchOffAllLights() = 0;
    // ZRenderDevice::ClearTargetAndDepth with an opaque 0xAARRGGBB colour.
    virtual void ClearTargetAndDepth(uint32_t argb) = 0;
    // The ambient colour for the frame (0..1 per channel).
    virtual void SetAmbientColour(float r, float g, float b) = 0;
    // The effect clock in milliseconds.
    virtual void SetTime(uint32_t ms) = 0;
    virtual uint32_t GetTime() const = 0;
    // ZRenderDevice::ClearStencil and ZRenderDevice::DrawShadowQuad.
    virtual void ClearStencil() = 0;
    virtual void DrawShadowQuad(uint32_t argb) = 0;
    // The eye position the camera published this frame.
    virtual void GetEyePosition(float eye[3]) const = 0;
    // A frame-trace marker before every entry of the render order (layer null for
    // the two pass markers); debuggers and tests follow the order through it.
    virtual void MarkRenderEntry(double /*depth*/, const ZLayer* /*layer*/, int /*pass*/) {}
    // ZRenderDevice::ClipDrawsTo: left, top, right, bottom in view co-ordinates, or null.
    virtual void ClipDrawsTo(const float* /*viewRect*/) {}
};

// The process-wide device the show draws through; null when there is none.
ZShowDevice* GetShowDevice();
void SetShowDevice(ZShowDevice* device);
