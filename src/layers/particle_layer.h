#pragma once
// The particle layer (kind 5): a pool of particles emitted from a box or from
// the surface of a parent layer.
#include "show/layer.h"

class ZParticleLayer : public ZLayer
{
public:
    enum : int { kShapeRectangles2D = 0, kShapeCircles2D = 1, kShapePipes3D = 3, kShapeBlobs3D = 4,
                 kShapeModel3D = 5 };

    // A preset is applied only when given: "DEFAULT" or a preset file of the
    // free (parentIndex < 0) or attached class.
    ZParticleLayer(ZShow* show, const ZString& texturePath, int parentIndex, const ZString& preset);
    int GetType() const override { return kLayerParticle; }
    double GetDrawDepth() const override { return -999.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int property) const override;
    bool UsesModelFile() const override { return m_choice[0] == kShapeModel3D; }
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 15; }

private:
    void ApplyDefaults(const ZPropertyTriple (&values)[15]);
};
