#pragma once
// The light layer (kind 1): the ambient light or one of eight point lights; a
// point light also feeds the show's shadow and beam passes.
#include "show/layer.h"
#include "show/show.h"

class ZLightLayer : public ZLayer
{
public:
    enum : int { kAmbient = 0, kPoint = 1 };

    // A colour with any channel other than -1 replaces the current Light Colour.
    ZLightLayer(ZShow* show, int lightKind, float r, float g, float b);
    int GetType() const override { return kLayerLight; }
    double GetDrawDepth() const override { return 0.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;

    bool IsPointLight() const { return m_choice[0] == kPoint; }
    ZShadowLightData GetShadowLightData() const;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;
    bool ApplySceneSetup() override;

    // Device lights off, ambient 0 and the frame's point-light count back to 0.
    static void SwitchOffAllLights();
    static int GetPointLightCount();
};
