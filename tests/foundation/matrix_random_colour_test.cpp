/*
 * Checks the matrix, angle, random, colour and clamp helpers against hand-worked values or the
 * matching D3DX call. Matrices use row vectors, so translation sits in the last row and points are
 * multiplied from the left. The random tests reseed the shared generator and compare with its
 * known sequence, so they depend on how many numbers a helper draws as well as on what it returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle_helpers.h"
#include "foundation/colour_pack.h"
#include "foundation/matrix_helpers.h"
#include "foundation/min_max.h"
#include "foundation/random.h"

namespace {

// Compares by component with an absolute tolerance, for results that pass through sine, cosine or
// a square root.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(MatrixHelpers, RotationAnglesIdentityOnlyForExactZero)
{
    const D3DXMATRIX zero = MatrixRotationAngles({0, 0, 0});
    EXPECT_TRUE(D3DXMatrixIsIdentity(&zero));
    // An angle of 1e-9 must still reach D3DX; a near-zero shortcut would return the identity and
    // fail the exact comparison.
    const D3DXMATRIX tiny = MatrixRotationAngles({0, 0, 1e-9f});
    D3DXMATRIX expected;
    D3DXMatrixRotationYawPitchRoll(&expected, 0, 0, 1e-9f);
    EXPECT_EQ(tiny, expected);
    // The vector holds yaw, pitch and roll in x, y and z.
    const D3DXMATRIX r = MatrixRotationAngles({0.3f, 0.2f, 0.1f});
    D3DXMatrixRotationYawPitchRoll(&expected, 0.3f, 0.2f, 0.1f);
    EXPECT_EQ(r, expected);
}

TEST(MatrixHelpers, ScalingShearForwardUpAndTransforms)
{
    const D3DXMATRIX s = MatrixScaling({2, 3, 4});
    EXPECT_EQ(s, D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    EXPECT_EQ(MatrixScalingUniform(5), D3DXMATRIX(5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1));
    EXPECT_EQ(TransformPoint({0, 1, 0}, MatrixShear({0.5f, 0, 0})), D3DXVECTOR3(0.5f, 1, 0));
    const D3DXMATRIX sh = MatrixShear({0.1f, 0.2f, 0.3f});
    // In row-vector terms, _21 adds y to x, _23 adds y to z and _31 adds z to x.
    EXPECT_EQ(sh._21, 0.1f);
    EXPECT_EQ(sh._23, 0.2f);
    EXPECT_EQ(sh._31, 0.3f);
    EXPECT_EQ(TransformPoint({1, 2, 3}, MatrixTranslation({10, 20, 30})), D3DXVECTOR3(11, 22, 33));

    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    // Lengths 2 and 3 still give the identity, so both inputs are normalised.
    EXPECT_EQ(MatrixFromForwardUp({0, 0, 2}, {0, 3, 0}), id);
    // Not orthogonalised: a forward that leans towards up keeps its lean.
    const D3DXMATRIX skew = MatrixFromForwardUp({0, 1, 1}, {0, 1, 0});
    // Forward (0, 1, 1) fills the third row as (0, 0.707, 0.707), while up stays (0, 1, 0) in the
    // second, so the two rows are not at right angles.
    EXPECT_NEAR(skew._32, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(skew._33, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(skew._22, 1.0f);

    // A projection's w is not divided by.
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, 0.785f, 1.0f, 1, 2000);
    const D3DXVECTOR3 q = TransformPoint({0, 0, 10}, p);
    // z comes out near 9.0 and w is 10; the quotient would be about 0.9.
    EXPECT_GT(q.z, 1.0f);  // divided it would be below 1
    // The 2D form ignores the z offset of 9.
    const D3DXVECTOR2 t2 = TransformPoint2D({1, 2}, MatrixTranslation({1, 1, 9}));
    EXPECT_EQ(t2, D3DXVECTOR2(2, 3));
    EXPECT_EQ(TransformVec4({1, 0, 0, 1}, MatrixTranslation({1, 2, 3})), D3DXVECTOR4(2, 2, 3, 1));
    EXPECT_EQ(ModulateVec4({1, 0.5f, 2, 1}, {0.5f, 0.5f, 0.5f, 0}), D3DXVECTOR4(0.5f, 0.25f, 1, 0));
}

TEST(AngleHelpers, DirectionsAndBack)
{
    ExpectNear(AnglesFromDirection({0, 0, 1}), {0, 0, 0});
    EXPECT_NEAR(AnglesFromDirection({1, 0, 0}).x, 3.14159265f / 2, 1e-6f);
    ExpectNear(DirectionFromAngles({0, 0, 0}), {0, 0, 1});
    ExpectNear(DirectionFromAngles({3.14159265f / 2, 0, 0}), {1, 0, 0});
    ExpectNear(DirectionFromAngles({0, 3.14159265f / 2, 0}), {0, 1, 0});

    // AnglesFromDirection's pitch has the sign of the rotation matrix: the
    // forward axis rotated by the angles it gives points along the direction.
    const D3DXVECTOR3 dirs[] = {{0.3f, 0.5f, 0.8f}, {-0.6f, -0.2f, 0.1f}, {0.1f, 0.9f, -0.4f}};
    for (D3DXVECTOR3 d : dirs) {
        D3DXVec3Normalize(&d, &d);
        const D3DXVECTOR3 a = AnglesFromDirection(d);
        EXPECT_EQ(a.z, 0.0f);
        ExpectNear(TransformPoint({0, 0, 1}, MatrixRotationAngles(a)), d);
        // DirectionFromAngles takes the opposite pitch.
        ExpectNear(DirectionFromAngles({a.x, -a.y, 0}), d);
    }
    ExpectNear(DegreesToRadiansVec3({180, 90, -45}), {3.1415927f, 1.5707964f, -0.7853982f});
}

TEST(RandomHelpers, DrawCountsDoNotDependOnArguments)
{
    // After seeding with 1 the generator yields 41, 18467, 6334, 26500, 19169, ...
    zplat::CrtSrand(1);
    EXPECT_EQ(RandomInt(1), 0);
    // A bound of 0 or less returns 0 but still uses up a draw: 18467 goes here and 26500 goes to
    // the -5 call. Skipping the draw would shift the numbers that follow.
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(100), 6334 % 100);
    EXPECT_EQ(RandomInt(-5), 0);
    EXPECT_EQ(RandomInt(1000), 19169 % 1000);

    zplat::CrtSrand(1);
    // The draw is reduced modulo 1000 to give steps of 0.001: 41 becomes 0.041, times 2 is 0.082.
    // The size itself is never reached, as the largest factor is 0.999.
    EXPECT_FLOAT_EQ(RandomFloat(2.0f), 2.0f * 41 * 0.001f);
    EXPECT_EQ(RandomFloat(0.0f), 0.0f);
    EXPECT_EQ(RandomFloat(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(RandomFloat(1.0f), 500 * 0.001f);  // 26500 % 1000

    // Vec3 draws z first, then y, then x.
    zplat::CrtSrand(1);
    const D3DXVECTOR3 v = RandomVec3(2.0f);
    EXPECT_FLOAT_EQ(v.z, 2.0f * 41 * 0.001f - 1.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f * 467 * 0.001f - 1.0f);
    EXPECT_FLOAT_EQ(v.x, 2.0f * 334 * 0.001f - 1.0f);
    // The fourth draw, which proves that the vector took exactly three.
    EXPECT_EQ(RandomInt(100000), 26500);
    const D3DXVECTOR3 n = RandomVec3(-4.0f);
    // A negative size makes the random part 0, and subtracting half of -4 leaves 2 on each axis.
    EXPECT_EQ(n, D3DXVECTOR3(2, 2, 2));
    zplat::CrtSrand(1);
    // Two vectors take six draws, even when one of them has size 0.
    for (int i = 0; i < 6; ++i) zplat::CrtRand();
    const int seventh = zplat::CrtRand();
    zplat::CrtSrand(1);
    RandomVec3(0.0f);
    RandomVec3(1.0f);
    EXPECT_EQ(zplat::CrtRand(), seventh);

    for (int i = 0; i < 2000; ++i) {
        const D3DXVECTOR3 r = RandomVec3(3.0f);
        ASSERT_GE(r.x, -1.5f);
        // The upper end is open: at most 3 * 0.999 - 1.5 = 1.497.
        ASSERT_LT(r.x, 1.5f);
    }
    SeedRandomFromTime();  // only must not disturb anything else
}

TEST(ColourPacking, ChannelsTruncateAndClamp)
{
    struct Case {
        float r, g, b;
        std::uint32_t rgb;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5, hence 0x7F, and 0.999
    // gives 254.7, hence 0xFE. Out-of-range values are limited to 0 or 255, NaN becomes 0, and the
    // top byte stays 0.
    const Case cases[] = {
        {1, 0.5f, 0, 0x00FF7F00u},
        {1.5f, -0.2f, 0.999f, 0x00FF00FEu},
        {0, 0, 0, 0},
        {NAN, 1e30f, -1e30f, 0x0000FF00u},
    };
    for (const Case& c : cases) EXPECT_EQ(PackColorRGB(c.r, c.g, c.b), c.rgb);

    struct AlphaCase {
        float t;
        std::uint32_t alpha;
    };
    // A larger t means a lower alpha. At 0.001 the value is 0.999 * 255 = 254.7, cut to 254; at t
    // = 0 it is 254 too, not 255.
    const AlphaCase alphas[] = {{0, 254}, {-1, 254}, {0.5f, 127}, {1, 0}, {2, 0}, {0.001f, 254}};
    for (const AlphaCase& a : alphas)
        EXPECT_EQ(PackColorARGB(1, 1, 1, a.t), (a.alpha << 24) | 0x00FFFFFFu) << a.t;
}

TEST(MinMax, ClampInPlace)
{
    int i = 5;
    // The variable is changed through a reference, so the result is read from i itself.
    ClampInt(i, 0, 3);
    EXPECT_EQ(i, 3);
    i = -2;
    ClampInt(i, 0, 3);
    EXPECT_EQ(i, 0);
    float f = 0.5f;
    ClampFloat(f, 0, 1);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(Max3Float(1, 7, 3), 7.0f);
    EXPECT_EQ(MinInt(2, -2), -2);
    EXPECT_EQ(MaxFloat(2, -2), 2.0f);
}
