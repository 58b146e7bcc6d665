#pragma once
// Finds the lowest-indexed vertex of a buffer that is nearly equal to a given one,
// as a scan from index 0 would, through a grid over the positions. Two nearly equal
// floats differ by less than 2^-14, so a match lies in the same or a neighbouring
// cell of side 2^-10, and in a neighbour only when within a sixteenth of a cell of
// their shared side, so most searches read one cell; at 1024 and beyond nearly
// equal floats are equal, and those coordinates are keyed by their bits.
//
// The grid is one flat open-addressed table of cells; each cell holds the first and
// last vertex of a chain through the vertices' own links, so a cell's vertices are
// visited in index order and a build allocates only when the tables grow.
#include <cstdint>
#include <vector>

#include "foundation/zvertex.h"

class ZVertexLookup
{
public:
    void Clear();
    // Brings the grid up to the first count vertices of the buffer, then finds the match among them; -1 when none.
    int FindFirst(const ZVertex* vertices, int count, const ZVertex& v);

private:
    static constexpr float kCellsPerUnit = 1024.0f;  // exact powers of two: keys and offsets are exact
    struct CellKey
    {
        int64_t x, y, z;
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Cell
    {
        CellKey key;
        int first = -1;  // -1: the slot is empty
        int last = -1;
    };
    static size_t Hash(const CellKey& k);
    static int64_t AxisKey(float f, bool& exact);
    static CellKey KeyOf(const ZVertex& v, bool exact[3]);
    // The cell of the key, or null.
    const Cell* Find(const CellKey& key) const;
    void Insert(const CellKey& key, int index);
    void Grow();

    std::vector<Cell> m_cells;   // size a power of two, at most half used
    std::vector<int> m_next;     // the next vertex of the same cell, -1 at the end
    size_t m_used = 0;
    int m_indexed = 0;
};
