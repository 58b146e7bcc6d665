#pragma once
// ZGlyphKey: everything that decides the mesh of one 3D character. Equal keys
// share one mesh in the mesh registry.
#include "foundation/zstring.h"
#include "platform/d3dx/d3dx_math.h"

#include <cstdint>

struct ZGlyphKey
{
    ZString fontName;          // face name, or the path of an EPS drawing used as a font
    int characterSet;          // CharsetTable index of the font
    int style;                 // ExtrusionStyle 0..27, -1 for a plain flat outline
    D3DXVECTOR3 bevel;         // x is also the outline inset
    D3DXVECTOR3 texturePosition;
    D3DXVECTOR3 textureScale;
    float uvBounds[4];         // u left, u right, v top, v bottom
    float explosion;
    std::uint8_t companion;    // decorations-only flag of the mesh creator
    int quality;               // 0 coarse outline, else fine; 2 also subdivides
    D3DXVECTOR3 pixelSize;
    float decorationSize;
    float decorationDensity;
    std::uint32_t colour;      // vertex colour word
    float revolvedStage;
    char16_t character;
    float fontBottom;          // the face's normalised vertical extent
    float fontTop;

    ZGlyphKey();
    ZGlyphKey(const ZGlyphKey& other) = default;
    ZGlyphKey& operator=(const ZGlyphKey& other) = default;

    void Assign(const ZGlyphKey& other) { *this = other; }
    // Font names exactly equal (case counts); ints, the flag, the character and
    // the colour word bit for bit; the other fields as floats.
    bool isEqual(const ZGlyphKey& other) const;
    // The font name's extension is "EPS" (any case).
    bool isEpsFont() const;
    // The plain flat outline used for kerning: style -1, no bevel, explosion or
    // companion flag, quality 0.
    void ClearStyle();
};
