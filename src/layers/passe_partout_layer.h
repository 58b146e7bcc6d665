#pragma once
// The passe-partout layer (kind 7): a one-colour mask in front of everything.
#include "show/layer.h"

class ZPassePartoutLayer : public ZLayer
{
public:
    enum : int { kShapeTV = 4 };
    static constexpr int kMaxTiles = 32;

    ZPassePartoutLayer(ZShow* show, const ZString& preset);
    ~ZPassePartoutLayer() override;
    int GetType() const override { return kLayerPassePartout; }
    double GetDrawDepth() const override { return -1005.0; }
    ZString GetDisplayName() const override;
    bool Render() override;
    bool GetOpaqueFrameHole(float hole[4]) const override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;

    // The mask of `shape` (-1: only the frame outside the safe area) as the layer's model.
    bool BuildMask(int shape);
    // Columns and rows of holes: the Tiling values truncated and clamped to 1..32.
    int GetColumns() const;
    int GetRows() const;
};
