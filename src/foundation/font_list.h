#pragma once
// The installed font faces, filled once at start-up, each with a lazily
// measured vertical extent that scales every face to one common height.
#include "foundation/zstring.h"

#include <functional>
#include <memory>
#include <vector>

namespace zplat {
class GdiFont;
}

// The common height from the bottom of "j" to the top of "I", in units.
constexpr float kCommonGlyphHeight = 83.815f;

struct ZFontEntry {
    ZString faceName;
    float extentMin = 0;
    float extentMax = 0;
    bool measured = false;

    // Minimum and maximum y of "Ij" in this face, measured once and cached.
    void GetExtent(void* device, float& minY, float& maxY);
};

// Measures the extent of a face on a device (the character-mesh builder fills
// this in at start-up); false leaves the extent (0, 0).
using ZFontExtentMeasurer = std::function<bool(const ZString& face, void* device, float& minY, float& maxY)>;
void SetFontExtentMeasurer(ZFontExtentMeasurer measurer);

class ZFontList
{
public:
    // The window only lends its device context on the original platform;
    // faces come from the system's font configuration here.
    bool Fill(void* window = nullptr);
    // For tests and tools: a list of the given names.
    void FillWith(const std::vector<ZString>& names);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    ZFontEntry* GetEntry(int i);
    ZFontEntry* Find(const ZString& name);
    bool Contains(const ZString& name);
    float GetScale(const ZString& name, void* device);
    void GetNormalisedExtent(const ZString& name, void* device, float& minY, float& maxY);

private:
    std::vector<ZFontEntry> m_entries;
};

// The process-wide list, made and filled by the application at start-up.
ZFontList* GetFontList();
void SetFontList(ZFontList* list);

// The font outlines and text meshes are built from: cell height, weight bold
// (700) or normal (400), the GDI character set of the charset index.
std::unique_ptr<zplat::GdiFont> CreateGdiFont(int height, const ZFontEntry* entry, bool bold, int charsetIndex);
