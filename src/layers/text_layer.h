#pragma once
// The text layer (kind 4): 3D text extruded from a font or an EPS drawing; a
// text attached to a parent text is its border.
#include "layers/text_engine.h"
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
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 20; }

    // Characters and their drawing (text_layer_drawing.cpp).
    bool LoadResources() override;
    void ReleaseResources() override;
    bool Render() override;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;
    float GetHitDistance(const float ray[6]) const override;
    ZString GetDisplayText() const;
    void RebuildText(const ZString& text);
    bool RenderCharacters(int index);
    ZGlyphKey BuildGlyphKey() const;
    ZTextLayoutParameters BuildLayoutParameters() const;
    bool HasCompanion() const;
    // The texture of the plasma layer attached to this one, or null.
    IDirect3DTexture9* GetPlasmaChildTexture() const;
    ZLayer* GetPlasmaChild() const;
    const ZText& GetTextEngine() const { return m_characters; }

    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override;

    bool isEpsFont() const;
    // Takes the parent's text, alignment, curve, font and layout values; the parent or null.
    ZLayer* CopyFromParent();

private:
    // Rebuilds when the text or the key differs from the last build; a build
    // that failed is not retried for the same text and key.
    void EnsureCharacters(const ZString& text);
    // Draws character `index` (all for -1) of the meshes built for `text` in
    // the current render pass, laid out with the current values.
    void DrawCharacters(const ZString& text, int index);

    ZText m_characters;
    ZString m_builtText;
    ZGlyphKey m_builtKey;
    bool m_built = false;
};

// The position of the text style whose file code is `code`; 0 when none.
int FindStyleByCode(const ZString& code);
