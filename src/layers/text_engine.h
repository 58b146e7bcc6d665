#pragma once
// ZText: the layout and animation engine of the text and scroller layers. It
// turns a text of at most 500 characters into one shared character mesh and
// one pair of matrices per character, measured into at most 100 lines and
// placed by one of 7 alignments or 15 text effects.
#include "foundation/zbox.h"
#include "foundation/zstring.h"
#include "geometry/glyph_key.h"
#include "layers/text_layout_parameters.h"
#include "platform/d3dx/d3dx_math.h"

class IDirect3DDevice9;
class ZXMesh;
class ZTextGlyphSource;

class ZText
{
public:
    static constexpr int kMaxCharacters = 500;
    static constexpr int kMaxLines = 100;
    static constexpr int kKerningCodes = 95;        // character codes 33..127
    static constexpr float kUnmeasured = 12345.0f;  // a cache entry not yet measured

    ZText();
    ~ZText();
    ZText(const ZText&) = delete;
    ZText& operator=(const ZText&) = delete;

    // Builds or reuses the character meshes of the text under the key and
    // computes the kerning. False without a device (nothing changes) or when a
    // character mesh could not be made; true for an empty text.
    bool SetText(const ZString& text, ZGlyphKey key, IDirect3DDevice9* device);
    // Measures and places the text; index is the one character whose matrices
    // are computed, -1 for all.
    bool Layout(const ZString& text, const ZTextLayoutParameters& parameters, int index, float joinedSpacing);

    bool isSingleLineEffect() const;
    int GetVisibleCount() const;
    ZXMesh* GetGlyph(int i) const;
    void GetWorldMatrix(int i, D3DXMATRIX& out) const;
    void GetLocalMatrix(int i, D3DXMATRIX& out) const;
    void GetPenPosition(int i, D3DXVECTOR3& out) const;
    void ReleaseGlyphs();
    void ResetKerningCache();
    ZString GetBuiltDrawingName() const;

    // Read-outs of the last measure (for the layers and the tests).
    const ZString& GetText() const { return m_text; }
    int GetLineCount() const { return m_lineCount; }
    int GetLineCharacterCount(int line) const;
    float GetLineWidth(int line) const;
    float GetMaximumLineWidth() const { return m_maxLineWidth; }
    float GetTotalHeight() const { return m_totalHeight; }
    int GetMaximumLineCharacters() const { return m_maxLineCharacters; }
    float GetKerning(int i) const;
    float GetFontBottom() const { return m_fontBottom; }
    float GetFontTop() const { return m_fontTop; }
    const ZTextLayoutParameters& GetParameters() const { return m_parameters; }

private:
    void MeasureLines();
    void LayoutAligned(int index);
    void LayoutEffect(int index);
    // Width of line-taking character i at the scale sx (0 without a mesh).
    bool HasRoom(int i) const;
    ZBox BoxOf(int i) const;
    float GapBefore(char16_t c, float spacing) const;
    // Draws the character's six random values and, when it is the indexed one,
    // writes its matrices.
    void PlaceCharacter(int i, int index, const D3DXVECTOR3& offset, const D3DXVECTOR3& effectRotation,
                        float sx, float sy, float sz);
    bool ComputeKerning(const ZGlyphKey& key, IDirect3DDevice9* device);
    // Lets the glyph source build ahead the glyphs SetText will ask for.
    void PrepareGlyphs(ZGlyphKey key, int length, ZTextGlyphSource* source);

    ZXMesh* m_glyphs[kMaxCharacters];
    ZString m_text;
    ZTextLayoutParameters m_parameters;
    int m_lineCount = 0;
    int m_lineCharacters[kMaxLines];
    float m_lineWidth[kMaxLines];
    float m_maxLineWidth = 0.0f;
    float m_totalHeight = 0.0f;
    int m_maxLineCharacters = 0;
    D3DXMATRIX m_local[kMaxCharacters];
    D3DXMATRIX m_world[kMaxCharacters];
    D3DXVECTOR3 m_pen[kMaxCharacters];
    float m_fontBottom = 0.0f;
    float m_fontTop = 0.0f;
    float m_joinedSpacing = 0.0f;
    float* m_kerningCache = nullptr;  // 95 x 95
    float m_kerning[kMaxCharacters];
    ZString m_kernedFont;
    int m_kernedCharacterSet = 0;
    ZString m_kernedText;
};
