// The sketch layer: the drawing grows with Stage, the mesh is rebuilt only when
// its key changes, and a refused file is dropped.
#include "layers/plasma_layer.h"
#include "layers/sketch_layer.h"
#include "foundation/message_box.h"
#include "kind_render_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
class SketchTest : public KindRenderTest
{
protected:
    // Adds a sketch at depth 300 with a tube radius of 4, held in value 3. The show owns the
    // returned layer. The check is EXPECT because ASSERT can't be used in a function that returns
    // a value.
    ZSketchLayer* Add(const std::string& drawing)
    {
        auto* layer = new ZSketchLayer(&show, Path(drawing));
        EXPECT_TRUE(show.AddLayer(layer));
        layer->SetValue(0, ZPropertyTriple{0, 0, 300});
        layer->SetValue(3, ZPropertyTriple{4, 0, 0});
        return layer;
    }
    // Writes a square of side 100 with both diagonals, which cross at 50, 50. Only the creator
    // line varies, and it decides whether the layer accepts the file. The temporary stream closes
    // at the end of the statement, so the file is complete before a layer reads it.
    void Write(const std::string& name, const std::string& creator)
    {
        std::ofstream(dir / name, std::ios::binary)
            << "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: " << creator << "\n"
            << "0 0 m\n100 0 L\n100 100 L\n0 100 L\n0 0 L\nS\n"
               "20 20 m\n80 80 L\nS\n20 80 m\n80 20 L\nS\n%%EOF\n";
    }
    ZString Path(const std::string& name) const { return ShowTest::Path(name); }
};
}  // namespace

// Each round starts from a fresh copy of the key and changes one field, so a field left out of the
// comparison fails under its own number. The path is compared with regard to case.
TEST(SketchKey, AllSixFieldsDecideEquality)
{
    ZSketchKey a;
    a.path = u"A.EPS";
    a.radius = 2;
    a.quality = 1;
    a.stageX = 1;
    ZSketchKey b = a;
    EXPECT_TRUE(a.isEqual(b));
    for (int field = 0; field < 6; ++field)
    {
        ZSketchKey c = a;
        switch (field)
        {
        case 0: c.path = u"a.eps"; break;
        case 1: c.radius = 3; break;
        case 2: c.quality = 2; break;
        case 3: c.stageX = 0.5f; break;
        case 4: c.stageY = 0.1f; break;
        default: c.stageZ = 0.2f; break;
        }
        EXPECT_FALSE(a.isEqual(c)) << field;
    }
    const ZSketchKey fresh;
    EXPECT_TRUE(fresh.path.isEmpty());
    // A new key holds -1 for radius and quality, so it can't equal the key of a layer whose radius
    // is zero or more, and the first build is never skipped.
    EXPECT_EQ(fresh.radius, -1.0f);
    EXPECT_EQ(fresh.quality, -1);
}

TEST_F(SketchTest, StageZeroHalfAndOneDrawGrowingParts)
{
    Write("cross.eps", "Farrowmoor Software Pentravelli");
    ZSketchLayer* layer = Add("cross.eps");
    int counts[3] = {0, 0, 0};
    const float stages[3] = {0.0f, 0.5f, 1.0f};
    const char* names[3] = {"sketch_stage_0.png", "sketch_stage_half.png", "sketch_stage_1.png"};
    for (int i = 0; i < 3; ++i)
    {
        // Value 7 holds Stage in x. Zero must come first, because the null checks below only hold
        // while nothing has been built for this layer.
        layer->SetValue(7, ZPropertyTriple{stages[i], 0, 0});
        ZGfxFrame frame;
        bool rendered = false;
        ASSERT_TRUE(Draw(layer, frame, names[i], &rendered));
        // Stage 0 still counts as rendered although it puts no pixel on the target.
        EXPECT_TRUE(rendered);
        counts[i] = CountDrawn(frame);
        if (i == 0)
        {
            EXPECT_EQ(layer->GetMesh(), nullptr);  // nothing built either
            EXPECT_EQ(layer->GetStrokePath(), nullptr);
        }
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 100);
    // The margin of 100 pixels demands clear growth from half to full, not a few changed edge
    // pixels.
    EXPECT_GT(counts[2], counts[1] + 100);
}

TEST_F(SketchTest, OnlyRadiusStageAndQualityRebuild)
{
    Write("cross.eps", "Farrowmoor Software Pentravelli");
    ZSketchLayer* layer = Add("cross.eps");
    ASSERT_TRUE(layer->BuildSketchMesh());
    const ZXMesh* built = layer->GetMesh();
    const ZStrokePath* strokes = layer->GetStrokePath();
    ASSERT_NE(built, nullptr);
    layer->SetValue(4, ZPropertyTriple{1, 0, 0});  // colour
    ASSERT_TRUE(layer->BuildSketchMesh());
    // Colour isn't part of the key, so the same mesh object stays in use.
    EXPECT_EQ(layer->GetMesh(), built);
    layer->SetValue(3, ZPropertyTriple{2, 0, 0});  // radius: new tubes, same strokes
    ASSERT_TRUE(layer->BuildSketchMesh());
    // The key shows that the tubes were rebuilt. Comparing mesh pointers would prove nothing,
    // since a new mesh may get the address of the freed one.
    EXPECT_EQ(layer->GetKey().radius, 2.0f);
    EXPECT_EQ(layer->GetStrokePath(), strokes);
    hooks.quality = 2;  // quality: the strokes are read again
    ASSERT_TRUE(layer->BuildSketchMesh());
    EXPECT_EQ(layer->GetKey().quality, 2);
    EXPECT_NE(layer->GetStrokePath(), nullptr);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(SketchTest, AFileFromAnotherProgramIsRefusedAndForgotten)
{
    Write("other.eps", "Some Other Program");
    ZSketchLayer* layer = Add("other.eps");
    MessageBoxCapture boxes;
    ZGfxFrame frame;
    // Starts as true so that the false below must come from the draw.
    bool rendered = true;
    ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));
    EXPECT_FALSE(rendered);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.ToUtf8().find("Use Pentravelli to create EPS files for use in the sketch layer"),
              std::string::npos);
    // The layer keeps its file name in the font name. Refusal empties it, so the second draw has
    // nothing to load and shows no second message.
    EXPECT_TRUE(layer->GetFontName().isEmpty());
    EXPECT_EQ(layer->GetStrokePath(), nullptr);
    ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));  // nothing until a new drawing
    EXPECT_FALSE(rendered);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(CountDrawn(frame), 0);
}

TEST_F(SketchTest, AnAttachedPlasmaPaintsTheTubesAndPickingHitsThem)
{
    Write("cross.eps", "Farrowmoor Software Pentravelli");
    ZSketchLayer* layer = Add("cross.eps");
    layer->SetValue(3, ZPropertyTriple{8, 0, 0});
    auto* plasma = new ZPlasmaLayer(&show, 1, ZString());
    ASSERT_TRUE(show.AddLayer(plasma));
    plasma->SetChoice(0, ZPlasmaLayer::kCopperList);
    // Both colour values are the same green, so any red pixel would have to come from somewhere
    // other than the plasma.
    plasma->SetValue(0, ZPropertyTriple{0, 1, 0});
    plasma->SetValue(1, ZPropertyTriple{0, 1, 0});
    ZGfxFrame frame;
    SetCamera();
    SharedDevice()->BeginScene();
    g_RenderDevice.ClearTargetAndDepth(kBackground);
    // Both layers must be drawn within one scene, so the steps are written out here. The plasma
    // loads and renders before the sketch that uses it, and the frame can be read only after
    // Present.
    plasma->LoadResources();
    plasma->Render();
    layer->Render();
    SharedDevice()->EndScene();
    SharedDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SharedDevice()->GetPresentedFrame(&frame));
    EXPECT_TRUE(GfxSavePng(frame, "sketch_with_plasma.png"));
    int green = 0, red = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            // Channel 1 is green and channel 2 is red, following the blue, green, red, alpha byte
            // order of the frame.
            green += At(frame, x, y, 1) > 60 && At(frame, x, y, 2) < 30 ? 1 : 0;
            red += At(frame, x, y, 2) > 60 ? 1 : 0;
        }
    EXPECT_GT(green, 100);
    EXPECT_EQ(red, 0);

    // A ray is three numbers for the start and three for the direction. The diagonals cross at 50,
    // 50 in the file but at 0, 0 here, so the layer centres its drawing.
    const float centre[6] = {0, 0, 0, 0, 0, 1};  // through the crossing of the diagonals
    EXPECT_GT(layer->GetHitDistance(centre), 250.0f);
    const float past[6] = {500, 0, 0, 0, 0, 1};
    // A negative distance means a miss; this ray starts far to the right of the square.
    EXPECT_LT(layer->GetHitDistance(past), 0.0f);
    D3DXVECTOR3 point, normal;
    EXPECT_TRUE(layer->GetExtent(point, normal));
}
