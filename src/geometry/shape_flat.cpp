// Circle, Heart and Star: a fan of triangles in the plane z = 0 around its first point.
#include <cmath>
#include <memory>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/shape_builders.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
// Sized for the heart, the largest outline: one centre and four arcs of 20 points. The circle
// needs 65 and the star 15.
constexpr int kMaxFlatPoints = 81;

struct FlatPoints
{
    int count = 0;
    D3DXVECTOR2 p[kMaxFlatPoints];
    // Points beyond the array are dropped without notice, so a finer outline needs a larger
    // kMaxFlatPoints.
    void Add(float x, float y)
    {
        if (count < kMaxFlatPoints)
            p[count++] = D3DXVECTOR2(x, y);
    }
};

void FillFlatPoints(const ZShapeDescription& d, FlatPoints& out)
{
    const float w = d.halfWidth, h = d.halfHeight;
    if (d.shape == ShapeCircle)
    {
        out.Add(0.0f, 0.0f);
        for (int k = 0; k < 64; ++k)
        {
            // Sine for x and cosine for y start the outline at the top and run it clockwise: k = 0
            // gives (0, h) and k = 16 gives (w, 0). The star is laid out the same way.
            const float a = static_cast<float>(k) * 2.0f * kPi / 64.0f;
            out.Add(w * std::sin(a), h * std::cos(a));
        }
    }
    else if (d.shape == ShapeStar)
    {
        out.Add(0.0f, 0.0f);
        for (int k = 0; k < 14; ++k)
        {
            const float a = static_cast<float>(k) * 2.0f * kPi / 14.0f;
            // Even points are the seven tips, and odd points lie between them at 0.4 of the
            // radius.
            const float r = k % 2 == 0 ? 1.0f : 0.4f;
            out.Add(r * w * std::sin(a), r * h * std::cos(a));
        }
    }
    else
    {
        // The heart's fan starts in the notch between its two lobes.
        out.Add(0.0f, h / 2.0f);
        for (int arc = 0; arc < 4; ++arc)
            for (int k = 0; k < 20; ++k)
            {
                // Each arc stops one step short of its end, because the next begins there. Arc 1
                // falls from (w, h / 2) by 0.075 h a step, and arc 2 takes over at the bottom tip
                // (0, -h).
                const float c = std::cos(static_cast<float>(k) * kPi / 20.0f);
                const float s = std::sin(static_cast<float>(k) * kPi / 20.0f);
                const float fk = static_cast<float>(k);
                switch (arc)
                {
                case 0: out.Add(w / 2.0f - c * w / 2.0f, h / 2.0f + s * h / 2.0f); break;
                case 1: out.Add(w / 2.0f + c * w / 2.0f, h / 2.0f - 0.075f * fk * h); break;
                case 2: out.Add(c * w / 2.0f - w / 2.0f, 0.075f * fk * h - h); break;
                default: out.Add(-w / 2.0f - c * w / 2.0f, h / 2.0f + s * h / 2.0f); break;
                }
            }
    }
}
}  // namespace

namespace shape_builders
{
ID3DXMesh* BuildFlatShape(IDirect3DDevice9* device, const ZShapeDescription& d)
{
    auto points = std::make_unique<FlatPoints>();
    FillFlatPoints(d, *points);
    const ZBox none{};
    std::unique_ptr<ZMeshCreator> creator(
        new (std::nothrow) ZMeshCreator(0, d.explosion, false, none, ShapeSubdivisionLimit(d), 0.0f, 0.0f));
    if (!creator || !creator->IsUsable())
        return nullptr;
    const D3DXMATRIX texture = ShapeTextureMatrix(d);
    ZVertex v[kMaxFlatPoints];
    for (int i = 0; i < points->count; ++i)
    {
        v[i].InitDefault();
        v[i].position = D3DXVECTOR3(points->p[i].x, points->p[i].y, 0.0f);
        v[i].normal = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
        // Texture coordinates come from the position in the rectangle, so the shape cuts its
        // outline out of the picture without distorting it.
        const D3DXVECTOR2 uv = TransformPoint2D(points->p[i], texture);
        v[i].u = uv.x;
        v[i].v = uv.y;
    }
    auto triangle = [&](int a, int b, int c) {
        ZPolygon t;
        t.Append(v[a]);
        t.Append(v[b]);
        t.Append(v[c]);
        creator->AddPolygon(t, nullptr);
    };
    const int n = points->count;
    for (int k = 2; k < n; ++k)
        triangle(0, k - 1, k);
    // The loop ends at the last outline point; this triangle closes the fan back to the first.
    triangle(0, n - 1, 1);
    // The back faces come last, once the whole front is in the creator.
    creator->AddBackFaces();
    return creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
}  // namespace shape_builders
