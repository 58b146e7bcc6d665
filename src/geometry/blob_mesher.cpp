#include "geometry/blob_mesher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"

namespace
{
// Cells per axis are counted in 64 bits and capped here, so that no product of
// three counts can overflow, whatever box a show hands in.
constexpr std::int64_t kMaxAxisCells = std::int64_t(1) << 20;
// A grid still larger than this after the coarsening (only a box of absurd
// proportions gets there) is not built.
constexpr std::int64_t kMaxCells = 25 * std::int64_t(ZBlobMesher::kCellBudget);

std::int64_t AxisCells(float extent, float cellSize)
{
    const double n = std::trunc(static_cast<double>(extent) / static_cast<double>(cellSize));
    if (!(n >= 0.0))
        return 0;  // negative or NaN extent
    return n > static_cast<double>(kMaxAxisCells) ? kMaxAxisCells : static_cast<std::int64_t>(n);
}

// Corner (a, b, c) of a cube is number a + 2 b + 4 c.
constexpr int K(int a, int b, int c) { return a + 2 * b + 4 * c; }

// The 19 corner pairs of a cube that carry edge points, each from its first corner.
struct CornerPair
{
    int a, b;
};
constexpr CornerPair kPairs[19] = {
    // the 12 edges, from the lower corner to the upper one
    {K(0, 0, 0), K(1, 0, 0)}, {K(0, 1, 0), K(1, 1, 0)}, {K(0, 0, 1), K(1, 0, 1)}, {K(0, 1, 1), K(1, 1, 1)},
    {K(0, 0, 0), K(0, 1, 0)}, {K(1, 0, 0), K(1, 1, 0)}, {K(0, 0, 1), K(0, 1, 1)}, {K(1, 0, 1), K(1, 1, 1)},
    {K(0, 0, 0), K(0, 0, 1)}, {K(1, 0, 0), K(1, 0, 1)}, {K(0, 1, 0), K(0, 1, 1)}, {K(1, 1, 0), K(1, 1, 1)},
    // the six face diagonals
    {K(0, 0, 0), K(1, 1, 0)}, {K(0, 0, 1), K(1, 0, 0)}, {K(0, 0, 1), K(0, 1, 0)}, {K(0, 0, 1), K(1, 1, 1)},
    {K(1, 0, 1), K(1, 1, 0)}, {K(0, 1, 1), K(1, 1, 0)},
    // the body diagonal
    {K(0, 0, 1), K(1, 1, 0)}};

// The six tetrahedra around the body diagonal, corners C0..C3 in order.
constexpr int kTetrahedra[6][4] = {
    {K(0, 1, 0), K(0, 0, 0), K(0, 0, 1), K(1, 1, 0)}, {K(1, 0, 0), K(0, 0, 1), K(0, 0, 0), K(1, 1, 0)},
    {K(1, 0, 0), K(1, 0, 1), K(0, 0, 1), K(1, 1, 0)}, {K(0, 1, 1), K(1, 1, 0), K(0, 1, 0), K(0, 0, 1)},
    {K(0, 1, 1), K(1, 1, 1), K(1, 1, 0), K(0, 0, 1)}, {K(1, 1, 1), K(0, 0, 1), K(1, 0, 1), K(1, 1, 0)}};

// Which pair joins two corners (-1 for none), in either order.
struct PairIndex
{
    int of[8][8];
    constexpr PairIndex() : of{}
    {
        for (auto& row : of)
            for (int& v : row)
                v = -1;
        for (int i = 0; i < 19; ++i)
        {
            of[kPairs[i].a][kPairs[i].b] = i;
            of[kPairs[i].b][kPairs[i].a] = i;
        }
    }
};
constexpr PairIndex kPairOf{};

// What a tetrahedron adds, by its inside corners (bit i for Ci): edge points as
// corner pairs "ab" written 10 a + b; 0 ends a triangle's list.
struct TetraCase
{
    int count;  // 0 nothing, 3 triangle, 4 quad
    int edges[4];
};
constexpr TetraCase kCases[16] = {
    {0, {}},                   // none
    {3, {2, 1, 3}},            // C0: E02 E01 E03
    {3, {1, 12, 13}},          // C1: E01 E12 E13
    {4, {2, 12, 13, 3}},       // C0 C1: E02 E12 E13 E03
    {3, {12, 2, 23}},          // C2: E12 E02 E23
    {4, {12, 1, 3, 23}},       // C0 C2: E12 E01 E03 E23
    {4, {1, 2, 23, 13}},       // C1 C2: E01 E02 E23 E13
    {3, {13, 3, 23}},          // C0 C1 C2: E13 E03 E23
    {3, {23, 3, 13}},          // C3: E23 E03 E13
    {4, {2, 1, 13, 23}},       // C0 C3: E02 E01 E13 E23
    {4, {1, 12, 23, 3}},       // C1 C3: E01 E12 E23 E03
    {3, {23, 2, 12}},          // C0 C1 C3: E23 E02 E12
    {4, {12, 2, 3, 13}},       // C2 C3: E12 E02 E03 E13
    {3, {13, 12, 1}},          // C0 C2 C3: E13 E12 E01
    {3, {3, 1, 2}},            // C1 C2 C3: E03 E01 E02
    {0, {}},                   // all four
};
}  // namespace

void ZBlobMesher::ComputeGrid(const ZBox& box, int quality, float& s, int& nx, int& ny, int& nz,
                              std::int64_t& cells)
{
    s = quality == 1 ? 5.0f : quality == 2 ? 3.0f : 7.0f;
    std::int64_t cx = AxisCells(box.maxX - box.minX, s);
    std::int64_t cy = AxisCells(box.maxY - box.minY, s);
    std::int64_t cz = AxisCells(box.maxZ - box.minZ, s);
    cells = cx * cy * cz;  // at most 2^60: no overflow
    if (cells > kCellBudget)
    {
        const float t = static_cast<float>(cells / kCellBudget);
        s = s * std::pow(t, 0.333f);
        if (quality == 1)
            s = s * 5.0f * 0.33333334f;
        else if (quality != 2)
            s = s * 7.0f * 0.33333334f;
        cx = AxisCells(box.maxX - box.minX, s);
        cy = AxisCells(box.maxY - box.minY, s);
        cz = AxisCells(box.maxZ - box.minZ, s);
        cells = cx * cy * cz;
    }
    nx = static_cast<int>(cx);
    ny = static_cast<int>(cy);
    nz = static_cast<int>(cz);
}

ZBlobMesher::ZBlobMesher(const ZBox& box, const D3DXMATRIX& textureMatrix, float blobSize, int quality)
    : m_textureMatrix(textureMatrix)
{
    const float b = blobSize >= 2.0f ? blobSize : 2.0f;  // NaN counts as small too
    m_box = box;
    m_box.minX -= 2.0f * b;
    m_box.maxX += 2.0f * b;
    m_box.minY -= 2.0f * b;
    m_box.maxY += 2.0f * b;
    m_box.minZ -= 2.0f * b;
    m_box.maxZ += 2.0f * b;
    m_creator = new (std::nothrow) ZMeshCreator(0, 0.0f, false, m_box, 0.0f, 0.0f, 0.0f);
    if (!m_creator || !m_creator->IsUsable())
        return;
    std::int64_t cells = 0;
    ComputeGrid(m_box, quality, m_cellSize, m_nx, m_ny, m_nz, cells);
    if (cells < 1 || cells > kMaxCells)
        return;
    m_planeSize = m_nx * m_ny;
    m_cellCount = static_cast<int>(cells);
    m_cells = new (std::nothrow) Cell[static_cast<size_t>(cells)];
    if (m_cells)
        for (int i = 0; i < m_cellCount; ++i)
            m_cells[i] = Cell{0.0f, D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    m_threshold = b / 2.0f;
}

ZBlobMesher::~ZBlobMesher()
{
    delete m_creator;
    delete[] m_cells;
}

bool ZBlobMesher::IsReady() const { return m_creator && m_creator->IsUsable() && m_cells; }

void ZBlobMesher::AddBall(float x, float y, float z, float r)
{
    // A radius of 0 would divide by 0; a negative one would add density far from its centre.
    if (!IsReady() || !(r > 0.0f) || !std::isfinite(r))
        return;
    const float s = m_cellSize;
    const float fu = std::trunc((x - m_box.minX + 0.5f) / s);
    const float fv = std::trunc((y - m_box.minY + 0.5f) / s);
    const float fw = std::trunc((z - m_box.minZ + 0.5f) / s);
    // Compared as floats, so that a NaN or far-away centre never becomes an index.
    if (!(fu >= 0.0f && fu < static_cast<float>(m_nx) && fv >= 0.0f && fv < static_cast<float>(m_ny) &&
          fw >= 0.0f && fw < static_cast<float>(m_nz)))
        return;
    const int u = static_cast<int>(fu), v = static_cast<int>(fv), w = static_cast<int>(fw);
    const float fm = std::trunc(r / s + 1.0f);
    const int m = fm > 1.0e6f ? 1000000 : static_cast<int>(fm);
    const int i0 = std::max(0, u - m), i1 = std::min(m_nx - 1, u + m);
    const int j0 = std::max(0, v - m), j1 = std::min(m_ny - 1, v + m);
    const int k0 = std::max(0, w - m), k1 = std::min(m_nz - 1, w + m);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            for (int k = k0; k <= k1; ++k)
            {
                const D3DXVECTOR3 point(m_box.minX + static_cast<float>(i) * s, m_box.minY + static_cast<float>(j) * s,
                                        m_box.minZ + static_cast<float>(k) * s);
                const D3DXVECTOR3 d = D3DXVECTOR3(x, y, z) - point;
                const float contribution = r - (d.x * d.x + d.y * d.y + d.z * d.z) / r;
                if (contribution > 0.0f)
                {
                    Cell& cell = m_cells[i + j * m_nx + k * m_planeSize];
                    cell.density += contribution;
                    cell.gradient -= d;
                }
            }
}

bool ZBlobMesher::AddSurface()
{
    const float s = m_cellSize;
    const float threshold = m_threshold;
    // Which cells are inside, once, so that the many cubes away from the surface are
    // passed over on eight byte reads.
    std::unique_ptr<std::uint8_t[]> insideCell(new (std::nothrow) std::uint8_t[static_cast<size_t>(m_cellCount)]);
    if (!insideCell)
        return false;
    for (int c = 0; c < m_cellCount; ++c)
        insideCell[c] = m_cells[c].density >= threshold ? 1 : 0;
    int offset[8];
    for (int c = 0; c < 8; ++c)
        offset[c] = (c & 1) + ((c >> 1) & 1) * m_nx + ((c >> 2) & 1) * m_planeSize;
    for (int i = 0; i + 1 < m_nx; ++i)
        for (int j = 0; j + 1 < m_ny; ++j)
            for (int k = 0; k + 1 < m_nz; ++k)
            {
                const int base = i + j * m_nx + k * m_planeSize;
                int insideCount = 0;
                for (int c = 0; c < 8; ++c)
                    insideCount += insideCell[base + offset[c]];
                if (insideCount == 0 || insideCount == 8)
                    continue;
                const Cell* corner[8];
                bool inside[8];
                for (int c = 0; c < 8; ++c)
                {
                    corner[c] = &m_cells[base + offset[c]];
                    inside[c] = insideCell[base + offset[c]] != 0;
                }
                // Edge points are made when a tetrahedron first asks for them.
                ZVertex edge[19];
                unsigned made = 0;
                auto edgePoint = [&](int e) -> const ZVertex& {
                    if (made & (1u << e))
                        return edge[e];
                    made |= 1u << e;
                    const int ca = kPairs[e].a, cb = kPairs[e].b;
                    const Cell& A = *corner[ca];
                    const Cell& B = *corner[cb];
                    const D3DXVECTOR3 pa(m_box.minX + static_cast<float>(i + (ca & 1)) * s,
                                         m_box.minY + static_cast<float>(j + ((ca >> 1) & 1)) * s,
                                         m_box.minZ + static_cast<float>(k + ((ca >> 2) & 1)) * s);
                    const D3DXVECTOR3 pb(m_box.minX + static_cast<float>(i + (cb & 1)) * s,
                                         m_box.minY + static_cast<float>(j + ((cb >> 1) & 1)) * s,
                                         m_box.minZ + static_cast<float>(k + ((cb >> 2) & 1)) * s);
                    // Equal densities lie on one side of the surface, so no triangle uses
                    // their point; it is still kept finite.
                    const float difference = B.density - A.density;
                    const float f = difference != 0.0f ? std::fabs((threshold - A.density) / difference) : 0.0f;
                    ZVertex& v = edge[e];
                    v.position = pa + (pb - pa) * f;
                    v.normal = A.gradient + (B.gradient - A.gradient) * f;
                    const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(v.position.x, v.position.y), m_textureMatrix);
                    v.u = uv.x;
                    v.v = uv.y;
                    return v;
                };
                for (const auto& tetra : kTetrahedra)
                {
                    int mask = 0;
                    for (int c = 0; c < 4; ++c)
                        if (inside[tetra[c]])
                            mask |= 1 << c;
                    const TetraCase& added = kCases[mask];
                    if (added.count == 0)
                        continue;
                    const ZVertex* p[4];
                    for (int n = 0; n < added.count; ++n)
                    {
                        const int code = added.edges[n];
                        p[n] = &edgePoint(kPairOf.of[tetra[code / 10]][tetra[code % 10]]);
                    }
                    if (added.count == 3)
                        m_creator->AddTriangleVertices(*p[0], *p[1], *p[2], false);
                    else
                        m_creator->AddQuadVertices(*p[0], *p[1], *p[2], *p[3], false);
                }
            }
    return true;
}

ID3DXMesh* ZBlobMesher::Polygonise(IDirect3DDevice9* device)
{
    if (!device || !IsReady())
        return nullptr;
    if (!AddSurface())
        return nullptr;
    return m_creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
