/*
 * Follows text from a requested face name to a finished mesh: name parsing and font substitution
 * first, then the extruded glyphs that BuildTextMesh makes from a font handle. The mesh tests
 * judge geometry by its properties, not by stored vertices: FarCap gathers triangle and edge
 * counts from the index list, and the tests compare those and the extents. The expectations depend
 * on the installed fonts, DejaVu Sans above all.
 */
#include "platform/d3dx/gdi_font.h"
#include "platform/d3dx/text_mesh.h"
#include "platform/sys/debug_output.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

using zplat::TextMeshData;

// Folds ASCII letters only; other characters pass through unchanged, so the order check below
// ignores case just for A to Z.
std::u16string Lower(std::u16string s)
{
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

TEST(FontFamilies, SortedUniqueAndWithTheCommonWindowsFaces)
{
    auto names = zplat::EnumerateFontFamilies();
    ASSERT_FALSE(names.empty());
    // Strictly less rules out duplicates as well as disorder, including two names that differ only
    // in ASCII case.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(Lower(names[i - 1]), Lower(names[i]));
    for (const char16_t* face : {u"Arial Black", u"Arial", u"DejaVu Sans"})
        EXPECT_NE(std::find(names.begin(), names.end(), std::u16string(face)), names.end());
}

TEST(FontHandle, MissingNameAndCellHeight)
{
    EXPECT_EQ(zplat::CreateFontHandle(u"", 20, 400, 0), nullptr);
    auto font = zplat::CreateFontHandle(u"DejaVu Sans", 50, 400, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->CellHeight(), 50);
    // A positive height is the cell height itself, while a negative one sets the em size, so a 50
    // unit em gives a cell taller than 50.
    auto byEm = zplat::CreateFontHandle(u"DejaVu Sans", -50, 400, 0);
    EXPECT_GT(byEm->CellHeight(), 50);
}

// Windows names heavier cuts as faces of their own; fontconfig wants the family
// and a weight. Only trailing whole words count.
TEST(FontHandle, WeightWordsOfWindowsFaceNames)
{
    // The weight word is cut from the family and decides at 400, even below regular as with Light.
    // A request of 700 lifts Arial and Light to bold but does not pull Black down.
    struct Case {
        const char* name;
        int gdiWeight;
        const char* family;
        int weight;
    } cases[] = {
        {"Arial Black", 400, "Arial", FC_WEIGHT_BLACK},
        {"Arial Black", 700, "Arial", FC_WEIGHT_BLACK},
        {"Arial", 400, "Arial", FC_WEIGHT_REGULAR},
        {"Arial", 700, "Arial", FC_WEIGHT_BOLD},
        {"Franklin Gothic Heavy", 400, "Franklin Gothic", FC_WEIGHT_HEAVY},
        {"Segoe UI Semibold", 400, "Segoe UI", FC_WEIGHT_DEMIBOLD},
        {"Segoe UI Light", 400, "Segoe UI", FC_WEIGHT_LIGHT},
        {"Segoe UI Light", 700, "Segoe UI", FC_WEIGHT_BOLD},
        {"Gill Sans Ultra Bold", 400, "Gill Sans", FC_WEIGHT_ULTRABOLD},
        {"Verdana BOLD", 400, "Verdana", FC_WEIGHT_BOLD},
        {"Boldface", 400, "Boldface", FC_WEIGHT_REGULAR},   // not a word of its own
        {"Black", 400, "Black", FC_WEIGHT_REGULAR},         // a name that is only the word
    };
    for (const Case& c : cases) {
        const zplat::FontRequest r = zplat::ParseFaceName(c.name, c.gdiWeight);
        EXPECT_EQ(r.family, c.family) << c.name;
        EXPECT_EQ(r.weight, c.weight) << c.name << " " << c.gdiWeight;
    }
}

// "Arial Black" resolves to the heaviest installed cut of the sans face that stands
// for Arial, not to the regular default; the substitution is reported once.
TEST(FontHandle, ArialBlackGetsTheHeaviestSansCutAndTheSubstitutionIsReported)
{
    // The capture must be in place before the first request for Arial Black, because later
    // requests stay silent and the report would be missed.
    zplat::DebugCapture debug;
    auto black = zplat::CreateFontHandle(u"Arial Black", 50, 400, 0);
    ASSERT_NE(black, nullptr);
    const std::string got = black->ResolvedFace();
    EXPECT_NE(got.find("Bold"), std::string::npos) << got;
    auto regular = zplat::CreateFontHandle(u"Arial", 50, 400, 0);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->ResolvedFace().find("Bold"), std::string::npos) << regular->ResolvedFace();
    auto dejaVuBold = zplat::CreateFontHandle(u"DejaVu Sans Bold", 50, 400, 0);
    ASSERT_NE(dejaVuBold, nullptr);
    EXPECT_EQ(dejaVuBold->ResolvedFace(), "DejaVu Sans Bold");
    // Asked again (also at another size and weight): no second report.
    zplat::CreateFontHandle(u"Arial Black", 20, 700, 0);
    zplat::CreateFontHandle(u"Arial Black", 30, 400, 0);
    const std::string text = debug.Text();
    const std::string line = "Font \"Arial Black\" is not installed: using \"" + got + "\" instead\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and last match coincide only if the line occurs once.
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    // An installed family is no substitution.
    EXPECT_EQ(text.find("\"DejaVu Sans"), std::string::npos) << text;
}

struct CapStats {
    int triangles = 0;
    int boundaryEdges = 0;
    int unmatched = 0;
    // Starts huge so that the first triangle lowers it; with no triangles it stays there, so check
    // the triangle count before relying on it.
    double minArea = 1e30;
};

// Edges of the far cap: interior edges appear once each way, boundary edges once.
CapStats FarCap(const TextMeshData& mesh)
{
    CapStats stats;
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // Keeps only triangles lying wholly behind z = 0; near cap triangles and walls that touch
        // z = 0 are skipped.
        if (!(a.z < 0 && b.z < 0 && c.z < 0))
            continue;
        ++stats.triangles;
        // Half the cross product in x and y; the absolute value makes it independent of winding.
        double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        stats.minArea = std::min(stats.minArea, area);
        int idx[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        // Edges are stored with their direction, and the modulo closes the triangle from corner 2
        // back to 0.
        for (int k = 0; k < 3; ++k)
            ++edges[{idx[k], idx[(k + 1) % 3]}];
    }
    // Triangles 0,1,2 and 0,2,3 share 2-0 and 0-2, which cancel as interior, leaving four boundary
    // edges. A directed edge seen twice means overlapping or inconsistently wound triangles.
    // Matching goes by index, so neighbours must share vertices, not just positions.
    for (const auto& [edge, count] : edges) {
        if (count != 1)
            ++stats.unmatched;
        if (!edges.count({edge.second, edge.first}))
            ++stats.boundaryEdges;
    }
    return stats;
}

TEST(TextMesh, CapsAreConformingAndExtruded)
{
    auto font = zplat::CreateFontHandle(u"DejaVu Sans", 50, 400, 0);
    ASSERT_NE(font, nullptr);
    for (const char16_t* text : {u"o", u"A", u"g", u"&", u"Ij"}) {
        TextMeshData mesh;
        ASSERT_TRUE(zplat::BuildTextMesh(*font, text, 0.001f, 1.0f, mesh));
        ASSERT_GT(mesh.FaceCount(), 0);
        // Each starts at the opposite end of the expected range -1 to 0, so the checks pass only
        // if vertices really reach both ends.
        float minZ = 0, maxZ = -1;
        for (const auto& v : mesh.vertices) {
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
        EXPECT_FLOAT_EQ(minZ, -1.0f);
        EXPECT_FLOAT_EQ(maxZ, 0.0f);
        CapStats cap = FarCap(mesh);
        EXPECT_GT(cap.triangles, 0);
        EXPECT_EQ(cap.unmatched, 0);
        // No cap triangle may collapse to a line or a point.
        EXPECT_GT(cap.minArea, 0.0);
    }
}

TEST(TextMesh, EmUnitsIndependentOfHeightAndDeviationCoarsens)
{
    auto small = zplat::CreateFontHandle(u"DejaVu Sans", 20, 400, 0);
    auto large = zplat::CreateFontHandle(u"DejaVu Sans", 50, 400, 0);
    TextMeshData a, b, coarse;
    ASSERT_TRUE(zplat::BuildTextMesh(*small, u"Ij", 0.1f, 1.0f, a));
    ASSERT_TRUE(zplat::BuildTextMesh(*large, u"Ij", 0.1f, 1.0f, b));
    auto extent = [](const TextMeshData& m) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : m.vertices) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        return std::make_pair(lo, hi);
    };
    // Compared exactly, not within a tolerance: the requested heights 20 and 50 must leave no
    // trace in the em-based coordinates.
    EXPECT_EQ(extent(a), extent(b));
    EXPECT_LT(extent(a).first, 0.0f);   // the descender of j
    EXPECT_GT(extent(a).second, 0.6f);  // the cap height of I, in em
    EXPECT_LT(extent(a).second, 1.0f);
    TextMeshData fine;
    ASSERT_TRUE(zplat::BuildTextMesh(*large, u"o", 0.001f, 1.0f, fine));
    ASSERT_TRUE(zplat::BuildTextMesh(*large, u"o", 0.1f, 1.0f, coarse));
    // The boundary edges are the straight pieces of both outlines of the o, so a larger allowed
    // deviation must give fewer of them.
    EXPECT_GT(FarCap(fine).boundaryEdges, FarCap(coarse).boundaryEdges);
}

TEST(TextMesh, BlankGivesAnEmptyMesh)
{
    auto font = zplat::CreateFontHandle(u"DejaVu Sans", 50, 400, 0);
    TextMeshData mesh;
    // Text without an outline counts as success with zero faces, so callers must not take a true
    // result as proof of geometry.
    EXPECT_TRUE(zplat::BuildTextMesh(*font, u" ", 0.1f, 1.0f, mesh));
    EXPECT_EQ(mesh.FaceCount(), 0);
}

}  // namespace
