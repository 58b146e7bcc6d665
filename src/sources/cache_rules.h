#pragma once
// The rules of the download cache that need no files: its clock, the trusted
// extension test and the local name a URL is stored under.
#include "foundation/zstring.h"

// Seconds on a calendar of twelve 31-day months, 0 at 00:00:00 on 1 January
// 2007 (UTC), computed in wrapping 32-bit arithmetic; only differences count.
int CacheClockFromDate(int year, int month, int day, int hour, int minute, int second);
int CacheClockSeconds();
// later - earlier on the wrapping clock.
int CacheClockDifference(int later, int earlier);

// True when the upper-cased extension is one whole item of the pattern list
// (items split at ';', blanks and a leading "*." dropped). An empty extension never passes.
bool IsTrustedExtension(const ZString& extension, const ZString& patterns);

// The file-name part (after the last '/', ':' or '\') of the URL's text before its first '?'.
ZString CacheFileNameOfUrl(const ZString& url);
// The n-th alternative name: the name's text before its first '.', n, '.', the extension.
ZString CacheNumberedName(const ZString& name, int n, const ZString& extension);
