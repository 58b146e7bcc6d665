/*
 * Stands in for the glyph source so that text layout can be tested without building meshes. A test
 * fills the maps with boxes, kerning and missing characters, the layout calls the overridden
 * methods, and the counters then show how often it did. Mesh pointers handed out are really
 * addresses of Glyph records, which are turned back on each later call.
 */
#pragma once
// Glyphs of known boxes for the layout tests: every printable character is a
// box 0..10 wide and 0..20 high unless given otherwise; the face spans -20..60.
#include "geometry/glyph_key.h"
#include "layers/text_glyph_source.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class FakeGlyphSource : public ZTextGlyphSource
{
public:
    struct Glyph {
        ZGlyphKey key;
        ZBox box;
        int references = 1;
    };

    // Installs the fake for its own lifetime and puts the previous source back at the end. Nested
    // fakes must therefore be destroyed in reverse order.
    FakeGlyphSource() { m_previous = SetTextGlyphSource(this); }
    ~FakeGlyphSource() override { SetTextGlyphSource(m_previous); }

    ZXMesh* AcquireGlyph(const ZGlyphKey& key) override
    {
        ++acquires;
        // Having an entry in the map is enough; its bool is not read. The request has already been
        // counted, so failed ones show up in acquires too.
        if (missing.count(key.character) != 0)
            return nullptr;
        for (auto& g : m_glyphs)
            if (g->references > 0 && g->key.isEqual(key)) {
                ++g->references;
                return AsMesh(g.get());
            }
        auto g = std::make_unique<Glyph>();
        g->key = key;
        auto it = boxes.find(key.character);
        g->box = it != boxes.end() ? it->second : ZBox{0, 10, 0, 20, 0, 12};
        // Each record has its own allocation, so the pointers handed out stay valid while the
        // vector grows. Released records stay in it as well.
        m_glyphs.push_back(std::move(g));
        return AsMesh(m_glyphs.back().get());
    }
    void ReleaseGlyph(ZXMesh* mesh) override { --AsGlyph(mesh)->references; }
    bool IsBuiltFor(ZXMesh* mesh, const ZGlyphKey& key) override { return AsGlyph(mesh)->key.isEqual(key); }
    ZBox GetLayoutBox(ZXMesh* mesh) override { return AsGlyph(mesh)->box; }
    ZString GetFontName(ZXMesh* mesh) override { return AsGlyph(mesh)->key.fontName; }
    float MeasureKerning(IDirect3DDevice9*, const ZGlyphKey&, char16_t left, char16_t right) override
    {
        ++kerningMeasures;
        if (left == 32 || right == 32)
            return 0.0f;
        auto it = kerning.find({left, right});
        return it != kerning.end() ? it->second : 0.0f;
    }
    void GetNormalisedExtent(const ZString&, IDirect3DDevice9*, float& bottom, float& top) override
    {
        ++extentQueries;  // once for every build of a text
        bottom = fontBottom;
        top = fontTop;
    }

    int LiveReferences() const
    {
        int n = 0;
        for (auto& g : m_glyphs)
            n += g->references;
        return n;
    }
    // The result must not be dereferenced as a ZXMesh, and AsGlyph may take only pointers that
    // came from AsMesh.
    static Glyph* AsGlyph(ZXMesh* mesh) { return reinterpret_cast<Glyph*>(mesh); }
    static ZXMesh* AsMesh(Glyph* glyph) { return reinterpret_cast<ZXMesh*>(glyph); }
    // Any non-null pointer stands for the device; the fake never touches it.
    static IDirect3DDevice9* Device() { return reinterpret_cast<IDirect3DDevice9*>(&s_deviceTag); }

    std::map<char16_t, ZBox> boxes;
    std::map<std::pair<char16_t, char16_t>, float> kerning;
    std::map<char16_t, bool> missing;
    float fontBottom = -20.0f;
    float fontTop = 60.0f;
    int acquires = 0;
    int kerningMeasures = 0;
    int extentQueries = 0;

private:
    inline static int s_deviceTag = 0;
    ZTextGlyphSource* m_previous = nullptr;
    std::vector<std::unique_ptr<Glyph>> m_glyphs;
};
