#include "foundation/zvertex.h"

#include <bit>

#include "foundation/float_tolerance.h"

ZVertex::ZVertex(const D3DXVECTOR3& position_, const D3DXVECTOR3& normal_, float u_, float v_,
                 const D3DXVECTOR3& tangent_)
    : position(position_), normal(normal_), colour(0), u(u_), v(v_), tangent(tangent_)
{
}

void ZVertex::InitDefault()
{
    position = D3DXVECTOR3(0, 0, 0);
    normal = D3DXVECTOR3(0, 0, 0);
    colour = 0;
    u = 0;
    v = 0;
    tangent = D3DXVECTOR3(1, 0, 0);
}

bool ZVertex::IsNearlyEqual(const ZVertex& o) const
{
    return ::IsNearlyEqual(position.x, o.position.x) && ::IsNearlyEqual(position.y, o.position.y) &&
           ::IsNearlyEqual(position.z, o.position.z) && ::IsNearlyEqual(normal.x, o.normal.x) &&
           ::IsNearlyEqual(normal.y, o.normal.y) && ::IsNearlyEqual(normal.z, o.normal.z) &&
           ::IsNearlyEqual(std::bit_cast<float>(colour), std::bit_cast<float>(o.colour)) &&
           ::IsNearlyEqual(u, o.u) && ::IsNearlyEqual(v, o.v) && ::IsNearlyEqual(tangent.x, o.tangent.x) &&
           ::IsNearlyEqual(tangent.y, o.tangent.y) && ::IsNearlyEqual(tangent.z, o.tangent.z);
}

void ZVertex::Transform(const D3DXMATRIX& m)
{
    D3DXVECTOR4 p;
    D3DXVec3Transform(&p, &position, &m);
    position = D3DXVECTOR3(p.x, p.y, p.z);
    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &normal, &m);
    normal = n;
}

ZVertex LerpVertex(const ZVertex& a, const ZVertex& b, float t)
{
    ZVertex r;
    r.position = a.position + (b.position - a.position) * t;
    r.normal = a.normal + (b.normal - a.normal) * t;
    r.colour = 0;
    r.u = a.u + t * (b.u - a.u);
    r.v = a.v + t * (b.v - a.v);
    r.tangent = a.tangent + (b.tangent - a.tangent) * t;
    return r;
}
