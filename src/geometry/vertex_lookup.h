#pragma once
// Finds the lowest-indexed vertex of a buffer that is nearly equal to a given one,
// as a scan from index 0 would, through a grid over the positions. Two nearly equal
// floats differ by less than 2^-14, so a match lies in the same or a neighbouring
// cell of side 2^-12; at 1024 and beyond nearly equal floats are equal, and those
// coordinates are keyed by their bits.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/zvertex.h"

class ZVertexLookup
{
public:
    void Clear();
    // Brings the grid up to the first count vertices of the buffer, then finds the match among them; -1 when none.
    int FindFirst(const ZVertex* vertices, int count, const ZVertex& v);

private:
    struct CellKey
    {
        int64_t x, y, z;
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash
    {
        size_t operator()(const CellKey& k) const
        {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h);
        }
    };
    static int64_t AxisKey(float f, bool& exact);
    static CellKey KeyOf(const ZVertex& v, bool exact[3]);

    std::unordered_map<CellKey, std::vector<int>, CellHash> m_cells;
    int m_indexed = 0;
};
