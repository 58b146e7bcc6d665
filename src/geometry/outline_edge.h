#pragma once
// One directed edge of a flat outline, with the corner data the extrusion builders read.
#include <cstdint>

#include "platform/d3dx/d3dx_math.h"

struct ZOutlineEdge
{
    D3DXVECTOR2 normal;       // unit normal: the direction turned by +90 degrees
    D3DXVECTOR2 start;
    D3DXVECTOR2 end;
    D3DXVECTOR2 smoothStart;  // smoothed normal at the start
    D3DXVECTOR2 smoothEnd;
    D3DXVECTOR2 miterStart;   // how the start point moves when the outline is offset by one unit
    D3DXVECTOR2 miterEnd;
    int32_t prev;             // edge ending where this one starts, -1 when unknown
    int32_t next;             // edge starting where this one ends, -1 when unknown
    int32_t contour;          // closed loop number, -1 before numbering
};
