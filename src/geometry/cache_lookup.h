#pragma once
// The local file that stands for a media reference: the download cache's copy of an
// internet file, the path itself otherwise. The cache lives in the media-sources
// subsystem; until it is installed here, an "http://" reference has no local copy.
#include <functional>

#include "foundation/zstring.h"

using CacheLookupFunction = std::function<ZString(const ZString&)>;

// Installs the lookup (an empty function restores the built-in one) and returns the previous.
CacheLookupFunction SetGeometryCacheLookup(CacheLookupFunction lookup);
ZString LookupGeometryCachePath(const ZString& reference);
