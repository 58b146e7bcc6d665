#pragma once
// ZVertex: the 48-byte vertex of every mesh the system builds. Its bytes are
// also the hardware vertex layout (position, normal, colour, one texture
// coordinate pair, tangent), so field order and size are fixed.
#include <cstddef>
#include <cstdint>

#include <bit>

#include "foundation/float_tolerance.h"
#include "platform/d3dx/d3dx_math.h"

struct ZVertex {
    D3DXVECTOR3 position;  // byte 0
    D3DXVECTOR3 normal;    // byte 12
    std::uint32_t colour;  // byte 24, 0 when built here
    float u, v;            // byte 28
    D3DXVECTOR3 tangent;   // byte 36

    // Every field zero except the tangent (1, 0, 0).
    ZVertex() { InitDefault(); }
    ZVertex(const D3DXVECTOR3& position_, const D3DXVECTOR3& normal_, float u_, float v_,
            const D3DXVECTOR3& tangent_);

    void InitDefault();
    // All twelve 32-bit words nearly equal; the colour word is compared as a float.
    bool IsNearlyEqual(const ZVertex& other) const;
    // Position through the full matrix with w dropped (no division); normal
    // without translation and not renormalised; the tangent stays.
    void Transform(const D3DXMATRIX& m);
};

// Inline: mesh builders call these for every vertex they make or merge.
inline void ZVertex::InitDefault()
{
    position = D3DXVECTOR3(0, 0, 0);
    normal = D3DXVECTOR3(0, 0, 0);
    colour = 0;
    u = 0;
    v = 0;
    tangent = D3DXVECTOR3(1, 0, 0);
}

inline bool ZVertex::IsNearlyEqual(const ZVertex& o) const
{
    return ::IsNearlyEqual(position.x, o.position.x) && ::IsNearlyEqual(position.y, o.position.y) &&
           ::IsNearlyEqual(position.z, o.position.z) && ::IsNearlyEqual(normal.x, o.normal.x) &&
           ::IsNearlyEqual(normal.y, o.normal.y) && ::IsNearlyEqual(normal.z, o.normal.z) &&
           ::IsNearlyEqual(std::bit_cast<float>(colour), std::bit_cast<float>(o.colour)) &&
           ::IsNearlyEqual(u, o.u) && ::IsNearlyEqual(v, o.v) && ::IsNearlyEqual(tangent.x, o.tangent.x) &&
           ::IsNearlyEqual(tangent.y, o.tangent.y) && ::IsNearlyEqual(tangent.z, o.tangent.z);
}

static_assert(sizeof(ZVertex) == 48);
static_assert(offsetof(ZVertex, normal) == 12);
static_assert(offsetof(ZVertex, colour) == 24);
static_assert(offsetof(ZVertex, u) == 28);
static_assert(offsetof(ZVertex, tangent) == 36);

// Every float field a + t (b - a); colour 0.
ZVertex LerpVertex(const ZVertex& a, const ZVertex& b, float t);
