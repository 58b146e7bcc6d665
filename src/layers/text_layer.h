#pragma once
// The text layer (kind 4): 3D text extruded from a font or an EPS drawing; a
// text attached to a parent text is its border.
#include "show/layer.h"

class ZTextLayer : public ZLayer
{
public:
    enum : int { kAlignCentre = 4, kAlignFixedSpace = 6 };
    enum : int { kStyleSolid = 1, kStyleRoundBevel = 3, kStyleRevolved = 8, kStyleOutline = 24 };

    ZTextLayer(ZShow* show, const ZString& text, float r, float g, float b, const ZString& font,
               int characterSet, int parentIndex, const ZString& preset);
    int GetType() const override { return kLayerText; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 20; }

    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override;

    bool isEpsFont() const;
    // Takes the parent's text, alignment, curve, font and layout values; the parent or null.
    ZLayer* CopyFromParent();
};

// The position of the text style whose file code is `code`; 0 when none.
int FindStyleByCode(const ZString& code);
