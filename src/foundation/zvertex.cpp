#include "foundation/zvertex.h"

ZVertex::ZVertex(const D3DXVECTOR3& position_, const D3DXVECTOR3& normal_, float u_, float v_,
                 const D3DXVECTOR3& tangent_)
    : position(position_), normal(normal_), colour(0), u(u_), v(v_), tangent(tangent_)
{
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
