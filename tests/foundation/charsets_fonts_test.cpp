/*
 * Checks the charset table, the font list and the GDI font creation that uses both. Table rows are
 * compared field by field, then lead bytes are tested on a few sets. The font list is first filled
 * by hand and measured through a replaceable callback, so its arithmetic does not depend on
 * installed fonts. The last test uses the faces that Fill finds.
 */
#include "foundation/charsets.h"
#include "foundation/font_list.h"
#include "platform/d3dx/gdi_font.h"

#include <gtest/gtest.h>

TEST(Charsets, TableLookupsAndBounds)
{
    EXPECT_TRUE(CheckCharsetTable());
    struct Row { int index; int codePage; int gdi; bool doubleByte; const char* name; };
    const Row rows[] = {{1, 1257, 186, false, "Baltic"}, {6, 1, 255, false, "OEM"},
                        {8, 0, 2, false, "Symbol"}, {14, 932, 128, true, "Japanese (Shift-JIS)"},
                        {17, 1361, 130, true, "Korean (Johab)"}, {19, 0, 0, false, "Unicode"}};
    for (const Row& r : rows) {
        const ZCharset* c = GetCharset(r.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->index, r.index);
        EXPECT_EQ(GetCharsetCodePage(r.index), r.codePage);
        EXPECT_EQ(GetCharsetGdiValue(r.index), r.gdi);
        EXPECT_EQ(c->doubleByte != 0, r.doubleByte);
        EXPECT_EQ(c->name.ToUtf8(), r.name);
    }
    // Valid indices run from 0 to 19. Outside them the code page is 0, which rows 8 and 19 also
    // have, so only the null pointer from GetCharset tells a bad index apart.
    for (int outside : {-1, 20}) {
        EXPECT_EQ(GetCharset(outside), nullptr);
        EXPECT_EQ(GetCharsetCodePage(outside), 0);
        EXPECT_EQ(GetCharsetGdiValue(outside), 1);
    }
}

TEST(Charsets, LeadBytes)
{
    // The lead bytes of this set lie on both sides of 0xA0, so a single lowest-to-highest
    // comparison would be wrong.
    EXPECT_TRUE(GetCharset(14)->isLeadByte(0x82));
    EXPECT_TRUE(GetCharset(14)->isLeadByte(0xE0));
    EXPECT_FALSE(GetCharset(14)->isLeadByte(0xA0));  // half-width katakana stand alone
    EXPECT_FALSE(GetCharset(14)->isLeadByte(0x41));
    EXPECT_TRUE(GetCharset(16)->isLeadByte(0xB0));
    EXPECT_FALSE(GetCharset(7)->isLeadByte(0xB0));   // single-byte sets have no lead bytes
}

TEST(FontList, FindScaleAndNormalisedExtent)
{
    ZFontList list;
    EXPECT_FALSE(list.Contains(ZString(u"Arial")));
    EXPECT_EQ(list.GetScale(ZString(u"Arial"), nullptr), 0.0f);
    list.FillWith({ZString(u"Arial"), ZString(u"Flat"), ZString(u"Tall")});
    ASSERT_NE(list.Find(ZString(u"arial")), nullptr);
    // The search ignores case, but the entry keeps the spelling it was filled with.
    EXPECT_EQ(list.Find(ZString(u"arial"))->faceName.ToUtf8(), "Arial");
    EXPECT_EQ(list.Find(ZString()), nullptr);
    EXPECT_EQ(list.GetEntry(3), nullptr);

    int calls = 0;
    // The callback captures a local counter by reference, so it has to be removed before the test
    // ends.
    SetFontExtentMeasurer([&](const ZString& face, void*, float& lo, float& hi) {
        ++calls;
        if (face.isEqual(ZString(u"Tall"))) {
            lo = -20;
            hi = 60;
            return true;
        }
        return false;
    });
    EXPECT_EQ(list.GetScale(ZString(u"Missing"), nullptr), 0.0f);
    // A failed measurement gives 100, while an unknown face gives 0.
    EXPECT_EQ(list.GetScale(ZString(u"Flat"), nullptr), 100.0f);
    // The extent from -20 to 60 is 80 high, so the scale is 83.815 / 80 = 1.0476875. Multiplying
    // both ends by it gives -20.95375 and 62.86125 below.
    EXPECT_FLOAT_EQ(list.GetScale(ZString(u"Tall"), nullptr), 83.815f / 80);
    float lo = 0, hi = 0;
    list.GetNormalisedExtent(ZString(u"Tall"), nullptr, lo, hi);
    EXPECT_NEAR(lo, -20.95375f, 1e-4);
    EXPECT_NEAR(hi, 62.86125f, 1e-4);
    list.GetNormalisedExtent(ZString(u"Missing"), nullptr, lo, hi);
    EXPECT_EQ(lo, -100.0f);
    EXPECT_EQ(hi, 100.0f);
    list.GetNormalisedExtent(ZString(u"Flat"), nullptr, lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    // Tall and Flat were each queried twice but measured once, so a failed measurement is
    // remembered too. Missing never reaches the callback.
    EXPECT_EQ(calls, 2);  // each face is measured once
    SetFontExtentMeasurer(nullptr);
}

TEST(FontList, InstalledFacesAndGdiFonts)
{
    ZFontList list;
    ASSERT_TRUE(list.Fill());
    EXPECT_TRUE(list.Contains(ZString(u"Arial Black")));
    EXPECT_TRUE(list.Contains(ZString(u"dejavu sans")));
    // An entry without a face name creates no font.
    ZFontEntry noName;
    EXPECT_EQ(CreateGdiFont(20, &noName, false, 19), nullptr);
    auto font = CreateGdiFont(50, list.Find(ZString(u"Arial Black")), true, 19);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GdiCharset(), 0);
    EXPECT_EQ(font->Weight(), 700);
    EXPECT_EQ(font->Height(), 50);
    EXPECT_EQ(CreateGdiFont(50, list.Find(ZString(u"Arial")), false, 7)->GdiCharset(), 204);
}
