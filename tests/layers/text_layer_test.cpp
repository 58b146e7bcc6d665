// The text layer: dynamic-content tags, Flexibility times, names, border
// children, the glyph key and layout record, and the characters' build.
#include "layers/text_layer.h"

#include "engine/render_device.h"
#include "fake_glyph_source.h"
#include "text_device.h"
#include "layers/text_dynamic_content.h"
#include "platform/gfx/d3d_object.h"
#include "layers/camera_layer.h"
#include "show_fixture.h"

#include <gtest/gtest.h>

namespace {
// Joins n copies of piece; n of 0 gives an empty string.
ZString Repeat(const char16_t* piece, int n)
{
    ZString s;
    for (int i = 0; i < n; ++i)
        s.Append(piece);
    return s;
}

// Gives the dynamic-content tags fixed answers. The constructor installs the object and the
// destructor puts the previous environment back, so nested instances must end in the reverse order
// of their creation.
class FixedEnvironment : public ZTextEnvironment
{
public:
    FixedEnvironment() { m_previous = SetTextEnvironment(this); }
    ~FixedEnvironment() override { SetTextEnvironment(m_previous); }
    void GetLocalTime(int& h, int& m, int& s) override
    {
        h = 9;
        m = 5;
        s = 30;
    }
    // 3 << 30 is 3072 MB and 5 << 20 is 5 MB, together the 3077 MB that the tag test expects; the
    // extra 1234 bytes must not show.
    std::uint64_t GetAvailablePhysicalMemory() override { return (std::uint64_t(3) << 30) + (5u << 20) + 1234; }
    ZString GetComputerName() override { return u"STUDIO-7"; }

private:
    ZTextEnvironment* m_previous = nullptr;
};

// Supplies the frame step and quality setting that the layers read: 1000 / 16.6 is about 60.2,
// shown as "60 fps", and quality 2 turns up in the glyph key.
class StepHooks : public FakeAppHooks
{
public:
    float GetFrameStepMs() override { return step; }
    int GetQualitySetting() override { return quality; }
    float step = 16.6f;
    int quality = 2;
};

// Puts a camera at index 0 of the show, so the first text a test adds is at index 1. The show is
// declared last and therefore destroyed first, while the hooks and the environment its layers use
// still exist.
class TextLayerTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        SetShowAppHooks(&hooks);
        ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    }
    // Adds a text with the fixture's default font and returns it for further use. The layer is
    // handed to the show and the tests don't delete it. A parentIndex of -1 means no parent.
    ZTextLayer* AddText(const ZString& text, int parentIndex = -1, const ZString& preset = ZString())
    {
        auto* layer = new ZTextLayer(&show, text, 1, 1, 1, u"Arial Black", 19, parentIndex, preset);
        EXPECT_TRUE(show.AddLayer(layer));
        return layer;
    }
    StepHooks hooks;
    FixedEnvironment environment;
    ZShow show;
};
}  // namespace

// Tags are matched by exact case: <abc> and <ABC> give different alphabets, while <time> and <Fps>
// stay as typed. Text around a tag is kept, and a tag may occur more than once.
TEST(TextTags, ExpandedInOrder)
{
    FixedEnvironment environment;
    struct Case { const char16_t* text; const char16_t* expanded; };
    const Case cases[] = {
        {u"<TIME>", u"09:05:30"},
        {u"<FPS>", u"60 fps"},
        {u"<MEMORY>", u"3077 MB FREE"},
        {u"<COMPUTERNAME>!", u"STUDIO-7!"},
        {u"<abc><ABC>", u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {u"a<123>b<123>", u"a0123456789b0123456789"},
        {u"<time> <Fps>", u"<time> <Fps>"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ExpandDynamicContent(c.text, 16.6f).isEqual(c.expanded)) << ExpandDynamicContent(c.text, 16.6f).ToUtf8();
    // The rate is 1000 divided by the frame step, so 40 ms gives 25.
    EXPECT_TRUE(ExpandDynamicContent(u"<FPS>", 40.0f).isEqual(u"25 fps"));
    // A zero step has no rate; it must give 0 instead of a division by zero.
    EXPECT_TRUE(ExpandDynamicContent(u"<FPS>", 0.0f).isEqual(u"0 fps"));
}

// The last argument places the character that keeps the full time, from 0 for the first to 1 for
// the last; the others fall back with their distance from it. With 0.5 and five characters,
// character 0 is half the text away and gets 1000 * (1 - 0.5) = 500, and character 1 gets 750.
TEST(TextFlexibility, CharactersTakeTheirOwnTimes)
{
    const int expected[] = {500, 750, 1000, 750, 500};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FlexibilityTime(1000, i, 5, 1.0f, 0.5f), expected[i]) << i;
    EXPECT_EQ(FlexibilityTime(1000, 0, 5, 1.0f, 0.0f), 1000);
    // With the centre at the first character, the last is a whole text length away and its time
    // falls to 0.
    EXPECT_EQ(FlexibilityTime(1000, 4, 5, 1.0f, 0.0f), 0);
    EXPECT_EQ(FlexibilityTime(1000, 0, 1, 1.0f, 0.5f), 1000);  // one character: its own time
}

TEST_F(TextLayerTest, DisplayTextExpandsCutsAndPrepares)
{
    ZTextLayer* layer = AddText(u"It is <TIME> at <FPS>");
    EXPECT_TRUE(layer->GetDisplayText().isEqual(u"It is 09:05:30 at 60 fps"));
    layer->SetText(Repeat(u"<ABC>", 24));  // 624 characters after expansion
    // The typed text is only 24 * 5 = 120 characters long, so the limit of 500 must be applied
    // after the tags are expanded.
    EXPECT_EQ(layer->GetDisplayText().GetLength(), 500);
    layer->SetText(u"");
    EXPECT_TRUE(layer->GetDisplayText().isEmpty());
    // Right-to-left runs come out in visual order.
    layer->SetText(u"\u05d0\u05d1\u05d2");
    EXPECT_TRUE(layer->GetDisplayText().isEqual(u"\u05d2\u05d1\u05d0"));
}

// The name is built from the text with its line break turned into a blank and cut to 16
// characters. When the font name is the path of an .eps file, the file's name takes the place of
// the text.
TEST_F(TextLayerTest, DisplayNames)
{
    ZTextLayer* layer = AddText(u"Hello\nWorld");
    EXPECT_TRUE(layer->GetDisplayName().isEqual(u"Text \"Hello World\""));
    layer->SetText(u"A very long title indeed");
    EXPECT_TRUE(layer->GetDisplayName().isEqual(u"Text \"A very long titl\""));
    layer->SetFontName(u"C:\\Media\\EPS\\logo.eps");
    EXPECT_TRUE(layer->GetDisplayName().isEqual(u"EPS \"logo.eps\""));
}

// A border child starts with an empty text and the style and colour of its preset. CopyFromParent
// brings over the text, alignment and position but must leave that style and colour alone, or the
// border would look like its parent.
TEST_F(TextLayerTest, BorderChildTakesItsParentsLayout)
{
    ZTextLayer* parent = AddText(u"Zanth\nMirova");
    ZPropertyTriple position{10, 20, 300};
    parent->SetValue(0, position);
    parent->SetChoice(0, 2);
    parent->SetKey();
    // The parent is passed as index 1, after the camera at 0, and comes back from GetParentNumber
    // as 2, because that number counts from one.
    ZTextLayer* child = AddText(u"", 1, u"DEFAULT");
    EXPECT_EQ(child->GetChoice(1), ZTextLayer::kStyleOutline);
    EXPECT_EQ(child->GetParentNumber(), 2);
    EXPECT_EQ(child->GetValue(6).x, 1.0f);
    EXPECT_EQ(child->GetValue(6).y, 0.0f);
    EXPECT_EQ(child->GetValue(8).x, 0.0f);
    ASSERT_EQ(child->CopyFromParent(), parent);
    EXPECT_TRUE(child->GetText().isEqual(u"Zanth\nMirova"));
    EXPECT_EQ(child->GetChoice(0), 2);
    EXPECT_EQ(child->GetValue(0).z, 300.0f);
    EXPECT_EQ(child->GetChoice(1), ZTextLayer::kStyleOutline);  // its own style
    EXPECT_EQ(child->GetValue(6).y, 0.0f);                       // its own colour
    EXPECT_TRUE(child->GetDisplayText().isEqual(u"Zanth\nMirova"));
    // Same text and layout in another style: the relation holds from both sides.
    EXPECT_TRUE(child->HasCompanion());
    EXPECT_TRUE(parent->HasCompanion());
}

// Sets properties by index and checks what reaches the glyph key, which decides the meshes, and
// the layout record, which places them.
TEST_F(TextLayerTest, GlyphKeyAndLayoutFromTheProperties)
{
    ZTextLayer* layer = AddText(u"AB");
    layer->SetValue(13, ZPropertyTriple{14, -3, 2});  // Bevel
    layer->SetValue(4, ZPropertyTriple{2, 0, 0});     // Font Size
    layer->SetValue(5, ZPropertyTriple{1, 3, 0.5f});  // Text Scale
    layer->SetValue(9, ZPropertyTriple{5, 4, 7});     // Spacing
    layer->SetValue(24, ZPropertyTriple{100, 50, 9}); // Maximum Size
    ZGlyphKey key = layer->BuildGlyphKey();
    EXPECT_TRUE(key.fontName.isEqual(u"Arial Black"));
    EXPECT_EQ(key.style, ZTextLayer::kStyleRoundBevel);
    // The bevel of 14 and -3 was set outside the range on purpose: x is held to 10 and y to 0,
    // while z passes unchanged.
    EXPECT_EQ(key.bevel.x, 10.0f);
    EXPECT_EQ(key.bevel.y, 0.0f);
    EXPECT_EQ(key.bevel.z, 2.0f);
    // Comes from the quality in StepHooks.
    EXPECT_EQ(key.quality, 2);
    EXPECT_EQ(key.companion, 0);
    layer->SetValue(14, ZPropertyTriple{0.5f, 0, 0});  // Explosion: coarse outline
    EXPECT_EQ(layer->BuildGlyphKey().quality, 0);
    // The explosion of 0.5 is still set here, so it is the style alone that brings the quality
    // back to 2.
    layer->SetChoice(1, 18);  // Floating Cylinders keep the setting
    EXPECT_EQ(layer->BuildGlyphKey().quality, 2);

    const ZTextLayoutParameters p = layer->BuildLayoutParameters();
    // Scale is Font Size times Text Scale for each axis: 2 * 1, 2 * 3 and 2 * 0.5.
    EXPECT_EQ(p.glyphScale.x, 2.0f);
    EXPECT_EQ(p.glyphScale.y, 6.0f);
    EXPECT_EQ(p.glyphScale.z, 1.0f);
    // Spacing is multiplied by the glyph scale as well: 5 * 2 across and 4 * 6 = 24 between lines.
    // The phase of 7 is taken as it is.
    EXPECT_EQ(p.spacing, 10.0f);
    EXPECT_EQ(p.lineSpacing, 24.0f);
    EXPECT_EQ(p.phase, 7.0f);
    EXPECT_EQ(p.maximumWidth, 100.0f);
    EXPECT_EQ(p.maximumHeight, 50.0f);
    EXPECT_EQ(p.alignment, ZTextLayer::kAlignCentre);

    // A second layer with the same text and size in another style is a companion.
    ZTextLayer* other = AddText(u"AB");
    // The new layer needs the first one's size and scale, since a companion must match in these as
    // well as in text.
    other->SetValue(4, ZPropertyTriple{2, 0, 0});
    other->SetValue(5, ZPropertyTriple{1, 3, 0.5f});
    EXPECT_TRUE(other->HasCompanion());
    // The first layer was switched to style 18 above; with the same style on both, they no longer
    // count as companions.
    other->SetChoice(1, 18);
    EXPECT_FALSE(other->HasCompanion());
}

// Follows the references through load, draw, release and a text change. LoadResources and Render
// share the built characters, and Render builds them itself when they are gone.
TEST_F(TextLayerTest, CharactersAreBuiltAndReleased)
{
    if (SharedDevice() == nullptr)
        GTEST_SKIP() << "no headless device";
    FakeGlyphSource glyphs;
    ZTextLayer* layer = AddText(u"Zanth");
    EXPECT_TRUE(layer->LoadResources());
    EXPECT_EQ(glyphs.LiveReferences(), 5);
    EXPECT_TRUE(layer->Render());
    EXPECT_EQ(glyphs.acquires, 5);  // the same text and key are not rebuilt
    layer->ReleaseResources();
    EXPECT_EQ(glyphs.LiveReferences(), 0);
    EXPECT_TRUE(layer->Render());  // rebuilt on the next draw
    EXPECT_EQ(glyphs.LiveReferences(), 5);
    layer->SetText(u"Zanth <123>");
    EXPECT_TRUE(layer->Render());
    // The text expands to "Zanth 0123456789": 5 letters and 10 digits, with no reference for the
    // blank.
    EXPECT_EQ(glyphs.LiveReferences(), 15);
    layer->ReleaseResources();
}

// A character that can't be built makes the layer report the font and change to Arial Black. The
// fake refuses 'Z' in that font too, so the test also covers a fallback that fails.
TEST_F(TextLayerTest, AnUnusableFontSwitchesToTheFallbackOnce)
{
    if (SharedDevice() == nullptr)
        GTEST_SKIP() << "no headless device";
    FakeGlyphSource glyphs;
    glyphs.missing[u'Z'] = true;
    ZTextLayer* layer = AddText(u"Zanth");
    // Starts from another font than the fallback, so that there is a switch to make.
    layer->SetFont(u"Fancy Face", 19);
    layer->LoadResources();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0], "ZanthMirova DX9 can't handle the \"Fancy Face\" font.\n\nNow switching to Arial Black.");
    EXPECT_TRUE(layer->GetFontName().isEqual(u"Arial Black"));
    // The fallback fails too: told once, not on every frame, and not retried.
    for (int frame = 0; frame < 5; ++frame)
        layer->Render();
    ZTextLayer* second = AddText(u"Zanth");
    second->LoadResources();
    second->Render();
    // One message for "Fancy Face" and at most one for the fallback, over five frames and a second
    // layer with the same trouble.
    EXPECT_LE(hooks.messages.size(), 2u);
    const int acquires = glyphs.acquires;
    layer->Render();
    // Another frame asks for no glyph: the failure is remembered until something changes.
    EXPECT_EQ(glyphs.acquires, acquires);
    layer->ReleaseResources();
    second->ReleaseResources();
}

// Flexibility gives the characters different times, but the glyph key must be taken at the layer's
// own time. Otherwise each change of an animated bevel along the text would need another set of
// meshes.
TEST_F(TextLayerTest, FlexibilityBuildsTheMeshesOnceAtTheLayersTime)
{
    if (SharedDevice() == nullptr)
        GTEST_SKIP() << "no headless device";
    FakeGlyphSource glyphs;
    ZTextLayer* layer = AddText(u"ABCDE");
    enum { kBevel = 13, kFlexibility = 16 };
    // An animated bevel: every character's own time would ask for other meshes.
    layer->EvaluateAtTime(0);
    layer->SetValue(kBevel, ZPropertyTriple{0, 0, 0});
    layer->SetValue(kFlexibility, ZPropertyTriple{1, 0.5f, 0});
    layer->SetKey();
    // The second key sets the bevel to 4 at 1000 ms. The outer characters' time is 500, between
    // the keys, where the bevel is not yet 4.
    layer->EvaluateAtTime(1000);
    layer->SetValue(kBevel, ZPropertyTriple{4, 0, 0});
    layer->SetValue(kFlexibility, ZPropertyTriple{1, 0.5f, 0});
    layer->SetKey();
    layer->EvaluateAtTime(1000);
    ASSERT_TRUE(layer->Render());
    EXPECT_EQ(glyphs.acquires, 5);
    ASSERT_EQ(layer->GetTextEngine().GetVisibleCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        ZXMesh* glyph = layer->GetTextEngine().GetGlyph(i);
        ASSERT_NE(glyph, nullptr);
        // A character keyed at its own time would show a smaller bevel here, as at i = 0.
        EXPECT_EQ(FakeGlyphSource::AsGlyph(glyph)->key.bevel.x, 4.0f) << i;
    }
    // The layer stands at its own time again, and the next frame at the same
    // time builds nothing.
    EXPECT_EQ(layer->GetTime(), 1000);
    // Drawing moves through the characters' times, so the layer's time and values must be back in
    // place afterwards.
    EXPECT_EQ(layer->GetValue(kBevel).x, 4.0f);
    ASSERT_TRUE(layer->Render());
    EXPECT_EQ(glyphs.acquires, 5);
    layer->ReleaseResources();
}
