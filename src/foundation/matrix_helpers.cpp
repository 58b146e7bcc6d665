/*
 * Builds the matrices that place geometry and sends points and vectors through them. Vectors are
 * rows multiplied from the left, so in a product the left matrix acts first.
 */
#include "foundation/matrix_helpers.h"

D3DXMATRIX MatrixRotationAngles(const D3DXVECTOR3& angles)
{
    D3DXMATRIX m;
    if (angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f) return *D3DXMatrixIdentity(&m);
    return *D3DXMatrixRotationYawPitchRoll(&m, angles.x, angles.y, angles.z);
}

D3DXMATRIX MatrixIdentity()
{
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

D3DXMATRIX MatrixTranslation(const D3DXVECTOR3& v)
{
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, v.x, v.y, v.z);
}

D3DXMATRIX MatrixScaling(const D3DXVECTOR3& v)
{
    return D3DXMATRIX(v.x, 0, 0, 0, 0, v.y, 0, 0, 0, 0, v.z, 0, 0, 0, 0, 1);
}

D3DXMATRIX MatrixScalingUniform(float s) { return D3DXMATRIX(s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1); }

// With row vectors this gives x' = x + y * s.x + z * s.z and z' = z + y * s.y; for s.x = 0.5 the
// point (0, 2, 0) moves to (1, 2, 0).
D3DXMATRIX MatrixShear(const D3DXVECTOR3& s)
{
    D3DXMATRIX m = MatrixIdentity();
    m._21 = s.x;
    m._23 = s.y;
    m._31 = s.z;
    return m;
}

D3DXMATRIX MatrixFromForwardUp(const D3DXVECTOR3& forward, const D3DXVECTOR3& up)
{
    D3DXVECTOR3 f, u, r;
    D3DXVec3Normalize(&f, &forward);
    D3DXVec3Normalize(&u, &up);
    // Up x forward in this order gives +x for up +y and forward +z, so those inputs yield the
    // identity. Parallel inputs leave the first row zero.
    D3DXVec3Cross(&r, &u, &f);
    return D3DXMATRIX(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, 0, 0, 0, 1);
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR4 r;
    // D3DXVec3Transform takes w as 1, so the translation row applies.
    D3DXVec3Transform(&r, &p, &m);
    return D3DXVECTOR3(r.x, r.y, r.z);
}

D3DXVECTOR2 TransformPoint2D(const D3DXVECTOR2& p, const D3DXMATRIX& m)
{
    const D3DXVECTOR3 r = TransformPoint(D3DXVECTOR3(p.x, p.y, 0.0f), m);
    return D3DXVECTOR2(r.x, r.y);
}

D3DXVECTOR4 TransformVec4(const D3DXVECTOR4& v, const D3DXMATRIX& m)
{
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &v, &m);
    return r;
}

D3DXVECTOR4 ModulateVec4(const D3DXVECTOR4& a, const D3DXVECTOR4& b)
{
    return D3DXVECTOR4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
