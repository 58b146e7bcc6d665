/*
 * Takes the render device's place in tests and keeps what the show did with it. Clears, shadow
 * quads and light switching go into one list of words, so their order can be checked, while
 * colours and the time keep only the last value. The matte flag and the eye position are set by
 * the test and read by the show.
 */
#pragma once
// A render device that records what the show asks of it.
#include "show/layer.h"
#include "show/show_device.h"

#include <string>
#include <vector>

class RecordingDevice : public ZShowDevice
{
public:
    bool IsAlphaMattePass() const override { return matte; }
    void SwitchOffAllLights() override { calls.push_back("lights off"); }
    void ClearTargetAndDepth(uint32_t argb) override
    {
        clearColour = argb;
        calls.push_back("clear");
    }
    void SetAmbientColour(float r, float g, float b) override
    {
        ambient[0] = r;
        ambient[1] = g;
        ambient[2] = b;
    }
    void SetTime(uint32_t ms) override { time = ms; }
    uint32_t GetTime() const override { return time; }
    void ClearStencil() override { calls.push_back("stencil"); }
    void DrawShadowQuad(uint32_t argb) override
    {
        shadowColour = argb;
        calls.push_back("shadow quad");
    }
    void GetEyePosition(float e[3]) const override
    {
        e[0] = eye[0];
        e[1] = eye[1];
        e[2] = eye[2];
    }
    // The three vectors grow together, so the same index in each belongs to one entry.
    void MarkRenderEntry(double depth, const ZLayer* layer, int pass) override
    {
        depths.push_back(depth);
        layers.push_back(layer);
        passes.push_back(pass);
    }

    bool matte = false;
    uint32_t clearColour = 0;
    uint32_t shadowColour = 0;
    uint32_t time = 0;
    float ambient[3] = {0, 0, 0};
    float eye[3] = {0, 0, 0};
    std::vector<std::string> calls;
    std::vector<double> depths;
    std::vector<const ZLayer*> layers;
    std::vector<int> passes;
};

// Installs a device for one scope. Its end sets the device to null, not to the one before, so
// scopes must not be nested.
class ScopedDevice
{
public:
    explicit ScopedDevice(ZShowDevice* d) { SetShowDevice(d); }
    ~ScopedDevice() { SetShowDevice(nullptr); }
};
