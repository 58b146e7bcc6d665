/*
 * Answers from the installed function when there is one, otherwise from the download cache, and
 * only without both from the reference itself.
 */
#include "geometry/cache_lookup.h"

#include <utility>

#include "sources/download_cache.h"

namespace
{
// A static inside a function is built on first use, so a lookup can be installed even during
// static initialisation.
CacheLookupFunction& Installed()
{
    static CacheLookupFunction lookup;
    return lookup;
}

bool IsHttpUrl(const ZString& text)
{
    ZString lower = text;
    lower.MakeLower();
    return lower.StartsWith(u"http://") || lower.StartsWith(u"https://");
}
}  // namespace

CacheLookupFunction SetGeometryCacheLookup(CacheLookupFunction lookup)
{
    CacheLookupFunction previous = std::move(Installed());
    Installed() = std::move(lookup);
    return previous;
}

ZString LookupGeometryCachePath(const ZString& reference)
{
    if (Installed())
        return Installed()(reference);
    if (g_pDownloadCache)
        return g_pDownloadCache->Lookup(reference);
    // A web address names no local file, so the result is empty, which the EPS readers report as
    // unopenable.
    if (reference.isEmpty() || IsHttpUrl(reference))
        return ZString();
    return reference;
}
