#include "foundation/zpolygon.h"

#include "foundation/vector_helpers.h"

bool ZPolygon::Append(const ZVertex& v)
{
    if (count >= kMaxVertices) return false;
    vertices[count++] = v;
    return true;
}

void ZPolygon::Assign(const ZPolygon& other)
{
    int n = other.count;
    if (n < 0) n = 0;
    if (n > kSlots) n = kSlots;
    count = n;
    for (int i = 0; i < n; ++i) vertices[i] = other.vertices[i];
}

ZBox ZPolygon::GetBoundingBox() const
{
    ZBox box;
    box.InitFromPoint(vertices[0].position);
    for (int i = 1; i < count; ++i) box.Extend(vertices[i].position);
    return box;
}

float ZPolygon::SignedAreaTimesTwo() const
{
    float sum = 0.0f;
    for (int i = 1; i + 1 < count; ++i)
        sum += TriangleCross2D(vertices[0].position, vertices[i].position, vertices[i + 1].position);
    return sum;
}

void ZPolygon::Reverse()
{
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        ZVertex& a = vertices[i];
        ZVertex& b = vertices[j];
        SwapVec3(a.position, b.position);
        SwapVec3(a.normal, b.normal);
        const float u = a.u, v = a.v;
        a.u = b.u;
        a.v = b.v;
        b.u = u;
        b.v = v;
    }
    for (int i = 0; i < count; ++i) vertices[i].normal = -vertices[i].normal;
}

bool ZPolygon::ContainsPoint2D(const D3DXVECTOR3& point) const
{
    for (int i = 0; i < count; ++i) {
        const int next = i + 1 < count ? i + 1 : 0;
        if (!(TriangleCross2D(vertices[i].position, vertices[next].position, point) > 0.0f)) return false;
    }
    return true;
}

bool ZPolygon::ContainsPoint2D(const D3DXVECTOR2& point) const
{
    return ContainsPoint2D(D3DXVECTOR3(point.x, point.y, 0.0f));
}

D3DXVECTOR3 ZPolygon::GetCentroid() const
{
    if (count <= 0) return D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 sum(0, 0, 0);
    for (int i = 0; i < count; ++i) sum += vertices[i].position;
    return sum / static_cast<float>(count);
}

D3DXVECTOR3 ZPolygon::GetNormal() const
{
    const D3DXVECTOR3 e1 = vertices[1].position - vertices[0].position;
    const D3DXVECTOR3 e2 = vertices[2].position - vertices[1].position;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return n;
}

void ZPolygon::Transform(const D3DXMATRIX& m)
{
    for (int i = 0; i < count; ++i) vertices[i].Transform(m);
}
