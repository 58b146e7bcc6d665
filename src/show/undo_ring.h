#pragma once
// ZUndoRing: the ring of 50 snapshot files {count, steps back, newest slot}.
#include "foundation/zstring.h"

class ZUndoRing
{
public:
    static constexpr int kSlots = 50;

    void Reset() { m_count = 0; m_stepsBack = 0; m_slot = 0; }
    // The file of the next slot. A push after some Undo steps places the new
    // snapshot right after the state being shown and drops the redo branch.
    ZString Push();
    // Takes back the last Push (its snapshot could not be written).
    void UndoPush();
    bool CanUndo() const { return m_stepsBack + 1 < m_count; }
    bool CanRedo() const { return m_stepsBack > 0; }
    ZString StepBack();
    ZString StepForward();
    static ZString SlotFilePath(int slot);

    int GetCount() const { return m_count; }
    int GetStepsBack() const { return m_stepsBack; }
    int GetSlot() const { return m_slot; }

private:
    int m_count = 0;
    int m_stepsBack = 0;
    int m_slot = 0;
    // What Push replaced, for UndoPush.
    int m_prevCount = 0;
    int m_prevStepsBack = 0;
    int m_prevSlot = 0;
};
