#pragma once
// ZTessellator: the numbered contours of an outline become flat cap triangles
// through the GL utility library's tessellator (odd winding, independent triangles).
#include "geometry/geometry_maths.h"
#include "geometry/outline_edge.h"

class ZTessellator
{
public:
    static constexpr int kExtraPoints = 400;

    // edges: start, next and contour are read. The triangle count (0..capacity) is written
    // whenever the tessellator object could be made. True when GLU reported no error
    // and no extra point was refused.
    static bool TriangulateContours(const ZOutlineEdge* edges, int edgeCount, ZPolygon* triangles,
                                    int& triangleCount, int triangleCapacity = 1500);
};
