#pragma once
// The model layer (kind 8): an .X model drawn with its own materials.
#include "show/layer.h"

class ZModelLayer : public ZLayer
{
public:
    ZModelLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerModel; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
};
