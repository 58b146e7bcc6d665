/*
 * Free functions for 2D and 3D vectors: lengths, products, intersections and distances. The
 * distance functions drop a perpendicular through IntersectLines2D and measure to its foot, and
 * the box test runs IntersectLinePlane against each face. Both intersections treat their lines as
 * infinite and report a nearly zero denominator as no meeting point, so callers must check the
 * result before they use the output. No state is kept between calls.
 */
#include "foundation/vector_helpers.h"

#include <cmath>

#include "foundation/float_tolerance.h"

namespace {

float SnapZero(float x) { return IsNearlyZero(x) ? 0.0f : x; }

// Foot of the perpendicular from p on the line a-b; false when there is none.
bool PerpendicularFoot(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p, D3DXVECTOR2& foot)
{
    // q is p moved by b - a turned a quarter counter-clockwise, so p-q stands at right angles to
    // a-b. For a (0,0), b (4,0) and p (1,3), q is (1,7) and the foot is (1,0).
    const D3DXVECTOR2 q(p.x + a.y - b.y, p.y + b.x - a.x);
    return IntersectLines2D(a, b, p, q, foot);
}

bool NearlySamePoint2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.y, b.y);
}

// A difference of zero counts as being on both sides, so a point level with the origin passes.
bool SameSide(float point, float through, float origin)
{
    const float dp = point - origin;
    const float dt = through - origin;
    return (dp >= 0.0f && dt >= 0.0f) || (dp <= 0.0f && dt <= 0.0f);
}

bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }
float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

}  // namespace

void NegateVec2(D3DXVECTOR2& v)
{
    v.x = -v.x;
    v.y = -v.y;
}

float LengthVec2(const D3DXVECTOR2& v) { return D3DXVec2Length(&v); }
float LengthVec3(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }
float LengthSqVec3(const D3DXVECTOR3& v) { return D3DXVec3LengthSq(&v); }

bool IsNearlyEqualVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.y, b.y);
}

bool IsNearlyEqualVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.y, b.y) && IsNearlyEqual(a.z, b.z);
}

void NormalizeVec2(D3DXVECTOR2& v) { D3DXVec2Normalize(&v, &v); }
void NormalizeVec3(D3DXVECTOR3& v) { D3DXVec3Normalize(&v, &v); }

D3DXVECTOR2 CopyVec2(const D3DXVECTOR2& v) { return v; }
D3DXVECTOR3 CopyVec3(const D3DXVECTOR3& v) { return v; }
D3DXVECTOR3 MakeVec3(const D3DXVECTOR2& v, float z) { return D3DXVECTOR3(v.x, v.y, z); }
D3DXVECTOR4 MakeVec4(const D3DXVECTOR3& v, float w) { return D3DXVECTOR4(v.x, v.y, v.z, w); }

void SwapVec3(D3DXVECTOR3& a, D3DXVECTOR3& b)
{
    const D3DXVECTOR3 t = a;
    a = b;
    b = t;
}

D3DXVECTOR3 PerpendicularXZ(const D3DXVECTOR3& v)
{
    if (v.x != 0.0f) return D3DXVECTOR3(-v.z, 0.0f, v.x);
    return D3DXVECTOR3(1.0f, 0.0f, 0.0f);
}

float DistanceSqVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float DistanceSqVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float DistanceVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b) { return std::sqrt(DistanceSqVec2(a, b)); }
float DistanceVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return std::sqrt(DistanceSqVec3(a, b)); }

D3DXVECTOR3 CrossVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &b);
    return D3DXVECTOR3(SnapZero(c.x), SnapZero(c.y), SnapZero(c.z));
}

float DotVec3(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return SnapZero(D3DXVec3Dot(&a, &b)); }
float DotVec2(const D3DXVECTOR2& a, const D3DXVECTOR2& b) { return SnapZero(D3DXVec2Dot(&a, &b)); }

float TriangleCross2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c)
{
    if (a.x == b.x && b.x == c.x) return 0.0f;
    if (a.y == b.y && b.y == c.y) return 0.0f;
    // For (0,0), (4,0), (0,3) this is 4 * 3 - 0 * 0 = 12, twice the area of 6; with b and c
    // swapped it is -12.
    const float r = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return SnapZero(r);
}

float TriangleCross2D(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    return TriangleCross2D(D3DXVECTOR2(a.x, a.y), D3DXVECTOR2(b.x, b.y), D3DXVECTOR2(c.x, c.y));
}

bool IntersectLines2D(const D3DXVECTOR2& a0, const D3DXVECTOR2& a1, const D3DXVECTOR2& b0,
                      const D3DXVECTOR2& b1, D3DXVECTOR2& out)
{
    // The cross product of the two directions. Its size grows with both lengths as well as with
    // the angle, so very short spans can count as parallel.
    const float denom = (a0.x - a1.x) * (b0.y - b1.y) - (a0.y - a1.y) * (b0.x - b1.x);
    if (IsNearlyZero(denom)) return false;
    // The position along a0-a1, not limited to 0..1. For (0,0)-(4,0) and (1,-1)-(1,1) the
    // denominator is 8, t is 2 / 8 = 0.25 and the point is (1,0).
    const float t = ((a0.x - b0.x) * (b0.y - b1.y) - (a0.y - b0.y) * (b0.x - b1.x)) / denom;
    out = D3DXVECTOR2(a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y));
    return true;
}

// Compares quadrants and does not check that the point is on the line: from origin (0,0), through
// (1,5) accepts the point (5,1). The caller must pass a point already known to lie on the line.
bool IsOnRay2D(const D3DXVECTOR2& origin, const D3DXVECTOR2& through, const D3DXVECTOR2& point)
{
    return SameSide(point.x, through.x, origin.x) && SameSide(point.y, through.y, origin.y);
}

bool IntersectLinePlane(const D3DXVECTOR4& plane, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                        D3DXVECTOR3& out)
{
    const D3DXVECTOR3 n(plane.x, plane.y, plane.z);
    const D3DXVECTOR3 dir = p1 - p0;
    const float denom = D3DXVec3Dot(&dir, &n);
    if (IsNearlyZero(denom)) return false;
    // Solves n . (p0 + t * dir) = w, where w has the opposite sign to the last term of a D3DX
    // plane. For the plane z = 5 with p0 at z 1 and p1 at z 3, t is (5 - 1) / 2 = 2, beyond p1.
    const float t = (plane.w - DotVec3(n, p0)) / denom;
    out = p0 + dir * t;
    return true;
}

float DistanceSqToLine2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p)
{
    if (NearlySamePoint2D(a, b)) return DistanceSqVec2(p, a);
    D3DXVECTOR2 foot;
    // The denominator for the foot has the size of the squared length of a-b, so it can be nearly
    // zero while the ends still count as different points. The distance to a stands in for it
    // then.
    if (!PerpendicularFoot(a, b, p, foot)) return DistanceSqVec2(p, a);
    return DistanceSqVec2(p, foot);
}

float DistanceSqToSegment2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p)
{
    if (NearlySamePoint2D(a, b)) return DistanceSqVec2(p, a);
    D3DXVECTOR2 foot;
    if (!PerpendicularFoot(a, b, p, foot)) return DistanceSqVec2(p, a);
    bool inside;
    // The foot is on the line, so one coordinate decides whether it lies between the ends. That is
    // x, except for a nearly vertical segment, whose x range has almost no width.
    if (IsNearlyEqual(a.x, b.x))
        inside = InRange(foot.y, MinF(a.y, b.y), MaxF(a.y, b.y));
    else
        inside = InRange(foot.x, MinF(a.x, b.x), MaxF(a.x, b.x));
    if (inside) return DistanceSqVec2(p, foot);
    // The foot is outside, so the nearer end counts. For a (0,0), b (4,0) and p (6,2) the squares
    // are 40 and 8, and the result is 8.
    const float da = DistanceSqVec2(p, a), db = DistanceSqVec2(p, b);
    return da < db ? da : db;
}

bool LineHitsBox(const ZBox& box, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1)
{
    // Faces in the order min z, max z, min x, max x, min y, max y.
    struct Face {
        D3DXVECTOR4 plane;
        // The coordinate that the face's plane fixes. It is left out of the range checks below,
        // since rounding could put the hit just beside its own bound.
        int axis;  // 0 x, 1 y, 2 z
    };
    const Face faces[6] = {
        {{0, 0, 1, box.minZ}, 2}, {{0, 0, 1, box.maxZ}, 2}, {{1, 0, 0, box.minX}, 0},
        {{1, 0, 0, box.maxX}, 0}, {{0, 1, 0, box.minY}, 1}, {{0, 1, 0, box.maxY}, 1},
    };
    for (const Face& f : faces) {
        D3DXVECTOR3 hit;
        // A line parallel to this face can still hit one of the others. As lines are infinite, p0
        // and p1 may both lie outside on the same side: in a box from 0 to 1, (0.5,0.5,5) and
        // (0.5,0.5,9) hit the min z face.
        if (!IntersectLinePlane(f.plane, p0, p1, hit)) continue;
        const bool inX = f.axis == 0 || InRange(hit.x, box.minX, box.maxX);
        const bool inY = f.axis == 1 || InRange(hit.y, box.minY, box.maxY);
        const bool inZ = f.axis == 2 || InRange(hit.z, box.minZ, box.maxZ);
        if (inX && inY && inZ) return true;
    }
    return false;
}
