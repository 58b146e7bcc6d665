/*
 * Sets up, compares and reduces the key that identifies one character mesh. Keys that compare
 * equal lead to the same shared mesh, so the comparison has to cover each field that shapes the
 * result. Reducing a key drops its styling but keeps font, character set and character, which is
 * what kerning measures.
 */
#include "geometry/glyph_key.h"

#include "foundation/colour_pack.h"

namespace {
// Exact, with no tolerance: +0 equals -0, and a vector holding a NaN does not equal even itself.
bool SameVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}

ZGlyphKey::ZGlyphKey()
    : fontName(u"-"),
      characterSet(19),
      style(0),
      bevel(0, 0, 0),
      texturePosition(0, 0, 0),
      textureScale(0, 0, 0),
      uvBounds{0, 1, 0, 1},
      explosion(0),
      companion(0),
      quality(1),
      pixelSize(5, 0, 0),
      decorationSize(1),
      decorationDensity(10),
      colour(PackColorRGB(1, 1, 1)),
      revolvedStage(1),
      character(0),
      fontBottom(0),
      fontTop(0)
{
}

// A field added to the key must be compared here too, or characters differing only in it would
// share one mesh.
bool ZGlyphKey::isEqual(const ZGlyphKey& o) const
{
    // The colour word is compared as an integer: as a float two different words
    // could both be NaN (never equal) or alias as +0/-0.
    return fontName.isEqual(o.fontName) && characterSet == o.characterSet && style == o.style &&
           SameVec3(bevel, o.bevel) && SameVec3(texturePosition, o.texturePosition) &&
           SameVec3(textureScale, o.textureScale) && uvBounds[0] == o.uvBounds[0] &&
           uvBounds[1] == o.uvBounds[1] && uvBounds[2] == o.uvBounds[2] && uvBounds[3] == o.uvBounds[3] &&
           explosion == o.explosion && companion == o.companion && quality == o.quality &&
           SameVec3(pixelSize, o.pixelSize) && decorationSize == o.decorationSize &&
           decorationDensity == o.decorationDensity && colour == o.colour &&
           revolvedStage == o.revolvedStage && character == o.character && fontBottom == o.fontBottom &&
           fontTop == o.fontTop;
}

bool ZGlyphKey::isEpsFont() const
{
    return fontName.GetExtension().isEqual(u"EPS");  // the extension comes upper-cased
}

// Pixel size, colour and the other fields not reset here keep their values, so two cleared keys
// can still differ.
void ZGlyphKey::ClearStyle()
{
    style = -1;
    bevel = D3DXVECTOR3(0, 0, 0);
    explosion = 0;
    companion = 0;
    quality = 0;
}
