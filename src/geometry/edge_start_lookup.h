#pragma once
// Edges of a list kept findable by their start point: the edges whose start is
// nearly equal to a point, through a grid over the plane as in ZVertexLookup
// (cells of side 2^-10, a neighbour read only within a sixteenth of a cell of
// their shared side; at 1024 and beyond coordinates are keyed by their bits).
// Edges are numbered as in the list they stand for, and follow its removals.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/d3dx_math.h"

class ZEdgeStartLookup
{
public:
    // Edges are numbered 0 .. edges - 1.
    explicit ZEdgeStartLookup(int edges);

    void Insert(int edge, const D3DXVECTOR2& start);
    // Takes out edge `removed`, and renumbers edge `moved` to `removed` (the
    // list moved its last edge into the gap); moved == removed when it was last.
    void RemoveMovingLast(int removed, int moved);
    // Calls visit(edge) for every edge whose start lies in a cell that can hold
    // a point nearly equal to p (a superset of the nearly equal starts).
    template <typename Visit>
    void ForEachNear(const D3DXVECTOR2& p, Visit visit) const
    {
        bool exact[2];
        const Key key{AxisKey(p.x, exact[0]), AxisKey(p.y, exact[1])};
        int lo[2], hi[2];
        NeighbourRange(p, key, exact, lo, hi);
        for (int dx = lo[0]; dx <= hi[0]; ++dx)
            for (int dy = lo[1]; dy <= hi[1]; ++dy) {
                const int slot = Find(Key{key.x + dx, key.y + dy});
                if (slot < 0)
                    continue;
                for (int e = m_cells[static_cast<std::size_t>(slot)].head; e >= 0; e = m_next[static_cast<std::size_t>(e)])
                    visit(e);
            }
    }

private:
    static constexpr float kCellsPerUnit = 1024.0f;
    struct Key
    {
        int64_t x, y;
        bool operator==(const Key& o) const { return x == o.x && y == o.y; }
    };
    struct Cell
    {
        Key key{0, 0};
        int head = -1;
        bool used = false;
    };
    static int64_t AxisKey(float f, bool& exact);
    static std::size_t Hash(const Key& k);
    static void NeighbourRange(const D3DXVECTOR2& p, const Key& key, const bool exact[2], int lo[2], int hi[2]);
    int Find(const Key& key) const;
    int FindOrAdd(const Key& key);
    void Grow();

    std::vector<Cell> m_cells;  // open addressing, a power of two, at most half used
    std::size_t m_used = 0;
    std::vector<int> m_next;    // the next edge of the same cell, -1 at the end
    std::vector<int> m_cellOf;  // the cell slot of each edge
};
