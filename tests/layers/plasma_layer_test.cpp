// The plasma layer: its phase clock, the effects' pixels and its drawing.
#include "layers/plasma_layer.h"
#include "kind_render_fixture.h"
#include "platform/gfx/d3d_texture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {
// Both suite names below run on this one fixture, since PlasmaPixels is an alias of it. The
// PlasmaPixels tests call FillBuffer and read the bytes straight from the layer, while the
// PlasmaTest ones go through Draw and look at the finished frame.
class PlasmaTest : public KindRenderTest
{
protected:
    // The tests never delete the returned layer: it is handed to the show, and the pointer is kept
    // just to set values and read results.
    ZPlasmaLayer* Add(int effect, int parentIndex = -1)
    {
        auto* layer = new ZPlasmaLayer(&show, parentIndex, ZString());
        EXPECT_TRUE(show.AddLayer(layer));
        layer->SetChoice(0, effect);
        return layer;
    }
    // Blue, green and red of buffer pixel (x, y).
    static std::array<int, 3> Pixel(const ZPlasmaLayer& layer, int x, int y)
    {
        // Rows follow each other without padding, four bytes a pixel. At size 32, pixel (0, 31)
        // starts at byte (0 + 32 x 31) x 4 = 3968.
        const unsigned char* p = layer.GetPixels() + (x + layer.GetSize() * y) * 4;
        return {p[0], p[1], p[2]};
    }
};
using PlasmaPixels = PlasmaTest;
}  // namespace

TEST(PlasmaPhase, AdvancesWrapsAndSurvivesHugeSpeeds)
{
    // No show is needed here, because stepping the phase uses the speed in value 3 and the time
    // passed in.
    ZPlasmaLayer layer(nullptr, -1, ZString());
    layer.SetValue(3, ZPropertyTriple{0.5f, 0, 0});
    layer.AdvancePhase(20.0f);
    // 20 x 0.5 x 10 = 100.
    EXPECT_EQ(layer.GetPhaseCounter(), 100);
    // Starts at 1 because one step is already taken; 99 more bring the sum to 100 x 100 = 10000,
    // which is one full turn.
    for (int i = 1; i < 100; ++i)
        layer.AdvancePhase(20.0f);
    EXPECT_EQ(layer.GetPhaseCounter(), 0);  // wrapped after 100 frames

    layer.SetValue(3, ZPropertyTriple{-0.02f, 0, 0});
    // 20 x -0.02 x 10 in single precision is -3.9999998, truncated to -3.
    layer.AdvancePhase(20.0f);
    // 0 - 3 falls below zero and wraps by 10000.
    EXPECT_EQ(layer.GetPhaseCounter(), 9997);
    layer.AdvancePhase(20.0f);
    EXPECT_EQ(layer.GetPhaseCounter(), 9993);  // 9997 - 3.9999998 rounds to 9993

    // Times 200, these steps lie far outside the range of int, so the exact count is left open and
    // just the bounds 0 to 9999 are required.
    for (float speed : {1e30f, -1e30f, 3e9f})
    {
        layer.SetValue(3, ZPropertyTriple{speed, 0, 0});
        layer.AdvancePhase(20.0f);
        EXPECT_GE(layer.GetPhaseCounter(), 0);
        EXPECT_LE(layer.GetPhaseCounter(), 9999);
    }
}

TEST(PlasmaPhase, IntPowerSquaresAndDividesForNegativeExponents)
{
    // Negative exponents follow integer division: 2^-1 is 1 / 2 = 0, while 1^-5 stays 1. Zero with
    // a negative exponent has to give 0 instead of dividing by zero.
    const int cases[][3] = {{2, 10, 1024}, {3, 0, 1}, {-2, 3, -8}, {1, -5, 1}, {2, -1, 0}, {0, -3, 0}, {5, 3, 125}};
    for (const auto& c : cases)
        EXPECT_EQ(IntPower(c[0], c[1]), c[2]) << c[0] << "^" << c[1];
}

TEST_F(PlasmaPixels, CopperListBlendsItsTwoColoursByColumn)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kCopperList);
    layer->SetSize(32);
    // Value 0 is the colour at f = 0 (red) and value 1 the colour at f = 1 (yellow), so green
    // alone follows the wave. Value 2 is the number of waves across the buffer.
    layer->SetValue(0, ZPropertyTriple{1, 0, 0});
    layer->SetValue(1, ZPropertyTriple{1, 1, 0});
    layer->SetValue(2, ZPropertyTriple{4, 0, 0});
    layer->FillBuffer();
    // f = (sin(x 4 2 pi / 32) + 1) / 2: 0.5 at column 0, 1 at column 2, 0 at column 6.
    EXPECT_EQ(Pixel(*layer, 0, 0), (std::array<int, 3>{0, 127, 255}));
    // Same column, last row: the row has no influence on this effect.
    EXPECT_EQ(Pixel(*layer, 0, 31), (std::array<int, 3>{0, 127, 255}));
    EXPECT_EQ(Pixel(*layer, 2, 5), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(Pixel(*layer, 6, 9), (std::array<int, 3>{0, 0, 255}));
    // A quarter turn of the phase moves the wave: column 0 now at f = 0.
    layer->SetPhaseCounter(2500);
    // A changed phase shows in the bytes after a refill; 2500 of 10000 is the quarter turn.
    layer->FillBuffer();
    EXPECT_EQ(Pixel(*layer, 0, 0), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(PlasmaPixels, WhiteNoiseRepeatsEachValueDensityTimes)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kWhiteNoise);
    layer->SetSize(32);
    layer->SetValue(0, ZPropertyTriple{0, 0, 0});
    // Black to white makes the green byte a direct reading of the noise level.
    layer->SetValue(1, ZPropertyTriple{1, 1, 1});
    layer->SetValue(2, ZPropertyTriple{10, 0, 0});
    layer->FillBuffer();
    // Pixels 0..8 keep the start value 0; then runs of 10 share one value.
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(Pixel(*layer, x, 0)[1], 0);
    std::set<int> values;
    for (int run = 0; run < 20; ++run)
    {
        // Runs follow the buffer's linear order and cross row ends. Run 2 starts at pixel 29, so
        // its fourth pixel is 32, which is (0, 1).
        const int first = 9 + run * 10;
        const int v = Pixel(*layer, first % 32, first / 32)[1];
        values.insert(v);
        for (int k = 1; k < 10; ++k)
            EXPECT_EQ(Pixel(*layer, (first + k) % 32, (first + k) / 32)[1], v) << first + k;
    }
    // Guards against one constant value, which would pass the run check too.
    EXPECT_GT(values.size(), 5u);

    layer->SetValue(2, ZPropertyTriple{1, 0, 0});
    layer->FillBuffer();
    // With density 1 each pixel draws anew. Two neighbours can still match by chance, so 26
    // changes among the 31 pairs are enough.
    int changes = 0;
    for (int x = 1; x < 32; ++x)
        changes += Pixel(*layer, x, 3)[1] != Pixel(*layer, x - 1, 3)[1] ? 1 : 0;
    EXPECT_GT(changes, 25);
}

TEST_F(PlasmaPixels, EveryEffectFillsTheTextureAndTheSeedRepeatsIt)
{
    for (int effect = 0; effect < 12; ++effect)
    {
        ZPlasmaLayer* layer = Add(effect);
        layer->SetSize(32);
        layer->SetValue(0, ZPropertyTriple{0, 0, 0});
        layer->SetValue(1, ZPropertyTriple{1, 1, 1});
        layer->SetValue(7, ZPropertyTriple{7, 0, 0});
        layer->FillBuffer();
        std::set<int> levels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                levels.insert(Pixel(*layer, x, y)[1]);
        // More than three levels shows that the effect drew a pattern and not a flat area.
        EXPECT_GT(levels.size(), 3u) << "effect " << effect;
        // White noise is not required to repeat itself on a second fill, so it skips the
        // comparison.
        if (effect != ZPlasmaLayer::kWhiteNoise)
        {
            // A copy is needed, because GetPixels points into the layer's own memory and comparing
            // that with itself after the refill would prove nothing.
            const std::vector<unsigned char> before(layer->GetPixels(), layer->GetPixels() + 32 * 32 * 4);
            layer->FillBuffer();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), layer->GetPixels())) << "effect " << effect;
        }
        ResetShow();
    }
    // SetPixel reports coordinates outside the buffer here, so an empty list means that the twelve
    // effects stayed inside it.
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(PlasmaPixels, OutOfRangePixelsAreReportedAndAttachedPlasmaIsNeverPicked)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kBlobs);
    layer->SetSize(32);
    // Valid coordinates are 0 to 31. By the offset formula, x = 32 would land on the first pixel
    // of row 1, and y = -1 would lie before the buffer.
    layer->SetPixel(32, 0, 1, 1, 1);
    layer->SetPixel(0, -1, 1, 1, 1);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[0], "Dikke Vette Bug in Plasma Layer!");
    // The arguments are red, green and blue, but the bytes are stored blue first. 300 clamps to
    // 255, -20 to 0, and 100.7 is truncated to 100.
    layer->SetPixel(3, 4, 300, -20, 100.7f);
    EXPECT_EQ(Pixel(*layer, 3, 4), (std::array<int, 3>{100, 0, 255}));

    const float ray[6] = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(layer->GetHitDistance(ray), 2000.0f);
    ZPlasmaLayer* child = Add(ZPlasmaLayer::kBlobs, 1);
    // Value 8 holds the parent index plus one: 1 is stored as 2.
    EXPECT_EQ(child->GetValue(8).x, 2.0f);
    EXPECT_FALSE(child->IsPropertyEnabled(8));
    // Negative means no hit, where the free plasma above answers 2000 for the same ray.
    EXPECT_EQ(child->GetHitDistance(ray), -1.0f);
}

TEST_F(PlasmaTest, CopperListDrawsItsBytesAdditivelyOverTheWholeView)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kCopperList);
    layer->SetValue(0, ZPropertyTriple{1, 0, 0});
    layer->SetValue(1, ZPropertyTriple{1, 1, 0});
    layer->SetValue(2, ZPropertyTriple{0, 0, 0});  // f = 0.5 in every column
    ZGfxFrame frame;
    bool rendered = false;
    ASSERT_TRUE(Draw(layer, frame, "plasma_copper_list.png", &rendered));
    EXPECT_TRUE(rendered);
    // Draw chose this size by itself; no SetSize was called.
    EXPECT_EQ(layer->GetSize(), 64);
    // (B, G, R) = (0, 127, 255) added to the background's blue 0x40.
    for (const auto& p : {std::pair{2, 2}, std::pair{48, 48}, std::pair{93, 10}})
    {
        EXPECT_EQ(At(frame, p.first, p.second, 2), 255);
        EXPECT_NEAR(At(frame, p.first, p.second, 1), 127, 1);
        // The plasma's blue is 0, so an additive draw leaves the background's 0x40 standing, where
        // an opaque one would have cleared it.
        EXPECT_EQ(At(frame, p.first, p.second, 0), 0x40);
    }
    // The texture has no alpha channel of its own: it reads as opaque.
    D3DSURFACE_DESC desc{};
    ASSERT_NE(layer->GetTexture(), nullptr);
    ASSERT_EQ(layer->GetTexture()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 64u);
}

TEST_F(PlasmaTest, QualityPicksTheSizeAndAnAttachedPlasmaDrawsNothing)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kTunnel);
    hooks.quality = 2;
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame, "plasma_tunnel.png"));
    EXPECT_EQ(layer->GetSize(), 128);
    EXPECT_GT(CountDrawn(frame), 9000);
    hooks.quality = 0;
    ASSERT_TRUE(Draw(layer, frame));
    // The size is chosen again at each draw, so the same layer shrinks from 128 to 32 once the
    // quality drops.
    EXPECT_EQ(layer->GetSize(), 32);

    ZPlasmaLayer* child = Add(ZPlasmaLayer::kTunnel, 1);
    bool rendered = false;
    ASSERT_TRUE(Draw(child, frame, std::string(), &rendered));
    // Rendering still counts as done and the texture exists, although no pixel of the frame
    // changes.
    EXPECT_TRUE(rendered);
    EXPECT_EQ(CountDrawn(frame), 0);
    EXPECT_NE(child->GetTexture(), nullptr);
}

TEST_F(PlasmaTest, PhaseAdvancesOnlyWhileAnimationRuns)
{
    ZPlasmaLayer* layer = Add(ZPlasmaLayer::kSpiral);
    layer->SetValue(3, ZPropertyTriple{0.5f, 0, 0});
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame));
    EXPECT_EQ(layer->GetPhaseCounter(), 0);
    hooks.advance = true;
    ASSERT_TRUE(Draw(layer, frame));
    // The same 100 that AdvancePhase(20.0f) gives at speed 0.5, so one drawn frame counts as 20
    // here.
    EXPECT_EQ(layer->GetPhaseCounter(), 100);
}
