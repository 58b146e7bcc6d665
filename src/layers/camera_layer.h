#pragma once
// The camera layer (kind 0): sets view and projection before the others draw.
#include "show/layer.h"

class ZCameraLayer : public ZLayer
{
public:
    explicit ZCameraLayer(ZShow* show);
    int GetType() const override { return kLayerCamera; }
    double GetDrawDepth() const override { return 0.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;

    // The eye: Position moved back along the view by the Arm Length.
    D3DXVECTOR3 GetEyePosition() const;
    // View and projection of the current values for the show's size.
    D3DXMATRIX GetViewMatrix() const;
    D3DXMATRIX GetProjectionMatrix() const;
    bool ApplySceneSetup() override;
};

// Perspective of a field of view over width / height x pixel aspect ratio, near 1, far 2000.
D3DXMATRIX MakePerspectiveMatrix(int width, int height, float pixelAspectRatio, float fieldOfView);
