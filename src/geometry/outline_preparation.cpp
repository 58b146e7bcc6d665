// The preparation pipeline of an outline: link, merge, corner data, inset repair,
// degenerate loops, validation and contour numbering.
#include <cmath>
#include <cstdio>

#include "platform/sys/debug_output.h"
#include "geometry/mesh_outline.h"

namespace
{
// Also rejects -1, the mark for an unknown link.
bool InRange(int index, int count) { return index >= 0 && index < count; }

D3DXVECTOR2 Normalised(D3DXVECTOR2 v)
{
    NormalizeVec2(v);
    return v;
}
}  // namespace

// Fills in only the links that are still -1, by searching for an edge whose end point matches
// within tolerance. The lowest matching index wins, and both edges are updated at once, so a later
// pass over the partner finds its link set.
bool ZMeshOutline::LinkEdges()
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        ZOutlineEdge& e = s_edges[i];
        if (e.prev == -1)
        {
            int found = -1;
            for (int j = 0; j < m_edgeCount; ++j)
                if (j != i && IsNearlyEqualVec2(s_edges[j].end, e.start))
                {
                    found = j;
                    break;
                }
            if (found < 0)
            {
                zplat::DebugOutput("This Outline is not OK, ErrorCode=10\n");
                return false;
            }
            e.prev = found;
            s_edges[found].next = i;
        }
        if (e.next == -1)
        {
            int found = -1;
            for (int j = 0; j < m_edgeCount; ++j)
                if (j != i && IsNearlyEqualVec2(s_edges[j].start, e.end))
                {
                    found = j;
                    break;
                }
            if (found < 0)
            {
                zplat::DebugOutput("This Outline is not OK, ErrorCode=11\n");
                return false;
            }
            e.next = found;
            s_edges[found].prev = i;
        }
    }
    return true;
}

// Joins an edge with its successor when both are shorter than one unit. Setting prev to -1 marks
// an edge for removal; the array is compacted only at the end, so indices stay valid during the
// loop.
void ZMeshOutline::MergeShortEdges()
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        ZOutlineEdge& e = s_edges[i];
        if (e.prev == -1 || !InRange(e.next, m_edgeCount))
            continue;
        const int n = e.next;
        const int m = s_edges[n].next;
        if (!InRange(m, m_edgeCount))
            continue;
        // A loop of only two edges encloses no area and is removed whole.
        if (m == i)
        {
            s_edges[i].prev = -1;
            s_edges[n].prev = -1;
            s_edges[m].prev = -1;
        }
        else if (DistanceVec2(e.start, s_edges[n].start) < 1.0f && DistanceVec2(s_edges[n].start, s_edges[m].start) < 1.0f)
        {
            // With starts at x = 0, 0.6 and 1.2, the first edge now runs from 0 to 1.2 and the
            // middle one is dropped.
            e.end = s_edges[m].start;
            e.next = m;
            s_edges[m].prev = i;
            s_edges[n].prev = -1;
        }
    }
    RemoveUnlinkedEdges();
}

void ZMeshOutline::ComputeEdgeNormal(int i)
{
    ZOutlineEdge& e = s_edges[i];
    const D3DXVECTOR2 d = e.end - e.start;
    e.normal = D3DXVECTOR2(-d.y, d.x);
    NormalizeVec2(e.normal);
}

// Returns the shift that moves a corner so that both adjoining edges move by one unit. For the
// normals (1, 0) and (0, 1), s is (0.71, 0.71), k is 0.71 and f is 1.41, giving (1, 1).
D3DXVECTOR2 ZMeshOutline::ComputeMiter(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const D3DXVECTOR2 s = Normalised(a + b);
    const D3DXVECTOR2 n = Normalised(a);
    const float k = s.x * n.x + s.y * n.y;
    float f;
    if (!IsNearlyZero(k))
    {
        f = 1.0f / k;
        // Sharp corners would shoot far out as k nears 0, so the shift is limited to a length of
        // 3.
        if (f < -3.0f)
            f = -3.0f;
        else if (f > 3.0f)
            f = 3.0f;
    }
    else
        f = k > 0.0f ? 3.0f : -3.0f;
    return s * f;
}

// Corners that turn by less than about 45 degrees get a shared, blended normal and look round;
// sharper ones keep a, so each caller passes the edge's own normal first.
D3DXVECTOR2 ZMeshOutline::SmoothNormal(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    if (DotVec2(a, b) > 0.71f)
        return Normalised(a + b);
    return a;
}

// Needs the normals of this edge and both its neighbours to be up to date.
void ZMeshOutline::ComputeVertexData(int i)
{
    ZOutlineEdge& e = s_edges[i];
    // A broken link is left for validation to report (code 1).
    if (!InRange(e.prev, m_edgeCount) || !InRange(e.next, m_edgeCount))
        return;
    ZOutlineEdge& prev = s_edges[e.prev];
    ZOutlineEdge& next = s_edges[e.next];
    e.miterStart = ComputeMiter(prev.normal, e.normal);
    e.miterEnd = ComputeMiter(e.normal, next.normal);
    e.smoothStart = SmoothNormal(e.normal, prev.normal);
    e.smoothEnd = SmoothNormal(e.normal, next.normal);
    // Both sides of a corner store the very same value, which lets Validate compare them exactly.
    prev.miterEnd = e.miterStart;
    next.miterStart = e.miterEnd;
}

// Removes edges that would shrink to nothing and turn over before the outline has been drawn in by
// inset. Edge p lies between q and i; if the paths of its two corners cross too early, p goes and
// q is joined to i. A removal can bring new corners together, hence up to three passes.
void ZMeshOutline::RepairInset(float inset)
{
    for (int pass = 0; pass < 3; ++pass)
    {
        bool changed = false;
        for (int i = 0; i < m_edgeCount; ++i)
        {
            ZOutlineEdge& e = s_edges[i];
            const int p = e.prev;
            if (!InRange(p, m_edgeCount))
                continue;
            const int q = s_edges[p].prev;
            if (!InRange(q, m_edgeCount) || q == p)
                continue;
            ZOutlineEdge& pe = s_edges[p];
            ZOutlineEdge& qe = s_edges[q];
            const D3DXVECTOR2 a = e.start;
            const D3DXVECTOR2 a2 = a - e.miterStart;
            const D3DXVECTOR2 b = pe.start;
            const D3DXVECTOR2 b2 = b - pe.miterStart;
            D3DXVECTOR2 x;
            if (!IntersectLines2D(a, a2, b, b2, x))
                continue;
            // The crossing has to lie ahead of both corners in the inset direction; one behind
            // them would matter only when growing the outline.
            if (!IsOnRay2D(a, a2, x) || !IsOnRay2D(b, b2, x))
                continue;
            const float lenA = LengthVec2(e.miterStart);
            const float lenB = LengthVec2(pe.miterStart);
            if (!(lenA > 0.0f) || !(lenB > 0.0f))
                continue;
            // Expresses the crossing as an inset: with a miter of length 1.41 and a crossing 2.83
            // away, the corner gets there at 2, so an inset of 3 is too much.
            const float tA = DistanceVec2(a, x) / lenA;
            const float tB = DistanceVec2(b, x) / lenB;
            if (!(tA < inset || tB < inset))
                continue;
            // The corner with the longer miter survives: either edge i takes over the start of p,
            // or edge q takes over its end.
            if (lenA <= lenB)
            {
                e.start = pe.start;
                e.smoothStart = pe.smoothStart;
                e.miterStart = pe.miterStart;
            }
            else
            {
                qe.end = pe.end;
                qe.smoothEnd = pe.smoothEnd;
                qe.miterEnd = pe.miterEnd;
            }
            e.prev = q;
            qe.next = i;
            // Both normals come first, because the corner data of each edge reads the normal of
            // the other.
            ComputeEdgeNormal(i);
            ComputeEdgeNormal(q);
            ComputeVertexData(i);
            ComputeVertexData(q);
            pe.prev = -1;
            changed = true;
        }
        if (!changed)
            break;
    }
    RemoveUnlinkedEdges();
}

// Drops loops of one or two edges, which inset repair can leave behind. Validate would otherwise
// reject the whole outline with code 6 or 7.
void ZMeshOutline::DropDegenerateLoops()
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        ZOutlineEdge& e = s_edges[i];
        if (!InRange(e.prev, m_edgeCount) || !InRange(e.next, m_edgeCount))
            continue;
        if (e.next == i)
            e.prev = -1;
        else if (s_edges[e.next].next == i)
        {
            e.prev = -1;
            s_edges[e.next].prev = -1;
        }
    }
    RemoveUnlinkedEdges();
}

// Returns 0 for a sound outline, or the code of the first broken rule. Codes 1 to 3 concern links,
// 4 and 5 miters that differ across a corner, 6 and 7 loops that are too short.
int ZMeshOutline::Validate()
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ZOutlineEdge& e = s_edges[i];
        if (!InRange(e.prev, m_edgeCount) || !InRange(e.next, m_edgeCount))
            return 1;
        const ZOutlineEdge& next = s_edges[e.next];
        const ZOutlineEdge& prev = s_edges[e.prev];
        if (next.prev != i)
            return 2;
        if (prev.next != i)
            return 3;
        if (e.miterStart.x != prev.miterEnd.x || e.miterStart.y != prev.miterEnd.y)
            return 4;
        if (e.miterEnd.x != next.miterStart.x || e.miterEnd.y != next.miterStart.y)
            return 5;
        if (e.next == i)
            return 6;
        if (next.next == i)
            return 7;
    }
    return 0;
}

// Numbers the loops from 0 in the order of their lowest edge. Edges must still carry -1: if all
// are numbered already, no loop is found and the result is false.
bool ZMeshOutline::NumberContours()
{
    m_contourCount = 0;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        if (s_edges[i].contour != -1)
            continue;
        int k = i;
        // A validated outline closes every loop; the step bound guards a broken one.
        for (int steps = 0; InRange(k, m_edgeCount) && s_edges[k].contour == -1 && steps <= m_edgeCount; ++steps)
        {
            s_edges[k].contour = m_contourCount;
            k = s_edges[k].next;
        }
        ++m_contourCount;
    }
    if (m_contourCount == 0)
    {
        zplat::DebugOutput("This Outline is not OK: no Contours found\n");
        return false;
    }
    return true;
}

// Fills each gap with the last edge, so the order of the array changes but the loops do not. With
// five edges and number 1 marked, edge 4 moves to place 1 and its neighbours are pointed there.
void ZMeshOutline::RemoveUnlinkedEdges()
{
    for (int i = 0; i < m_edgeCount; ++i)
    {
        // A loop rather than a single test, because the edge moved in from the end may be marked
        // as well.
        while (i < m_edgeCount && s_edges[i].prev == -1)
        {
            const int last = m_edgeCount - 1;
            if (i != last)
            {
                ZOutlineEdge& moved = s_edges[i];
                moved = s_edges[last];
                if (moved.prev != -1)
                {
                    // An edge linked to itself has to follow its own move before the neighbours
                    // are updated.
                    if (moved.prev == last)
                        moved.prev = i;
                    if (moved.next == last)
                        moved.next = i;
                    if (InRange(moved.prev, m_edgeCount))
                        s_edges[moved.prev].next = i;
                    if (InRange(moved.next, m_edgeCount))
                        s_edges[moved.next].prev = i;
                }
            }
            --m_edgeCount;
        }
    }
}

// Runs the steps in the order they depend on each other. On false the edges may be partly changed
// already, so the outline must not be extruded.
bool ZMeshOutline::PrepareOutline(float inset)
{
    if (!IsUsable() || !s_edges)
        return false;
    if (!LinkEdges())
        return false;
    MergeShortEdges();
    if (m_edgeCount <= 2)
        return false;
    // Normals are completed for all edges first, since the corner data reads those of both
    // neighbours.
    for (int i = 0; i < m_edgeCount; ++i)
        ComputeEdgeNormal(i);
    for (int i = 0; i < m_edgeCount; ++i)
        ComputeVertexData(i);
    // Repair needs the miters computed above, and may leave loops too short to keep, so degenerate
    // loops are dropped after it.
    if (inset != 0.0f)
        RepairInset(inset);
    if (m_edgeCount > 2)
        DropDegenerateLoops();
    if (m_edgeCount <= 2)
        return false;
    const int code = Validate();
    if (code != 0)
    {
        char text[64];
        std::snprintf(text, sizeof text, "This Outline is not OK, ErrorCode=%d\n", code);
        zplat::DebugOutput(text);
        return false;
    }
    return NumberContours();
}
