#pragma once
// A small, tolerant tag scanner for XML feeds: the inner texts of the elements at
// a slash path such as RSS/CHANNEL/ITEM/TITLE, tags stripped and entities decoded.
// It validates nothing, keeps no tree and ignores attributes.
#include "foundation/zstring.h"

#include <vector>

// The longest path the scanner follows (names separated by '/').
constexpr int kMaxXmlPathNames = 7;

// Fills results[0..] with the inner texts of the elements at the path (names
// upper-cased by the caller), in document order, at most maxCount; returns how many.
int ExtractXmlValues(const ZString& xml, const ZString& path, ZString* results, int maxCount);
std::vector<ZString> ExtractXmlValues(const ZString& xml, const ZString& path, int maxCount);

// Replaces the named and numeric entities of the fixed Latin-1 table in place
// ("&amp;" before "&lt;", so "&amp;lt;" ends as "<").
void DecodeXmlEntities(ZString& text);
