/*
 * Checks the editing operations on a layer's keys and on a show's length. A test writes a time and
 * a value into a layer's current values, SetKey turns them into a key, and the key times are then
 * compared as a list in index order, which proves sorting and count together. An operation started
 * on one layer can spread to others through the All Layers flag, so tests set the flags only after
 * the keys are in place. Much of the arithmetic rests on a new show being 3000 long.
 */
#include "show/show.h"
#include "test_layer.h"

#include <gtest/gtest.h>

namespace {

class KeyEditing : public ::testing::Test
{
protected:
    void SetUp() override { SetShowAppHooks(&hooks); }
    void TearDown() override { SetShowAppHooks(nullptr); }
    TestLayer* Add(int kind)
    {
        auto* l = new TestLayer(&show, kind, gCameraProperties, gCameraPropertyCount);
        EXPECT_TRUE(show.AddLayer(l));
        return l;
    }
    static void Key(ZLayer* l, int t, float x)
    {
        l->CurrentValues().time = t;
        l->CurrentValues().values[0].x = x;
        l->SetKey();
    }
    static std::vector<int> Times(const ZLayer* l)
    {
        std::vector<int> t;
        for (int i = 0; i < l->GetKeyCount(); ++i)
            t.push_back(l->GetKeyTime(i));
        return t;
    }
    RecordingAppHooks hooks;
    ZShow show;
};

TEST_F(KeyEditing, StoringTwiceAtOneTimeKeepsOneKeyWithTheLaterValues)
{
    TestLayer* l = Add(kLayerCamera);
    Key(l, 1000, 1.0f);
    Key(l, 0, 0.0f);
    Key(l, 1000, 2.0f);
    EXPECT_EQ(Times(l), (std::vector<int>{0, 1000}));
    EXPECT_EQ(l->GetKey(1).values[0].x, 2.0f);
}

// Which layers an operation reaches with All Layers set, and their flags after.
TEST_F(KeyEditing, PropagationReachesTheLayersOfTheTable)
{
    struct Case
    {
        const char* name;
        void (*run)(ZLayer*);
        // True for operations that stay among layers of the kind they were started on; the others
        // also reach the camera and media layers.
        bool sameKindOnly;
    };
    // The paste case needs a copy first, and sets All Layers again in between because the copy
    // clears the flags of the layers it reaches.
    const Case cases[] = {
        {"SetKey", [](ZLayer* l) { l->SetKey(); }, true},
        {"CopyValues", [](ZLayer* l) { l->CopyValues(); }, true},
        {"PasteValues", [](ZLayer* l) { l->CopyValues(); l->SetAllLayers(true); l->PasteValues(); }, true},
        {"DeleteKey", [](ZLayer* l) { l->DeleteKey(); }, false},
        {"MoveKey", [](ZLayer* l) { l->MoveKey(500, 100); }, false},
        {"ReverseKeys", [](ZLayer* l) { l->ReverseKeys(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZShow local;
        auto* camera = new TestLayer(&local, kLayerCamera, gCameraProperties, gCameraPropertyCount);
        auto* a = new TestLayer(&local, kLayerText, gCameraProperties, gCameraPropertyCount);
        auto* b = new TestLayer(&local, kLayerText, gCameraProperties, gCameraPropertyCount);
        auto* other = new TestLayer(&local, kLayerMedia, gCameraProperties, gCameraPropertyCount);
        for (ZLayer* l : std::initializer_list<ZLayer*>{camera, a, b, other})
        {
            ASSERT_TRUE(local.AddLayer(l));
            // The key comes before the flags: SetKey with All Layers set would spread to other
            // layers and clear their flags.
            Key(l, 500, 1.0f);
            l->CurrentValues().values[0].x = 7.0f;   // current values differ from the key
            l->SetAllKeys(true);
            l->SetAllLayers(true);
        }
        a->SetAllLayers(true);
        c.run(a);
        // A reached layer shows the operation's trace and has its flags cleared.
        auto reached = [&](ZLayer* l) { return !l->GetAllLayers() && !l->GetAllKeys(); };
        EXPECT_TRUE(reached(b));
        EXPECT_EQ(reached(other), !c.sameKindOnly);
        EXPECT_EQ(reached(camera), !c.sameKindOnly);
        const std::string name = c.name;
        if (name == "SetKey")
        {
            EXPECT_EQ(b->GetKey(0).values[0].x, 7.0f);
            EXPECT_EQ(other->GetKey(0).values[0].x, 1.0f);
        }
        else if (name == "DeleteKey")
        {
            EXPECT_EQ(other->GetKeyCount(), 0);
        }
        else if (name == "MoveKey")
        {
            EXPECT_EQ(Times(other), std::vector<int>{600});
        }
        else if (name == "ReverseKeys")
        {
            EXPECT_EQ(Times(other), std::vector<int>{2500});
        }
        else if (name == "CopyValues")
        {
            EXPECT_EQ(b->GetCopyBuffer().time, 1);
        }
    }
}

TEST_F(KeyEditing, DeleteAllKeysWithAllLayersEmptiesEveryLayerAndKeepsFlags)
{
    TestLayer* camera = Add(kLayerCamera);
    TestLayer* text = Add(kLayerText);
    Key(camera, 0, 1);
    Key(text, 0, 1);
    text->SetAllKeys(true);
    camera->SetAllLayers(true);
    camera->DeleteAllKeys();
    EXPECT_EQ(camera->GetKeyCount(), 0);
    EXPECT_EQ(text->GetKeyCount(), 0);
    EXPECT_TRUE(text->GetAllKeys());
    EXPECT_TRUE(camera->GetAllLayers());
}

TEST_F(KeyEditing, MoveKeyRefusals)
{
    TestLayer* l = Add(kLayerCamera);
    EXPECT_FALSE(l->MoveKey(1000, 500));   // no keys
    Key(l, 1000, 1);
    Key(l, 1500, 2);
    EXPECT_FALSE(l->MoveKey(1000, 500));   // a key at 1500 exists
    EXPECT_FALSE(l->MoveKey(1000, -1001)); // before 0
    EXPECT_FALSE(l->MoveKey(1000, 2001));  // after the show length
    EXPECT_FALSE(l->MoveKey(700, 100));    // no key at 700
    EXPECT_TRUE(l->MoveKey(1500, 1500));   // exactly the show length
    EXPECT_EQ(Times(l), (std::vector<int>{1000, 3000}));
    // 3000 + 2147483647 does not fit in an int, so the range check has to work without forming
    // that sum in int.
    EXPECT_FALSE(l->MoveKey(3000, 2147483647));   // no overflow
}

TEST_F(KeyEditing, ReduceKeys)
{
    TestLayer* l = Add(kLayerCamera);
    Key(l, 0, 5);
    Key(l, 1000, 5);
    l->ReduceKeys();
    EXPECT_EQ(l->GetKeyCount(), 1);

    TestLayer* straight = Add(kLayerText);
    Key(straight, 0, 0);
    Key(straight, 1000, 1);
    Key(straight, 3000, 3);
    Key(straight, 4000, 10);
    straight->SetCurve(kCurveAccelerate);
    straight->ReduceKeys();
    EXPECT_EQ(straight->GetKeyCount(), 4);
    straight->SetCurve(kCurveConstantSpeed);
    straight->ReduceKeys();
    // The key at 1000 lies on the line from 0 to 3000 (3 * 1000 / 3000 = 1) and goes. The one at
    // 3000 stays, since the line from 0 to 4000 passes 7.5 there, not 3.
    EXPECT_EQ(Times(straight), (std::vector<int>{0, 3000, 4000}));
    // The spline is shaped by the whole track, so no key is redundant: even the key at 5000, equal
    // to both neighbours, is kept.
    straight->SetCurve(kCurveBezierSpline);
    Key(straight, 5000, 10);
    Key(straight, 6000, 10);
    straight->ReduceKeys();
    EXPECT_EQ(straight->GetKeyCount(), 5);

    // Runs of equal keys keep their ends; a run at the start keeps its last key.
    TestLayer* runs = Add(kLayerText);
    for (auto [t, x] : std::initializer_list<std::pair<int, float>>{
             {0, 1}, {100, 1}, {200, 1}, {300, 2}, {400, 3}, {500, 3}, {600, 3}, {700, 3}, {800, 9}, {900, 9}})
        Key(runs, t, x);
    runs->SetCurve(kCurveAccelerate);
    runs->ReduceKeys();
    EXPECT_EQ(Times(runs), (std::vector<int>{200, 300, 400, 700, 800}));
}

// The equal-key step against a literal model: again and again remove the first
// key equal to both neighbours (a missing neighbour counts as equal).
TEST_F(KeyEditing, EqualKeyReductionMatchesTheStepByStepRule)
{
    // A small linear congruential generator with a fixed seed, so a failing round repeats exactly.
    // Unsigned overflow wraps by definition, and the upper bits are used because the low ones
    // repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round)
    {
        const int n = 1 + static_cast<int>(next() % 12);
        std::vector<std::pair<int, float>> model;
        ZShow local;
        auto* l = new TestLayer(&local, kLayerCamera, gCameraProperties, gCameraPropertyCount);
        ASSERT_TRUE(local.AddLayer(l));
        // Accelerate keeps the straight-line removal out, so only the equal-key step is at work.
        l->SetCurve(kCurveAccelerate);
        for (int i = 0; i < n; ++i)
        {
            const float x = static_cast<float>(next() % 3);
            model.push_back({i * 10, x});
            Key(l, i * 10, x);
        }
        for (;;)
        {
            // A lone key lacks both neighbours and would count as removable, so the loop stops at
            // one.
            if (model.size() <= 1)
                break;
            size_t found = model.size();
            for (size_t i = 0; i < model.size() && found == model.size(); ++i)
            {
                // Values 1 1 2 2 at times 0, 10, 20, 30: the first pass removes 0, the second
                // removes 30, and 10 and 20 remain.
                const bool prev = i == 0 || model[i - 1].second == model[i].second;
                const bool nxt = i + 1 == model.size() || model[i + 1].second == model[i].second;
                if (prev && nxt)
                    found = i;
            }
            if (found == model.size())
                break;
            model.erase(model.begin() + static_cast<long>(found));
        }
        l->ReduceKeys();
        std::vector<int> expected;
        for (auto& m : model)
            expected.push_back(m.first);
        ASSERT_EQ(Times(l), expected) << "round " << round;
    }
}

TEST_F(KeyEditing, ReverseTruncateAndNeighbours)
{
    TestLayer* l = Add(kLayerCamera);
    Key(l, 0, 0);
    Key(l, 1000, 1);
    // Each time t becomes 3000 - t, so 0 and 1000 become 3000 and 2000 and the values swap places
    // in the list.
    l->ReverseKeys();
    EXPECT_EQ(Times(l), (std::vector<int>{2000, 3000}));
    EXPECT_EQ(l->GetKey(0).values[0].x, 1.0f);
    l->CurrentValues().time = 2500;
    EXPECT_EQ(l->GoToPreviousKey(), 2000);
    EXPECT_EQ(l->GetTime(), 2000);
    // With no key on that side the answer is -1 and the time stays where it is, which the next
    // call relies on.
    EXPECT_EQ(l->GoToPreviousKey(), -1);
    EXPECT_EQ(l->GoToNextKey(), 3000);
    EXPECT_EQ(l->GoToNextKey(), -1);
    l->TruncateKeys(2999);
    EXPECT_EQ(Times(l), std::vector<int>{2000});
}

TEST_F(KeyEditing, CopyPasteAndPropertyEverywhere)
{
    TestLayer* l = Add(kLayerCamera);
    l->PasteValues();   // nothing copied yet
    EXPECT_EQ(l->GetKeyCount(), 0);
    l->CurrentValues().values[3].x = 42;
    l->CopyValues();
    // Moving the time between copy and paste shows that the paste makes its key at the current
    // time, not at the time of the copy.
    l->CurrentValues().time = 900;
    l->CurrentValues().values[3].x = 0;
    l->PasteValues();
    ASSERT_EQ(l->GetKeyCount(), 1);
    EXPECT_EQ(l->GetKeyTime(0), 900);
    EXPECT_EQ(l->GetKey(0).values[3].x, 42.0f);
    l->SetPropertyEverywhere(3, {1, 2, 3});
    l->SetPropertyEverywhere(99, {1, 2, 3});
    EXPECT_EQ(l->GetKey(0).values[3].z, 3.0f);
    l->ResetAllToDefaults();
    EXPECT_EQ(l->GetKey(0).values[2].x, gCameraProperties[2].defaultValue[0]);
    TestLayer* clone = Add(kLayerCamera);
    l->SetName(u"n");
    clone->CopyFrom(*l);
    EXPECT_EQ(clone->GetKeyCount(), 1);
    EXPECT_TRUE(clone->GetName().isEqual(u"n"));
}

TEST_F(KeyEditing, InsertOrDeleteTimeAndRescaling)
{
    TestLayer* l = Add(kLayerCamera);
    for (int t : {0, 1000, 1050, 1100, 1200, 2000})
        Key(l, t, static_cast<float>(t));
    EXPECT_FALSE(show.InsertOrDeleteTime(1000, 0));
    EXPECT_FALSE(show.InsertOrDeleteTime(1000, -3000));
    // Taking 100 out at 1000 drops the key at 1050 and moves 1200 and 2000 back to 1100 and 1900.
    // Only one key is left at 1000, where 1100 would land too.
    ASSERT_TRUE(show.InsertOrDeleteTime(1000, -100));
    EXPECT_EQ(show.GetLength(), 2900);
    EXPECT_EQ(Times(l), (std::vector<int>{0, 1000, 1100, 1900}));
    // Inserted time moves only the keys after 1000: the key at 1000 itself stays, 1100 goes to
    // 1600 and 1900 to 2400.
    ASSERT_TRUE(show.InsertOrDeleteTime(1000, 500));
    EXPECT_EQ(show.GetLength(), 3400);
    EXPECT_EQ(Times(l), (std::vector<int>{0, 1000, 1600, 2400}));

    ZShow rescale;
    auto* c = new TestLayer(&rescale, kLayerCamera, gCameraProperties, gCameraPropertyCount);
    ASSERT_TRUE(rescale.AddLayer(c));
    for (int t : {0, 1, 2, 3000})
        Key(c, t, static_cast<float>(t));
    // Halving puts 1 and 2 at 0.5 and 1, where rounding to whole numbers would merge keys. The
    // expected times show all four kept apart, each at least 1 after the one before.
    rescale.SetShowLength(1500, true, false);
    EXPECT_EQ(Times(c), (std::vector<int>{0, 1, 2, 1500}));
    rescale.SetShowLength(100, false, true);   // clamped to 1000, keys cut
    EXPECT_EQ(rescale.GetLength(), 1000);
    EXPECT_EQ(Times(c), (std::vector<int>{0, 1, 2}));
}

}  // namespace
