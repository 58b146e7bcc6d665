/*
 * Indexing is lazy: a search first adds the vertices that joined the buffer since the last call,
 * then turns the query position into a cell key and walks the chains of that cell and of the few
 * neighbours that could hold a match. Only keys and vertex indices are stored here, so the caller
 * passes the buffer on each call. Vertices already indexed must keep their positions until Clear,
 * because their cells are not worked out again.
 */
#include "geometry/vertex_lookup.h"

#include <bit>
#include <cmath>

// The table keeps its size for the next build. Old keys may stay in the slots, since Find and
// Insert test first before they look at the key.
void ZVertexLookup::Clear()
{
    for (Cell& cell : m_cells)
        cell.first = cell.last = -1;
    m_next.clear();
    m_used = 0;
    m_indexed = 0;
}

size_t ZVertexLookup::Hash(const CellKey& k)
{
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    // The slot is taken from the low bits only, so the high bits are folded down before the mask
    // is applied.
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

int64_t ZVertexLookup::AxisKey(float f, bool& exact)
{
    if (std::fabs(f) < 1024.0f)
    {
        exact = false;
        // Rounding down, not towards zero, keeps the cells around zero apart: 0.0005 gives 0.512
        // and cell 0, -0.0005 gives -0.512 and cell -1.
        return static_cast<int64_t>(std::floor(f * kCellsPerUnit));
    }
    // Beyond 1024 (and for infinities and NaN) only equal bits can match.
    exact = true;
    // Cell numbers stay within 2^20 either side of zero, so the 2^40 offset keeps bit keys from
    // ever equalling one.
    return (int64_t{1} << 40) + static_cast<int64_t>(std::bit_cast<uint32_t>(f));
}

ZVertexLookup::CellKey ZVertexLookup::KeyOf(const ZVertex& v, bool exact[3])
{
    return CellKey{AxisKey(v.position.x, exact[0]), AxisKey(v.position.y, exact[1]), AxisKey(v.position.z, exact[2])};
}

const ZVertexLookup::Cell* ZVertexLookup::Find(const CellKey& key) const
{
    // With no slots the mask below would wrap to the largest size_t. Otherwise the probe ends,
    // because at least half the slots are empty.
    if (m_cells.empty())
        return nullptr;
    const size_t mask = m_cells.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        const Cell& cell = m_cells[i];
        if (cell.first < 0)
            return nullptr;
        if (cell.key == key)
            return &cell;
    }
}

void ZVertexLookup::Grow()
{
    std::vector<Cell> old;
    old.swap(m_cells);
    // Doubling from 1024 keeps the size a power of two, which the mask relies on. Chains need no
    // repair, as they link vertex indices and not slots.
    m_cells.assign(old.empty() ? 1024 : old.size() * 2, Cell{});
    const size_t mask = m_cells.size() - 1;
    for (const Cell& cell : old)
    {
        if (cell.first < 0)
            continue;
        size_t i = Hash(cell.key) & mask;
        while (m_cells[i].first >= 0)
            i = (i + 1) & mask;
        m_cells[i] = cell;
    }
}

void ZVertexLookup::Insert(const CellKey& key, int index)
{
    // With 1024 slots and 512 in use, 2 * 513 exceeds 1024 and the table grows, even if the vertex
    // then joins an existing cell.
    if (2 * (m_used + 1) > m_cells.size())
        Grow();
    // Vertices arrive as 0, 1, 2 and so on, so the new link sits at the vertex's own index.
    m_next.push_back(-1);
    const size_t mask = m_cells.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        Cell& cell = m_cells[i];
        if (cell.first < 0)
        {
            cell.key = key;
            cell.first = cell.last = index;
            ++m_used;
            return;
        }
        if (cell.key == key)
        {
            m_next[static_cast<size_t>(cell.last)] = index;
            cell.last = index;
            return;
        }
    }
}

int ZVertexLookup::FindFirst(const ZVertex* vertices, int count, const ZVertex& v)
{
    // A smaller count means the buffer was cut back, so the grid is rebuilt from index 0.
    if (count < m_indexed)
        Clear();
    for (; m_indexed < count; ++m_indexed)
    {
        bool exact[3];
        Insert(KeyOf(vertices[m_indexed], exact), m_indexed);
    }
    bool exact[3];
    const CellKey key = KeyOf(v, exact);
    // A neighbouring cell can hold a match only when v lies within 2^-14 of the shared side
    // (a sixteenth of a cell; a little more is searched to stay clear of rounding).
    int lo[3], hi[3];
    const float p[3] = {v.position.x, v.position.y, v.position.z};
    const int64_t k[3] = {key.x, key.y, key.z};
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = hi[a] = 0;
        if (exact[a])
            continue;
        // For 0.50003 the scaled value is about 512.03 in cell 512, so frac is 0.03 and cell 511
        // is searched too. At most one side of an axis qualifies, which limits the search to eight
        // cells.
        const double frac = static_cast<double>(p[a]) * kCellsPerUnit - static_cast<double>(k[a]);
        if (frac < 0.08)
            lo[a] = -1;
        if (frac > 0.92)
            hi[a] = 1;
    }
    int best = -1;
    for (int dx = lo[0]; dx <= hi[0]; ++dx)
        for (int dy = lo[1]; dy <= hi[1]; ++dy)
            for (int dz = lo[2]; dz <= hi[2]; ++dz)
            {
                const Cell* cell = Find(CellKey{key.x + dx, key.y + dy, key.z + dz});
                if (cell == nullptr)
                    continue;
                for (int index = cell->first; index >= 0; index = m_next[static_cast<size_t>(index)])
                {
                    // Chains run in rising index order, so nothing further along this one can beat
                    // the match already found.
                    if (best >= 0 && index >= best)
                        break;
                    if (vertices[index].IsNearlyEqual(v))
                    {
                        best = index;
                        break;
                    }
                }
            }
    return best;
}
