// The text layout engine against glyphs of known boxes.
#include "layers/text_engine.h"

#include "fake_glyph_source.h"
#include "foundation/matrix_helpers.h"
#include "foundation/message_box.h"
#include "foundation/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
constexpr float kPi = 3.14159265358979f;

ZString Repeat(const char16_t* piece, int n)
{
    ZString s;
    for (int i = 0; i < n; ++i)
        s.Append(piece);
    return s;
}

// Couples a text object with a glyph source of known sizes. The glyphs are declared before the
// text, so the text is destroyed first and can still give back its references.
struct Engine {
    FakeGlyphSource glyphs;
    std::unique_ptr<ZText> text = std::make_unique<ZText>();
    ZGlyphKey key;

    bool Set(const ZString& t) { return text->SetText(t, key, FakeGlyphSource::Device()); }
    // Index -1 lays out the whole text; another index places that one character. The text must
    // have gone through Set first.
    void Lay(const ZString& t, const ZTextLayoutParameters& p, int index = -1)
    {
        text->Layout(t, p, index, 0.0f);
    }
    void Run(const ZString& t, const ZTextLayoutParameters& p, int index = -1)
    {
        // A failed ASSERT leaves only this function, so the test that called Run carries on.
        ASSERT_TRUE(Set(t));
        Lay(t, p, index);
    }
    D3DXVECTOR3 Pen(int i) const
    {
        D3DXVECTOR3 v(0, 0, 0);
        text->GetPenPosition(i, v);
        return v;
    }
    D3DXVECTOR3 LocalOrigin(int i) const
    {
        D3DXMATRIX m;
        text->GetLocalMatrix(i, m);
        // The fourth row of the matrix holds the translation.
        return D3DXVECTOR3(m._41, m._42, m._43);
    }
    D3DXVECTOR3 WorldOrigin(int i) const
    {
        D3DXMATRIX m;
        text->GetWorldMatrix(i, m);
        return D3DXVECTOR3(m._41, m._42, m._43);
    }
};

ZTextLayoutParameters Aligned(int alignment)
{
    ZTextLayoutParameters p;
    p.alignment = alignment;
    return p;
}
}  // namespace

TEST(TextEngine, EmptyTextPlacesNothing)
{
    Engine e;
    EXPECT_TRUE(e.Set(u""));
    e.Lay(u"", Aligned(kTextCentre));
    EXPECT_EQ(e.text->GetVisibleCount(), 0);
    EXPECT_EQ(e.text->GetGlyph(0), nullptr);
    EXPECT_EQ(e.glyphs.acquires, 0);
}

TEST(TextEngine, NoDeviceChangesNothing)
{
    Engine e;
    ASSERT_TRUE(e.Set(u"AB"));
    // Without a device the call fails before it touches the stored text, so "AB" survives.
    EXPECT_FALSE(e.text->SetText(u"CD", e.key, nullptr));
    EXPECT_TRUE(e.text->GetText().isEqual(u"AB"));
}

TEST(TextEngine, WriterShowsAFractionOfTheCharacters)
{
    struct Case { float writer; int visible; };
    // The text has 7 characters, since the line break counts too. The product is cut down, so 0.5
    // gives 3.5 and shows 3, while 0.99 gives 6.93 and shows 6. Negative values act as 0.
    const Case cases[] = {{0.5f, 3}, {0.0f, 0}, {-1.0f, 0}, {1.0f, 7}, {0.99f, 6}};
    for (const Case& c : cases)
    {
        Engine e;
        ZTextLayoutParameters p = Aligned(kTextLeft);
        p.writer = c.writer;
        e.Run(u"ABC\nDEF", p);
        EXPECT_EQ(e.text->GetVisibleCount(), c.visible) << c.writer;
        // The visible count is also the index of the first character not shown, or one past the
        // end when all are.
        EXPECT_EQ(e.text->GetGlyph(c.visible), nullptr);
    }
}

TEST(TextEngine, MeasuresLinesWidthsAndHeight)
{
    Engine e;
    e.Run(u"AB C\nA", Aligned(kTextLeft));
    ASSERT_EQ(e.text->GetLineCount(), 2);
    // A 10 + gap 10 + B 10 + gap 10 + space 20 + gap 10 + C 10
    EXPECT_FLOAT_EQ(e.text->GetLineWidth(0), 80.0f);
    EXPECT_EQ(e.text->GetLineCharacterCount(0), 4);
    EXPECT_FLOAT_EQ(e.text->GetLineWidth(1), 10.0f);
    EXPECT_FLOAT_EQ(e.text->GetMaximumLineWidth(), 80.0f);
    EXPECT_FLOAT_EQ(e.text->GetTotalHeight(), 80.0f + 10.0f + 80.0f);
    // Left: line 0 starts at x 0; the block is centred vertically.
    EXPECT_FLOAT_EQ(e.Pen(0).x, 0.0f);
    // The block is 170 high, so its top is at 85. The font reaches 60 above the baseline, which
    // puts the first baseline at 25 and the next one 90 lower, at -65.
    EXPECT_FLOAT_EQ(e.Pen(0).y, 85.0f - 60.0f);
    EXPECT_FLOAT_EQ(e.Pen(3).x, 70.0f);  // right edge at the measured 80
    // Index 4 is the line break, so the A of the second line is 5.
    EXPECT_FLOAT_EQ(e.Pen(5).y, 85.0f - 60.0f - 90.0f);
}

TEST(TextEngine, AHundredLinesAtMost)
{
    // This makes 151 lines. The A on line n has index 2n, so 198 is the last one within the limit
    // and 200 the first beyond it.
    const ZString text = ZString(u"A") + Repeat(u"\nA", 150);
    for (int code : {kTextLeft, kTextCentre, kTextRoll1, kTextRoll2, kTextRoll3})
    {
        Engine e;
        e.Run(text, Aligned(code));
        EXPECT_EQ(e.text->GetLineCount(), 100) << code;
        const D3DXVECTOR3 last = e.LocalOrigin(198);   // the A on line 99
        const D3DXVECTOR3 beyond = e.LocalOrigin(200); // after the 100th line break
        EXPECT_NE(last.y, 0.0f) << code;
        if (code == kTextRoll1)
            EXPECT_TRUE(beyond.x != 0.0f || beyond.y != 0.0f) << code;  // needs no line measure
        else
            EXPECT_EQ(beyond.x, 0.0f) << code;  // never placed (identity)
        // Pen positions are checked only for codes up to the fixed-space alignment.
        if (code <= kTextFixedSpace)
        {
            EXPECT_NE(e.Pen(198).y, 0.0f);
            EXPECT_EQ(e.Pen(200).y, 0.0f);
        }
    }
}

TEST(TextEngine, WordWrapNeedsBothMaxima)
{
    {
        Engine e;
        ZTextLayoutParameters p = Aligned(kTextLeft);
        p.maximumWidth = 50.0f;
        p.maximumHeight = 1000.0f;
        e.Run(u"AA AA AA", p);
        EXPECT_EQ(e.text->GetLineCount(), 3);
        // Two words need 100 units against a limit of 50, so each gets its own line. A break takes
        // the place of the space, and the text length stays the same.
        EXPECT_TRUE(e.text->GetText().isEqual(u"AA\nAA\nAA"));
        EXPECT_FLOAT_EQ(e.text->GetMaximumLineWidth(), 30.0f);
    }
    {
        Engine e;
        ZTextLayoutParameters p = Aligned(kTextLeft);
        p.maximumWidth = 50.0f;  // no maximum height: scaled down instead
        e.Run(u"AA AA AA", p);
        EXPECT_EQ(e.text->GetLineCount(), 1);
        EXPECT_FLOAT_EQ(e.text->GetMaximumLineWidth(), 50.0f);
        // Unwrapped, the line takes 60 for the letters, 40 for the spaces and 70 for the gaps, 170
        // in all. Pen positions and glyphs shrink by the same factor, so their proportions hold.
        const float fx = 50.0f / 170.0f;
        EXPECT_NEAR(e.Pen(1).x, 20.0f * fx, 1e-4f);
        D3DXMATRIX m;
        e.text->GetLocalMatrix(0, m);
        EXPECT_NEAR(m._11, fx, 1e-6f);
    }
    {
        Engine e;
        ZTextLayoutParameters p = Aligned(kTextLeft);
        p.maximumHeight = 40.0f;  // only a height: scaled in y
        e.Run(u"A\nA", p);
        EXPECT_FLOAT_EQ(e.text->GetTotalHeight(), 40.0f);
    }
}

TEST(TextEngine, KerningMovesTheNextCharacterAndIsCached)
{
    Engine e;
    e.glyphs.kerning[{u'A', u'B'}] = 3.0f;
    ZTextLayoutParameters p = Aligned(kTextLeft);
    p.kerningFactor = 1.0f;
    p.glyphScale = D3DXVECTOR3(2, 2, 2);
    p.spacing = 20.0f;
    e.Run(u"AB", p);
    EXPECT_EQ(e.glyphs.kerningMeasures, 1);
    EXPECT_FLOAT_EQ(e.text->GetKerning(0), 3.0f);
    EXPECT_FLOAT_EQ(e.text->GetKerning(1), 0.0f);
    // The glyph width and the kerning are scaled by 2 but the spacing isn't: 20 + 20 - 6 = 34.
    EXPECT_FLOAT_EQ(e.Pen(1).x, 20.0f + 20.0f - 3.0f * 2.0f);

    e.Run(u"AB", p);  // same font, set and text: nothing measured
    EXPECT_EQ(e.glyphs.kerningMeasures, 1);
    e.Run(u"ABAB", p);  // only B-A is new
    EXPECT_EQ(e.glyphs.kerningMeasures, 2);
    // The first text has two such pairs and the second has one, so the count goes from 2 to 5.
    e.Run(u"A\u00e9A", p);  // pairs outside 33..127 are measured every time
    e.Run(u"A\u00e9", p);
    EXPECT_EQ(e.glyphs.kerningMeasures, 5);
    e.key.fontName = u"Other";  // a new font empties the cache
    e.Run(u"AB", p);
    EXPECT_EQ(e.glyphs.kerningMeasures, 6);
}

TEST(TextEngine, JustifiedLinesEndAtHalfTheWidth)
{
    Engine e;
    e.Run(u"AA\nA\nAAAA", Aligned(kTextJustify));
    const float wmax = e.text->GetMaximumLineWidth();
    // The longest line sets the width: four letters of 10 and three gaps of 10 make 70. The pair
    // on the first line is therefore spread to run from -35 to 35.
    ASSERT_FLOAT_EQ(wmax, 70.0f);
    EXPECT_FLOAT_EQ(e.Pen(0).x, -wmax / 2);
    EXPECT_FLOAT_EQ(e.Pen(1).x + 10.0f, wmax / 2);
    // A one-character line starts at -Wmax/2 with the plain spacing.
    EXPECT_FLOAT_EQ(e.Pen(3).x, -wmax / 2);
    // One character leaves no gap to share the slack among, so a division by the number of gaps
    // must be avoided here.
    EXPECT_TRUE(std::isfinite(e.Pen(3).x));
    EXPECT_FLOAT_EQ(e.Pen(8).x + 10.0f, wmax / 2);
}

TEST(TextEngine, AlignmentsStartLines)
{
    struct Case { int code; float line0; float line1; };
    // Line 0 "AAA" is 50 wide, line 1 "A" 10; Wmax 50.
    const Case cases[] = {
        {kTextLeft, 0, 0},        {kTextLeftCentre, -25, -25}, {kTextRight, -50, -10},
        {kTextRightCentre, -25, 15}, {kTextCentre, -25, -5},
    };
    for (const Case& c : cases)
    {
        Engine e;
        e.Run(u"AAA\nA", Aligned(c.code));
        EXPECT_FLOAT_EQ(e.Pen(0).x, c.line0) << c.code;
        EXPECT_FLOAT_EQ(e.Pen(4).x, c.line1) << c.code;
    }
}

TEST(TextEngine, FixedSpaceCentresEachCharacterInItsCell)
{
    Engine e;
    e.glyphs.boxes[u'B'] = ZBox{2, 6, 0, 20, 0, 12};
    e.glyphs.kerning[{u'A', u'B'}] = 3.0f;
    ZTextLayoutParameters p = Aligned(kTextFixedSpace);
    p.kerningFactor = 1.0f;
    e.Run(u"AB A", p);
    // 4 characters in cells of 8 x s = 80: Wmax 320, cell centres -120, -40, 40, 120.
    EXPECT_FLOAT_EQ(e.text->GetMaximumLineWidth(), 320.0f);
    EXPECT_FLOAT_EQ(e.Pen(0).x, -120.0f);
    // Neither the narrower box of B nor the kerning of 3 moves the pen away from the centre of the
    // cell; with kerning it would be at -43.
    EXPECT_FLOAT_EQ(e.Pen(1).x, -40.0f);
    EXPECT_FLOAT_EQ(e.Pen(3).x, 120.0f);
}

TEST(TextEngine, CircleOnePutsTheFourthOfTwelveOnTop)
{
    Engine e;
    e.glyphs.fontBottom = -40.0f;  // middle 0: the character centre is the origin
    e.glyphs.fontTop = 40.0f;
    e.glyphs.boxes.clear();
    for (char16_t c = u'A'; c <= u'L'; ++c)
        e.glyphs.boxes[c] = ZBox{-5, 5, 0, 20, -6, 6};
    e.Run(u"ABCDEFGHIJKL", Aligned(kTextCircle1));
    // The circumference is twelve steps of font height 80 plus gap 10, so the radius is about
    // 171.9. Twelve characters stand 30 degrees apart, which puts index 3 at 90 degrees, at x 0
    // and y R.
    const float R = 12.0f * (80.0f + 10.0f) / (2 * kPi);
    D3DXMATRIX m;
    e.text->GetLocalMatrix(3, m);
    EXPECT_NEAR(m._41, 0.0f, 1e-3f);
    EXPECT_NEAR(m._42, R, 1e-3f);
    EXPECT_NEAR(m._43, 0.0f, 1e-3f);
    const D3DXMATRIX pitch = MatrixRotationAngles(D3DXVECTOR3(0, kPi / 2, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], pitch.m[r][c], 1e-5f) << r << c;
    const D3DXVECTOR3 world = e.WorldOrigin(3);
    // The local z is 0, so the 400 is added by the world matrix under the default parameters.
    EXPECT_NEAR(world.z, 400.0f, 1e-3f);
}

TEST(TextEngine, SingleLineEffectsLayOutTheFirstLineOnly)
{
    for (int code : {kTextCircle2, kTextWave1, kTextSpiral3, kTextString2})
    {
        Engine e;
        e.Run(u"AB\nCD", Aligned(code));
        EXPECT_TRUE(e.text->isSingleLineEffect());
        EXPECT_EQ(e.text->GetVisibleCount(), 2);
        D3DXMATRIX m;
        e.text->GetWorldMatrix(4, m);
        // Placed characters get a non-zero z from the default position, so a z of 0 shows that D
        // was skipped.
        EXPECT_EQ(m._43, 0.0f) << code;  // never written
        e.text->GetWorldMatrix(1, m);
        EXPECT_NE(m._43, 0.0f) << code;
    }
    Engine roll;
    roll.Run(u"AB\nCD", Aligned(kTextRoll2));
    EXPECT_FALSE(roll.text->isSingleLineEffect());
    // The roll isn't a single-line effect, so all five characters count, the break included.
    EXPECT_EQ(roll.text->GetVisibleCount(), 5);
}

TEST(TextEngine, UnknownCodeReportsAndLeavesCharactersAtTheOrigin)
{
    MessageBoxCapture boxes;
    Engine e;
    e.glyphs.fontBottom = -40.0f;
    e.glyphs.fontTop = 40.0f;
    // Box and font extent are centred on zero, so no centring offset hides in the result and the
    // world origin must equal the text position exactly.
    e.glyphs.boxes[u'A'] = ZBox{-5, 5, 0, 20, -6, 6};
    ZTextLayoutParameters p = Aligned(22);
    p.textPosition = D3DXVECTOR3(1, 2, 3);
    e.Run(u"AA", p);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_TRUE(boxes.Shown()[0].text.isEqual(u"ZText::isSingleLineEffect requires a new switch statement"));
    for (int i = 0; i < 2; ++i)
    {
        const D3DXVECTOR3 o = e.WorldOrigin(i);
        EXPECT_FLOAT_EQ(o.x, 1.0f);
        EXPECT_FLOAT_EQ(o.y, 2.0f);
        EXPECT_FLOAT_EQ(o.z, 3.0f);
    }
}

TEST(TextEngine, OneCharacterLayoutSeesTheSameJitterAsAFullLayout)
{
    // One plain alignment and one single-line effect are tried.
    for (int code : {kTextCentre, kTextWave2})
    {
        Engine e;
        ZTextLayoutParameters p = Aligned(code);
        p.jumblePosition = 1.0f;
        p.jumbleRotation = 1.0f;
        ASSERT_TRUE(e.Set(u"ABCD"));
        // Jitter comes from the shared random sequence, so both runs need the same seed.
        zplat::CrtSrand(77);
        e.Lay(u"ABCD", p, -1);
        D3DXMATRIX full[4];
        for (int i = 0; i < 4; ++i)
            e.text->GetWorldMatrix(i, full[i]);
        // The next value reveals how many were drawn. Laying out one character must use up the
        // numbers of the others as well, or its jitter would depend on its index and change
        // against the full layout.
        const int next = zplat::CrtRand();
        for (int i = 0; i < 4; ++i)
        {
            zplat::CrtSrand(77);
            e.Lay(u"ABCD", p, i);
            D3DXMATRIX one;
            e.text->GetWorldMatrix(i, one);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(one.m[r][c], full[i].m[r][c]) << code << " " << i;
            EXPECT_EQ(zplat::CrtRand(), next);  // six values per placed character either way
        }
    }
}

TEST(TextEngine, MeshesAreSharedReusedAndReleased)
{
    Engine e;
    ASSERT_TRUE(e.Set(u"AAB"));
    // A reference is taken for each character, even for the repeated A, though both places point
    // to the same mesh.
    EXPECT_EQ(e.glyphs.acquires, 3);
    EXPECT_EQ(e.text->GetGlyph(0), e.text->GetGlyph(1));
    ASSERT_TRUE(e.Set(u"AAB"));
    EXPECT_EQ(e.glyphs.acquires, 3);
    e.glyphs.missing[u'C'] = true;
    EXPECT_FALSE(e.Set(u"ACB"));  // C cannot be built; the others still are
    e.Lay(u"ACB", Aligned(kTextLeft));
    // The character that couldn't be built is left out of the line count, and its place holds
    // null.
    EXPECT_EQ(e.text->GetLineCharacterCount(0), 2);
    EXPECT_EQ(e.text->GetGlyph(1), nullptr);
    e.text->ReleaseGlyphs();
    EXPECT_EQ(e.glyphs.LiveReferences(), 0);
    ASSERT_TRUE(e.Set(u"AB"));
    // Destroying the text gives back its glyphs just as ReleaseGlyphs does.
    e.text.reset();
    EXPECT_EQ(e.glyphs.LiveReferences(), 0);
}

TEST(TextEngine, BuiltDrawingName)
{
    Engine e;
    e.key.fontName = u"C:\\Media\\EPS\\logo.eps";
    ASSERT_TRUE(e.Set(u"X"));
    EXPECT_TRUE(e.text->GetBuiltDrawingName().isEqual(u"C:\\Media\\EPS\\logo.eps"));
    ASSERT_TRUE(e.Set(u"XY"));
    // The name is reported only while the text is a single character; a second one clears it,
    // although the font name is unchanged.
    EXPECT_TRUE(e.text->GetBuiltDrawingName().isEmpty());
}

TEST(TextEngine, GlyphKeyCarriesTheFontExtent)
{
    Engine e;
    ASSERT_TRUE(e.Set(u"A"));
    const FakeGlyphSource::Glyph* g = FakeGlyphSource::AsGlyph(e.text->GetGlyph(0));
    // The test never sets these bounds, so the engine filled them in from the font. Their distance
    // of 80 is the line height used in the layouts above.
    EXPECT_EQ(g->key.fontBottom, -20.0f);
    EXPECT_EQ(g->key.fontTop, 60.0f);
    EXPECT_EQ(g->key.character, u'A');
}
