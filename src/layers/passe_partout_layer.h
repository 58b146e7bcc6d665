#pragma once
// The passe-partout layer (kind 7): a one-colour mask in front of everything.
#include "show/layer.h"

class ZPassePartoutLayer : public ZLayer
{
public:
    enum : int { kShapeTV = 4 };

    ZPassePartoutLayer(ZShow* show, const ZString& preset);
    int GetType() const override { return kLayerPassePartout; }
    double GetDrawDepth() const override { return -1005.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
};
