/*
 * Provides stateless helpers for a cache: a clock in seconds, an extension test against a pattern
 * list and two builders of file names. CacheClockSeconds passes the current UTC date and time to
 * CacheClockFromDate, whose results wrap at 32 bits. Two clock values therefore have to be
 * compared through CacheClockDifference and not with a plain less-than. The name builders work on
 * text alone and do not look at the disk.
 */
#include "sources/cache_rules.h"

#include <chrono>
#include <cstdint>

// Every month counts as 31 days and a year as 12 of them, so dates keep their order but some gaps
// are too long: 30 April to 1 May comes out as two days.
int CacheClockFromDate(int year, int month, int day, int hour, int minute, int second)
{
    // The products overflow 32 bits for every year after 2007; they wrap on purpose.
    const std::uint32_t v = static_cast<std::uint32_t>(year) * 32140800u + static_cast<std::uint32_t>(month) * 2678400u +
                            static_cast<std::uint32_t>(day) * 86400u + static_cast<std::uint32_t>(hour) * 3600u +
                            static_cast<std::uint32_t>(minute) * 60u + static_cast<std::uint32_t>(second) - 84840960u;
    return static_cast<int>(static_cast<std::int32_t>(v));
}

int CacheClockSeconds()
{
    using namespace std::chrono;
    // Date and time of day come from one reading, so they cannot fall on different sides of
    // midnight.
    const auto now = system_clock::now();
    const auto today = floor<days>(now);
    const year_month_day ymd{today};
    const hh_mm_ss<seconds> t{floor<seconds>(now - today)};
    return CacheClockFromDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                              static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(t.hours().count()),
                              static_cast<int>(t.minutes().count()), static_cast<int>(t.seconds().count()));
}

int CacheClockDifference(int later, int earlier)
{
    // Unsigned subtraction cancels the wrap: -2147483640 minus 2147483640 gives 16. This holds
    // while the two times are less than 2^31 seconds apart.
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier)));
}

// The extension is expected without its dot, in either case. With "*.jpg; .PNG;gif", "png" matches
// the second item. Other wildcards are plain text, so "*.*" does not match everything.
bool IsTrustedExtension(const ZString& extension, const ZString& patterns)
{
    if (extension.isEmpty())
        return false;
    ZString ext = extension;
    ext.MakeUpper();
    ZString list = patterns;
    list.MakeUpper();
    const std::u16string_view all = list.View();
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(u';', start);
        if (end == std::u16string_view::npos)
            end = all.size();
        std::u16string_view item = all.substr(start, end - start);
        while (!item.empty() && (item.front() == u' ' || item.front() == u'\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == u' ' || item.back() == u'\t'))
            item.remove_suffix(1);
        if (item.substr(0, 2) == u"*.")
            item.remove_prefix(2);
        else if (item.substr(0, 1) == u".")
            item.remove_prefix(1);
        if (!item.empty() && item == ext.View())
            return true;
        start = end + 1;
    }
    return false;
}

ZString CacheFileNameOfUrl(const ZString& url)
{
    std::u16string_view v = url.View();
    // The query goes first because it may contain slashes: "a/b.png?u=x/y.jpg" gives "b.png". A
    // path ending in a slash gives an empty name.
    const size_t q = v.find(u'?');
    if (q != std::u16string_view::npos)
        v = v.substr(0, q);
    const size_t sep = v.find_last_of(u"/:\\");
    if (sep != std::u16string_view::npos)
        v = v.substr(sep + 1);
    return ZString(std::u16string(v).c_str());
}

ZString CacheNumberedName(const ZString& name, int n, const ZString& extension)
{
    std::u16string_view v = name.View();
    // The name is cut at its first dot: "a.tar.gz" with 2 and "gz" becomes "a2.gz". Without a dot
    // the whole name is kept.
    const size_t dot = v.find(u'.');
    ZString result(std::u16string(v.substr(0, dot)).c_str());
    result.Append(ZString(n, 1, 10));
    result.AppendChar(u'.');
    result.Append(extension);
    return result;
}
