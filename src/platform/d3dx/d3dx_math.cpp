/*
 * Does the vector, colour, matrix and plane arithmetic for Direct3D-style rendering on plain
 * floats, with no shared state. Points are row vectors multiplied on the left of a matrix, so
 * translation sits in the fourth row and in a product a * b the transform a acts first. Results go
 * through the out pointer, which is also returned so calls can be nested; the inverse and the
 * plane-line intersection return null instead when there is no answer. Values are worked out in
 * locals or a temporary before out is assigned, so out may be one of the inputs. The view and
 * rotation builders rest on the vector and multiply routines, and angles are in radians.
 */
#include "platform/d3dx/d3dx_math.h"

#include <cmath>
#include <cstring>

// Reads 16 consecutive floats, row by row: f[0] to f[3] become the first row and f[12] to f[14]
// the translation.
D3DXMATRIX::D3DXMATRIX(const float* f) { std::memcpy(m, f, sizeof(m)); }

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    // Passing this as both output and left operand works because D3DXMatrixMultiply builds its
    // result in a local matrix first.
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

// Exact comparison with no tolerance: two matrices that differ only by rounding are unequal, 0 and
// -0 match, and a NaN element makes a matrix unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c]) return false;
    return true;
}

namespace {

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping comes before the
// cast because converting a negative or too large float to an unsigned integer is undefined.
std::uint32_t ChannelByte(float v)
{
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

}  // namespace

// Unpacks alpha from the top byte, then red, green and blue. 0x80FF0000 becomes a = 128/255 (about
// 0.502), r = 1, g = b = 0.
D3DXCOLOR::D3DXCOLOR(std::uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f),
      a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

// Packs back to the same byte order. ChannelByte keeps each value within 8 bits, so an overbright
// channel saturates at 255 instead of spilling into its neighbour. A colour unpacked from a packed
// value packs to the same value again.
D3DXCOLOR::operator std::uint32_t() const
{
    return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}

// ---- 2D ---------------------------------------------------------------------

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
float D3DXVec2LengthSq(const D3DXVECTOR2* v) { return v->x * v->x + v->y * v->y; }
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }
// The z component of the 3D cross product. Positive when b lies counterclockwise from a with y
// pointing up: (1,0) and (0,1) give 1, swapped they give -1. Zero means parallel, or a zero
// vector.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->y - a->y * b->x; }

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x + b->x, a->y + b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x - b->x, a->y - b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s)
{
    *out = D3DXVECTOR2(v->x * s, v->y * s);
    return out;
}

// t is not clamped, so values outside 0..1 extrapolate along the line. From 2 to 6, t = 0.25 gives
// 3 and t = 1.5 gives 8.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float t)
{
    *out = D3DXVECTOR2(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y));
    return out;
}

// Works per component, so the result may be neither input: (1,5) and (3,2) give (1,2). A
// comparison with NaN is false, so b's component is taken then.
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x < b->x ? a->x : b->x, a->y < b->y ? a->y : b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x > b->x ? a->x : b->x, a->y > b->y ? a->y : b->y);
    return out;
}

// A zero vector gives zero instead of dividing by zero, and so does a NaN length, which fails the
// test too. (3,4) has length 5 and becomes (0.6, 0.8).
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float len = D3DXVec2Length(v);
    if (len > 0.0f)
        *out = D3DXVECTOR2(v->x / len, v->y / len);
    else
        *out = D3DXVECTOR2(0.0f, 0.0f);
    return out;
}

// Treats v as the point (x, y, 0, 1): the third row drops out and the fourth is added whole. The
// result keeps w undivided; D3DXVec2TransformCoord does the division.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    const float x = v->x, y = v->y;
    *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + m->_41,
                       x * m->_12 + y * m->_22 + m->_42,
                       x * m->_13 + y * m->_23 + m->_43,
                       x * m->_14 + y * m->_24 + m->_44);
    return out;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    // Dividing by w brings the point back from homogeneous space: (4, 2) with w = 2 becomes (2,
    // 1). With w = 0 there is no finite point, so x and y are passed on undivided.
    if (r.w != 0.0f)
        *out = D3DXVECTOR2(r.x / r.w, r.y / r.w);
    else
        *out = D3DXVECTOR2(r.x, r.y);
    return out;
}

// Transforms a direction: the fourth row is left out, so translation has no effect. The result is
// not renormalized and takes on the matrix's scale.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    const float x = v->x, y = v->y;
    *out = D3DXVECTOR2(x * m->_11 + y * m->_21, x * m->_12 + y * m->_22);
    return out;
}

// ---- 3D ---------------------------------------------------------------------

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// Order matters: swapping a and b negates the result. (1,0,0) and (0,1,0) give (0,0,1); parallel
// inputs give zero.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y,
                       a->z * b->x - a->x * b->z,
                       a->x * b->y - a->y * b->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = D3DXVECTOR3(v->x * s, v->y * s, v->z * s);
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t)
{
    *out = D3DXVECTOR3(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x < b->x ? a->x : b->x, a->y < b->y ? a->y : b->y, a->z < b->z ? a->z : b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x > b->x ? a->x : b->x, a->y > b->y ? a->y : b->y, a->z > b->z ? a->z : b->z);
    return out;
}

// Same rule as in 2D: zero or NaN length gives the zero vector, so callers can test for zero to
// detect a missing direction, as D3DXMatrixRotationAxis does. Normalizing in place is fine, since
// the length is taken before out is written.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float len = D3DXVec3Length(v);
    if (len > 0.0f)
        *out = D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    else
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return out;
}

// Takes v as a point with w = 1, so translation applies in full, and leaves the result in
// homogeneous form.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const float x = v->x, y = v->y, z = v->z;
    *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + z * m->_31 + m->_41,
                       x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
                       x * m->_13 + y * m->_23 + z * m->_33 + m->_43,
                       x * m->_14 + y * m->_24 + z * m->_34 + m->_44);
    return out;
}

// Transforms a point and applies the perspective divide. With the perspective matrices below, w is
// the point's incoming z, so the result's depth runs from 0 at zn to 1 at zf. When w is 0 the
// undivided x, y and z are returned.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    if (r.w != 0.0f)
        *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    else
        *out = D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

// Uses only the upper 3x3, as if w were 0, and does not renormalize. Surface normals under
// non-uniform scaling need the inverse transpose passed as m to stay perpendicular.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const float x = v->x, y = v->y, z = v->z;
    *out = D3DXVECTOR3(x * m->_11 + y * m->_21 + z * m->_31,
                       x * m->_12 + y * m->_22 + z * m->_32,
                       x * m->_13 + y * m->_23 + z * m->_33);
    return out;
}

// ---- 4D ---------------------------------------------------------------------

float D3DXVec4LengthSq(const D3DXVECTOR4* v) { return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w; }
float D3DXVec4Length(const D3DXVECTOR4* v) { return std::sqrt(D3DXVec4LengthSq(v)); }
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    *out = *a + *b;
    return out;
}

D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    *out = *a - *b;
    return out;
}

D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s)
{
    *out = *v * s;
    return out;
}

D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float t)
{
    *out = D3DXVECTOR4(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z),
                       a->w + t * (b->w - a->w));
    return out;
}

// Scales all four components to unit length, w included; this is not the divide by w that turns a
// homogeneous point into a 3D one.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    const float len = D3DXVec4Length(v);
    if (len > 0.0f)
        *out = D3DXVECTOR4(v->x / len, v->y / len, v->z / len, v->w / len);
    else
        *out = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    return out;
}

// Uses the given w: 1 matches D3DXVec3Transform, 0 drops the translation.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + z * m->_31 + w * m->_41,
                       x * m->_12 + y * m->_22 + z * m->_32 + w * m->_42,
                       x * m->_13 + y * m->_23 + z * m->_33 + w * m->_43,
                       x * m->_14 + y * m->_24 + z * m->_34 + w * m->_44);
    return out;
}

// ---- matrices ---------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Goes through the exact operator==, so a matrix that came back to identity with rounding error is
// reported as not identity.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    return *m == id;
}

// The result applies a first, then b. Scaling by 2 and then translating by 5 takes x = 1 to 7;
// with the operands swapped it would be 12.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // A separate result is required: operator*= and D3DXMatrixRotationYawPitchRoll pass out as an
    // operand too, and writing directly would overwrite elements later sums still read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // In place, writing [0][1] directly would lose the value that [1][0] needs, hence the local.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

namespace {

// Cofactor expansion in double: the determinant and the adjugate, so that
// near-singular float matrices still give the best float inverse.
struct Adjugate {
    // Already transposed from the cofactors, so dividing each element by det gives the inverse
    // with no further reordering.
    double adj[4][4];
    double det;
};

// Writes out the 16 cofactors by hand, each a signed sum of six triple products. The inv index is
// the transposed place: inv[4] is the cofactor of a[1]. A change to a sign or index here breaks
// both the determinant and the inverse.
Adjugate ComputeAdjugate(const D3DXMATRIX& m)
{
    double a[16];
    // Flattens row by row: a[6] is m[1][2], since 6 / 4 = 1 and 6 % 4 = 2.
    for (int i = 0; i < 16; ++i) a[i] = m.m[i / 4][i % 4];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    Adjugate r;
    // Expands along the first row; its cofactors stand in the adjugate's first column, at 0, 4, 8
    // and 12.
    r.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    for (int i = 0; i < 16; ++i) r.adj[i / 4][i % 4] = inv[i];
    return r;
}

}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) { return static_cast<float>(ComputeAdjugate(*m).det); }

// Returns null and leaves out untouched when there is no usable inverse, so callers must check
// before using out. The determinant pointer may be null; if given, it is written even on failure.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    const Adjugate a = ComputeAdjugate(*m);
    if (determinant) *determinant = static_cast<float>(a.det);
    // Only an exact zero, infinity or NaN is refused here; a tiny determinant passes and is left
    // to the element check below.
    if (a.det == 0.0 || !std::isfinite(a.det)) return nullptr;
    D3DXMATRIX r;
    const double inv = 1.0 / a.det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const float v = static_cast<float>(a.adj[i][j] * inv);
            // An element can be finite in double yet too large for float: scaling x by 1e-39 needs
            // 1e39 in the inverse. The whole inversion then fails, and since r is local no
            // half-written matrix reaches out.
            if (!std::isfinite(v)) return nullptr;
            r.m[i][j] = v;
        }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    // Identity must come first, as it would wipe the offsets set after it.
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +Y towards +Z: at 90 degrees the row vector (0,1,0) becomes (0,0,1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +Z towards +X, which is why the minus sign sits in the first row here,
// unlike the other two axes.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +X towards +Y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Rotates about any axis through the origin; the axis need not be unit length, as it is normalized
// first. For the axis (0,0,1) the terms reduce to D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    // A zero axis defines no rotation. Without this exit the matrix would have c on its diagonal
    // and so scale instead of rotate.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return D3DXMatrixIdentity(out);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;
    *out = D3DXMATRIX(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
                      t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
                      t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,
                      0, 0, 0, 1);
    return out;
}

// Rotations are applied as roll about Z, then pitch about X, then yaw about Y, the reverse of the
// parameter order. Changing the multiplication order changes the orientation.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixMultiply(out, &rz, &rx);
    return D3DXMatrixMultiply(out, out, &ry);
}

// Builds a view matrix that moves eye to the origin and puts at on the +Z axis. The camera axes
// are the columns, and the fourth row holds minus eye's projection on each. Eye and at must differ
// and up must not be parallel to the view direction; otherwise a cross product or difference is
// zero, axes collapse to zero and the matrix is singular.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    // This operand order gives a left-handed basis: up (0,1,0) and forward (0,0,1) yield right
    // (1,0,0). The cross product shrinks as up nears the view direction, so it is normalized next.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // Needs no normalizing, because both operands are unit length and perpendicular.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0,
                      xaxis.y, yaxis.y, zaxis.y, 0,
                      xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// fovY is the full vertical angle, halved for the tangent: 90 degrees gives yScale = 1. aspect is
// width over height and must not be zero.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // Depth becomes (z * q - zn * q) / z. With zn = 1 and zf = 101, q is 1.01: z = 1 gives 0 and z
    // = 101 gives 101 / 101 = 1. zn and zf must differ.
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// width and height are measured at the near plane: a point at x = width / 2, z = zn gets x = zn
// and w = zn, which divides to 1.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(2 * zn / width, 0, 0, 0, 0, 2 * zn / height, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Keeps w at 1, so size does not change with distance and depth is linear from 0 at zn to 1 at zf.
// The box is centred on the z axis.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    const float q = 1.0f / (zf - zn);
    *out = D3DXMATRIX(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, q, 0, 0, 0, -zn * q, 1);
    return out;
}

// Maps left to -1 and right to 1, bottom to -1 and top to 1. With left = 0 and right = 800, x =
// 400 lands on 0. Passing bottom = 600 and top = 0 makes y grow downwards, as in pixel
// coordinates. Opposite edges must differ, or the divisions fail.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zn, float zf)
{
    const float q = 1.0f / (zf - zn);
    *out = D3DXMATRIX(2 / (right - left), 0, 0, 0,
                      0, 2 / (top - bottom), 0, 0,
                      0, 0, q, 0,
                      (left + right) / (left - right), (top + bottom) / (bottom - top), -zn * q, 1);
    return out;
}

// ---- planes -----------------------------------------------------------------

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// Zero on the plane, positive on the side the normal points to. It is a true distance only when
// (a, b, c) has unit length; D3DXPlaneFromPointNormal keeps the normal's length as given.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Intersects the endless line through a and b, not just the segment: t is not limited to 0..1.
// Returns null with out untouched when the line is parallel to the plane, lies in it, or a equals
// b.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* a,
                                    const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 dir = *b - *a;
    const float denom = p->a * dir.x + p->b * dir.y + p->c * dir.z;
    if (denom == 0.0f) return nullptr;
    // The plane's value changes linearly along the line, so this t brings it to zero. For the
    // plane z = 2, (0,0,1,-2), and a line from z = 0 to z = 4: t = 2 / 4 = 0.5, giving z = 2.
    const float t = -D3DXPlaneDotCoord(p, a) / denom;
    *out = *a + dir * t;
    return out;
}
