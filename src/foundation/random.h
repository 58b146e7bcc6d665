#pragma once
// Random helpers over the process's one generator (zplat::CrtRand). Each draws
// the same number of values whatever its argument, so a builder that reseeds
// the generator repeats its sequence exactly on every rebuild.
#include "platform/d3dx/d3dx_math.h"
#include "platform/sys/crt_random.h"

// rand() modulo n for n > 1; 0 otherwise (one value drawn either way).
int RandomInt(int n);
// x (rand() modulo 1000) 0.001 for x > 0; 0 otherwise (one value drawn).
float RandomFloat(float x);
// Components drawn in the order z, y, x, each r (rand() modulo 1000) 0.001 - r/2,
// in [-r/2, r/2); for r <= 0 each is -r/2 (three values drawn either way).
D3DXVECTOR3 RandomVec3(float r);
// Reseeds with (rand() modulo 100) times the millisecond clock.
void SeedRandomFromTime();
