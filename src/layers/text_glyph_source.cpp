/*
 * Keeps one process-wide pointer to a glyph source and falls back to the registry-backed source
 * while that pointer is null.
 */
#include "layers/text_glyph_source.h"

namespace {
ZTextGlyphSource* g_installed = nullptr;
}

ZTextGlyphSource* DefaultTextGlyphSource();

ZTextGlyphSource* GetTextGlyphSource()
{
    return g_installed != nullptr ? g_installed : DefaultTextGlyphSource();
}

ZTextGlyphSource* SetTextGlyphSource(ZTextGlyphSource* source)
{
    ZTextGlyphSource* previous = g_installed;
    g_installed = source;
    return previous;
}
