#include "show/undo_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ring against a plain list of states: a history and a cursor, at most 50
// states, Undo and Redo move the cursor and an edit drops what lies after it.
// A full ring that is pushed into after Undo steps counts one state fewer than
// it could (the count is capped before the steps back are taken off).
struct Model
{
    std::vector<int> states;
    size_t cursor = 0;
    void Edit(int state)
    {
        const bool full = states.size() == 50;
        const bool back = !states.empty() && cursor + 1 < states.size();
        states.resize(states.empty() ? 0 : cursor + 1);
        states.push_back(state);
        if (states.size() > 50 || (full && back))
            states.erase(states.begin());
        cursor = states.size() - 1;
    }
};

TEST(UndoRing, FollowsAListModelOverRandomEditsUndosAndRedos)
{
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 40; ++round)
    {
        ZUndoRing ring;
        ring.Reset();
        std::vector<int> slotContent(ZUndoRing::kSlots, -1);
        auto slotOf = [](const ZString& path) {
            const ZString name = path.GetFileName();   // UndoNN.zm
            return ZString(name.GetBuffer() + 4).ToInt();
        };
        Model model;
        int counter = 0;
        auto edit = [&] {
            const int state = counter++;
            slotContent[static_cast<size_t>(slotOf(ring.Push()))] = state;
            model.Edit(state);
        };
        edit();   // the first snapshot of a loaded show
        for (int step = 0; step < 1500; ++step)
        {
            const unsigned r = next() % 40;
            if (r == 39)
            {
                // Undo all the way back.
                while (ring.CanUndo())
                {
                    const int state = slotContent[static_cast<size_t>(slotOf(ring.StepBack()))];
                    ASSERT_GT(model.cursor, 0u);
                    --model.cursor;
                    ASSERT_EQ(state, model.states[model.cursor]);
                }
                ASSERT_EQ(model.cursor, 0u);
            }
            else if (r < 20)
            {
                edit();
            }
            else if (r < 32)
            {
                ASSERT_EQ(ring.CanUndo(), model.cursor > 0);
                if (ring.CanUndo())
                {
                    const int state = slotContent[static_cast<size_t>(slotOf(ring.StepBack()))];
                    --model.cursor;
                    ASSERT_EQ(state, model.states[model.cursor]) << "round " << round << " step " << step;
                }
            }
            else
            {
                ASSERT_EQ(ring.CanRedo(), model.cursor + 1 < model.states.size());
                if (ring.CanRedo())
                {
                    const int state = slotContent[static_cast<size_t>(slotOf(ring.StepForward()))];
                    ++model.cursor;
                    ASSERT_EQ(state, model.states[model.cursor]) << "round " << round << " step " << step;
                }
            }
        }
    }
}

TEST(UndoRing, CountsAndSlotFiles)
{
    ZUndoRing ring;
    for (int i = 0; i < 56; ++i)
        ring.Push();
    EXPECT_EQ(ring.GetCount(), 50);
    int undos = 0;
    while (ring.CanUndo())
    {
        ring.StepBack();
        ++undos;
    }
    EXPECT_EQ(undos, 49);
    EXPECT_TRUE(ZUndoRing::SlotFilePath(-1).GetFileName().isEqual(u"Undo49.zm"));
    EXPECT_TRUE(ZUndoRing::SlotFilePath(50).GetFileName().isEqual(u"Undo0.zm"));

    ZUndoRing twice;
    for (int i = 0; i < 5; ++i)
        twice.Push();
    twice.StepBack();
    twice.StepBack();
    twice.Push();
    EXPECT_EQ(twice.GetCount(), 4);
    EXPECT_FALSE(twice.CanRedo());
    twice.UndoPush();
    EXPECT_EQ(twice.GetCount(), 5);
    EXPECT_EQ(twice.GetStepsBack(), 2);
}

}  // namespace
