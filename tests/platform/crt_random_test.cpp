/*
 * Checks that the seeded generator gives a fixed sequence for seed 1, replays it after reseeding
 * and stays within 0 to kCrtRandMax; the generator keeps its state between calls, so each test
 * seeds first.
 */
#include "platform/sys/crt_random.h"

#include <gtest/gtest.h>

TEST(CrtRandom, SeedOneGivesTheRuntimeSequence)
{
    zplat::CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(zplat::CrtRand(), e);
}

TEST(CrtRandom, ReseedingRepeatsAndValuesStayInRange)
{
    zplat::CrtSrand(27);
    int first[100];
    for (int& v : first) v = zplat::CrtRand();
    zplat::CrtSrand(27);
    for (int v : first) EXPECT_EQ(zplat::CrtRand(), v);
    zplat::CrtSrand(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const int v = zplat::CrtRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, zplat::kCrtRandMax);
    }
}
