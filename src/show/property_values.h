#pragma once
// ZPropertyValues: the values of one layer at one time (current values, copy
// buffer and every key are such records).
#include <cstdint>

constexpr int kMaxProperties = 27;

struct ZPropertyTriple
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct ZPropertyValues
{
    int32_t time = 0;
    ZPropertyTriple values[kMaxProperties];

    void Reset() { *this = ZPropertyValues(); }
    // All 81 floats equal (times not compared).
    bool isEqual(const ZPropertyValues& other) const
    {
        for (int i = 0; i < kMaxProperties; ++i)
            if (values[i].x != other.values[i].x || values[i].y != other.values[i].y ||
                values[i].z != other.values[i].z)
                return false;
        return true;
    }
};

// Key times come from files: sums and differences are clamped into the int range.
inline int32_t ClampToInt(long long v)
{
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483647LL - 1)
        return -2147483647 - 1;
    return static_cast<int32_t>(v);
}
