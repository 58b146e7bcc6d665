#pragma once
// The sketch layer (kind 10): the strokes of an EPS drawing as tubes, drawn
// progressively by its Stage.
#include "show/layer.h"

class ZSketchLayer : public ZLayer
{
public:
    ZSketchLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerSketch; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
};
