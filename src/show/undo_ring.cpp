#include "show/undo_ring.h"

#include "show/show_hooks.h"

ZString ZUndoRing::Push()
{
    m_prevCount = m_count;
    m_prevStepsBack = m_stepsBack;
    m_prevSlot = m_slot;
    // The new snapshot goes right after the state being shown, so after some
    // Undo steps the abandoned branch is overwritten, never stepped back into.
    int count = m_count + 1;
    if (count > kSlots)
        count = kSlots;
    m_slot = ((m_slot - m_stepsBack + 1) % kSlots + kSlots) % kSlots;
    m_count = count - m_stepsBack;
    m_stepsBack = 0;
    return SlotFilePath(m_slot);
}

void ZUndoRing::UndoPush()
{
    m_count = m_prevCount;
    m_stepsBack = m_prevStepsBack;
    m_slot = m_prevSlot;
}

ZString ZUndoRing::StepBack()
{
    ++m_stepsBack;
    return SlotFilePath(m_slot - m_stepsBack);
}

ZString ZUndoRing::StepForward()
{
    ZString path = SlotFilePath(m_slot - m_stepsBack + 1);
    --m_stepsBack;
    return path;
}

ZString ZUndoRing::SlotFilePath(int slot)
{
    const int s = ((slot % kSlots) + kSlots) % kSlots;
    return MediaPathHooks().GetUndoFolder() + u"\\Undo" + ZString(s, 1, 10) + u".zm";
}
