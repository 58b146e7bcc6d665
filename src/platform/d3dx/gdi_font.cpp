/*
 * Finds installed fonts for Windows face names and delivers their glyphs as polygons measured in
 * ems. CreateFontHandle matches a name through fontconfig, opens the file with FreeType and keeps
 * a few opened faces for reuse; the GdiFont it returns then flattens glyph curves on request. A
 * separate path lists the font families, if wanted on a thread started early. The FreeType
 * library, the face cache and the set of reported names are shared, and one mutex in FontSystem
 * guards them. That mutex is not recursive, so the last reference to a face must not be dropped
 * while it is held.
 */
#include "platform/d3dx/gdi_font.h"

#include "platform/sys/debug_output.h"
#include "platform/sys/utf.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <future>
#include <cmath>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <mutex>

namespace zplat {

namespace {

// Folds only A to Z, which is enough for a key that does not depend on the locale; other letters
// keep their case.
std::u16string LowerAscii(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

struct FontSystem {
    std::mutex lock;
    FT_Library library = nullptr;
    bool fcReady = false;
    std::set<std::string> reported;  // face names whose substitution was reported

    // A failed start of either library is recorded, not thrown. CreateFontHandle needs both and
    // returns null without them, while the list of families needs fontconfig alone.
    FontSystem()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        fcReady = FcInit() == FcTrue;
    }
};

// Created on first use, by whichever thread comes first; the language makes that initialisation
// thread-safe.
FontSystem& System()
{
    static FontSystem system;
    return system;
}

// Names that programs written for Windows expect to find. EnumerateNow adds them to the list when
// fontconfig can offer some face for them, even a substitute.
const char* const kWindowsFaces[] = {"Arial Black", "Arial", "Times New Roman", "Courier New"};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Windows names a heavier or lighter cut of a family as a face of its own
// ("Arial Black", "Segoe UI Semibold"); fontconfig knows the family and a weight.
struct WeightWord {
    const char* word;
    int weight;
};
// Searched from the top, so a longer phrase must stand before the word it ends with. If "black"
// came before "extra black", "Foo Extra Black" would be split into the family "Foo Extra" and the
// weight black.
const WeightWord kWeightWords[] = {
    {"extra black", FC_WEIGHT_BLACK}, {"ultra black", FC_WEIGHT_BLACK},  {"black", FC_WEIGHT_BLACK},
    {"heavy", FC_WEIGHT_HEAVY},       {"extra bold", FC_WEIGHT_EXTRABOLD}, {"extrabold", FC_WEIGHT_EXTRABOLD},
    {"ultra bold", FC_WEIGHT_ULTRABOLD}, {"ultrabold", FC_WEIGHT_ULTRABOLD}, {"semi bold", FC_WEIGHT_DEMIBOLD},
    {"semibold", FC_WEIGHT_DEMIBOLD}, {"demi bold", FC_WEIGHT_DEMIBOLD}, {"demibold", FC_WEIGHT_DEMIBOLD},
    {"bold", FC_WEIGHT_BOLD},         {"medium", FC_WEIGHT_MEDIUM},      {"extra light", FC_WEIGHT_EXTRALIGHT},
    {"extralight", FC_WEIGHT_EXTRALIGHT}, {"ultra light", FC_WEIGHT_ULTRALIGHT}, {"ultralight", FC_WEIGHT_ULTRALIGHT},
    {"light", FC_WEIGHT_LIGHT},       {"thin", FC_WEIGHT_THIN},          {"book", FC_WEIGHT_BOOK},
    {"regular", FC_WEIGHT_REGULAR},
};

// Reduces the GDI scale to two steps: 600 and above is bold, anything below is regular. Finer
// weights come only from words in the face name.
int GdiToFcWeight(int weight) { return weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR; }

}  // namespace

// Splits a trailing weight word off a face name. "Arial Black" has 11 characters and the word 5,
// so the character at index 5 must be a space and the family is the first 5, "Arial". At GDI
// weight 700 a "Light" face is raised to bold, while a "Black" one stays black because it is
// heavier already. Without a weight word the whole name is the family.
FontRequest ParseFaceName(const std::string& faceName, int gdiWeight)
{
    FontRequest request{faceName, GdiToFcWeight(gdiWeight)};
    for (const WeightWord& w : kWeightWords) {
        const std::size_t n = std::strlen(w.word);
        // The name must be longer than the word plus a space, so a font called just "Black" keeps
        // its name. The space keeps "bold" from matching the end of "Semibold".
        if (faceName.size() <= n + 1 || faceName[faceName.size() - n - 1] != ' ' ||
            !EqualNoCase(std::string_view(faceName).substr(faceName.size() - n), w.word))
            continue;
        request.family = faceName.substr(0, faceName.size() - n - 1);
        while (!request.family.empty() && request.family.back() == ' ')
            request.family.pop_back();
        // A bold request of a light cut still asks for bold, as GDI would embolden it.
        request.weight = gdiWeight >= 600 ? std::max(w.weight, int(FC_WEIGHT_BOLD)) : w.weight;
        break;
    }
    return request;
}

namespace {

struct MatchedFace {
    std::string file;
    int index = 0;
    bool bold = false;
    bool sameFamily = false;  // the family asked for is installed, not a substitute
    std::string got;          // the face's family and style, for the report
};

// Looks through all the family names of the face, since a font may carry localised ones besides
// its main name.
bool HasFamily(FcPattern* match, const std::string& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && EqualNoCase(reinterpret_cast<const char*>(name), family))
            return true;
    return false;
}

// The file and face index fontconfig picks for a family at a fontconfig weight.
bool MatchFamily(const std::string& family, int fcWeight, MatchedFace& out)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, fcWeight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions, in this order, before FcFontMatch: first the
    // configured aliases and rules, then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This picks the nearest font, even when the family is not installed. A result therefore does
    // not prove that the family exists, and sameFamily has to record that separately.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int faceIndex = 0, matchedWeight = FC_WEIGHT_REGULAR;
    FcBool scalable = FcFalse;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
              FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
    if (ok) {
        // The strings read from match belong to it, so they are copied into out before match is
        // destroyed below.
        out.file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        out.index = faceIndex;
        // Tells CreateFontHandle whether the file is heavy already; if it is, no artificial bold
        // is added on top.
        out.bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
        out.sameFamily = HasFamily(match, family);
        FcChar8* gotFamily = nullptr;
        FcChar8* gotStyle = nullptr;
        out.got.clear();
        if (FcPatternGetString(match, FC_FAMILY, 0, &gotFamily) == FcResultMatch && gotFamily)
            out.got = reinterpret_cast<const char*>(gotFamily);
        if (FcPatternGetString(match, FC_STYLE, 0, &gotStyle) == FcResultMatch && gotStyle &&
            !EqualNoCase(reinterpret_cast<const char*>(gotStyle), "Regular"))
            out.got += std::string(" ") + reinterpret_cast<const char*>(gotStyle);
    }
    FcPatternDestroy(match);
    return ok;
}

// A Windows face name: the name as an installed family first; otherwise its
// family and weight words ("Arial Black": Arial at black weight). A face that
// fontconfig had to substitute is reported once per name.
bool MatchFace(const std::string& faceName, int gdiWeight, MatchedFace& out, std::set<std::string>* reported)
{
    const int plainWeight = GdiToFcWeight(gdiWeight);
    if (!MatchFamily(faceName, plainWeight, out))
        return false;
    if (!out.sameFamily) {
        const FontRequest request = ParseFaceName(faceName, gdiWeight);
        // When no weight word was split off, a second search would ask for the same family again,
        // so the first substitute stands.
        if (request.family != faceName) {
            MatchedFace byWeight;
            if (MatchFamily(request.family, request.weight, byWeight))
                out = byWeight;
        }
    }
    // insert reports whether the name was new, which limits the warning to one per name. The
    // enumeration passes null for the set and so stays silent.
    if (reported && !out.sameFamily && reported->insert(faceName).second)
        UserWarning("Font \"" + faceName + "\" is not installed: using \"" + out.got + "\" instead\n");
    return true;
}

}  // namespace


// Owns one opened FreeType face. The cache and any number of fonts share it, and it closes when
// the last of them lets go.
class GdiFontFace
{
public:
    GdiFontFace(FT_Face face, bool synthesiseBold, std::u16string family)
        : m_face(face), m_synthesiseBold(synthesiseBold), m_family(std::move(family))
    {
    }
    ~GdiFontFace()
    {
        // Closing a face changes the shared FreeType library, so it needs the lock. Code that
        // already holds the lock must not release the last reference, or it would wait for itself.
        std::lock_guard<std::mutex> guard(System().lock);
        FT_Done_Face(m_face);
    }
    FT_Face Face() const { return m_face; }
    bool SynthesiseBold() const { return m_synthesiseBold; }
    // The name that was asked for, not the one of the file that was opened; GdiFont::ResolvedFace
    // gives the latter.
    const std::u16string& Family() const { return m_family; }

private:
    FT_Face m_face;
    bool m_synthesiseBold;
    std::u16string m_family;
};

namespace {

std::vector<std::u16string> EnumerateNow();

std::mutex g_earlyLock;
std::future<std::vector<std::u16string>> g_early;  // the enumeration started at start-up, until taken

}  // namespace

// Starts the listing on another thread, so that a later EnumerateFontFamilies finds it done or
// under way. A second call does nothing while a result is still waiting to be taken.
void StartFontEnumeration()
{
    std::lock_guard<std::mutex> guard(g_earlyLock);
    if (!g_early.valid())
        g_early = std::async(std::launch::async, &EnumerateNow);
}

std::vector<std::u16string> EnumerateFontFamilies()
{
    std::future<std::vector<std::u16string>> early;
    {
        std::lock_guard<std::mutex> guard(g_earlyLock);
        // Moving the future out leaves g_early empty, so the early result serves one caller and
        // later calls enumerate again. The wait happens after g_earlyLock is released.
        early = std::move(g_early);
    }
    return early.valid() ? early.get() : EnumerateNow();
}

namespace {

std::vector<std::u16string> EnumerateNow()
{
    FontSystem& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    // Keyed by the folded name, so spellings that differ only in ASCII case appear once, and the
    // first one found is kept.
    std::map<std::u16string, std::u16string> byLowerName;
    if (system.fcReady) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcBool outline = FcFalse;
                if (FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
                    continue;
                FcChar8* family = nullptr;
                // The first family name is the face's own; later ones are localised names.
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family && *family) {
                    std::u16string name = Utf8ToUtf16(reinterpret_cast<const char*>(family));
                    byLowerName.emplace(LowerAscii(name), name);
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        // Runs after the installed fonts, and emplace does not overwrite, so an installed font
        // keeps its own spelling.
        for (const char* face : kWindowsFaces) {
            MatchedFace matched;
            if (MatchFace(face, 400, matched, nullptr)) {
                std::u16string name = Utf8ToUtf16(face);
                byLowerName.emplace(LowerAscii(name), name);
            }
        }
    }
    std::vector<std::u16string> names;
    for (auto& entry : byLowerName)
        names.push_back(entry.second);
    return names;  // sorted by the lower-cased key
}

}  // namespace

GdiFont::GdiFont(std::shared_ptr<GdiFontFace> face, int height, int weight, int gdiCharset)
    : m_face(std::move(face)), m_height(height), m_weight(weight), m_charset(gdiCharset)
{
}

std::u16string GdiFont::FamilyName() const
{
    return m_face->Family();
}

std::string GdiFont::ResolvedFace() const
{
    const FT_Face face = m_face->Face();
    std::string name = face->family_name ? face->family_name : "";
    if (face->style_name && !EqualNoCase(face->style_name, "Regular"))
        name += std::string(" ") + face->style_name;
    return name;
}

// The line height in the unit of the requested height. With height -16, ascender 1854, descender
// -434 and 2048 units per em, the cell is 16 * 2288 / 2048 = 17.875, rounded to 18. Without usable
// metrics the size of the requested height is returned.
int GdiFont::CellHeight() const
{
    FT_Face face = m_face->Face();
    int units = face->ascender - face->descender;
    if (units <= 0 || face->units_per_EM == 0)
        return std::abs(m_height);
    if (m_height > 0)
        return m_height;  // a positive height asks for the cell height itself
    // A negative height is the character (em) height; the cell adds the leading.
    return static_cast<int>(std::lround(-m_height * static_cast<double>(units) / face->units_per_EM));
}

namespace {

// State passed through FT_Outline_Decompose to the callbacks below. They calculate in font units,
// and Point scales to ems when it stores a result.
struct Flattener {
    FontGlyphOutline* out;
    double scale;      // font units to em
    double deviation;  // in em
    // End of the previous segment in font units. FreeType passes only the control and end points
    // of a curve, so its start has to be remembered here.
    FT_Vector last{};

    void Point(double x, double y)
    {
        out->contours.back().points.push_back({static_cast<float>(x * scale), static_cast<float>(y * scale)});
    }

    // Number of straight pieces that keeps a curve within the deviation. The error falls with the
    // square of the count, hence the square root. A second difference of 0.4 em with factor 0.25
    // gives 0.1; at a deviation of 0.01 the root of 10 is 3.16, so 4 pieces are used. The clamp
    // gives a flat curve one piece and stops at 64.
    static int Segments(double dx, double dy, double factor, double deviation)
    {
        double d = std::sqrt(dx * dx + dy * dy) * factor;
        if (deviation <= 0)
            deviation = 1e-4;
        int n = static_cast<int>(std::ceil(std::sqrt(d / deviation)));
        return std::clamp(n, 1, 64);
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    // Opens a new contour, which Point needs because it appends to the last one.
    f->out->contours.emplace_back();
    f->Point(to->x, to->y);
    f->last = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    f->Point(to->x, to->y);
    f->last = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    double x0 = f->last.x, y0 = f->last.y, x1 = control->x, y1 = control->y, x2 = to->x, y2 = to->y;
    // A quadratic curve strays from its chord by at most a quarter of its second difference, which
    // is where 0.25 comes from.
    int n = Flattener::Segments((x0 - 2 * x1 + x2) * f->scale, (y0 - 2 * y1 + y2) * f->scale, 0.25, f->deviation);
    // Starts at 1 because the start point is already in the contour; at i = n the end point itself
    // is added.
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        f->Point(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    f->last = *to;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    double x0 = f->last.x, y0 = f->last.y, x1 = c1->x, y1 = c1->y, x2 = c2->x, y2 = c2->y, x3 = to->x, y3 = to->y;
    // A cubic has two second differences. Taking the larger one on each axis gives an upper bound
    // for the whole curve, and the factor 0.75 turns it into a distance from the chord.
    double ax = std::max(std::abs(x0 - 2 * x1 + x2), std::abs(x1 - 2 * x2 + x3));
    double ay = std::max(std::abs(y0 - 2 * y1 + y2), std::abs(y1 - 2 * y2 + y3));
    int n = Flattener::Segments(ax * f->scale, ay * f->scale, 0.75, f->deviation);
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        f->Point(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3);
    }
    f->last = *to;
    return 0;
}

}  // namespace

// Gives the outline and advance of one character in ems. It returns false when loading fails, but
// also when the font lacks the character; in that case out still holds the outline of glyph 0, the
// font's missing-glyph shape. A blank such as a space succeeds with no contours.
bool GdiFont::GlyphOutline(char16_t character, float deviation, FontGlyphOutline& out) const
{
    out = FontGlyphOutline();
    // Held to the end, because the selected charmap and the glyph slot belong to the shared face,
    // and another font using that face would overwrite them.
    std::lock_guard<std::mutex> guard(System().lock);
    FT_Face face = m_face->Face();
    FT_UInt glyph = 0;
    bool symbol = false;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL)
            symbol = true;
    if (symbol) {
        // Symbol fonts map their characters at 0xF000 + code.
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        // For example 'A', 0x41, is looked up as 0xF041. If that finds nothing, the plain code is
        // tried.
        glyph = FT_Get_Char_Index(face, 0xF000 + (character & 0xFF));
        if (!glyph)
            glyph = FT_Get_Char_Index(face, character);
    } else {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        glyph = FT_Get_Char_Index(face, character);
    }
    // Unscaled and unhinted, so the coordinates are in font units and the outline does not depend
    // on the font's height.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline* outline = &face->glyph->outline;
    // Thickens by a 24th of an em, 85 units at 2048 per em. The advance read below is not widened.
    if (m_face->SynthesiseBold() && m_weight >= 600)
        FT_Outline_Embolden(outline, face->units_per_EM / 24);
    double scale = face->units_per_EM ? 1.0 / face->units_per_EM : 1.0 / 2048;
    out.advance = static_cast<float>(face->glyph->advance.x * scale);
    out.evenOdd = (outline->flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    Flattener flattener{&out, scale, deviation};
    // Zeroed so that shift and delta stay 0 and the callbacks receive the coordinates unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    if (FT_Outline_Decompose(outline, &funcs, &flattener) != 0)
        return false;
    // Contours are closed implicitly: drop a repeated start point and degenerate contours.
    for (auto& contour : out.contours) {
        auto& p = contour.points;
        // Removes equal neighbours first, so that the count of three below is one of distinct
        // successive points. A square that returns to its start has 5 points and ends up with 4.
        p.erase(std::unique(p.begin(), p.end(), [](const FontOutlinePoint& a, const FontOutlinePoint& b) {
                    return a.x == b.x && a.y == b.y;
                }), p.end());
        if (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
            p.pop_back();
    }
    // Fewer than three points enclose no area.
    out.contours.erase(std::remove_if(out.contours.begin(), out.contours.end(),
                                      [](const FontOutlineContour& c) { return c.points.size() < 3; }),
                       out.contours.end());
    return glyph != 0;
}

// Returns null when a library failed to start, the name is empty, nothing matches or the file
// can't be opened as a scalable font. The height and charset stay in the GdiFont and are not part
// of the cache key, since the face is read unscaled.
std::unique_ptr<GdiFont> CreateFontHandle(const std::u16string& faceName, int height, int weight, int gdiCharset)
{
    // Character meshes create a font for every glyph: the resolved faces of the
    // last few names are kept, so a face is matched and opened once.
    struct CachedFace {
        std::u16string name;
        int weight;
        std::shared_ptr<GdiFontFace> face;
    };
    FontSystem& system = System();  // made first, so it outlives the cache
    static std::vector<CachedFace> cache;
    // When this many faces are cached, the one added first is dropped. A hit does not move an
    // entry back, so the order is that of insertion, not of use.
    constexpr std::size_t kCachedFaces = 8;

    // Declared outside the locked block on purpose: if this is the last reference, the destructor
    // of GdiFontFace takes the same lock, and running it inside the block would deadlock.
    std::shared_ptr<GdiFontFace> evicted;  // released after the lock
    std::shared_ptr<GdiFontFace> shared;
    {
        std::lock_guard<std::mutex> guard(system.lock);
        if (!system.library || !system.fcReady || faceName.empty())
            return nullptr;
        for (const CachedFace& entry : cache)
            if (entry.weight == weight && entry.name == faceName)
                shared = entry.face;
        if (!shared) {
            MatchedFace matched;
            FT_Face face = nullptr;
            if (!MatchFace(Utf16ToUtf8(faceName), weight, matched, &system.reported))
                return nullptr;
            const bool bold = matched.bold;
            if (FT_New_Face(system.library, matched.file.c_str(), matched.index, &face) != 0 || !FT_IS_SCALABLE(face)) {
                if (face)
                    FT_Done_Face(face);
                return nullptr;
            }
            // Bold is synthesised only when it was asked for and the matched file is not heavy
            // already. The weight is part of the cache key because this choice depends on it.
            shared = std::make_shared<GdiFontFace>(face, weight >= 600 && !bold, faceName);
            if (cache.size() >= kCachedFaces) {
                evicted = std::move(cache.front().face);
                cache.erase(cache.begin());
            }
            cache.push_back({faceName, weight, shared});
        }
    }
    return std::make_unique<GdiFont>(shared, height, weight, gdiCharset);
}

}  // namespace zplat
