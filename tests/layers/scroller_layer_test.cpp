// The scroller layer: scrolling and wrapping through its window, the clipping
// of characters at the window's ends, and a missing font told once.
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "layers/scroller_layer.h"
#include "fake_glyph_source.h"
#include "kind_render_fixture.h"

#include <gtest/gtest.h>

namespace {
class ScrollerTest : public KindRenderTest
{
protected:
    ZScrollerLayer* Add(const char16_t* text)
    {
        auto* layer = new ZScrollerLayer(&show, text, 1, 1, 1, u"Arial Black", 19);
        EXPECT_TRUE(show.AddLayer(layer));
        return layer;
    }
};
}  // namespace

TEST_F(ScrollerTest, TheTextEntersFromTheRightAndComesBackAfterWidthPlusItsLength)
{
    FakeGlyphSource glyphs;
    ZScrollerLayer* layer = Add(u"ABCDEFGHIJ");
    layer->SetValue(2, ZPropertyTriple{500, 0, 0});
    layer->SetValue(3, ZPropertyTriple{1, 0, 0});
    layer->SetValue(7, ZPropertyTriple{0.5f, 0, 0});
    EXPECT_EQ(layer->GetScrollOffset(), 500.0f);  // starts at the right end of the window
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame));
    const float t = layer->GetTextEngine().GetMaximumLineWidth();
    ASSERT_GT(t, 0.0f);
    // Speed 0.5: 0.05 units per millisecond, 50 per second.
    layer->Scroll(1000.0f);
    EXPECT_FLOAT_EQ(layer->GetScrollOffset(), 450.0f);
    // After Width + T units in all it has just left at the left end ...
    layer->SetScrollOffset(500.0f);
    layer->Scroll((500.0f + t - 1.0f) * 20.0f);
    EXPECT_NEAR(layer->GetScrollOffset(), -t + 1.0f, 0.01f);
    // ... and one step more brings it in again from the right.
    layer->Scroll(40.0f);
    EXPECT_NEAR(layer->GetScrollOffset(), 500.0f - 1.0f, 0.01f);
    // A huge speed wraps at once instead of looping.
    layer->SetValue(7, ZPropertyTriple{3e30f, 0, 0});
    layer->Scroll(1e6f);
    EXPECT_GE(layer->GetScrollOffset(), -t);
    EXPECT_LE(layer->GetScrollOffset(), 500.0f);
    // A playback restart puts it back at the right end.
    layer->OnPlaybackRestart();
    EXPECT_EQ(layer->GetScrollOffset(), 500.0f);
    layer->ReleaseResources();  // the fake glyphs go with this test
}

TEST_F(ScrollerTest, TheDisplayTextIsOneLineWithTagsLeftAlone)
{
    ZScrollerLayer* layer = Add(u"Breaking\nnews <TIME>");
    EXPECT_EQ(layer->GetDisplayText().ToUtf8(), "Breaking   news <TIME>");
    layer->SetText(ZString());
    EXPECT_TRUE(layer->GetDisplayText().isEmpty());
    EXPECT_EQ(layer->GetDisplayName().ToUtf8(), "Scroller \"\"");
}

TEST_F(ScrollerTest, AMissingFontIsToldOnceNotEveryFrame)
{
    FakeGlyphSource glyphs;
    glyphs.missing[u'Z'] = true;
    ZScrollerLayer* layer = Add(u"Zanth");
    layer->SetFont(u"Fancy Face", 19);
    layer->LoadResources();
    ASSERT_GE(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0], "ZanthMirova DX9 can't handle the \"Fancy Face\" font.\n\nNow switching to Arial Black.");
    EXPECT_TRUE(layer->GetFontName().isEqual(u"Arial Black"));
    for (int frame = 0; frame < 5; ++frame)
        layer->Render();
    const size_t told = hooks.messages.size();
    EXPECT_LE(told, 2u);
    const int acquires = glyphs.acquires;
    for (int frame = 0; frame < 5; ++frame)
        layer->Render();
    EXPECT_EQ(hooks.messages.size(), told);
    EXPECT_EQ(glyphs.acquires, acquires);
    layer->ReleaseResources();  // the fake glyphs go with this test
}

TEST_F(ScrollerTest, ACharacterHalfOutsideTheWindowIsCut)
{
    ZFontList fonts;
    fonts.Fill();
    SetFontList(&fonts);
    InstallFontExtentMeasurer();
    hooks.editable = false;  // no width frame: only the characters draw
    ZScrollerLayer* layer = Add(u"MMMMMMMMMMMMMMMMMMMM");
    // A window from x = -100 to 100 at the default depth: its ends project to
    // ndc -0.4 and 0.4, columns 28.8 and 67.2 of the 96 wide frame.
    layer->SetValue(0, ZPropertyTriple{-100, 0, 453});
    layer->SetValue(2, ZPropertyTriple{200, 0, 0});
    layer->SetValue(3, ZPropertyTriple{1, 0, 0});
    layer->SetScrollOffset(-37.0f);  // the first characters lie left of the window's start
    ZGfxFrame frame;
    bool rendered = false;
    ASSERT_TRUE(Draw(layer, frame, "scroller_clipped.png", &rendered));
    EXPECT_TRUE(rendered);
    EXPECT_EQ(CountDrawn(frame, 0, 28), 0);
    EXPECT_EQ(CountDrawn(frame, 68, 96), 0);
    EXPECT_GT(CountDrawn(frame, 29, 67), 200);
    SetFontList(nullptr);
    layer->ReleaseResources();
}

// A frame loads every layer before drawing it: a scroller nothing changed in
// keeps its characters, and a new text is built at the next load.
TEST_F(ScrollerTest, LoadingAnUnchangedScrollerAcquiresNoCharactersAgain)
{
    FakeGlyphSource glyphs;
    ZScrollerLayer* layer = Add(u"Headlines");
    layer->LoadResources();
    layer->Render();
    const int acquires = glyphs.acquires;
    const int builds = glyphs.extentQueries;
    ASSERT_GT(acquires, 0);
    for (int frame = 0; frame < 5; ++frame) {
        layer->LoadResources();
        layer->Render();
    }
    EXPECT_EQ(glyphs.acquires, acquires);
    EXPECT_EQ(glyphs.extentQueries, builds);
    layer->SetText(u"Weather");
    layer->LoadResources();
    EXPECT_GT(glyphs.acquires, acquires);
    EXPECT_TRUE(layer->GetTextEngine().GetText().isEqual(u"Weather"));
    layer->ReleaseResources();  // the fake glyphs go with this test
}
