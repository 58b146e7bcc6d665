#pragma once
// Content pools: a layer's content taken from an XML feed ("xml:" URL or file,
// '?', slash path) or from the picture files of a folder ("dir:" file), one
// item per loop of the show. Layers with the same source share one pool.
#include <array>

#include "foundation/zstring.h"

struct ZPoolKey
{
    ZString source;    // the whole text with its "xml:" or "dir:" prefix
    ZString basePath;  // the show the source is resolved against

    bool isEqual(const ZPoolKey& other) const
    {
        return source.isEqual(other.source) && basePath.isEqual(other.basePath);
    }
};

class ZPoolManager;

class ZPool
{
public:
    static constexpr int dMaxResults = 512;

    explicit ZPool(const ZPoolKey& key, ZPoolManager* manager = nullptr);

    void Refresh();
    ZString GetText(bool all) const;
    void SetCurrentText(const ZString& text);
    void Next();
    void ResetIndex() { m_index = 0; }
    void Release();
    ZPoolKey GetKey() const { return m_key; }
    void SetError(const ZString& text);

    static ZString GetUrlPart(const ZString& xmlSource);
    static ZString GetXPathPart(const ZString& xmlSource);

    bool IsOk() const { return m_ok; }
    int GetResultCount() const { return m_count; }
    int GetIndex() const { return m_index; }
    int GetRefCount() const { return m_refs; }
    ZString GetPathInUse() const { return m_pathInUse; }
    ZString GetResult(int i) const { return i >= 0 && i < m_count ? m_results[static_cast<size_t>(i)] : ZString(); }

private:
    friend class ZPoolManager;
    void LoadXml(const ZString& source);
    void LoadDir(const ZString& source);

    bool m_ok = true;
    ZString m_pathInUse;
    int m_count = 0;
    int m_index = 0;
    ZPoolKey m_key;
    std::array<ZString, dMaxResults> m_results;
    int m_refs = 1;
    bool m_held = false;
    ZPoolManager* m_manager = nullptr;
};

class ZPoolManager
{
public:
    static constexpr int dSlotCount = 300;

    ZPoolManager() = default;
    ~ZPoolManager();
    ZPoolManager(const ZPoolManager&) = delete;
    ZPoolManager& operator=(const ZPoolManager&) = delete;

    // The pool of the key with one more reference, or a newly loaded one; null
    // when the new pool fails its first load or all slots are used.
    ZPool* AcquirePool(const ZPoolKey& key);
    void DeletePool(ZPool* pool);
    void HoldAll();
    void ReleaseHeld();
    void ResetAll();
    void NextAll();
    int GetCount() const;
    int GetMaxResultCount() const;
    ZString GetStatisticsText() const;
    void CheckAllReleased() const;

private:
    std::array<ZPool*, dSlotCount> m_slots{};
};

// The process-wide instance, made at start-up.
extern ZPoolManager* g_pPoolManager;
