#pragma once
// The media layer (kind 3): a picture, video or capture device on one of 18
// shapes, placed as a 2D background, behind, in or in front of the 3D scene.
#include "show/layer.h"

class ZMediaLayer : public ZLayer
{
public:
    enum : int { kFullscreen2D = 0, kBackground3D = 1, kInSpace3D = 2, kForeground3D = 3 };
    enum : int { kShapePlane = 0, kShapeCloth = 17 };

    ZMediaLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerMedia; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    // 2000 for the full-screen picture; the shape meshes are hit-tested once drawn.
    float GetHitDistance(const float*) const override { return m_choice[1] == kFullscreen2D ? 2000.0f : 0.0f; }
};
