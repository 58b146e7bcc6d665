/*
 * Keeps the list of font faces and scales their glyphs to one common height. Fill or FillWith
 * replaces the entries; lookups then go by index, or by name ignoring case. An entry's extent is
 * measured on first request through the installed measurer and cached, and both GetScale and
 * GetNormalisedExtent work from that cache, so the measurer has to be installed before the first
 * extent is asked for.
 */
#include "foundation/font_list.h"

#include "foundation/charsets.h"
#include "platform/d3dx/gdi_font.h"

namespace {

ZFontExtentMeasurer& Measurer()
{
    static ZFontExtentMeasurer measurer;
    return measurer;
}

// Not owned here: whoever sets the list keeps it alive while it is in use.
ZFontList* g_fontList = nullptr;

}  // namespace

void SetFontExtentMeasurer(ZFontExtentMeasurer measurer)
{
    Measurer() = std::move(measurer);
}

void ZFontEntry::GetExtent(void* device, float& minY, float& maxY)
{
    // A failed or absent measurement is cached as (0, 0) too and is not retried; device matters
    // only on the first call.
    if (!measured) {
        float lo = 0, hi = 0;
        if (!Measurer() || !Measurer()(faceName, device, lo, hi)) {
            lo = 0;
            hi = 0;
        }
        extentMin = lo;
        extentMax = hi;
        measured = true;
    }
    minY = extentMin;
    maxY = extentMax;
}

bool ZFontList::Fill(void*)
{
    m_entries.clear();
    for (const std::u16string& name : zplat::EnumerateFontFamilies()) {
        if (name.empty())
            continue;
        ZFontEntry entry;
        entry.faceName = ZString(name.c_str());
        m_entries.push_back(std::move(entry));
    }
    return !m_entries.empty();
}

void ZFontList::FillWith(const std::vector<ZString>& names)
{
    m_entries.clear();
    for (const ZString& name : names) {
        ZFontEntry entry;
        entry.faceName = name;
        m_entries.push_back(std::move(entry));
    }
}

// The pointer leads into m_entries, so it goes stale at the next Fill or FillWith.
ZFontEntry* ZFontList::GetEntry(int i)
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(i)];
}

ZFontEntry* ZFontList::Find(const ZString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (ZFontEntry& entry : m_entries)
        if (entry.faceName.isEqualNoCase(name))
            return &entry;
    return nullptr;
}

bool ZFontList::Contains(const ZString& name)
{
    return !m_entries.empty() && Find(name) != nullptr;
}

float ZFontList::GetScale(const ZString& name, void* device)
{
    ZFontEntry* entry = m_entries.empty() ? nullptr : Find(name);
    if (!entry)
        return 0;
    float lo = 0, hi = 0;
    entry->GetExtent(device, lo, hi);
    float extent = hi - lo;
    // The negated test also catches NaN. 100 stands for a face without a usable extent, while the
    // 0 above means an unknown name. An extent of 41.9075 gives 83.815 / 41.9075 = 2.
    if (!(extent > 0))
        return 100;
    return kCommonGlyphHeight / extent;
}

void ZFontList::GetNormalisedExtent(const ZString& name, void* device, float& minY, float& maxY)
{
    ZFontEntry* entry = m_entries.empty() ? nullptr : Find(name);
    if (!entry) {
        minY = -100;
        maxY = 100;
        return;
    }
    float lo = 0, hi = 0;
    entry->GetExtent(device, lo, hi);
    float extent = hi - lo;
    if (extent > 0) {
        // Example: -10 to 30 spans 40, the scale is about 2.095, and the result runs from about
        // -20.95 to 62.86.
        float scale = kCommonGlyphHeight / extent;
        lo *= scale;
        hi *= scale;
    }
    minY = lo;
    maxY = hi;
}

ZFontList* GetFontList()
{
    return g_fontList;
}

void SetFontList(ZFontList* list)
{
    g_fontList = list;
}

std::unique_ptr<zplat::GdiFont> CreateGdiFont(int height, const ZFontEntry* entry, bool bold, int charsetIndex)
{
    if (!entry || entry->faceName.isEmpty())
        return nullptr;
    const ZString& name = entry->faceName;
    return zplat::CreateFontHandle(std::u16string(name.View()), height, bold ? 700 : 400,
                                   GetCharsetGdiValue(charsetIndex));
}
