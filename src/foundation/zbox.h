#pragma once
// ZBox: an axis-aligned box stored as pairs per axis (minX, maxX, minY, maxY, minZ, maxZ).
#include "platform/d3dx/d3dx_math.h"

struct ZBox {
    float minX, maxX, minY, maxY, minZ, maxZ;

    void Clear();
    void Set(float minX_, float maxX_, float minY_, float maxY_, float minZ_, float maxZ_);
    // x and y ranges p..p, z range 0..0.
    void InitFromPoint2D(const D3DXVECTOR2& p);
    void InitFromPoint2D(const D3DXVECTOR3& p);
    void InitFromPoint(const D3DXVECTOR3& p);
    // Widen the x and y ranges (and for Extend the z range) to include p.
    void Extend2D(const D3DXVECTOR2& p);
    void Extend2D(const D3DXVECTOR3& p);
    void Extend(const D3DXVECTOR3& p);
    D3DXVECTOR3 GetCenter() const;
};

static_assert(sizeof(ZBox) == 24);
