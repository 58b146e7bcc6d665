// Character meshes from installed fonts and EPS drawings.
#include "glyph_device.h"

#include "foundation/colour_pack.h"
#include "foundation/matrix_helpers.h"
#include "geometry/extrusion_style.h"
#include "geometry/glyph_key.h"
#include "geometry/glyph_mesh.h"
#include "geometry/mesh_manager.h"

#include <string>

namespace {
// Sets only the face, character and style. The other fields keep the key's defaults, so tests
// change just what they are about.
ZGlyphKey FontKey(const char16_t* face, char16_t c, int style = StyleFlat)
{
    ZGlyphKey key;
    key.fontName = face;
    key.character = c;
    key.style = style;
    return key;
}
}  // namespace

// Equal keys share one mesh in the registry, so equality has to be exact. Too loose a comparison
// would hand out the wrong mesh, and too strict a one would build the same glyph twice.
TEST(GlyphKey, DefaultsAndEquality)
{
    const ZGlyphKey a;
    EXPECT_TRUE(a.fontName.isEqual(u"-"));
    EXPECT_EQ(a.characterSet, 19);
    EXPECT_EQ(a.quality, 1);
    EXPECT_EQ(a.colour, PackColorRGB(1, 1, 1));
    EXPECT_EQ(a.uvBounds[1], 1.0f);
    EXPECT_EQ(a.pixelSize.x, 5.0f);
    EXPECT_EQ(a.decorationDensity, 10.0f);

    ZGlyphKey b = a;
    EXPECT_TRUE(a.isEqual(b));
    b.colour = a.colour ^ 1u;  // only the lowest bit of the word differs
    EXPECT_FALSE(a.isEqual(b));
    // Two words that are both NaN as floats still compare equal when they are the same bits.
    ZGlyphKey n1 = a, n2 = a;
    n1.colour = n2.colour = 0x7FC00001u;
    EXPECT_TRUE(n1.isEqual(n2));

    ZGlyphKey c = a;
    c.fontName = u"arial";
    ZGlyphKey d = a;
    d.fontName = u"Arial";
    // Face names are compared with regard to case, so two spellings of one face make two different
    // keys.
    EXPECT_FALSE(c.isEqual(d));

    ZGlyphKey e = a;
    // A cleared style is -1 with quality 0, which differs from the quality of 1 that a new key
    // has.
    e.ClearStyle();
    EXPECT_EQ(e.style, -1);
    EXPECT_EQ(e.quality, 0);

    ZGlyphKey eps;
    // The extension is recognised whatever its case, here with a single capital.
    eps.fontName = u"C:\\media\\eps\\logo.Eps";
    EXPECT_TRUE(eps.isEpsFont());
    eps.fontName = u"Arial Black";
    EXPECT_FALSE(eps.isEpsFont());
}

TEST(GlyphTexture, MatrixStartsAtTheTopLeftAndRepeatsWithTheHeight)
{
    const ZBox box{10, 50, -20, 60, 0, 0};
    const float uv[4] = {0.25f, 0.75f, 0.0f, 0.5f};
    const D3DXVECTOR3 p(0.5f, 0.0f, 0.0f), t(2.0f, 4.0f, 0.0f);
    const D3DXMATRIX m = MakeGlyphTextureMatrix(p, t, box, uv);
    // The box is 80 high, so k is 1 and the texture repeats after 2 units across and 4 down. The
    // point (30, 0) gives u = (20 / 2 + 0.5) * 0.5 + 0.25 = 5.5 and v = 60 / 4 * 0.5 = 7.5.
    const float k = 0.0125f * 80.0f;
    for (const D3DXVECTOR2 q : {D3DXVECTOR2(10, 60), D3DXVECTOR2(30, 0), D3DXVECTOR2(50, -20)})
    {
        const D3DXVECTOR3 r = TransformPoint(D3DXVECTOR3(q.x, q.y, 0), m);
        EXPECT_NEAR(r.x, ((q.x - 10) / (k * 2) + 0.5f) * 0.5f + 0.25f, 1e-4f);
        EXPECT_NEAR(r.y, ((60 - q.y) / (k * 4)) * 0.5f, 1e-4f);
    }
    // A texture scale of 0 counts as 1.
    const D3DXMATRIX z = MakeGlyphTextureMatrix(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), box, uv);
    // One unit right of and below the top left corner. With a scale of 1 that is one full repeat,
    // which the bounds turn into 0.5 + 0.25 across and 0.5 down.
    const D3DXVECTOR3 r = TransformPoint(D3DXVECTOR3(11, 59, 0), z);
    EXPECT_NEAR(r.x, 1.0f * 0.5f + 0.25f, 1e-5f);
    EXPECT_NEAR(r.y, 1.0f * 0.5f, 1e-5f);
}

TEST_F(GlyphDeviceTest, IjSpansTheCommonHeight)
{
    for (const char16_t* face : {u"DejaVu Sans", u"Arial Black", u"Liberation Serif"})
    {
        float lo = 0, hi = 0;
        ASSERT_TRUE(MeasureFontExtent(face, s_device, lo, hi)) << ZString(face).ToUtf8();
        EXPECT_LT(lo, 0.0f);
        // The font list's scale must cancel the differing extents of the faces, so that extent
        // times scale comes to the same height for all three.
        const float scale = s_fonts->GetScale(face, s_device);
        EXPECT_NEAR((hi - lo) * scale, 83.815f, 1e-3f);
    }
    // Both start at 1, so the zero expected in lo shows that a failed measurement writes its
    // output and does not leave the old value.
    float lo = 1, hi = 1;
    EXPECT_FALSE(MeasureFontExtent(u"No Such Face 123", s_device, lo, hi));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_FALSE(MeasureFontExtent(u"DejaVu Sans", nullptr, lo, hi));
}

TEST_F(GlyphDeviceTest, KerningOfPairs)
{
    // The character in the key is 0 because the pair is passed separately. The key supplies the
    // face and the style.
    const ZGlyphKey key = FontKey(u"DejaVu Sans", 0, StyleRoundBevel);
    EXPECT_NEAR(MeasureKerning(s_device, key, u'H', u'H'), 0.0f, 0.05f);
    EXPECT_GT(MeasureKerning(s_device, key, u'A', u'V'), 1.0f);
    // A space has no outline to measure against, so the result must be exactly 0. The same holds
    // without a device or with an unknown face.
    EXPECT_EQ(MeasureKerning(s_device, key, u' ', u'V'), 0.0f);
    EXPECT_EQ(MeasureKerning(nullptr, key, u'A', u' '), 0.0f);
    EXPECT_EQ(MeasureKerning(s_device, FontKey(u"No Such Face 123", 0), u'A', u'V'), 0.0f);
}

TEST_F(GlyphDeviceTest, OutlinesOfCharacters)
{
    // Holes count as contours of their own: the o has an outer edge and one hole, the B an outer
    // edge and two holes, the i a stem and a dot.
    struct Case { char16_t c; int contours; };
    for (const Case& c : {Case{u'o', 2}, Case{u'l', 1}, Case{u'B', 3}, Case{u'i', 2}})
    {
        ZMeshOutline outline;
        ASSERT_TRUE(BuildFontGlyphOutline(s_device, FontKey(u"DejaVu Sans", c.c), &outline));
        ASSERT_TRUE(outline.PrepareOutline(0.0f));
        EXPECT_EQ(outline.GetContourCount(), c.contours) << char(c.c);
    }
    ZMeshOutline blank;
    // A space makes the function return false and leaves the outline without edges.
    EXPECT_FALSE(BuildFontGlyphOutline(s_device, FontKey(u"DejaVu Sans", u' '), &blank));
    EXPECT_EQ(blank.GetEdgeCount(), 0);
}

TEST_F(GlyphDeviceTest, EveryStyleBuildsAValidMesh)
{
    if (!CreatorMakesMeshes())
        GTEST_SKIP() << "the mesh creator gives no device meshes yet";
    struct Face { const char16_t* face; char16_t c; };
    const Face faces[] = {{u"DejaVu Sans", u'A'}, {u"DejaVu Sans", u'g'}, {u"Arial Black", u'&'},
                          {u"DejaVu Sans", u'\u0628'}};
    // Starts at -1 so that the value a cleared key carries is built too, along with each real
    // style.
    for (const Face& f : faces)
        for (int style = -1; style < kExtrusionStyleCount; ++style)
        {
            ZGlyphKey key = FontKey(f.face, f.c, style);
            key.bevel = D3DXVECTOR3(2, 2, 0);
            key.fontBottom = -20;
            key.fontTop = 60;
            ZBox box{};
            ID3DXMesh* mesh = BuildGlyphMesh(s_device, key, box);
            EXPECT_TRUE(IsValidMesh(mesh)) << "style " << style << " char " << int(f.c);
            // The box starts out zeroed, so this also fails when a build gives up before setting
            // it. Because these are non-fatal checks, the loop goes on and the release below has
            // to allow for null.
            EXPECT_GT(box.maxX, box.minX);
            if (mesh != nullptr)
                mesh->Release();
        }
}

TEST_F(GlyphDeviceTest, PixelStylesUseTheCoarseOutline)
{
    if (!CreatorMakesMeshes())
        GTEST_SKIP() << "the mesh creator gives no device meshes yet";
    // The two keys differ in quality alone, 2 against 0. Their boxes must agree exactly, which
    // holds only if the pixel style takes its outline without regard to the key's quality.
    ZGlyphKey fine = FontKey(u"DejaVu Sans", u'O', StylePixels);
    fine.quality = 2;
    ZGlyphKey coarse = fine;
    coarse.quality = 0;
    ZBox b1{}, b2{};
    ID3DXMesh* m1 = BuildGlyphMesh(s_device, fine, b1);
    ID3DXMesh* m2 = BuildGlyphMesh(s_device, coarse, b2);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(b1.minX, b2.minX);
    EXPECT_EQ(b1.maxY, b2.maxY);
    m1->Release();
    m2->Release();
}

TEST_F(GlyphDeviceTest, EpsDrawingsAreCentredAndScaled)
{
    if (!CreatorMakesMeshes())
        GTEST_SKIP() << "the mesh creator gives no device meshes yet";
    ZGlyphKey key;
    key.fontName = ZString::FromUtf8(std::string(ZM_TEST_DATA_DIR) + "/square_hole.eps");
    key.style = StyleSolid;
    ZBox box{};
    ID3DXMesh* mesh = BuildGlyphMesh(s_device, key, box);
    // Fatal, because the release that follows would otherwise go through a null pointer.
    ASSERT_TRUE(IsValidMesh(mesh));
    mesh->Release();
    // The larger side must be 200. Minimum and maximum adding up to 0 on an axis means that the
    // drawing is centred there.
    EXPECT_NEAR(std::max(box.maxX - box.minX, box.maxY - box.minY), 200.0f, 1e-2f);
    EXPECT_NEAR(box.minX + box.maxX, 0.0f, 1e-2f);
    EXPECT_NEAR(box.minY + box.maxY, 0.0f, 1e-2f);

    key.fontName = u"missing.eps";
    EXPECT_EQ(BuildGlyphMesh(s_device, key, box), nullptr);
}

TEST_F(GlyphDeviceTest, MissingFacesGiveNoMesh)
{
    ZBox box{};
    EXPECT_EQ(BuildGlyphMesh(s_device, FontKey(u"No Such Face 123", u'A'), box), nullptr);
    EXPECT_EQ(BuildGlyphMesh(s_device, FontKey(u"DejaVu Sans", u' '), box), nullptr);
}

TEST_F(GlyphDeviceTest, RegistrySharesEqualKeysOnly)
{
    if (!CreatorMakesMeshes())
        GTEST_SKIP() << "the mesh creator gives no device meshes yet";
    ZMeshManager manager;
    ZGlyphKey key = FontKey(u"DejaVu Sans", u'A', StyleSolid);
    ZXMesh* a = AcquireGlyphMesh(&manager, s_device, key);
    // An equal key returns the object already registered and raises its count to 2, so each
    // acquisition needs a release of its own.
    ZXMesh* b = AcquireGlyphMesh(&manager, s_device, key);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    EXPECT_EQ(a->GetType(), 1);
    EXPECT_GT(a->GetBoundingBox().maxX, a->GetBoundingBox().minX);
    ZGlyphKey red = key;
    // One differing colour bit is enough for a separate mesh. It takes slot 1, which is why the
    // failed space below is looked for in slot 2.
    red.colour = key.colour ^ 1u;
    ZXMesh* c = AcquireGlyphMesh(&manager, s_device, red);
    EXPECT_NE(c, a);
    EXPECT_EQ(AcquireGlyphMesh(&manager, s_device, FontKey(u"DejaVu Sans", u' ')), nullptr);
    EXPECT_EQ(manager.GetSlot(2), nullptr);  // a character that cannot be built is not kept
    a->Release();
    b->Release();
    c->Release();
    // Two releases of the first mesh match its two acquisitions, and the slot is empty again after
    // the last one.
    EXPECT_EQ(manager.GetSlot(0), nullptr);

    // A full registry gives null without building the glyph first.
    std::vector<ZXMesh*> fillers;
    // Empty wrappers take up the free slots, so the request that follows finds no room. An
    // unchanged build count then proves that the slot is looked for before the costly build.
    while (manager.HasFreeSlot())
        fillers.push_back(manager.WrapMesh(nullptr, nullptr));
    const int builds = ZGlyphMesh::GetBuildCount();
    EXPECT_EQ(AcquireGlyphMesh(&manager, s_device, FontKey(u"DejaVu Sans", u'B', StyleSolid)), nullptr);
    EXPECT_EQ(ZGlyphMesh::GetBuildCount(), builds);
    for (ZXMesh* m : fillers)
        manager.DeleteMesh(m);
}
