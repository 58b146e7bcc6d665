#pragma once
// The local file that stands for a media reference: the download cache's copy of an
// internet file, the path itself otherwise. The process's download cache answers when
// it exists; tests may install a lookup of their own.
#include <functional>

#include "foundation/zstring.h"

using CacheLookupFunction = std::function<ZString(const ZString&)>;

// Installs the lookup (an empty function restores the built-in one) and returns the previous.
CacheLookupFunction SetGeometryCacheLookup(CacheLookupFunction lookup);
ZString LookupGeometryCachePath(const ZString& reference);
