/*
 * Maps each URL to a local copy of its file through one in-memory list of entries. The constructor
 * fills the list from the index file and the destructor writes it back, so changes in between
 * reach the disk only when SaveIndex runs. Fetch downloads and adds entries, while Lookup only
 * reads the list, so a URL must be fetched before Lookup can name its file. Dropping a single
 * entry blanks its URL instead of erasing it; searches by URL then pass it over and SaveIndex
 * leaves it out.
 */
#include "sources/download_cache.h"

#include <new>

#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "foundation/text_table_file.h"
#include "platform/sys/debug_output.h"
#include "sources/cache_rules.h"
#include "sources/http_downloader.h"
#include "sources/media_folders.h"
#include "sources/media_reference.h"
#include "sources/source_files.h"
#include "sources/source_settings.h"

ZDownloadCache* g_pDownloadCache = nullptr;

namespace {

const char16_t* const kSecurityHint =
    u"\n\nYou can change the security settings with the menu item SETTINGS / INTERNET OPTIONS...";

// A local name from the index must stay inside the Cache folder.
bool IsPlainFileName(const ZString& name)
{
    // The two dot names hold none of the characters tested below, yet they name folders, so they
    // need their own test.
    if (name.isEmpty() || name.isEqual(ZString(u".")) || name.isEqual(ZString(u"..")))
        return false;
    // LoadIndex deletes the file of an expired entry, so a separator or drive colon in the name
    // would let an index line reach files elsewhere.
    return !name.ContainsChar(u'/') && !name.ContainsChar(u'\\') && !name.ContainsChar(u':');
}

}  // namespace

ZDownloadCache::ZDownloadCache() { LoadIndex(); }

// Defined here because the header only declares ZHttpDownloader, and unique_ptr needs the complete
// type to destroy it.
ZDownloadCache::~ZDownloadCache()
{
    // The index is written only here, at shut-down: a failure is the last chance to
    // tell that this run's downloads will be named anew next time.
    if (!SaveIndex())
        zplat::UserWarning((ZString(u"Could not save the cache index \"") + DisplayPath(GetIndexPath()) + u"\"\n").View());
    m_downloader.reset();
}

ZString ZDownloadCache::GetCacheFolder() const
{
    // ZMediaFolders takes its cache folder from the same function as the fallback, and its
    // SetFolder refuses to change it.
    if (g_pMediaFolders)
        return g_pMediaFolders->GetFolder(PathCache);
    return SourceDownloadCacheFolder();
}

ZString ZDownloadCache::GetIndexPath() const { return GetCacheFolder() + u"\\index.txt"; }

ZString ZDownloadCache::GetLocalPath(const ZString& name) const { return GetCacheFolder() + u"\\" + name; }

bool ZDownloadCache::AddEntry(const ZString& url, const ZString& name, int time)
{
    try {
        m_entries.push_back(ZCacheEntry{url, name, time});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ZDownloadCache::LoadIndex()
{
    const ZString index = GetIndexPath();
    if (!SourceFileExists(index))
        return;
    int removed = 0;
    {
        ZTextTableFile file(index, false);
        // With a missing or different header no entry is read. The copies stay on disk, and
        // ChooseLocalName names new downloads around them.
        const bool valid = file.ReadLine() && file.GetLine(false).isEqual(ZString(dIndexHeader));
        const int now = CacheClockSeconds();
        const int days = GetSourceSettings().GetDaysInCache();
        while (valid && file.ReadLine()) {
            const ZString url = file.GetString(0, false);
            const ZString name = file.GetString(1, false);
            const int time = file.GetInt(2);
            if (url.isEmpty() || !IsPlainFileName(name))
                continue;
            const ZString local = GetLocalPath(name);
            if (!SourceFileExists(local))
                continue;
            // The division drops part days: with a limit of 7, a copy last used 7 days and 23
            // hours ago gives 7 and stays, while one of 8 full days is deleted.
            if (CacheClockDifference(now, time) / 86400 > days) {
                SourceDeleteFile(local);
                ++removed;
                continue;
            }
            // When memory runs out, the entries loaded so far are kept and the rest are ignored.
            if (!AddEntry(url, name, time))
                break;
        }
    }
    zplat::DebugOutput((ZString(GetCount(), 1, 10) + u" cache items (" + ZString(removed, 1, 10) + u" removed)\n").View());
}

bool ZDownloadCache::SaveIndex()
{
    const ZString index = GetIndexPath();
    // Blanked entries still count here, so a list holding nothing else writes a file with only the
    // header.
    if (m_entries.empty()) {
        if (SourceFileExists(index))
            return SourceDeleteFile(index);
        return true;
    }
    ZTextTableFile file(index, true);
    file.EndLine(ZString(dIndexHeader));
    for (const ZCacheEntry& e : m_entries) {
        if (e.url.isEmpty())
            continue;
        // The order URL, name, time must match the columns 0, 1 and 2 that LoadIndex reads.
        file.WriteString(e.url);
        file.WriteString(e.name);
        file.WriteInt(e.time);
        file.EndLine();
    }
    return file.Close();
}

ZString ZDownloadCache::Lookup(const ZString& text) const
{
    if (text.isEmpty())
        return ZString();
    // Text that is no URL comes back unchanged, so a caller can pass local paths and URLs alike.
    if (!IsHttpUrl(text))
        return text;
    // The disk is not checked here; Fetch is what notices a copy that has gone.
    for (const ZCacheEntry& e : m_entries)
        if (e.url.isEqual(text))
            return GetLocalPath(e.name);
    return ZString();
}

void ZDownloadCache::ExpireUrl(const ZString& url, int seconds)
{
    if (url.isEmpty() || m_entries.empty())
        return;
    const int now = CacheClockSeconds();
    for (ZCacheEntry& e : m_entries) {
        if (!e.url.isEqual(url))
            continue;
        // A copy exactly that old still counts as fresh: with 60 seconds, age 60 stays and age 61
        // is removed.
        if (CacheClockDifference(now, e.time) <= seconds)
            return;
        const ZString local = GetLocalPath(e.name);
        if (SourceFileExists(local)) {
            SourceDeleteFile(local);
            // With the URL blanked, the next Fetch finds no match and downloads again.
            e.url = ZString();
            return;
        }
    }
}

// Works from the folder listing, not the list, so the index and files without an entry go too,
// while subfolders stay. The emptied list then keeps SaveIndex from writing a new index.
void ZDownloadCache::Clear()
{
    const ZString folder = GetCacheFolder();
    for (const SourceFolderEntry& e : SourceListFolder(folder)) {
        const ZString path = folder + u"\\" + e.name;
        if (!e.folder && SourceFileExists(path))
            SourceDeleteFile(path);
    }
    m_entries.clear();
}

ZString ZDownloadCache::ChooseLocalName(const ZString& url, const ZString& extension)
{
    // Names are tested against the disk and not against the list, so a file that has no entry is
    // not overwritten while a number is free.
    const ZString name = CacheFileNameOfUrl(url);
    // The index file's own name is never given to a download.
    auto taken = [&](const ZString& n) {
        return SourceFileExists(GetLocalPath(n)) || n.isEqualNoCase(ZString(u"index.txt"));
    };
    if (!taken(name))
        return name;
    // Numbering starts at 2 and drops everything after the first dot: for "photo.old.jpg" the
    // first alternative is "photo2.jpg".
    for (int n = 2; n <= 99; ++n) {
        const ZString candidate = CacheNumberedName(name, n, extension);
        if (!taken(candidate))
            return candidate;
    }
    // Every name is in use: the last one is reused, and the URLs cached under
    // it lose their entries instead of pointing at another URL's file.
    const ZString last = CacheNumberedName(name, 99, extension);
    for (ZCacheEntry& e : m_entries)
        if (e.name.isEqualNoCase(last))
            e.url = ZString();
    return last;
}

bool ZDownloadCache::Fetch(const ZString& url)
{
    if (url.isEmpty())
        return false;
    if (!IsHttpUrl(url))
        return true;
    const ZSourceSettings& settings = GetSourceSettings();
    // Both settings are tested before the cache is searched, so even a URL with a copy on disk is
    // refused here.
    if (!settings.GetConnectToInternet()) {
        ShowMessage(ZString(u"Your current security settings do not allow you to download files from the internet.") +
                        kSecurityHint,
                    MESSAGE_INFORMATION);
        return false;
    }
    const ZString extension = url.GetExtension();
    if (!IsTrustedExtension(extension, settings.GetTrustedExtensions())) {
        ShowMessage(ZString(u"Your current security settings do not allow you to download .") + extension +
                        u" files from the internet." + kSecurityHint,
                    MESSAGE_INFORMATION);
        return false;
    }
    const int now = CacheClockSeconds();
    for (ZCacheEntry& e : m_entries) {
        if (!e.url.isEqual(url))
            continue;
        if (SourceFileExists(GetLocalPath(e.name))) {
            // Renewing the time makes the age count from the last use, so LoadIndex does not
            // expire a copy that is fetched regularly.
            e.time = now;
            zplat::DebugOutput((ZString(u"Cache Hit! ") + url + u"\n").View());
            return true;
        }
        // The file is gone. Blanking the entry matters because Lookup returns the first match,
        // which must be the entry added after the new download.
        e.url = ZString();
    }
    if (!m_downloader) {
        try {
            // Made on first need and then kept, so later downloads reuse its session and buffer.
            m_downloader = std::make_unique<ZHttpDownloader>();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const ZString name = ChooseLocalName(url, extension);
    if (name.isEmpty())
        return false;
    const int bytes = m_downloader->Download(url, GetLocalPath(name), GetDownloadStatusLine());
    // Negative values are DownloadResult codes and need no clean-up here, since Download removes
    // its own partial file.
    if (bytes < 1) {
        if (bytes == 0)
            SourceDeleteFile(GetLocalPath(name));  // an empty body is no copy
        return false;
    }
    return AddEntry(url, name, now);
}
