/*
 * Keeps a hash table of grid cells in which a cell holds only the first edge of its chain; the
 * rest of the chain runs through m_next, indexed by edge number. Insert turns a start point into
 * two axis keys, finds or makes the cell and puts the edge at the front. m_cellOf remembers the
 * slot, so RemoveMovingLast can unlink an edge without its start point. Slots change when the
 * table grows, so Grow rewrites m_cellOf.
 */
#include "geometry/edge_start_lookup.h"

#include <bit>
#include <cmath>

ZEdgeStartLookup::ZEdgeStartLookup(int edges)
    : m_cells(256), m_next(static_cast<size_t>(edges > 0 ? edges : 0), -1), m_cellOf(m_next.size(), -1)
{
}

// Below 1024 the key is the grid column: 0.5 gives 512 and -0.0001 gives -1, because floor rounds
// down. From 1024 on, and for NaN, it is the float's bit pattern plus 2^40, far above any grid
// key, so the two kinds cannot collide.
int64_t ZEdgeStartLookup::AxisKey(float f, bool& exact)
{
    if (std::fabs(f) < 1024.0f) {
        exact = false;
        return static_cast<int64_t>(std::floor(f * kCellsPerUnit));
    }
    exact = true;
    return (int64_t{1} << 40) + static_cast<int64_t>(std::bit_cast<uint32_t>(f));
}

size_t ZEdgeStartLookup::Hash(const Key& k)
{
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

void ZEdgeStartLookup::NeighbourRange(const D3DXVECTOR2& p, const Key& key, const bool exact[2], int lo[2],
                                      int hi[2])
{
    // Nearly equal floats differ by less than 2^-14, a sixteenth of a cell; a
    // little more is read to stay clear of rounding.
    const float c[2] = {p.x, p.y};
    const int64_t k[2] = {key.x, key.y};
    for (int a = 0; a < 2; ++a) {
        lo[a] = hi[a] = 0;
        if (exact[a])
            continue;
        // The position inside the cell, from 0 to 1: 0.50001 scales to about 512.01, so frac is
        // about 0.01 and column 511 is read as well as 512.
        const double frac = static_cast<double>(c[a]) * kCellsPerUnit - static_cast<double>(k[a]);
        if (frac < 0.08)
            lo[a] = -1;
        if (frac > 0.92)
            hi[a] = 1;
    }
}

// An unused slot ends the probe. That holds because removals leave emptied cells marked as used,
// and the loop ends because at least half the slots stay free.
int ZEdgeStartLookup::Find(const Key& key) const
{
    const size_t mask = m_cells.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Cell& cell = m_cells[i];
        if (!cell.used)
            return -1;
        if (cell.key == key)
            return static_cast<int>(i);
    }
}

void ZEdgeStartLookup::Grow()
{
    // Cells left without edges are dropped; each kept cell's edges learn its new slot.
    std::vector<Cell> old(m_cells.size() * 2);
    old.swap(m_cells);
    m_used = 0;
    const size_t mask = m_cells.size() - 1;
    for (const Cell& cell : old) {
        if (!cell.used || cell.head < 0)
            continue;
        size_t i = Hash(cell.key) & mask;
        while (m_cells[i].used)
            i = (i + 1) & mask;
        m_cells[i] = cell;
        ++m_used;
        for (int e = cell.head; e >= 0; e = m_next[static_cast<size_t>(e)])
            m_cellOf[static_cast<size_t>(e)] = static_cast<int>(i);
    }
}

int ZEdgeStartLookup::FindOrAdd(const Key& key)
{
    const int found = Find(key);
    if (found >= 0)
        return found;
    // Counts the cell about to be added: 256 slots take 128 cells, and the 129th doubles the
    // table. The probe below must start afresh, since growing moves the cells.
    if (2 * (m_used + 1) > m_cells.size())
        Grow();
    const size_t mask = m_cells.size() - 1;
    size_t i = Hash(key) & mask;
    while (m_cells[i].used)
        i = (i + 1) & mask;
    m_cells[i].used = true;
    m_cells[i].key = key;
    m_cells[i].head = -1;
    ++m_used;
    return static_cast<int>(i);
}

void ZEdgeStartLookup::Insert(int edge, const D3DXVECTOR2& start)
{
    bool exact[2];
    const int slot = FindOrAdd(Key{AxisKey(start.x, exact[0]), AxisKey(start.y, exact[1])});
    Cell& cell = m_cells[static_cast<size_t>(slot)];
    // The edge must be below the count given to the constructor and not already linked, or its
    // chain would loop back on itself.
    m_next[static_cast<size_t>(edge)] = cell.head;
    cell.head = edge;
    m_cellOf[static_cast<size_t>(edge)] = slot;
}

void ZEdgeStartLookup::RemoveMovingLast(int removed, int moved)
{
    // Unlink `removed` from its cell.
    {
        // Following a pointer to the link treats the head and later entries alike. The walk has no
        // end test, so the edge must have been inserted.
        int* link = &m_cells[static_cast<size_t>(m_cellOf[static_cast<size_t>(removed)])].head;
        while (*link != removed)
            link = &m_next[static_cast<size_t>(*link)];
        *link = m_next[static_cast<size_t>(removed)];
    }
    if (moved == removed)
        return;
    // `moved` takes the number `removed` in its cell's chain.
    const int slot = m_cellOf[static_cast<size_t>(moved)];
    // Read after the unlinking above, so it is right even when both edges share a chain. With five
    // edges and edge 1 removed, edge 4 is relinked here as 1.
    int* link = &m_cells[static_cast<size_t>(slot)].head;
    while (*link != moved)
        link = &m_next[static_cast<size_t>(*link)];
    *link = removed;
    m_next[static_cast<size_t>(removed)] = m_next[static_cast<size_t>(moved)];
    m_cellOf[static_cast<size_t>(removed)] = slot;
}
