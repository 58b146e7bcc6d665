#pragma once
// What a cloth shape needs from the layer that shows it: the layer's current time,
// its evaluation at another time, and the world matrix its animation gives at that
// time. The media layer fills this in; the shape code only calls it.
#include "platform/d3dx/d3dx_math.h"

class ZClothSource
{
public:
    virtual ~ZClothSource() = default;
    // The time (ms) the layer's current values belong to.
    virtual int GetTime() const = 0;
    // Sets the layer's current values to those at time t (ms).
    virtual void EvaluateAtTime(int t) = 0;
    // Scaling(Size) x rotation x Translation(Position + (dx, dy, dz)) of the current values.
    virtual D3DXMATRIX GetCopyWorldMatrix(float dx, float dy, float dz) const = 0;
};
