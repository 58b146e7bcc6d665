/*
 * Checks how a layer turns a time into property values: first the curve functions alone, then
 * whole layers holding keys. The curve tests need no show, while the fixture puts layers into a
 * ZShow and installs recording hooks. Values travel in a circle: a test fills the current values,
 * SetKey stores them as a key, and EvaluateAtTime writes the interpolated result back into the
 * current values, where GetValue reads it. The hooks' editable flag also matters, since it decides
 * whether the Bezier curve is used at all.
 */
#include "show/show.h"
#include "test_layer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct CurveCase
{
    int curve;
    float u;
    float expected;
    float tolerance;
};

TEST(Curves, SamplesAtKnownPoints)
{
    TestLayer layer(nullptr, 3, gCameraProperties, gCameraPropertyCount);
    // Worked values for u = 0.125: squared it gives 0.015625, and its square root is 0.353553. The
    // pairs at 0.999 and 1.0 probe the end of a segment, where Pingpong is at 1.02 rather than 1.
    // The number 42 is no known curve and passes u through unchanged, as the Bezier entry does.
    const CurveCase cases[] = {
        {kCurveConstantSpeed, 0.125f, 0.125f, 0.0f},
        {kCurveAccelerate, 0.125f, 0.015625f, 1e-7f},
        {kCurveDecelerate, 0.125f, 0.353553f, 1e-6f},
        {kCurveAccelerateDecelerate, 0.125f, 0.038060f, 1e-6f},
        {kCurveDamper, 0.125f, 0.076121f, 1e-6f},
        {kCurveOutside, 0.125f, -0.116129f, 1e-6f},
        {kCurvePumping, 0.125f, 0.195711f, 1e-6f},
        {kCurvePingpong, 0.999f, 1.017f, 1e-5f},
        {kCurvePingpong, 1.0f, 1.02f, 1e-5f},
        {kCurveNoAnimation, 0.999f, 0.0f, 0.0f},
        {kCurveNoAnimation, 1.0f, 1.0f, 0.0f},
        {kCurveBezierSpline, 0.3f, 0.3f, 0.0f},
        {42, 0.3f, 0.3f, 0.0f},
    };
    for (const auto& c : cases)
    {
        layer.SetCurve(c.curve);
        EXPECT_NEAR(layer.ApplyCurve(c.u), c.expected, c.tolerance) << "curve " << c.curve;
    }
}

TEST(Curves, BouncerNeverExceedsOneWhileDamperOvershoots)
{
    TestLayer layer(nullptr, 3, gCameraProperties, gCameraPropertyCount);
    float damperMax = 0.0f;
    float bouncerMax = 0.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        const float u = static_cast<float>(i) / 1000.0f;
        layer.SetCurve(kCurveDamper);
        damperMax = std::max(damperMax, layer.ApplyCurve(u));
        layer.SetCurve(kCurveBouncer);
        bouncerMax = std::max(bouncerMax, layer.ApplyCurve(u));
    }
    EXPECT_GT(damperMax, 1.0f);
    EXPECT_LE(bouncerMax, 1.0f);
}

class EvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override { SetShowAppHooks(&hooks); }
    // TearDown runs before the fixture's members are destroyed, so the global pointer does not
    // outlive hooks.
    void TearDown() override { SetShowAppHooks(nullptr); }
    // A camera-table layer with POS.x keys.
    TestLayer* AddLayerWithKeys(std::initializer_list<std::pair<int, float>> keys)
    {
        auto* camera = new TestLayer(&show, kLayerCamera, gCameraProperties, gCameraPropertyCount);
        EXPECT_TRUE(show.AddLayer(camera));
        for (auto [t, x] : keys)
        {
            camera->CurrentValues().time = t;
            camera->CurrentValues().values[0].x = x;
            camera->SetKey();
        }
        return camera;
    }
    RecordingAppHooks hooks;
    ZShow show;
};

TEST_F(EvaluationTest, WithoutKeysOnlyTheTimeFollows)
{
    TestLayer* l = AddLayerWithKeys({});
    l->CurrentValues().values[0].x = 7.0f;
    l->EvaluateAtTime(1234);
    EXPECT_EQ(l->GetTime(), 1234);
    EXPECT_EQ(l->GetValue(0).x, 7.0f);
}

TEST_F(EvaluationTest, ExactKeysLinearAndPingpong)
{
    TestLayer* l = AddLayerWithKeys({{0, 0.0f}, {1000, 1.0f}});
    l->EvaluateAtTime(500);
    EXPECT_FLOAT_EQ(l->GetValue(0).x, 0.5f);
    // The curve alone gives 1.02 at its end, but a time that hits a key exactly takes the key's
    // value, so 1000 yields 1.0 and 999 yields 1.017.
    l->SetCurve(kCurvePingpong);
    l->EvaluateAtTime(1000);
    EXPECT_EQ(l->GetValue(0).x, 1.0f);
    l->EvaluateAtTime(999);
    EXPECT_NEAR(l->GetValue(0).x, 1.017f, 1e-5f);
    l->EvaluateAtTime(-50);
    EXPECT_EQ(l->GetValue(0).x, 0.0f);
    EXPECT_EQ(l->GetTime(), -50);
    l->EvaluateAtTime(5000);
    EXPECT_EQ(l->GetValue(0).x, 1.0f);
}

TEST_F(EvaluationTest, NoAnimationHoldsThePreviousKeyUntilTheExactTime)
{
    TestLayer* l = AddLayerWithKeys({{0, 0.0f}, {1000, 1.0f}, {2000, 5.0f}});
    l->SetCurve(kCurveNoAnimation);
    l->EvaluateAtTime(1999);
    EXPECT_EQ(l->GetValue(0).x, 1.0f);
    l->EvaluateAtTime(2000);
    EXPECT_EQ(l->GetValue(0).x, 5.0f);
}

TEST_F(EvaluationTest, BezierOverTheWholeTrack)
{
    TestLayer* l = AddLayerWithKeys({{0, 0.0f}, {1500, 1.0f}, {3000, 0.0f}});
    l->SetCurve(kCurveBezierSpline);
    hooks.editable = false;
    l->EvaluateAtTime(1500);
    // The spline is pulled towards the middle key without passing through it, so the value stays
    // below that key's 1.0.
    EXPECT_NEAR(l->GetValue(0).x, 0.7905f, 1e-4f);
    // Constant rows keep their value, and the ends are the keys.
    EXPECT_EQ(l->GetValue(2).x, gCameraProperties[2].defaultValue[0]);
    l->EvaluateAtTime(0);
    EXPECT_EQ(l->GetValue(0).x, 0.0f);
    l->EvaluateAtTime(3000);
    EXPECT_EQ(l->GetValue(0).x, 0.0f);
    // While editable the layer moves linearly from key to key.
    hooks.editable = true;
    l->EvaluateAtTime(1500);
    EXPECT_EQ(l->GetValue(0).x, 1.0f);
}

TEST_F(EvaluationTest, AnimatedPropertiesAndParentNumbers)
{
    TestLayer* l = AddLayerWithKeys({{0, 0.0f}, {1000, 2.0f}});
    EXPECT_TRUE(l->IsPropertyAnimated(0));
    EXPECT_FALSE(l->IsPropertyAnimated(1));
    EXPECT_FALSE(l->IsPropertyAnimated(27));
    EXPECT_TRUE(l->HasAnimation());
    EXPECT_EQ(l->GetParentNumber(), -1);

    // The last argument makes property 20 the parent number. It is held as a float among the
    // ordinary values and counts layers from 1: the camera is 1 and this child is 2.
    auto* child = new TestLayer(&show, kLayerText, gTextProperties, gTextPropertyCount, nullptr, 0,
                                nullptr, 0, 20);
    ASSERT_TRUE(show.AddLayer(child));
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    child->SetParentNumber(1);
    EXPECT_EQ(child->GetParentNumber(), 1);
    EXPECT_EQ(child->GetParentLayer(), l);
    child->SetParentNumber(2);   // itself
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    child->SetParentNumber(9);   // no such layer
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    // Converting NaN or 1e30 to int is undefined in C++, so such a value has to be caught before
    // the cast; both end up as no parent.
    child->CurrentValues().values[20].x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(child->GetParentNumber(), 0);
    child->CurrentValues().values[20].x = 1e30f;
    EXPECT_EQ(child->GetParentLayer(), nullptr);
}

TEST_F(EvaluationTest, ControllerSetsTheSelectedComponentOverItsRange)
{
    TestLayer* l = AddLayerWithKeys({});
    l->SetSelectedFromController(0, 1.0f);   // nothing selected
    EXPECT_EQ(l->GetValue(0).x, 0.0f);
    EXPECT_EQ(l->GetSelectedRange(), 1.0f);
    l->SetSelectedProperty(0);
    l->SetSelectedFromController(1, 0.0f);
    EXPECT_EQ(l->GetValue(0).y, 0.0f);
    // An input of 0 lands on 0 and an input of 1 on 1200, half the range of 2400 above it. Only
    // the current values change; no key is stored.
    l->SetSelectedFromController(2, 1.0f);
    EXPECT_EQ(l->GetValue(0).z, 1200.0f);
    EXPECT_EQ(l->GetSelectedRange(), 2400.0f);
    EXPECT_EQ(l->GetKeyCount(), 0);
}

}  // namespace
