// Every extrusion style built from the EPS fixtures at every quality, checked
// against the recorded table of counts, plus the edge cases of the recipes.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "geometry/extrusion_style.h"
#include "geometry/mesh_outline.h"
#include "geometry_test_support.h"

namespace
{
const char* const kFixtures[] = {"square.eps", "square_hole.eps", "letter.eps"};

D3DXVECTOR2 P(float x, float y) { return D3DXVECTOR2(x, y); }

// Adds the closed polygon through the given points. The remainder joins the last point to the
// first, so the first must not be repeated at the end. It stops at the first edge the outline
// refuses.
bool AddLoop(ZMeshOutline& o, const std::vector<D3DXVECTOR2>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
        if (!o.AddEdge(p[i], p[(i + 1) % p.size()]))
            return false;
    return true;
}

// Returns a function that fills an outline with a square from (0, 0) to (size, size), running
// clockwise with y up. The size is captured by value because the function is called after this one
// has returned.
auto Square(float size)
{
    return [size](ZMeshOutline& o) { return AddLoop(o, {P(0, 0), P(0, size), P(size, size), P(size, 0)}); };
}

// Builds the style and checks it with expectations that do not end the test. After a failure the
// caller still gets a snapshot, possibly an empty one, and goes on.
MeshSnapshot Build(const std::function<bool(ZMeshOutline&)>& fill, const StyleBuild& b)
{
    MeshSnapshot m;
    EXPECT_TRUE(BuildOutlineStyle(fill, b, m)) << "style " << b.style;
    EXPECT_TRUE(IsValidMesh(m)) << "style " << b.style;
    return m;
}

// In the bevel, x is the inset, y the height and z the amount by which the faces are sunk.
// Everything else keeps the defaults of StyleBuild.
StyleBuild Style(int style, D3DXVECTOR3 bevel = D3DXVECTOR3(3, 3, 0))
{
    StyleBuild b;
    b.style = style;
    b.bevel = bevel;
    return b;
}

std::string CountsPath() { return TestDataPath("style_counts.txt"); }

// Maps "fixture style quality" to the vertex and triangle counts. Lines that do not parse are
// skipped, and a file that cannot be opened gives an empty table, which the test then notices at
// its first lookup.
std::map<std::string, std::pair<int, int>> ReadCounts()
{
    std::map<std::string, std::pair<int, int>> table;
    std::ifstream in(CountsPath());
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string fixture;
        int style, quality, vertices, triangles;
        if (fields >> fixture >> style >> quality >> vertices >> triangles)
            table[fixture + " " + std::to_string(style) + " " + std::to_string(quality)] = {vertices, triangles};
    }
    return table;
}

}  // namespace

// Set ZM_WRITE_STYLE_COUNTS to a file name to record a new table.
TEST(ExtrusionStyles, EveryStyleAndQualityMatchesTheRecordedCounts)
{
    const auto table = ReadCounts();
    const char* writePath = std::getenv("ZM_WRITE_STYLE_COUNTS");
    std::ostringstream written;
    // ReadCounts skips lines starting with #, so the recorded file can be read back with this
    // heading in it.
    written << "# fixture style quality vertices triangles (bevel 3 3 0, explosion 0, decoration size 2 density 5, revolve 3)\n";
    for (const char* fixture : kFixtures)
        for (int style = -1; style < kExtrusionStyleCount; ++style)
        {
            for (int quality = 0; quality <= 2; ++quality)
            {
                StyleBuild b = Style(style);
                b.quality = quality;
                MeshSnapshot first, second;
                ASSERT_TRUE(BuildEpsStyle(TestDataPath(fixture), b, first)) << fixture << " " << style;
                ASSERT_TRUE(IsValidMesh(first)) << fixture << " style " << style << " quality " << quality;
                // The second build starts again from the file. Equal bytes show that nothing left
                // behind by the first build, such as the state of the random generator, changes
                // the result.
                ASSERT_TRUE(BuildEpsStyle(TestDataPath(fixture), b, second));
                EXPECT_TRUE(first.SameBytes(second)) << fixture << " style " << style << " is not repeatable";
                const std::string key = std::string(fixture) + " " + std::to_string(style) + " " + std::to_string(quality);
                written << key << " " << first.VertexCount() << " " << first.TriangleCount() << "\n";
                // Recording skips only the comparison with the table; validity and repeatability
                // are still checked.
                if (writePath)
                    continue;
                const auto found = table.find(key);
                // This has to end the test, because the lines below dereference the iterator.
                ASSERT_NE(found, table.end()) << "no recorded counts for " << key;
                EXPECT_EQ(first.VertexCount(), found->second.first) << key;
                EXPECT_EQ(first.TriangleCount(), found->second.second) << key;
            }
        }
    // Written once at the end: a failed assertion above leaves the test before this point, so no
    // partial table is stored.
    if (writePath)
        std::ofstream(writePath) << written.str();
}

TEST(ExtrusionStyles, DepthOfThePlainStyles)
{
    struct Case
    {
        int style;
        float minZ, maxZ;
    };
    // The last two values come from the tube sections with radius 3, the bevel x. The eight-sided
    // tube peaks at 3 x sin 67.5° = 2.77. The four-sided wireframe tubes are centred at z = -6 and
    // 6 and peak at 6 + 3 x sin 45° = 8.12.
    const Case cases[] = {{StyleFrontFace, -1, -1}, {StyleFlat, 0, 0},      {StyleSolid, -6, 6},
                          {StyleStraightBevel, -6, 6}, {StyleRoundBevel, -6, 6}, {StyleInverted, -6, 6},
                          {StyleComb, -6, 6},       {StyleInsideFlat, 0, 0}, {StyleInside, -6, 6},
                          {StyleOutlineFlat, 0, 0}, {StyleOutline, -6, 6},   {StyleOutlineStraightBevel, -6, 6},
                          {StyleOutlineRoundBevel, -6, 6}, {StyleTube, -2.7716386f, 2.7716386f},
                          {StyleWireframe, -8.1213207f, 8.1213207f}};
    for (const char* fixture : kFixtures)
        for (const Case& c : cases)
        {
            MeshSnapshot m;
            ASSERT_TRUE(BuildEpsStyle(TestDataPath(fixture), Style(c.style), m));
            EXPECT_NEAR(m.MinZ(), c.minZ, 1e-4f) << fixture << " " << c.style;
            EXPECT_NEAR(m.MaxZ(), c.maxZ, 1e-4f) << fixture << " " << c.style;
        }
}

TEST(ExtrusionStyles, BevelStylesWithoutBevelBuildTheSolid)
{
    const MeshSnapshot solid = Build(Square(100), Style(StyleSolid, D3DXVECTOR3(0, 3, 0)));
    for (int style : {int(StyleStraightBevel), int(StyleRoundBevel), int(StyleSpikes), int(StyleHairy),
                      int(StyleSequinned), int(StyleDiamonds)})
    {
        EXPECT_TRUE(Build(Square(100), Style(style, D3DXVECTOR3(0, 3, 0))).SameBytes(solid)) << style;
        // With an inset but no height only the triangle counts are compared: BuildOutlineStyle
        // prepares the solid with an inset of 0 and these styles with 3, so the vertices need not
        // agree.
        EXPECT_EQ(Build(Square(100), Style(style, D3DXVECTOR3(3, 0, 0))).TriangleCount(),
                  Build(Square(100), Style(StyleSolid, D3DXVECTOR3(3, 0, 0))).TriangleCount())
            << style;
    }
    // Both outline styles are prepared with the same inset of 3, so here the bytes can be
    // compared.
    EXPECT_TRUE(Build(Square(100), Style(StyleOutlineStraightBevel, D3DXVECTOR3(3, 0, 0)))
                    .SameBytes(Build(Square(100), Style(StyleOutline, D3DXVECTOR3(3, 0, 0)))));
}

TEST(ExtrusionStyles, BevelHeightAboveSixCountsAsSix)
{
    // Front and back lie at -6 and 6, so 6 is half the depth and the most that a bevel on each
    // side can take.
    EXPECT_TRUE(Build(Square(100), Style(StyleStraightBevel, D3DXVECTOR3(3, 10, 0)))
                    .SameBytes(Build(Square(100), Style(StyleStraightBevel, D3DXVECTOR3(3, 6, 0)))));
}

TEST(ExtrusionStyles, SunkenFacesLieBehindTheRimsWithWallsBetween)
{
    const MeshSnapshot flush = Build(Square(100), Style(StyleStraightBevel, D3DXVECTOR3(3, 3, 0)));
    const MeshSnapshot sunk = Build(Square(100), Style(StyleStraightBevel, D3DXVECTOR3(3, 3, 2)));
    EXPECT_EQ(flush.MinZ(), -6.0f);
    // The sink of 2 makes the mesh deeper, from 6 to 8 on either side, because the rims move
    // outwards.
    EXPECT_EQ(sunk.MinZ(), -8.0f);
    EXPECT_EQ(sunk.MaxZ(), 8.0f);
    // Two walls of four quads join the sunken faces to the rims.
    EXPECT_EQ(sunk.TriangleCount(), flush.TriangleCount() + 2 * 4 * 2);
}

TEST(ExtrusionStyles, RoundBevelStepsFollowItsSize)
{
    auto bands = [](float bx, float by) {
        const MeshSnapshot m = Build(Square(100), Style(StyleRoundBevel, D3DXVECTOR3(bx, by, 0)));
        // Square: 2 x 2 cap triangles, 4 x 2 wall triangles, the rest bevel quads (4 edges x 2 triangles, twice).
        return (m.TriangleCount() - 4 - 8) / 16;
    };
    // Each band adds 4 edges x 2 triangles on front and back, 16 in all. Two bands therefore mean
    // 12 + 2 x 16 = 44 triangles, and six mean 108.
    EXPECT_EQ(bands(1, 1.4f), 2);
    EXPECT_EQ(bands(1.5f, 1.5f), 3);
    EXPECT_EQ(bands(5, 5), 6);
    EXPECT_EQ(bands(6, 5), 6);
}

TEST(ExtrusionStyles, OutlineFlatIsATwoSidedRing)
{
    const MeshSnapshot m = Build(Square(100), Style(StyleOutlineFlat, D3DXVECTOR3(5, 3, 0)));
    // Four edges with one quad each make 8 triangles, and both sides together 16.
    EXPECT_EQ(m.TriangleCount(), 16);
    int up = 0, down = 0;
    for (const ZVertex& v : m.vertices)
    {
        EXPECT_EQ(v.position.z, 0.0f);
        (v.normal.z < 0 ? down : up)++;
    }
    EXPECT_EQ(up, down);
}

TEST(ExtrusionStyles, CompanionOutlineWithoutSinkHasNoInnerWall)
{
    StyleBuild b = Style(StyleOutline, D3DXVECTOR3(5, 3, 0));
    const MeshSnapshot plain = Build(Square(100), b);
    b.companion = true;
    const MeshSnapshot companion = Build(Square(100), b);
    // The difference is one wall: four quads, or 8 triangles.
    EXPECT_EQ(plain.TriangleCount() - companion.TriangleCount(), 8);
}

TEST(ExtrusionStyles, TubeWithoutRadiusUsesATenth)
{
    const MeshSnapshot m = Build(Square(100), Style(StyleTube, D3DXVECTOR3(0, 0, 0)));
    // A radius of 0 is replaced by 0.1. The highest corners of the eight-sided section lie at
    // 67.5°, so the top is at about 0.092 and not at 0.1.
    EXPECT_NEAR(m.MaxZ(), 0.1f * std::sin(3.14159265f * 3 / 8), 1e-5f);
    EXPECT_EQ(m.TriangleCount(), 4 * 8 * 2);
}

TEST(ExtrusionStyles, FrontFaceIsOneSidedAtMinusOne)
{
    const MeshSnapshot m = Build(Square(100), Style(StyleFrontFace));
    // Two triangles cover the square once; a back side would double that.
    EXPECT_EQ(m.TriangleCount(), 2);
    for (const ZVertex& v : m.vertices)
    {
        EXPECT_EQ(v.position.z, -1.0f);
        EXPECT_EQ(v.normal, D3DXVECTOR3(0, 0, -1));
    }
}

TEST(ExtrusionStyles, RevolvedCapsAndAxis)
{
    StyleBuild b = Style(StyleRevolved);
    b.revolveAngle = 0;
    const MeshSnapshot closed = Build(Square(100), b);
    EXPECT_EQ(closed.TriangleCount(), 4);  // two caps, no surface
    for (const ZVertex& v : closed.vertices)
        EXPECT_NEAR(v.position.z, 0.0f, 1e-4f);
    // 7 radians is more than a full turn of about 6.28, so the surface closes on itself and needs
    // no caps. At quality 1 it has 12 segments, hence 4 edges x 12 x 2 = 96 triangles.
    b.revolveAngle = 7.0f;
    b.quality = 1;
    const MeshSnapshot full = Build(Square(100), b);
    // No caps; the edge on the axis (x = -h after centring: here the left side x = 0 with h = 50 is not on it).
    EXPECT_EQ(full.TriangleCount(), 4 * 12 * 2);

    // A drawing whose left side lies on the axis: centred, x = -h.
    auto centred = [](ZMeshOutline& o) { return AddLoop(o, {P(-50, -50), P(-50, 50), P(50, 50), P(50, -50)}); };
    const MeshSnapshot onAxis = Build(centred, b);
    // The edge on the axis sweeps no area, so three edges are left: 3 x 12 x 2 = 72 triangles.
    EXPECT_EQ(onAxis.TriangleCount(), 3 * 12 * 2);
}

TEST(ExtrusionStyles, WireframeStrutsOnlyAtRightAngles)
{
    const MeshSnapshot square = Build(Square(100), Style(StyleWireframe));
    // Two 4-sided tubes along 4 edges (2 x 4 x 4 quads) and 4 struts of 4 quads.
    EXPECT_EQ(square.TriangleCount(), (2 * 4 * 4 + 4 * 4) * 2);
    auto circle = [](ZMeshOutline& o) {
        std::vector<D3DXVECTOR2> p;
        for (int i = 0; i < 40; ++i)
        {
            // The angle is negative so that the circle runs clockwise like the square. Its 40
            // corners turn by 9° each, far from a right angle, so only the two tubes are expected.
            const float a = -float(i) * 2 * 3.14159265f / 40;
            p.push_back(P(100 * std::cos(a), 100 * std::sin(a)));
        }
        return AddLoop(o, p);
    };
    EXPECT_EQ(Build(circle, Style(StyleWireframe)).TriangleCount(), 2 * 40 * 4 * 2);
    EXPECT_EQ(Build(Square(100), Style(StyleWireframe, D3DXVECTOR3(0, 3, 0))).TriangleCount(), 1);  // placeholder
}

TEST(ExtrusionStyles, CombTeethSpacing)
{
    auto teeth = [](float density, float size) {
        StyleBuild b = Style(StyleComb, D3DXVECTOR3(0.5f, 0.5f, 0));
        b.decorationDensity = density;
        b.companion = true;  // teeth only
        const MeshSnapshot m = Build(Square(size), b);
        // A tooth has 4 triangles. Build insists on at least one triangle even when no tooth fits,
        // so a mesh without teeth holds one to three, which the division turns into 0.
        return m.TriangleCount() / 4;
    };
    EXPECT_EQ(teeth(0, 100), 20);    // every 20 units along 400
    EXPECT_EQ(teeth(10, 100), 200);  // every 2 units
    // Density 30 gives the same 200 teeth as density 10: the spacing does not fall below 2 units.
    EXPECT_EQ(teeth(30, 100), 200);
    EXPECT_EQ(teeth(0, 4), 0);       // a contour of 16 units is shorter than the spacing
}

TEST(ExtrusionStyles, ExplosionAddsBackFacesAndStaysRepeatable)
{
    StyleBuild b = Style(StyleSolid);
    b.explosion = 2.0f;
    const MeshSnapshot a = Build(Square(100), b);
    const MeshSnapshot again = Build(Square(100), b);
    EXPECT_TRUE(a.SameBytes(again));
    // The plain solid has two caps of 2 triangles and four walls of 2, 12 in all; the back faces
    // double this to 24.
    EXPECT_EQ(a.TriangleCount(), 2 * (2 * 2 + 4 * 2));
}

TEST(ExtrusionStyles, StyleNamesAndFileCodes)
{
    // Wrapping the result in a string makes the comparison one of text and not of pointers. This
    // is for valid indices only, since the names outside 0 to 27 come back as null.
    EXPECT_EQ(std::u16string(GetExtrusionStyleName(0)), u"Flat");
    EXPECT_EQ(std::u16string(GetExtrusionStyleFileCode(0)), u"10");
    EXPECT_EQ(std::u16string(GetExtrusionStyleName(27)), u"Outline Sphered");
    EXPECT_EQ(std::u16string(GetExtrusionStyleFileCode(8)), u"30");
    EXPECT_EQ(GetExtrusionStyleName(28), nullptr);
    EXPECT_EQ(GetExtrusionStyleName(-1), nullptr);
    EXPECT_EQ(FindExtrusionStyleByFileCode(u"4"), StyleInside);
    // An unknown code gives -1.
    EXPECT_EQ(FindExtrusionStyleByFileCode(u"15"), -1);
}
