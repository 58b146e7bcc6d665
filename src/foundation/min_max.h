#pragma once
// Small min, max and clamp helpers with fixed argument types.

inline int MaxInt(int a, int b) { return a > b ? a : b; }
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline float MaxFloat(float a, float b) { return a > b ? a : b; }
inline float MinFloat(float a, float b) { return a < b ? a : b; }
inline float Max3Float(float a, float b, float c) { return MaxFloat(MaxFloat(a, b), c); }

// In place: below lo becomes lo, else above hi becomes hi.
inline void ClampInt(int& v, int lo, int hi)
{
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}

inline void ClampFloat(float& v, float lo, float hi)
{
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}
