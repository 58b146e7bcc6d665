#pragma once
// ZPolygon: a small convex polygon of at most 29 vertices (30 slots, the last
// never filled). For the 2D tests it is expected counter-clockwise in x-y.
#include "foundation/zbox.h"
#include "foundation/zvertex.h"

struct ZPolygon {
    static constexpr int kSlots = 30;
    static constexpr int kMaxVertices = 29;

    int count = 0;
    ZVertex vertices[kSlots];

    // Copies into the next slot; false and nothing stored when 29 are used.
    bool Append(const ZVertex& v);
    // Copies the count and the used vertices.
    void Assign(const ZPolygon& other);
    // Box of the used positions, started from vertex 0.
    ZBox GetBoundingBox() const;
    // Twice the signed x-y area, positive counter-clockwise.
    float SignedAreaTimesTwo() const;
    // Reverses positions, normals and u, v, negating the normals; the colour
    // word and the tangent of each slot stay in their slot.
    void Reverse();
    // Strictly inside every edge (a point on an edge is outside); an empty
    // polygon contains every point.
    bool ContainsPoint2D(const D3DXVECTOR3& point) const;
    bool ContainsPoint2D(const D3DXVECTOR2& point) const;
    // Mean of the positions; (0, 0, 0) when empty.
    D3DXVECTOR3 GetCentroid() const;
    // Normalised (V1 - V0) x (V2 - V1).
    D3DXVECTOR3 GetNormal() const;
    void Transform(const D3DXMATRIX& m);
};
