#pragma once
// Font faces for outline text: the stand-in for GDI font enumeration and
// CreateFontW, over fontconfig (finding faces) and FreeType (reading them).
#include <memory>
#include <string>
#include <vector>

namespace zplat {

// Family names of the installed scalable outline fonts, de-duplicated without
// regard to case and sorted; also the common Windows faces ("Arial Black",
// "Arial", "Times New Roman", "Courier New") when fontconfig resolves them to
// an installed face, since shows name them.
std::vector<std::u16string> EnumerateFontFamilies();
// Starts the font set-up (fontconfig's configuration and font cache, FreeType)
// and the first enumeration on a thread of their own, so that they run while
// the program loads its window system and renderer; the first
// EnumerateFontFamilies takes that result.
void StartFontEnumeration();

struct FontOutlinePoint { float x, y; };
struct FontOutlineContour { std::vector<FontOutlinePoint> points; };
struct FontGlyphOutline {
    std::vector<FontOutlineContour> contours;  // flattened, in em units, y up
    float advance = 0;                         // in em units
    bool evenOdd = false;                      // fill rule of the glyph
};

class GdiFontFace;

// A created font: the face resolved once, with GDI's creation values.
class GdiFont
{
public:
    GdiFont(std::shared_ptr<GdiFontFace> face, int height, int weight, int gdiCharset);
    int Height() const { return m_height; }
    int Weight() const { return m_weight; }
    int GdiCharset() const { return m_charset; }
    std::u16string FamilyName() const;
    // The installed face that stands for the name: family and style ("Liberation Sans Bold").
    std::string ResolvedFace() const;
    // The cell height GDI reports for the font: ascent + descent in pixels.
    int CellHeight() const;
    // The outline of one character flattened to the chordal deviation (em units).
    // False when the face has no glyph for it (the outline is then empty).
    bool GlyphOutline(char16_t character, float deviation, FontGlyphOutline& out) const;

private:
    std::shared_ptr<GdiFontFace> m_face;
    int m_height;
    int m_weight;
    int m_charset;
};

// What a Windows face name asks fontconfig for: the family, and the fontconfig
// weight its trailing weight words give ("Arial Black": Arial, black), or the
// GDI weight's (bold from 600) when it has none.
struct FontRequest {
    std::string family;
    int weight;
};
FontRequest ParseFaceName(const std::string& faceName, int gdiWeight);

// Null when no scalable face can be found for the name.
std::unique_ptr<GdiFont> CreateFontHandle(const std::u16string& faceName, int height, int weight, int gdiCharset);

}  // namespace zplat
