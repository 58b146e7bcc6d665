// Cubes, Cylinders and Spheres: 12 columns of square cells, as many rows as whole
// cells fit into the height, one primitive per cell.
#include <cmath>
#include <memory>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/shape_builders.h"

namespace
{
constexpr int kColumns = 12;
// No grid can hold more cells than the creator has room for (the smallest
// primitive, a coarse sphere, takes 8 vertices): rows beyond this would only
// spend time failing capacity checks.
constexpr int kMaxRows = ZMeshCreator::kMaxVertices / (8 * kColumns) + 1;
}  // namespace

namespace shape_builders
{
int PrimitiveGridRows(float w, float h)
{
    if (!(w > 0.0f) || !(h > 0.0f))
        return 0;
    const double rows = std::trunc(12.0 * static_cast<double>(h) / static_cast<double>(w));
    if (!(rows >= 0.0))
        return 0;
    return rows > kMaxRows ? kMaxRows : static_cast<int>(rows);
}

ID3DXMesh* BuildPrimitiveGrid(IDirect3DDevice9* device, const ZShapeDescription& d)
{
    const ZBox none{};
    std::unique_ptr<ZMeshCreator> creator(new (std::nothrow) ZMeshCreator(0, 0.0f, false, none, 0.0f, 0.0f, 0.0f));
    if (!creator || !creator->IsUsable())
        return nullptr;
    const float w = d.halfWidth;
    const float c = 2.0f * w / 12.0f;
    const int n = PrimitiveGridRows(d.halfWidth, d.halfHeight);
    const float r = 0.4f * c;
    const float tilt = d.explosion * 0.1f;
    const D3DXMATRIX texture = ShapeTextureMatrix(d);
    static const bool kAllFaces[6] = {true, true, true, true, true, true};
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < n; ++j)
        {
            const float x = (static_cast<float>(i) + 0.5f) * c - 6.0f * c;
            const float y = static_cast<float>(n) * c / 2.0f - (static_cast<float>(j) + 0.5f) * c;
            if (d.shape == ShapeCubes)
            {
                ZBox box;
                box.Set(x - r, x + r, y - r, y + r, 0.0f, 2.0f * r);
                creator->AddBox(box, &texture, kAllFaces, tilt);
            }
            else if (d.shape == ShapeCylinders)
                creator->AddCylinder(D3DXVECTOR3(x, y, r), r, r, &texture, tilt, d.quality);
            else
                creator->AddSphere(D3DXVECTOR3(x, y, r), r, &texture, tilt, d.quality);
        }
    return creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
}  // namespace shape_builders
