/*
 * Collects a flat drawing as an unordered array of directed edges and keeps its bounding box.
 * AddEdge and AddEdges cancel opposite edges and skip repeated ones, and pass new ones to
 * AppendEdge, which alone grows the box. Other methods move, reverse or frame the edges, or
 * measure the gap to a neighbouring outline. AllocateBuffers must have run on the same thread
 * before edges can be added, and the buffers outlive the outline objects that use them.
 */
#include "geometry/mesh_outline.h"

#include <cmath>
#include <new>

#include "foundation/message_box.h"
#include "geometry/edge_start_lookup.h"
#include "geometry/mesh_creator.h"

// One set per thread, so FreeBuffers has to run on the thread that called AllocateBuffers.
thread_local ZMeshOutline* ZMeshOutline::s_instance = nullptr;
thread_local ZOutlineEdge* ZMeshOutline::s_edges = nullptr;
thread_local ZPolygon* ZMeshOutline::s_triangles = nullptr;

bool ZMeshOutline::AllocateBuffers()
{
    // The tessellator writes each triangle whole before it is read, so the buffer is
    // left unfilled: its pages are touched only as outlines grow.
    if (!s_triangles)
        s_triangles = static_cast<ZPolygon*>(::operator new[](sizeof(ZPolygon) * kMaxTriangles, std::nothrow));
    if (!s_edges)
        s_edges = new (std::nothrow) ZOutlineEdge[kMaxEdges];
    return s_triangles && s_edges;
}

// The triangles were allocated as raw storage and go back without destructors, unlike the edges.
// The nulls make a second call harmless and let AllocateBuffers start again.
void ZMeshOutline::FreeBuffers()
{
    ::operator delete[](s_triangles);
    s_triangles = nullptr;
    delete[] s_edges;
    s_edges = nullptr;
}

ZMeshOutline::ZMeshOutline()
{
    m_box.Clear();
    m_creator = nullptr;
    m_textureMatrix = MatrixIdentity();
    if (s_instance)
    {
        ShowMessage(ZString(u"ERROR: there can be only one instance of the ZMeshOutline class because it uses static buffers"), 0);
        return;
    }
    s_instance = this;
    m_style = 0;
    m_triangleCount = 0;
    m_edgeCount = 0;
    m_contourCount = 0;
}

ZMeshOutline::~ZMeshOutline()
{
    delete m_creator;
    m_creator = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

// The box keeps its old extents; AppendEdge starts it afresh with the first new edge.
void ZMeshOutline::Reset()
{
    delete m_creator;
    m_creator = nullptr;
    if (!IsUsable())
        return;
    m_style = 0;
    m_triangleCount = 0;
    m_edgeCount = 0;
    m_contourCount = 0;
}

// Fills the gap with the last edge: removing edge 2 of 5 moves edge 4 into its place. Order and
// indices change and prev and next are not corrected, so this is for edges not yet linked. The box
// does not shrink.
void ZMeshOutline::RemoveEdgeAt(int i)
{
    const int last = m_edgeCount - 1;
    if (i != last)
        s_edges[i] = s_edges[last];
    --m_edgeCount;
}

// Two squares running the same way round and sharing a side leave 6 edges: the second one's copy
// of that side runs backwards and removes the first's, so neither is kept.
bool ZMeshOutline::AddEdge(const D3DXVECTOR2& p, const D3DXVECTOR2& q)
{
    if (!IsUsable() || !s_edges)
        return false;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ZOutlineEdge& e = s_edges[i];
        if (IsNearlyEqualVec2(e.start, q) && IsNearlyEqualVec2(e.end, p))
        {
            RemoveEdgeAt(i);
            return true;
        }
        if (IsNearlyEqualVec2(e.start, p) && IsNearlyEqualVec2(e.end, q))
            return true;
    }
    return AppendEdge(p, q);
}

bool ZMeshOutline::AddEdges(const D3DXVECTOR2* points, int count)
{
    if (!IsUsable() || !s_edges)
        return false;
    // As AddEdge for each in turn, with the edges found by their start: the edge
    // that AddEdge's scan would stop at is the lowest-numbered one that matches
    // either way round, and at the same edge the reversed match comes first.
    ZEdgeStartLookup starts(kMaxEdges);
    for (int i = 0; i < m_edgeCount; ++i)
        starts.Insert(i, s_edges[i].start);
    bool result = true;
    for (int k = 0; k < count; ++k)
    {
        const D3DXVECTOR2& p = points[2 * k];
        const D3DXVECTOR2& q = points[2 * k + 1];
        int reversed = -1, same = -1;
        // An opposite edge starts at q, so the search is around q here and around p below. Taking
        // the lowest index makes the order in which candidates arrive irrelevant.
        starts.ForEachNear(q, [&](int i) {
            if ((reversed < 0 || i < reversed) && IsNearlyEqualVec2(s_edges[i].start, q) &&
                IsNearlyEqualVec2(s_edges[i].end, p))
                reversed = i;
        });
        starts.ForEachNear(p, [&](int i) {
            if ((same < 0 || i < same) && IsNearlyEqualVec2(s_edges[i].start, p) && IsNearlyEqualVec2(s_edges[i].end, q))
                same = i;
        });
        // With reversed = 7 and same = 3 the scan would have stopped at 3, so nothing changes.
        if (reversed >= 0 && (same < 0 || reversed <= same))
        {
            const int last = m_edgeCount - 1;
            // The lookup must follow the move that RemoveEdgeAt makes, and last is read before the
            // count drops.
            starts.RemoveMovingLast(reversed, last);
            RemoveEdgeAt(reversed);
        }
        else if (same < 0)
        {
            if (AppendEdge(p, q))
                starts.Insert(m_edgeCount - 1, p);
            else
                result = false;
        }
    }
    return result;
}

bool ZMeshOutline::AppendEdge(const D3DXVECTOR2& p, const D3DXVECTOR2& q)
{
    if (m_edgeCount >= kMaxEdges)
        return false;
    if (m_edgeCount == 0)
        m_box.InitFromPoint2D(p);
    else
        m_box.Extend2D(p);
    m_box.Extend2D(q);
    ZOutlineEdge& e = s_edges[m_edgeCount];
    // The slot may hold a removed edge, so it is cleared whole; -1 then marks the links and
    // contour as not set.
    e = ZOutlineEdge{};
    e.start = p;
    e.end = q;
    e.prev = -1;
    e.next = -1;
    e.contour = -1;
    ++m_edgeCount;
    return true;
}

// Runs clockwise with y upwards when x0 < x1 and y0 < y1. A failure stops the chain, and the sides
// already added stay.
bool ZMeshOutline::AddRectangle(float x0, float x1, float y0, float y1)
{
    return AddEdge(D3DXVECTOR2(x0, y1), D3DXVECTOR2(x1, y1)) && AddEdge(D3DXVECTOR2(x1, y1), D3DXVECTOR2(x1, y0)) &&
           AddEdge(D3DXVECTOR2(x1, y0), D3DXVECTOR2(x0, y0)) && AddEdge(D3DXVECTOR2(x0, y0), D3DXVECTOR2(x0, y1));
}

// Shifts first, then scales: x = 3 with tx = 1 and s = 2 becomes 8. The scale must be positive, or
// the box's minimum and maximum would change places.
void ZMeshOutline::TranslateScale(float tx, float ty, float s)
{
    if (!IsUsable() || !s_edges)
        return;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        ZOutlineEdge& e = s_edges[i];
        e.start.x = (e.start.x + tx) * s;
        e.start.y = (e.start.y + ty) * s;
        e.end.x = (e.end.x + tx) * s;
        e.end.y = (e.end.y + ty) * s;
    }
    m_box.minX = (m_box.minX + tx) * s;
    m_box.maxX = (m_box.maxX + tx) * s;
    m_box.minY = (m_box.minY + ty) * s;
    m_box.maxY = (m_box.maxY + ty) * s;
    m_box.minZ = m_box.minZ * s;
    m_box.maxZ = m_box.maxZ * s;
}

// Neighbours are not touched, so a linked contour stays consistent only when all its edges are
// reversed.
void ZMeshOutline::ReverseEdge(int i)
{
    ZOutlineEdge& e = s_edges[i];
    std::swap(e.start, e.end);
    std::swap(e.smoothStart, e.smoothEnd);
    std::swap(e.miterStart, e.miterEnd);
    std::swap(e.prev, e.next);
    e.normal = -e.normal;
    e.smoothStart = -e.smoothStart;
    e.smoothEnd = -e.smoothEnd;
    e.miterStart = -e.miterStart;
    e.miterEnd = -e.miterEnd;
}

bool ZMeshOutline::MakeInvertedFrame(float margin)
{
    if (!IsUsable() || !s_edges || m_edgeCount > kMaxEdges - 4)
        return false;
    m_box.minX -= margin;
    m_box.maxX += margin;
    m_box.minY -= margin;
    m_box.maxY += margin;
    m_box.minZ -= margin;
    m_box.maxZ += margin;
    // The drawing is turned round so that its contours run against the new frame and become holes
    // in it.
    for (int i = 0; i < m_edgeCount; ++i)
        ReverseEdge(i);

    const D3DXVECTOR2 corners[4] = {D3DXVECTOR2(m_box.minX, m_box.maxY), D3DXVECTOR2(m_box.maxX, m_box.maxY),
                                    D3DXVECTOR2(m_box.maxX, m_box.minY), D3DXVECTOR2(m_box.minX, m_box.minY)};
    const int first = m_edgeCount;
    for (int k = 0; k < 4; ++k)
    {
        ZOutlineEdge& e = s_edges[first + k];
        e = ZOutlineEdge{};
        e.start = corners[k];
        e.end = corners[(k + 1) % 4];
        // The frame is linked by hand: with first = 8, edge 8 has prev 11 and next 9, and edge 11
        // leads back to 8.
        e.prev = first + (k + 3) % 4;
        e.next = first + (k + 1) % 4;
        e.contour = m_contourCount;
    }
    m_edgeCount += 4;
    for (int k = 0; k < 4; ++k)
    {
        ComputeEdgeNormal(first + k);
        s_edges[first + k].smoothStart = s_edges[first + k].normal;
        s_edges[first + k].smoothEnd = s_edges[first + k].normal;
    }
    ++m_contourCount;

    // The margin is taken off again so that the box describes the drawing, not the frame.
    m_box.minX += margin;
    m_box.maxX -= margin;
    m_box.minY += margin;
    m_box.maxY -= margin;
    m_box.minZ += margin;
    m_box.maxZ -= margin;
    return true;
}

namespace
{
// x on an edge at height y: the start x for a vertical edge, else linear interpolation.
float EdgeXAt(const ZOutlineEdge& e, float y)
{
    if (IsNearlyEqual(e.start.x, e.end.x))
        return e.start.x;
    // The caller skips nearly horizontal edges, which keeps this divisor away from zero.
    const float t = (y - e.start.y) / (e.end.y - e.start.y);
    return e.start.x + t * (e.end.x - e.start.x);
}
}  // namespace

// Gives the smallest horizontal distance between the outlines once the other's box is put against
// the right side of this one. With maxX = 10 and otherBox.minX = 0 the shift is 10, so edges at x
// = 8 here and x = 1 there are 1 + 10 - 8 = 3 apart.
float ZMeshOutline::HorizontalGap(const ZBox& otherBox, int otherCount, const ZOutlineEdge* otherEdges) const
{
    if (!IsUsable() || !s_edges || m_edgeCount <= 0 || !otherEdges)
        return 0.0f;
    const float shift = m_box.maxX - otherBox.minX;
    float result = 10000.0f;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ZOutlineEdge& e = s_edges[i];
        if (IsNearlyEqual(e.start.y, e.end.y))
            continue;
        const float eLo = std::fmin(e.start.y, e.end.y);
        const float eHi = std::fmax(e.start.y, e.end.y);
        for (int j = 0; j < otherCount; ++j)
        {
            const ZOutlineEdge& f = otherEdges[j];
            if (IsNearlyEqual(f.start.y, f.end.y))
                continue;
            const float lo = std::fmax(eLo, std::fmin(f.start.y, f.end.y));
            const float hi = std::fmin(eHi, std::fmax(f.start.y, f.end.y));
            if (!(hi > lo))
                continue;
            // Between two straight edges the gap changes linearly with y, so its minimum lies at
            // an end of the shared height range.
            for (float y : {lo, hi})
            {
                const float gap = EdgeXAt(f, y) + shift - EdgeXAt(e, y);
                if (gap < result)
                    result = gap;
            }
        }
    }
    // The starting value is left when no heights overlap, and then the gap is reported as 0.
    return result == 10000.0f ? 0.0f : result;
}
