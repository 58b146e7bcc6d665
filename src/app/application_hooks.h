#pragma once
// The application's answers to the calls the show, the layers and the message
// box make upward; installed at start-up, removed at shut-down.
#include "foundation/message_box.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

class ZApplication;

class ZApplicationHooks : public ZShowAppHooks, public ZMediaPathHooks, public MessageBoxHost
{
public:
    explicit ZApplicationHooks(ZApplication& app) : m_app(app) {}

    // ---- show and layers ----
    bool IsEditable() override;
    bool ShouldAdvanceAnimation() override;
    float GetFrameStepMs() override;
    void RefreshToolWindow(bool timeSlider, bool layerList) override;
    void UpdateTitle() override;
    bool ToolWindowExists() override;
    void EnableCommand(int commandId, bool enable) override;
    ZLayer* GetCurrentLayer() override;
    std::uintptr_t GetPanelWindow() override;
    void FillLayerCombo() override;
    ZString PromptForFile(int pathType) override;
    int GetRenderSleepMs() override;
    float GetPixelAspectRatio() override;
    int GetQualitySetting() override;
    void GetSafeAreaMargins(float margins[4]) override;
    ZString GetLocaleText(int list, int index) override;
    uint32_t GetMillisecondClock() override;
    bool FontListContains(const ZString& face) override;

    // ---- media paths ----
    ZString ResolveMediaPath(const ZString& path, const ZString& showPath, bool fetch, bool search) override;
    ZString MakeShowRelativePath(const ZString& path, const ZString& filePath) override;
    ZString LookupDownloadCache(const ZString& path) override;
    ZString GetUndoFolder() override;
    ZString GetPresetsFolder() override;

    // ---- message box ----
    bool IsRenderWindowWindowed() const override;
    bool IsQuiet() const override;
    // The box clears the application's own skin-input flag, so that boxes and
    // dialogs nest on one flag.
    bool IsSkinInputEnabled() const override;
    void SetSkinInputEnabled(bool enabled) override;

private:
    ZApplication& m_app;
};

// The show's device calls onto the render device.
class ZRenderShowDevice : public ZShowDevice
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
