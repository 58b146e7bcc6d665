#pragma once
// Back/Forward: the ten most recently opened show paths, newest last, and the
// number of steps gone back from the newest.
#include "foundation/zstring.h"

class ZHistory
{
public:
    static constexpr int dHistorySize = 10;

    ZHistory();

    void Push(const ZString& path);
    bool CanGoBack() const;
    bool CanGoForward() const;
    // The new current path, or the empty text (and no change) when there is none.
    ZString GoBack();
    ZString GoForward();

    // Inspection (tests, the interface).
    ZString GetEntry(int place) const;
    int GetStepsBack() const { return m_stepsBack; }
    ZString GetCurrent() const { return GetEntry(dHistorySize - 1 - m_stepsBack); }

private:
    ZString m_paths[dHistorySize];
    int m_stepsBack = 0;
};
