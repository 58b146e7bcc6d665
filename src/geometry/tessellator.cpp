/*
 * Cuts closed outlines into triangles with the GLU tessellator. TriangulateContours registers the
 * callbacks, feeds in the contours and lets the library call back with the results. A TessRun on
 * its stack is the state they share, and each vertex travels through the library as its index in
 * run.points, cast to a pointer. Callbacks cannot return a failure, so they clear run.ok, which
 * becomes the result at the end.
 */
#include "geometry/tessellator.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/glu/glu_tessellator.h"

namespace
{
// The state of one run, handed to the callbacks as the polygon data.
struct TessRun
{
    bool ok = true;
    float* points = nullptr;  // x, y pairs
    int pointCount = 0;
    int capacity = 0;         // the run's edge count; extra room is kExtraPoints more
    // Collects vertices until there are three, then is emptied for the next triangle.
    ZPolygon current;
    ZPolygon* triangles = nullptr;
    int triangleCapacity = 0;
    int triangleCount = 0;
};

void BeginCallback(unsigned /*type*/, void* /*data*/) {}
void EndCallback(void* /*data*/) {}
// Must stay registered although it does nothing: with an edge flag callback GLU emits only
// separate triangles, no fans or strips. That is why BeginCallback can ignore the type and
// VertexCallback can take vertices in threes.
void EdgeFlagCallback(unsigned char /*flag*/, void* /*data*/) {}

void VertexCallback(void* vertexData, void* polygonData)
{
    TessRun& run = *static_cast<TessRun*>(polygonData);
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(vertexData));
    ZVertex v;
    v.InitDefault();
    // An index outside the points leaves the position that InitDefault set.
    if (index >= 0 && index < run.pointCount)
    {
        v.position = D3DXVECTOR3(run.points[2 * index], run.points[2 * index + 1], 0.0f);
    }
    v.normal = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    v.tangent = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    run.current.Append(v);
    if (run.current.count == 3)
    {
        // Triangles beyond the capacity are dropped, but current is still emptied below, so the
        // following vertices stay grouped correctly.
        if (run.triangleCount < run.triangleCapacity)
        {
            run.triangles[run.triangleCount].Assign(run.current);
            ++run.triangleCount;
        }
        run.current.count = 0;
    }
}

// GLU calls this where edges cross or points merge and a new vertex is needed. The point goes
// behind those stored so far, and its index comes back later through VertexCallback. The weights
// are not needed, as only the position differs between vertices.
void CombineCallback(double coords[3], void* /*neighbours*/[4], float /*weights*/[4], void** outData, void* polygonData)
{
    TessRun& run = *static_cast<TessRun*>(polygonData);
    if (run.pointCount >= run.capacity + ZTessellator::kExtraPoints)
    {
        zplat::DebugOutput("ZTessellator can't handle this many extra points\n");
        *outData = reinterpret_cast<void*>(intptr_t{0});
        run.ok = false;
        return;
    }
    run.points[2 * run.pointCount] = static_cast<float>(coords[0]);
    run.points[2 * run.pointCount + 1] = static_cast<float>(coords[1]);
    *outData = reinterpret_cast<void*>(static_cast<intptr_t>(run.pointCount));
    ++run.pointCount;
}

void ErrorCallback(unsigned /*error*/, void* polygonData)
{
    static_cast<TessRun*>(polygonData)->ok = false;
}

// GLU takes all callbacks as one generic function pointer type, so the compiler no longer checks
// them. Each function's parameters must fit the callback code it is registered under.
template <typename F>
ZGluCallback AsCallback(F* f)
{
    return reinterpret_cast<ZGluCallback>(f);
}
}  // namespace

bool ZTessellator::TriangulateContours(const ZOutlineEdge* edges, int edgeCount, ZPolygon* triangles,
                                       int& triangleCount, int triangleCapacity)
{
    ZGluTessellator* tess = GluNewTess();
    if (!tess)
        return false;
    if (edgeCount < 0 || !edges)
        edgeCount = 0;

    TessRun run;
    run.ok = true;
    run.capacity = edgeCount;
    run.triangles = triangles;
    // Without an output array the capacity is 0, so VertexCallback stores nothing.
    run.triangleCapacity = triangles ? triangleCapacity : 0;
    run.current.count = 0;
    GluTessCallback(tess, ZGLU_TESS_BEGIN_DATA, AsCallback(&BeginCallback));
    GluTessCallback(tess, ZGLU_TESS_END_DATA, AsCallback(&EndCallback));
    GluTessCallback(tess, ZGLU_TESS_EDGE_FLAG_DATA, AsCallback(&EdgeFlagCallback));
    GluTessCallback(tess, ZGLU_TESS_VERTEX_DATA, AsCallback(&VertexCallback));
    GluTessCallback(tess, ZGLU_TESS_COMBINE_DATA, AsCallback(&CombineCallback));
    GluTessCallback(tess, ZGLU_TESS_ERROR_DATA, AsCallback(&ErrorCallback));
    // Two floats per point, with one point per edge and kExtraPoints more for CombineCallback,
    // which checks against the same sum.
    run.points = new (std::nothrow) float[2 * static_cast<size_t>(edgeCount + kExtraPoints)];
    if (!run.points)
    {
        GluDeleteTess(tess);
        triangleCount = 0;
        return false;
    }

    // The library's behaviour on infinite or undefined coordinates is not ours to rely on.
    for (int i = 0; i < edgeCount; ++i)
        if (!std::isfinite(edges[i].start.x) || !std::isfinite(edges[i].start.y))
        {
            GluDeleteTess(tess);
            delete[] run.points;
            triangleCount = 0;
            return false;
        }

    GluTessBeginPolygon(tess, &run);
    // Contours in the order of their numbers, each from its lowest-indexed edge.
    for (int c = 0;; ++c)
    {
        int first = -1;
        for (int i = 0; i < edgeCount; ++i)
            if (edges[i].contour == c)
            {
                first = i;
                break;
            }
        // The first unused number ends the search, so contours must be numbered from 0 without
        // gaps: with 0, 1 and 3, contour 3 is not reached.
        if (first < 0)
            break;
        GluTessBeginContour(tess);
        int k = first;
        // A broken loop (a next link out of range, or one that never returns) ends the contour.
        for (int steps = 0; steps < edgeCount && run.pointCount < edgeCount; ++steps)
        {
            const double coords[3] = {edges[k].start.x, edges[k].start.y, 0.0};
            run.points[2 * run.pointCount] = edges[k].start.x;
            run.points[2 * run.pointCount + 1] = edges[k].start.y;
            // The index passed is that of the slot just filled, so pointCount may only go up
            // afterwards.
            GluTessVertex(tess, coords, reinterpret_cast<void*>(static_cast<intptr_t>(run.pointCount)));
            ++run.pointCount;
            k = edges[k].next;
            if (k == first || k < 0 || k >= edgeCount)
                break;
        }
        GluTessEndContour(tess);
    }
    // The library does its work here at the latest and calls back into run, so the points may only
    // be freed after this call.
    GluTessEndPolygon(tess);
    GluDeleteTess(tess);
    delete[] run.points;
    triangleCount = run.triangleCount;
    return run.ok;
}
