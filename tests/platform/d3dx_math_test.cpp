/*
 * Pins down the conventions of the matrix and vector functions: points are row vectors,
 * translation sits in the fourth row, axes are left-handed and depth maps to 0..1. Many tests
 * build a matrix, push a point through it with Apply and compare with a result worked out by hand.
 * ExpectNear allows for rounding from trigonometry and division, while exact comparisons are kept
 * for small whole numbers. The rotation functions return their output pointer, which lets a call
 * be nested inside Apply.
 */
#include "platform/d3dx/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = kEps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

// TransformCoord divides by the resulting w, so this helper also serves projection matrices; for
// rotations, scales and translations w is 1 and the division changes nothing.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, &p, &m);
    return r;
}

}  // namespace

TEST(D3dxMath, MatrixLayoutIsRowByRow)
{
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The conversion to const float* shows the 16 values in memory order: row 1, column 2 is
    // element 1 * 4 + 2 = 6, which holds 7.
    const float* f = m;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[i], float(i + 1));
    EXPECT_EQ(m._23, 7.0f);
    EXPECT_EQ(m.m[1][2], 7.0f);
    EXPECT_EQ(m(3, 0), 13.0f);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 7, 8, 9);
    EXPECT_EQ(t._41, 7.0f);
    EXPECT_EQ(t._42, 8.0f);
    EXPECT_EQ(t._43, 9.0f);
    ExpectNear(Apply(t, {1, 1, 1}), {8, 9, 10});
}

TEST(D3dxMath, MultiplyAppliesLeftFactorFirst)
{
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixTranslation(&t, 1, 0, 0);
    // Scale, then translate.
    ExpectNear(Apply(s * t, {1, 0, 0}), {3, 0, 0});
    // Translate, then scale.
    ExpectNear(Apply(t * s, {1, 0, 0}), {4, 0, 0});
    // Aliased output.
    D3DXMATRIX a = s;
    // The output is also the left factor, so the product must be complete before it is stored, or
    // later elements would read overwritten ones.
    D3DXMatrixMultiply(&a, &a, &t);
    EXPECT_EQ(a, s * t);
}

TEST(D3dxMath, RotationsAreLeftHanded)
{
    const float h = D3DX_PI / 2;
    D3DXMATRIX r;
    ExpectNear(Apply(*D3DXMatrixRotationZ(&r, h), {1, 0, 0}), {0, 1, 0});
    ExpectNear(Apply(*D3DXMatrixRotationX(&r, h), {0, 1, 0}), {0, 0, 1});
    ExpectNear(Apply(*D3DXMatrixRotationY(&r, h), {0, 0, 1}), {1, 0, 0});
    // The axis has length 2 on purpose: the result equals a plain z rotation only if the axis is
    // normalised first.
    D3DXVECTOR3 axis(0, 0, 2);
    D3DXMATRIX z;
    ExpectNear(*D3DXMatrixRotationAxis(&r, &axis, 0.7f), *D3DXMatrixRotationZ(&z, 0.7f));
}

TEST(D3dxMath, YawPitchRollIsRollThenPitchThenYaw)
{
    const float yaw = 0.3f, pitch = -1.1f, roll = 2.2f;
    D3DXMATRIX ypr, rz, rx, ry;
    D3DXMatrixRotationYawPitchRoll(&ypr, yaw, pitch, roll);
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    // The leftmost factor acts first on a row vector. Three different non-zero angles make a wrong
    // order show up as a different matrix.
    ExpectNear(ypr, rz * rx * ry);
    // Pure yaw turns +z towards +x.
    ExpectNear(Apply(*D3DXMatrixRotationYawPitchRoll(&ypr, D3DX_PI / 2, 0, 0), {0, 0, 1}), {1, 0, 0});
}

TEST(D3dxMath, InverseAndSingular)
{
    D3DXMATRIX m, inv, id;
    D3DXMatrixRotationYawPitchRoll(&m, 0.4f, 0.2f, -0.9f);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 3, -4, 5);
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, 2, 0.5f, 3);
    m = s * m * t;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    // Rotation and translation have determinant 1, so only the scale counts: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(det, 3.0f, 1e-5f);
    D3DXMatrixIdentity(&id);
    ExpectNear(m * inv, id);
    ExpectNear(inv * m, id);

    // Singular: reported, output untouched.
    const D3DXMATRIX singulars[] = {
        D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
        D3DXMATRIX(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1),
        D3DXMATRIX(1e30f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, NAN),
    };
    // In order: all zero, a zero third row, a second row twice the first, and a NaN element. NaN
    // compares unequal to zero, so a plain test for a zero determinant would let the last one
    // through.
    for (const D3DXMATRIX& sing : singulars) {
        D3DXMATRIX out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        const D3DXMATRIX before = out;
        EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &sing), nullptr);
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    }
}

TEST(D3dxMath, PerspectiveFovLHMapsDepthToZeroOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, D3DX_PI / 4, 500.0f / 375.0f, 1, 2000);
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);
    // The vertical angle is pi/4, so half of it is pi/8 and the y scale is 1 / tan(pi/8); the x
    // scale is that divided by the aspect ratio.
    EXPECT_NEAR(p._22, 1.0f / std::tan(D3DX_PI / 8), 1e-5f);
    EXPECT_NEAR(p._11, p._22 / (500.0f / 375.0f), 1e-5f);
    EXPECT_NEAR(Apply(p, {0, 0, 1}).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Apply(p, {0, 0, 2000}).z, 1.0f, 1e-6f);
    // A point on the top edge of the field of view lands at y = 1.
    EXPECT_NEAR(Apply(p, {0, std::tan(D3DX_PI / 8) * 10, 10}).y, 1.0f, 1e-5f);
    // The projection keeps w = view z; Vec3Transform does not divide.
    D3DXVECTOR4 r;
    D3DXVECTOR3 q(1, 2, 10);
    D3DXVec3Transform(&r, &q, &p);
    EXPECT_FLOAT_EQ(r.w, 10.0f);
}

TEST(D3dxMath, LookAtLH)
{
    D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX v;
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    ExpectNear(Apply(v, {0, 0, 0}), {0, 0, 10});
    ExpectNear(Apply(v, {1, 2, 0}), {1, 2, 10});
    D3DXVECTOR3 eye2(5, 0, 0);
    D3DXMatrixLookAtLH(&v, &eye2, &at, &up);
    // Looking along -x (left-handed), the +z axis is on the viewer's right.
    ExpectNear(Apply(v, {0, 0, 1}), {1, 0, 5});
}

TEST(D3dxMath, NormaliseKeepsZero)
{
    // Dividing by a length of zero would give NaN, so a zero vector must come back as zero. The
    // calls also write over their own input.
    D3DXVECTOR2 z2(0, 0);
    D3DXVec2Normalize(&z2, &z2);
    EXPECT_EQ(z2, D3DXVECTOR2(0, 0));
    D3DXVECTOR3 z3(0, 0, 0);
    D3DXVec3Normalize(&z3, &z3);
    EXPECT_EQ(z3, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR4 z4(0, 0, 0, 0);
    D3DXVec4Normalize(&z4, &z4);
    EXPECT_EQ(z4, D3DXVECTOR4(0, 0, 0, 0));
    D3DXVECTOR3 v(3, 0, 4);
    D3DXVec3Normalize(&v, &v);
    ExpectNear(v, {0.6f, 0, 0.8f});
    D3DXVECTOR2 w(0, -2);
    D3DXVec2Normalize(&w, &w);
    EXPECT_EQ(w, D3DXVECTOR2(0, -1));
}

TEST(D3dxMath, TransformsPointNormalAndFourVector)
{
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXVECTOR3 p(1, 1, 1);
    D3DXVECTOR4 r4;
    D3DXVec3Transform(&r4, &p, &m);
    // The point counts as (1, 1, 1, 1), so each result is a column sum: 1 + 5 + 9 + 13 = 28.
    // TransformCoord then divides by w: 28 / 40 = 0.7. TransformNormal leaves out the fourth row:
    // 1 + 5 + 9 = 15.
    EXPECT_EQ(r4, D3DXVECTOR4(28, 32, 36, 40));
    D3DXVECTOR3 c;
    D3DXVec3TransformCoord(&c, &p, &m);
    ExpectNear(c, {0.7f, 0.8f, 0.9f});
    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &p, &m);
    EXPECT_EQ(n, D3DXVECTOR3(15, 18, 21));
    D3DXVECTOR4 v(1, 0, 0, 2);
    D3DXVec4Transform(&v, &v, &m);
    // Row 0 plus twice row 3: 1 + 2 * 13 = 27. Input and output are the same vector here.
    EXPECT_EQ(v, D3DXVECTOR4(27, 30, 33, 36));
    // A w of 0 is not divided by.
    D3DXMATRIX proj(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
    D3DXVec3TransformCoord(&c, &p, &proj);
    EXPECT_EQ(c, D3DXVECTOR3(1, 1, 1));
}

TEST(D3dxMath, VectorHelpers)
{
    D3DXVECTOR3 a(1, 0, 0), b(0, 1, 0), c;
    D3DXVec3Cross(&c, &a, &b);
    EXPECT_EQ(c, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(D3DXVec3Dot(&a, &b), 0.0f);
    D3DXVECTOR3 v(2, 3, 6);
    EXPECT_EQ(D3DXVec3Length(&v), 7.0f);
    D3DXVECTOR2 p(1, 0), q(0, 1);
    EXPECT_EQ(D3DXVec2CCW(&p, &q), 1.0f);
    D3DXCOLOR col(0xFF804020u);
    // The colour is held as four floats, so converting back must land on the same four bytes.
    EXPECT_EQ(static_cast<std::uint32_t>(col), 0xFF804020u);
}
