#pragma once
// The float tolerance of the geometry code: a float counts as zero when its
// biased exponent is at most 112, that is |x| < 2^-14 (about 6.1e-5). Zero,
// denormals and both signs count; infinities and NaN do not.
#include <bit>
#include <cstdint>

inline bool IsNearlyZero(float x)
{
    return ((std::bit_cast<std::uint32_t>(x) >> 23) & 0xFFu) <= 112u;
}

// The difference, rounded to single precision, is nearly zero.
inline bool IsNearlyEqual(float a, float b)
{
    const float d = a - b;
    return IsNearlyZero(d);
}
