/*
 * Draws integers, floats and vectors from the process's shared generator, and reseeds it from the
 * clock.
 */
#include "foundation/random.h"

#include "platform/sys/clock.h"

int RandomInt(int n)
{
    const int r = zplat::CrtRand();
    return n > 1 ? r % n : 0;
}

float RandomFloat(float x)
{
    // Drawn before the argument is tested, so the sequence advances either way. For x = 2 a draw
    // of 1500 gives 2 * 500 * 0.001 = 1; the largest factor is 0.999.
    const int r = zplat::CrtRand();
    if (!(x > 0.0f)) return 0.0f;
    return x * static_cast<float>(r % 1000) * 0.001f;
}

D3DXVECTOR3 RandomVec3(float r)
{
    const float half = r / 2.0f;
    float c[3];
    for (int i = 2; i >= 0; --i) {  // z, y, x
        const int v = zplat::CrtRand();
        c[i] = r > 0.0f ? r * static_cast<float>(v % 1000) * 0.001f - half : -half;
    }
    return D3DXVECTOR3(c[0], c[1], c[2]);
}

void SeedRandomFromTime()
{
    const unsigned k = static_cast<unsigned>(zplat::CrtRand() % 100);
    zplat::CrtSrand(k * zplat::MillisecondClock());
}
