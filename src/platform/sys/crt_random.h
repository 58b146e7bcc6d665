#pragma once
// The process's one pseudo-random sequence, with the shape of the classic C
// runtime generator: state = state * 214013 + 2531011, each value is
// (state >> 16) & 0x7FFF (0..32767). The state starts as if seeded with 1.
// Not thread-safe: the main thread draws all numbers, so that rebuilt
// geometry repeats exactly.

namespace zplat {

constexpr int kCrtRandMax = 0x7FFF;

// The next value, 0..32767.
int CrtRand();

// Restarts the sequence from seed.
void CrtSrand(unsigned seed);

}  // namespace zplat
