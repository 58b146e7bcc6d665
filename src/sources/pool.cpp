/*
 * Loads lists of texts, either values from an XML file or picture paths from a folder, and shares
 * them by reference count. AcquirePool returns the pool with an equal key or builds one, whose
 * constructor loads it through Refresh. Each holder must call Release; the last one makes the
 * manager delete the pool and empty its slot. NextAll moves the pools on by one item, so all
 * holders of a pool see the same item, and a pool that runs past its end loads its source again.
 */
#include "sources/pool.h"

#include <new>

#include "foundation/message_box.h"
#include "foundation/text_table_file.h"
#include "foundation/xml_values.h"
#include "sources/download_cache.h"
#include "sources/media_reference.h"
#include "sources/source_files.h"

ZPoolManager* g_pPoolManager = nullptr;

namespace {

// The text after a prefix of four characters ("xml:", "dir:").
ZString AfterPrefix(const ZString& s)
{
    // The last argument is an inclusive index, so a bare prefix has to be caught first: with
    // length 4 the range would run from 4 to 3.
    return s.GetLength() > 4 ? ZString(s.GetBuffer(), 4, s.GetLength() - 1) : ZString();
}

ZString CleanSource(const ZString& s)
{
    ZString t = s;
    t.RemoveControlChars();
    t.RemoveChar(u' ');
    return t;
}

int LastQuestionMark(const ZString& s)
{
    const size_t at = s.View().rfind(u'?');
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

ZPool::ZPool(const ZPoolKey& key, ZPoolManager* manager) : m_key(key), m_manager(manager) { Refresh(); }

void ZPool::Refresh()
{
    // A reload starts from a clean state, so an error of an earlier load does not stick. A source
    // that is only a prefix, or has neither prefix, leaves the pool ok but with no results.
    m_ok = true;
    m_count = 0;
    m_index = 0;
    const ZString& source = m_key.source;
    if (source.GetLength() <= 4)
        return;
    if (source.StartsWith(u"xml:"))
        LoadXml(AfterPrefix(source));
    else if (source.StartsWith(u"dir:"))
        LoadDir(AfterPrefix(source));
}

ZString ZPool::GetText(bool all) const
{
    if (m_count == 0)
        return ZString();
    if (!all)
        return GetResult(m_index);
    ZString text = m_results[0];
    for (int i = 1; i < m_count; ++i) {
        text.Append(u"   ");
        text.Append(m_results[static_cast<size_t>(i)]);
    }
    return text;
}

void ZPool::SetCurrentText(const ZString& text)
{
    // The new text replaces the loaded item only until the next Refresh writes the results again.
    if (m_index >= 0 && m_index < m_count)
        m_results[static_cast<size_t>(m_index)] = text;
}

void ZPool::Next()
{
    if (m_count == 0)
        return;
    ++m_index;
    if (m_index < m_count)
        return;
    // Past the last item the list starts over with fresh content. The URL must be expired before
    // Refresh, because the reload goes through the same download cache.
    m_index = 0;
    if (g_pDownloadCache)
        g_pDownloadCache->ExpireUrl(m_pathInUse, 2);
    Refresh();
}

void ZPool::Release()
{
    --m_refs;
    // DeletePool deletes this object, so nothing may touch a member after the call. A pool made
    // without a manager is not deleted here and stays with its creator.
    if (m_refs <= 0 && m_manager)
        m_manager->DeletePool(this);
}

void ZPool::SetError(const ZString& text)
{
    // The error becomes the single result, so a pool that fails during a later reload shows the
    // message as its text. On the first load AcquirePool sees m_ok false and drops the pool.
    m_results[0] = ZString(u"Error: ") + text;
    m_count = 1;
    m_ok = false;
}

ZString ZPool::GetUrlPart(const ZString& xmlSource)
{
    const ZString s = CleanSource(xmlSource);
    const int q = LastQuestionMark(s);
    if (q <= 0)
        return ZString();
    return ZString(s.GetBuffer(), 0, q - 1);
}

ZString ZPool::GetXPathPart(const ZString& xmlSource)
{
    ZString s = CleanSource(xmlSource);
    const int q = LastQuestionMark(s);
    if (q >= 0)
        s = q + 1 < s.GetLength() ? ZString(s.GetBuffer(), q + 1, s.GetLength() - 1) : ZString();
    s.MakeUpper();
    return s;
}

void ZPool::LoadXml(const ZString& source)
{
    m_count = 0;
    const ZString url = GetUrlPart(source);
    const ZString xpath = GetXPathPart(source);
    m_pathInUse = url;
    if (url.isEmpty()) {
        SetError(ZString(u"URL String is empty"));
        return;
    }
    if (xpath.isEmpty()) {
        SetError(ZString(u"XPath String is empty"));
        return;
    }
    m_pathInUse = ResolveMediaPath(url, m_key.basePath, true, true);
    // No SetError here: the pool stays ok with zero results, so AcquirePool still keeps it.
    if (m_pathInUse.isEmpty())
        return;
    // For a URL the resolved text is still the URL, and the cache supplies the local file to read.
    // Without a cache only a local path can be read.
    const ZString local = g_pDownloadCache ? g_pDownloadCache->Lookup(m_pathInUse)
                                           : (IsHttpUrl(m_pathInUse) ? ZString() : m_pathInUse);
    if (!SourceFileExists(local))
        return;
    const ZString text = ReadTextFile(local);
    if (text.isEmpty()) {
        SetError(m_pathInUse + u" is empty");
        return;
    }
    m_count = ExtractXmlValues(text, xpath, m_results.data(), dMaxResults);
    if (m_count <= 0) {
        m_count = 0;
        SetError(ZString(u"could not find the tag(s)\n") + xpath + u"\nin the file:\n" + m_pathInUse);
    }
}

void ZPool::LoadDir(const ZString& source)
{
    m_count = 0;
    const ZString resolved = ResolveMediaPath(source, m_key.basePath, true, true);
    if (resolved.isEmpty())
        return;
    // The source names an existing file, and the folder around that file is what gets listed.
    const ZString folder = resolved.GetDirectory();
    if (folder.isEmpty())
        return;
    static const char16_t* const kinds[] = {u".JPG", u".BMP", u".TGA", u".PNG"};
    for (const SourceFolderEntry& e : SourceListFolder(folder)) {
        if (e.folder)
            continue;
        ZString upper = e.name;
        upper.MakeUpper();
        if (upper.Contains(ZString(u"_ALPHA")))
            continue;
        bool picture = false;
        // The extension is searched anywhere in the upper-cased name, so "a.jpg" matches and
        // "a.jpeg" does not.
        for (const char16_t* k : kinds)
            picture = picture || upper.Contains(ZString(k));
        if (!picture)
            continue;
        m_results[static_cast<size_t>(m_count++)] = folder + u"\\" + upper;
        // The listing is sorted, so a folder with more pictures than the limit gives the same
        // first ones each time.
        if (m_count == dMaxResults)
            break;
    }
}

ZPoolManager::~ZPoolManager()
{
    for (ZPool*& p : m_slots) {
        delete p;
        p = nullptr;
    }
}

ZPool* ZPoolManager::AcquirePool(const ZPoolKey& key)
{
    for (ZPool* p : m_slots) {
        if (p && p->m_key.isEqual(key)) {
            ++p->m_refs;
            return p;
        }
    }
    for (ZPool*& slot : m_slots) {
        if (slot)
            continue;
        ZPool* pool = new (std::nothrow) ZPool(key, this);
        if (!pool)
            return nullptr;
        // The pool is not in a slot yet, so it is deleted directly; Release would end in
        // DeletePool, which looks only through the slots and would report an error.
        if (!pool->IsOk()) {
            delete pool;
            return nullptr;
        }
        slot = pool;
        return pool;
    }
    return nullptr;
}

void ZPoolManager::DeletePool(ZPool* pool)
{
    for (ZPool*& p : m_slots) {
        if (p && p == pool) {
            delete p;
            p = nullptr;
            return;
        }
    }
    ShowMessage(ZString(u"ERROR: could not delete ZPool"), MESSAGE_ERROR);
}

// Keeps the present pools and their loaded content alive while their holders release and acquire
// again. Pair each call with one ReleaseHeld, which gives back a single reference per pool.
void ZPoolManager::HoldAll()
{
    for (ZPool* p : m_slots) {
        if (p) {
            ++p->m_refs;
            p->m_held = true;
        }
    }
}

void ZPoolManager::ReleaseHeld()
{
    for (ZPool* p : m_slots) {
        if (p && p->m_held) {
            // The flag is cleared first because Release may destroy the pool.
            p->m_held = false;
            p->Release();  // may delete p and empty its slot
        }
    }
}

void ZPoolManager::ResetAll()
{
    for (ZPool* p : m_slots)
        if (p)
            p->ResetIndex();
}

void ZPoolManager::NextAll()
{
    for (ZPool* p : m_slots)
        if (p)
            p->Next();
}

int ZPoolManager::GetCount() const
{
    int n = 0;
    for (ZPool* p : m_slots)
        if (p)
            ++n;
    return n;
}

int ZPoolManager::GetMaxResultCount() const
{
    int m = 0;
    for (ZPool* p : m_slots)
        if (p && p->GetResultCount() > m)
            m = p->GetResultCount();
    return m;
}

ZString ZPoolManager::GetStatisticsText() const
{
    const int count = GetCount();
    if (count == 0)
        return ZString(u"\nNo Pools\n");
    int refs = 0;
    for (ZPool* p : m_slots)
        if (p)
            refs += p->GetRefCount();
    return ZString(u"\n") + ZString(count, 1, 10) + u" Pools with a total of " + ZString(refs, 1, 10) + u" Refs\n";
}

void ZPoolManager::CheckAllReleased() const
{
    for (ZPool* p : m_slots)
        if (p)
            ShowMessage(ZString(u"Error: not all pools have been released"), MESSAGE_ERROR);
}
