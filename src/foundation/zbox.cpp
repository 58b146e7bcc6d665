#include "foundation/zbox.h"

void ZBox::Clear() { Set(0, 0, 0, 0, 0, 0); }

void ZBox::Set(float minX_, float maxX_, float minY_, float maxY_, float minZ_, float maxZ_)
{
    minX = minX_;
    maxX = maxX_;
    minY = minY_;
    maxY = maxY_;
    minZ = minZ_;
    maxZ = maxZ_;
}

void ZBox::InitFromPoint2D(const D3DXVECTOR2& p) { Set(p.x, p.x, p.y, p.y, 0, 0); }
void ZBox::InitFromPoint2D(const D3DXVECTOR3& p) { Set(p.x, p.x, p.y, p.y, 0, 0); }
void ZBox::InitFromPoint(const D3DXVECTOR3& p) { Set(p.x, p.x, p.y, p.y, p.z, p.z); }

void ZBox::Extend2D(const D3DXVECTOR2& p)
{
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
}

void ZBox::Extend2D(const D3DXVECTOR3& p) { Extend2D(D3DXVECTOR2(p.x, p.y)); }

void ZBox::Extend(const D3DXVECTOR3& p)
{
    Extend2D(D3DXVECTOR2(p.x, p.y));
    if (p.z < minZ) minZ = p.z;
    if (p.z > maxZ) maxZ = p.z;
}

D3DXVECTOR3 ZBox::GetCenter() const
{
    return D3DXVECTOR3((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, (minZ + maxZ) * 0.5f);
}
