// The curved grid surfaces of the media shapes: N x N points laid over the shape's
// rectangle and bent by the shape's formulas; the cloth follows its layer's
// animation with a delay that grows with the distance from its centre.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/cloth_source.h"
#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/shape_builders.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
// Delays beyond this many milliseconds (about 11 days) are cut: the flexibility time
// comes from a show file and must not overflow the time arithmetic.
constexpr double kMaxClothDelayMs = 1.0e9;
}  // namespace

namespace shape_builders
{
// The result must not exceed kMaxSize, since the point array has that fixed size and is indexed
// without checks.
int ShapeGridSize(int quality)
{
    switch (quality)
    {
    case 0: return 8;
    case 1: return 16;
    case 2: return 32;
    default: return 16;
    }
}
}  // namespace shape_builders

ZShapeGrid::ZShapeGrid(IDirect3DDevice9* device, const ZShapeDescription& description)
    : m_device(device), m_description(description), m_size(shape_builders::ShapeGridSize(description.quality))
{
}

bool ZShapeGrid::FillPoints()
{
    const ZShapeDescription& d = m_description;
    const int n = m_size;
    const float w = d.halfWidth, h = d.halfHeight;
    // Half a turn divided by the steps along a side: 12 degrees for 16 points. Angles built on 2 s
    // make a full turn, so the first and last columns fall on the same place but keep different
    // texture coordinates.
    const float s = kPi / static_cast<float>(n - 1);
    const D3DXMATRIX texture = ShapeTextureMatrix(d);
    // (g, -k) = (h, -w/2) normalised: the cone's side normal.
    D3DXVECTOR3 coneSide(h, -w / 2.0f, 0.0f);
    // With w = 6 and h = 4 this gives g = 0.8 and coneK = 0.6.
    NormalizeVec3(coneSide);
    const float g = coneSide.x, coneK = -coneSide.y;
    for (int q = 0; q < n; ++q)
        for (int p = 0; p < n; ++p)
        {
            ZVertex& v = m_points[q][p];
            v.InitDefault();
            const float fp = static_cast<float>(p), fq = static_cast<float>(q);
            // The flat position of the point: columns run from -w to w, rows from the top edge h
            // down to -h. It also serves the texture coordinates below, whatever the shape does to
            // the point.
            const float X = 2.0f * w * fp / static_cast<float>(n - 1) - w;
            const float Y = h - 2.0f * h * fq / static_cast<float>(n - 1);
            switch (d.shape)
            {
            case ShapeCylinder:
            {
                // A radius of w / pi makes the circumference 2 w, so the rectangle wraps round
                // once at its own width. The middle column faces -z, and the seam lies at the
                // back.
                const float dd = w / kPi, t = 2.0f * s * fp - kPi;
                v.position = D3DXVECTOR3(dd * std::sin(t), Y, -dd * std::cos(t));
                v.normal = D3DXVECTOR3(std::sin(t), 0.0f, -std::cos(t));
                break;
            }
            case ShapeCone:
            {
                // e grows from 0 in the top row to 1 in the bottom one, so the whole first row
                // falls together in the tip.
                const float e = fq / static_cast<float>(n - 1), dd = w / kPi, t = 2.0f * s * fp - kPi;
                v.position = D3DXVECTOR3(e * dd * std::sin(t), Y, -e * dd * std::cos(t));
                v.normal = D3DXVECTOR3(g * std::sin(t), coneK, -g * std::cos(t));
                break;
            }
            case ShapeSphere:
            {
                // f leads from the top pole to the bottom one and l once round, with the seam at
                // the back. The radius is h; the width affects only the texture lookup, where it
                // cancels out.
                const float f = s * fq - kPi, l = 2.0f * s * fp - kPi / 2.0f;
                const D3DXVECTOR3 dir(std::sin(f) * std::cos(l), -std::cos(f), std::sin(f) * std::sin(l));
                v.position = dir * h;
                v.normal = dir;
                // The tangent points along growing p. It is given by formula because the points of
                // a pole row coincide and could not supply a direction.
                v.tangent = D3DXVECTOR3(std::cos(l - kPi / 2.0f), 0.0f, std::sin(l - kPi / 2.0f));
                break;
            }
            case ShapeDonut:
            {
                // The tube has the radius h / pi and so the circumference 2 h. The distance e from
                // the axis runs from w / pi at the hole to w / pi plus the tube's diameter.
                const float m = h / kPi, b = 2.0f * s * fq - kPi, a = 2.0f * s * fp - kPi;
                const float e = m + w / kPi + m * std::cos(b);
                v.position = D3DXVECTOR3(e * std::cos(a), m * std::sin(b), e * std::sin(a));
                v.normal = D3DXVECTOR3(-std::cos(a) * std::cos(b), -std::sin(b), -std::sin(a) * std::cos(b));
                break;
            }
            default:  // Plane, and the cloth's resting place
                v.position = D3DXVECTOR3(X, Y, 0.0f);
                v.normal = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
                break;
            }
            const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(X, Y), texture);
            v.u = uv.x;
            v.v = uv.y;
        }
    // The cloth needs the flat positions just written, both to measure its delays and as the
    // points to be moved.
    return d.shape != ShapeCloth || FillCloth();
}

bool ZShapeGrid::FillCloth()
{
    const ZShapeDescription& d = m_description;
    ZClothSource* layer = d.layer;
    if (!layer)
        return false;
    const float w = d.halfWidth, h = d.halfHeight;
    const D3DXVECTOR3 centre(d.flexibilityCentreX * w, d.flexibilityCentreY * h, 0.0f);
    // The distance to the farthest corner, so that no point is delayed by more than the full
    // flexibility time. A rectangle without extent gives 0 and would lead to a division by 0, so
    // it is refused.
    float reach = 0.0f;
    for (const D3DXVECTOR3& corner : {D3DXVECTOR3(-w, -h, 0), D3DXVECTOR3(w, -h, 0), D3DXVECTOR3(-w, h, 0),
                                      D3DXVECTOR3(w, h, 0)})
        reach = std::max(reach, DistanceVec3(corner, centre));
    if (!(reach > 0.0f))
        return false;
    // Evaluating the layer at other times changes its state, so its present time is kept and
    // evaluated again after the loop.
    const int t0 = layer->GetTime();
    const double flexibilityMs = std::isfinite(d.flexibilityTime) ? d.flexibilityTime * 1000.0 : 0.0;
    for (int q = 0; q < m_size; ++q)
        for (int p = 0; p < m_size; ++p)
        {
            ZVertex& v = m_points[q][p];
            // With a reach of 5 and a flexibility of 0.5 s, a point 2.5 from the centre lags 250
            // ms: at layer time 1000 it takes the placement of 750. The distance has to be read
            // before the position is overwritten below.
            double delay = std::trunc(static_cast<double>(DistanceVec3(v.position, centre)) / reach * flexibilityMs);
            delay = std::clamp(delay, -kMaxClothDelayMs, kMaxClothDelayMs);
            // The subtraction is done in double and held within the int range, because converting
            // a larger value to int is undefined.
            layer->EvaluateAtTime(static_cast<int>(std::clamp(static_cast<double>(t0) - delay, -2147483647.0,
                                                              2147483647.0)));
            // The matrix is fetched anew for each point, after the layer has been evaluated at
            // that point's time.
            v.position = TransformPoint(v.position, layer->GetCopyWorldMatrix(0.0f, 0.0f, 0.0f));
        }
    layer->EvaluateAtTime(t0);
    // This has to wait until all points have moved, since it reads their neighbours.
    SmoothClothFrames();
    return true;
}

// Normals from the cells' triangles, tangents along the rows, both averaged per point.
void ZShapeGrid::SmoothClothFrames()
{
    const int n = m_size;
    for (int q = 0; q < n; ++q)
        for (int p = 0; p < n; ++p)
        {
            // The passes below add to these fields, so the resting values must be cleared first.
            m_points[q][p].normal = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            m_points[q][p].tangent = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
    auto addFace = [](ZVertex& a, ZVertex& b, ZVertex& c) {
        D3DXVECTOR3 normal = CrossVec3(b.position - a.position, c.position - b.position);
        // Each triangle's normal gets length 1 before it is added, so large and small triangles
        // weigh the same. In the flat cloth the corner order gives (0, 0, -1), as in the resting
        // place.
        NormalizeVec3(normal);
        a.normal += normal;
        b.normal += normal;
        c.normal += normal;
    };
    for (int q = 0; q + 1 < n; ++q)
        for (int p = 0; p + 1 < n; ++p)
        {
            // Each cell is split along the diagonal from its upper right to its lower left corner.
            addFace(m_points[q][p], m_points[q][p + 1], m_points[q + 1][p]);
            addFace(m_points[q][p + 1], m_points[q + 1][p + 1], m_points[q + 1][p]);
        }
    for (int q = 0; q < n; ++q)
        for (int p = 0; p + 1 < n; ++p)
        {
            D3DXVECTOR3 along = m_points[q][p + 1].position - m_points[q][p].position;
            NormalizeVec3(along);
            // An inner point collects the directions of the segments on both sides; the first and
            // last of a row have only one.
            m_points[q][p].tangent += along;
            m_points[q][p + 1].tangent += along;
        }
    for (int q = 0; q < n; ++q)
        for (int p = 0; p < n; ++p)
        {
            NormalizeVec3(m_points[q][p].normal);
            NormalizeVec3(m_points[q][p].tangent);
        }
}

ID3DXMesh* ZShapeGrid::Build()
{
    const ZShapeDescription& d = m_description;
    if (d.shape != ShapePlane && d.shape != ShapeCylinder && d.shape != ShapeSphere && d.shape != ShapeDonut &&
        d.shape != ShapeCone && d.shape != ShapeCloth)
        return nullptr;
    if (d.shape == ShapeCloth && !d.layer)
        return nullptr;
    const ZBox none{};
    std::unique_ptr<ZMeshCreator> creator(
        new (std::nothrow) ZMeshCreator(0, d.explosion, false, none, 0.0f, 0.0f, 0.0f));
    if (!creator || !creator->IsUsable())
        return nullptr;
    // For a cloth this also runs the layer through its delayed times, so it is done only once a
    // usable creator exists.
    if (!FillPoints())
        return nullptr;
    const int n = m_size;
    // Without explosion neighbouring cells share their points, which keeps the surface smooth and
    // the mesh at n x n front vertices.
    if (d.explosion == 0.0f)
    {
        for (int q = 0; q < n; ++q)
            for (int p = 0; p < n; ++p)
                creator->AddVertex(m_points[q][p], false);
        for (int q = 0; q + 1 < n; ++q)
            for (int p = 0; p + 1 < n; ++p)
            {
                // The points were added row by row, so this is the vertex number of the cell's
                // upper left corner. For n = 16, row 1 and column 2 give 18 and the quad 18, 19,
                // 35, 34; changing the order of the loop above would break this.
                const int k = q * n + p;
                creator->AddQuadIndices(k, k + 1, k + 1 + n, k + n);
            }
    }
    else
    {
        for (int p = 1; p < n; ++p)
            for (int q = 0; q + 1 < n; ++q)
            {
                // With explosion each cell is a polygon of its own, so that cells can move apart.
                // The corners go round in the same order as the indices above.
                ZPolygon cell;
                cell.Append(m_points[q][p - 1]);
                cell.Append(m_points[q][p]);
                cell.Append(m_points[q + 1][p]);
                cell.Append(m_points[q + 1][p - 1]);
                creator->AddPolygon(cell, nullptr);
            }
    }
    creator->AddBackFaces();
    return creator->CreateMesh(m_device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
