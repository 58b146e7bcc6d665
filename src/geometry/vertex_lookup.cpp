#include "geometry/vertex_lookup.h"

#include <bit>
#include <cmath>

void ZVertexLookup::Clear()
{
    m_cells.clear();
    m_indexed = 0;
}

int64_t ZVertexLookup::AxisKey(float f, bool& exact)
{
    if (std::fabs(f) < 1024.0f)
    {
        exact = false;
        return static_cast<int64_t>(std::floor(f * 4096.0f));
    }
    // Beyond 1024 (and for infinities and NaN) only equal bits can match.
    exact = true;
    return (int64_t{1} << 40) + static_cast<int64_t>(std::bit_cast<uint32_t>(f));
}

ZVertexLookup::CellKey ZVertexLookup::KeyOf(const ZVertex& v, bool exact[3])
{
    return CellKey{AxisKey(v.position.x, exact[0]), AxisKey(v.position.y, exact[1]), AxisKey(v.position.z, exact[2])};
}

int ZVertexLookup::FindFirst(const ZVertex* vertices, int count, const ZVertex& v)
{
    if (count < m_indexed)
        Clear();
    for (; m_indexed < count; ++m_indexed)
    {
        bool exact[3];
        m_cells[KeyOf(vertices[m_indexed], exact)].push_back(m_indexed);
    }
    bool exact[3];
    const CellKey key = KeyOf(v, exact);
    // A neighbouring cell can hold a match only when v lies within 2^-14 of the shared side
    // (a quarter of a cell; a little more is searched to stay clear of rounding).
    int lo[3], hi[3];
    const float p[3] = {v.position.x, v.position.y, v.position.z};
    const int64_t k[3] = {key.x, key.y, key.z};
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = hi[a] = 0;
        if (exact[a])
            continue;
        const double frac = static_cast<double>(p[a]) * 4096.0 - static_cast<double>(k[a]);
        if (frac < 0.3)
            lo[a] = -1;
        if (frac > 0.7)
            hi[a] = 1;
    }
    int best = -1;
    for (int dx = lo[0]; dx <= hi[0]; ++dx)
        for (int dy = lo[1]; dy <= hi[1]; ++dy)
            for (int dz = lo[2]; dz <= hi[2]; ++dz)
            {
                const auto found = m_cells.find(CellKey{key.x + dx, key.y + dy, key.z + dz});
                if (found == m_cells.end())
                    continue;
                for (int index : found->second)
                {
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
