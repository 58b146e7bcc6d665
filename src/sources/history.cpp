/*
 * Keeps visited paths in a fixed array filled from the end, with m_stepsBack as a cursor counted
 * from the last slot. Push discards what lies ahead of the cursor and appends; GoBack and
 * GoForward only move it. An empty slot means there is nothing to go to.
 */
#include "sources/history.h"

ZHistory::ZHistory() = default;

ZString ZHistory::GetEntry(int place) const
{
    if (place < 0 || place >= dHistorySize)
        return ZString();
    return m_paths[place];
}

void ZHistory::Push(const ZString& path)
{
    if (path.isEmpty())
        return;
    // The shift runs from the top down so that each slot is read before it is overwritten: after 2
    // steps back, slot 7 moves to 9 and slots 0 and 1 become empty.
    if (m_stepsBack > 0) {
        // Drop what lay ahead of the current entry.
        for (int i = dHistorySize - 1; i >= 0; --i)
            m_paths[i] = i - m_stepsBack >= 0 ? m_paths[i - m_stepsBack] : ZString();
        m_stepsBack = 0;
    }
    // Opening the current path again adds no second entry.
    if (m_paths[dHistorySize - 1].isEqual(path))
        return;
    for (int i = 0; i < dHistorySize - 1; ++i)
        m_paths[i] = m_paths[i + 1];
    m_paths[dHistorySize - 1] = path;
}

bool ZHistory::CanGoBack() const
{
    // The first test keeps the index from going below 0: at 9 steps back it would be -1.
    return m_stepsBack < dHistorySize - 1 && !m_paths[dHistorySize - 2 - m_stepsBack].isEmpty();
}

bool ZHistory::CanGoForward() const
{
    return m_stepsBack > 0 && !m_paths[dHistorySize - m_stepsBack].isEmpty();
}

ZString ZHistory::GoBack()
{
    if (!CanGoBack())
        return ZString();
    ++m_stepsBack;
    return GetCurrent();
}

ZString ZHistory::GoForward()
{
    if (!CanGoForward())
        return ZString();
    --m_stepsBack;
    return GetCurrent();
}
