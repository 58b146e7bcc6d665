#pragma once
// The download cache: every "http://" file that must be opened is downloaded
// once into the Cache media folder and reused from there. An index file keeps
// the URL, the local name and the last use of each copy across runs.
#include <memory>
#include <vector>

#include "foundation/zstring.h"

class ZHttpDownloader;

struct ZCacheEntry
{
    ZString url;   // exact text; empty once the entry was dropped
    ZString name;  // file name inside the Cache folder
    int time = 0;  // last use, cache clock seconds
};

class ZDownloadCache
{
public:
    static constexpr const char16_t* dIndexHeader = u"ZanthMirova Cache 1.0";

    ZDownloadCache();   // reads the index
    ~ZDownloadCache();  // writes the index
    ZDownloadCache(const ZDownloadCache&) = delete;
    ZDownloadCache& operator=(const ZDownloadCache&) = delete;

    void LoadIndex();
    // False when the index could not be written (or the stale one not removed).
    bool SaveIndex();
    // True when a usable local copy exists afterwards, and for any text that is not a URL.
    bool Fetch(const ZString& url);
    // The cached file of a URL, the text itself when it is no URL, or empty.
    ZString Lookup(const ZString& text) const;
    void ExpireUrl(const ZString& url, int seconds);
    void Clear();
    bool AddEntry(const ZString& url, const ZString& name, int time);

    ZString GetIndexPath() const;
    ZString GetLocalPath(const ZString& name) const;
    ZString GetCacheFolder() const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const ZCacheEntry* GetEntry(int i) const
    {
        return i >= 0 && i < GetCount() ? &m_entries[static_cast<size_t>(i)] : nullptr;
    }

private:
    ZString ChooseLocalName(const ZString& url, const ZString& extension);

    std::unique_ptr<ZHttpDownloader> m_downloader;
    std::vector<ZCacheEntry> m_entries;
};

// The process-wide instance, made at start-up after the settings.
extern ZDownloadCache* g_pDownloadCache;
