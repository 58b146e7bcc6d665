#include "layers/text_glyph_source.h"

// The registry-backed source is filled in with the mesh registry.
ZTextGlyphSource* DefaultTextGlyphSource()
{
    return nullptr;
}
