#pragma once
// The plasma layer (kind 2): a procedural picture computed every frame; alone it
// covers the view behind everything, attached it paints its parent.
#include "show/layer.h"

#include <memory>

class ZPlasmaLayer : public ZLayer
{
public:
    // parentIndex -1 gives no parent; a preset other than "" and "DEFAULT" is read.
    ZPlasmaLayer(ZShow* show, int parentIndex, const ZString& preset);
    int GetType() const override { return kLayerPlasma; }
    double GetDrawDepth() const override { return 3002.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 8; }
    // Never picked when attached; otherwise it covers the view at 2000.
    float GetHitDistance(const float*) const override { return GetParentNumber() > 0 ? -1.0f : 2000.0f; }
    bool LoadResources() override;
    void ReleaseResources() override;
    IDirect3DTexture9* GetTexture() const override { return m_texture; }
    // A dynamic texture of 32, 64 or 128 texels by the Quality setting; false without a device.
    bool CreateTexture();
    ~ZPlasmaLayer() override;

private:
    std::unique_ptr<unsigned char[]> m_pixels;   // 128 x 128 x 4 bytes
    int m_phase = 0;
    int m_size = -1;
    IDirect3DTexture9* m_texture = nullptr;
};
