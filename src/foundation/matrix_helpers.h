#pragma once
// Matrices and point transforms used to place layers and geometry, in the
// row-vector convention (translation in _41.._43). An orientation is three
// angles in radians: x yaw (about y), y pitch (about x), z roll (about z).
#include "platform/d3dx/d3dx_math.h"

// The identity when all three angles are exactly 0, else yaw-pitch-roll with
// yaw = x, pitch = y, roll = z.
D3DXMATRIX MatrixRotationAngles(const D3DXVECTOR3& angles);
D3DXMATRIX MatrixIdentity();
D3DXMATRIX MatrixTranslation(const D3DXVECTOR3& v);
D3DXMATRIX MatrixScaling(const D3DXVECTOR3& v);
D3DXMATRIX MatrixScalingUniform(float s);
// Identity with _21 = s.x, _23 = s.y, _31 = s.z (the slant of text characters).
D3DXMATRIX MatrixShear(const D3DXVECTOR3& s);
// Rows: up x forward, up, forward (both normalised first, not made orthogonal), then (0, 0, 0, 1).
D3DXMATRIX MatrixFromForwardUp(const D3DXVECTOR3& forward, const D3DXVECTOR3& up);

// p through m; x, y, z of the result, w dropped without dividing.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m);
// (p.x, p.y, 0) through m; x and y of the result.
D3DXVECTOR2 TransformPoint2D(const D3DXVECTOR2& p, const D3DXMATRIX& m);
D3DXVECTOR4 TransformVec4(const D3DXVECTOR4& v, const D3DXMATRIX& m);
// Component-wise product (a light colour times a material colour).
D3DXVECTOR4 ModulateVec4(const D3DXVECTOR4& a, const D3DXVECTOR4& b);
