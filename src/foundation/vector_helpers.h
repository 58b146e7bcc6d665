#pragma once
// 2D and 3D vector helpers of the geometry code. Results that are nearly zero
// (see float_tolerance.h) are snapped to exactly 0 where noted, so that the
// outline code can compare signs and floats exactly. Nothing here allocates.
#include "foundation/zbox.h"
#include "platform/d3dx/d3dx_math.h"

void NegateVec2(D3DXVECTOR2& v);  // in place

float LengthVec2(const D3DXVECTOR2& v);
float LengthVec3(const D3DXVECTOR3& v);
float LengthSqVec3(const D3DXVECTOR3& v);

bool IsNearlyEqualVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b);
bool IsNearlyEqualVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// In place; a zero vector stays zero.
void NormalizeVec2(D3DXVECTOR2& v);
void NormalizeVec3(D3DXVECTOR3& v);

D3DXVECTOR2 CopyVec2(const D3DXVECTOR2& v);
D3DXVECTOR3 CopyVec3(const D3DXVECTOR3& v);
D3DXVECTOR3 MakeVec3(const D3DXVECTOR2& v, float z);
D3DXVECTOR4 MakeVec4(const D3DXVECTOR3& v, float w);
void SwapVec3(D3DXVECTOR3& a, D3DXVECTOR3& b);

// (-v.z, 0, v.x) when v.x is not exactly 0, else (1, 0, 0).
D3DXVECTOR3 PerpendicularXZ(const D3DXVECTOR3& v);

float DistanceVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b);
float DistanceVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
float DistanceSqVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b);
float DistanceSqVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// a x b, every nearly-zero component exactly 0.
D3DXVECTOR3 CrossVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// Dot products, exactly 0 when nearly zero.
float DotVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
float DotVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b);

// (b - a) x (c - a) in x-y: twice the signed area, positive counter-clockwise.
// Exactly 0 when the three share x, or share y, or the result is nearly zero.
float TriangleCross2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c);
float TriangleCross2D(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c);  // x and y only

// Where the infinite lines a0-a1 and b0-b1 meet; false (out untouched) when
// they are parallel (the denominator is nearly zero).
bool IntersectLines2D(const D3DXVECTOR2& a0, const D3DXVECTOR2& a1, const D3DXVECTOR2& b0,
                      const D3DXVECTOR2& b1, D3DXVECTOR2& out);

// True when, in x and in y separately, point and through lie on the same side
// of origin (or on it).
bool IsOnRay2D(const D3DXVECTOR2& origin, const D3DXVECTOR2& through, const D3DXVECTOR2& point);

// The plane is (normal x, y, z, value w) with normal . p = value. The point
// where the infinite line through p0 and p1 meets it; false (out untouched)
// when the line runs parallel to the plane.
bool IntersectLinePlane(const D3DXVECTOR4& plane, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                        D3DXVECTOR3& out);

// Squared distance from p to the infinite line a-b (to a when a and b nearly coincide).
float DistanceSqToLine2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p);
// Squared distance from p to the segment a-b.
float DistanceSqToSegment2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p);

// True when the infinite line through p0 and p1 meets one of the six faces of
// the box, bounds included.
bool LineHitsBox(const ZBox& box, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1);
