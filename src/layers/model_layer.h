/*
 * Declares a layer that draws a loaded model and answers extent and hit queries about it.
 */
#pragma once
// The model layer (kind 8): an .X model drawn with its own materials.
#include "show/layer.h"

class ZModelLayer : public ZLayer
{
public:
    // Indexes into m_current.values; they must match the order of gModelProperties, which the
    // constructor hands to ZLayer.
    enum : int { kPosition = 0, kRotation = 1, kSize = 2, kTransparency = 3, kSpecularity = 4 };

    ZModelLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerModel; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;
    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override;
    float GetHitDistance(const float ray[6]) const override;

private:
    // Identity until a Render finds a mesh, then the matrix of the latest such call.
    D3DXMATRIX m_world;
};
