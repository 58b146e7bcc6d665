/*
 * Builds a flat, single-coloured mask as a mesh, with a hole whose outline depends on the shape.
 * BuildPassePartoutMesh turns the margins into a rectangle, derives its centre and half sizes, and
 * hands them to a MaskBuilder. One shape method fills the area between that rectangle and the
 * hole, then OuterFrame fills from the rectangle to just beyond the view. All of them append to
 * the same ZMeshCreator and address vertices by index, so the vertices of a strip must be added in
 * the order its quads expect.
 */
#include "geometry/passe_partout_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
// The outer frame reaches just beyond the view so that no seam shows at its edges.
constexpr float kFrame = 1.01f;

// Turns NaN and infinity into 0, so a bad margin counts as no margin.
float Sane(float v) { return std::isfinite(v) ? v : 0.0f; }

// L, R, T and B are the margin rectangle with y pointing up, cx, cy, hw and hh its centre and half
// sizes. sx and sy shrink the hole in some shapes and are corner sizes in others; n is the segment
// count per quarter. The struct is filled by position, so the field order matters.
struct MaskBuilder
{
    ZMeshCreator& creator;
    float L, R, T, B;
    float cx, cy, hw, hh;
    float sx, sy;
    int n;

    // Returns the new vertex's index. Callers often keep only the first one and count on from it.
    int Vertex(float x, float y)
    {
        ZVertex v;
        v.InitDefault();
        v.position = D3DXVECTOR3(x, y, 0.0f);
        return creator.AddVertex(v, false);
    }

    // The inner corners are the margin corners scaled towards the view's origin, not towards cx,
    // cy. With L = -0.8 and sx = 0.5 the hole starts at x = -0.4; at sx = 0 the strips have no
    // area, at sx = 1 the hole has no width.
    void Rectangle()
    {
        const int o = Vertex(L, T);
        Vertex(R, T);
        Vertex(R, B);
        Vertex(L, B);
        const float fx = 1.0f - sx, fy = 1.0f - sy;
        Vertex(L * fx, T * fy);
        Vertex(R * fx, T * fy);
        Vertex(R * fx, B * fy);
        Vertex(L * fx, B * fy);
        creator.AddQuadIndices(o + 0, o + 1, o + 5, o + 4);
        creator.AddQuadIndices(o + 1, o + 2, o + 6, o + 5);
        creator.AddQuadIndices(o + 7, o + 6, o + 2, o + 3);
        creator.AddQuadIndices(o + 4, o + 7, o + 3, o + 0);
    }

    // The point k of 4 n on the margin rectangle's perimeter, walking clockwise from
    // the middle of the top edge (half edges in h steps, whole edges in 2 h).
    D3DXVECTOR2 PerimeterPoint(int k) const
    {
        // The 4 n points are 8 h steps, which holds only for even n. With n = 4, h is 2: k = 2 is
        // the top right corner, 4 the middle of the right edge and 6 the bottom right corner.
        const int h = n / 2;
        const float fh = static_cast<float>(h);
        if (k < h)
            return D3DXVECTOR2(cx + hw * static_cast<float>(k) / fh, T);
        if (k < 3 * h)
            return D3DXVECTOR2(R, T - hh * static_cast<float>(k - h) / fh);
        if (k < 5 * h)
            return D3DXVECTOR2(R - hw * static_cast<float>(k - 3 * h) / fh, B);
        if (k < 7 * h)
            return D3DXVECTOR2(L, B + hh * static_cast<float>(k - 5 * h) / fh);
        return D3DXVECTOR2(L + hw * static_cast<float>(k - 7 * h) / fh, T);
    }

    // Oval, and with tv the hole halfway between the ellipse and the rectangle.
    void Ellipse(bool tv)
    {
        const int count = 4 * n;
        const float rx = (1.0f - sx) * hw, ry = (1.0f - sy) * hh;
        const int inner = creator.GetVertexCount();
        for (int k = 0; k < count; ++k)
        {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(count);
            // Sine in x and cosine in y start at the top and run clockwise, in step with
            // PerimeterPoint, so the tv average pairs points on the same side. With no margins and
            // sx = 0.5, the rightmost point has x = (0.5 + 1) / 2 = 0.75.
            float x = cx + rx * std::sin(a), y = cy + ry * std::cos(a);
            if (tv)
            {
                const D3DXVECTOR2 p = PerimeterPoint(k);
                x = (x + p.x) / 2.0f;
                y = (y + p.y) / 2.0f;
            }
            Vertex(x, y);
        }
        const int outer = creator.GetVertexCount();
        for (int k = 0; k < count; ++k)
        {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(count);
            // Each outer point snaps to the margin corner of its quadrant. Most quads thus shrink
            // to triangles, and the one where the corner changes spans a whole margin edge. A
            // point on an axis may round to either corner; the strip stays closed because
            // neighbouring quads share that vertex.
            Vertex(std::sin(a) >= 0.0f ? R : L, std::cos(a) >= 0.0f ? T : B);
        }
        for (int k = 0; k < count; ++k)
        {
            const int next = (k + 1) % count;
            creator.AddQuadIndices(inner + k, outer + k, outer + next, inner + next);
        }
    }

    // Only the four corners are filled, since the hole reaches the margin rectangle between them.
    // Here sx and sy are the corner radii in view units, not fractions of the rectangle.
    void Rounded()
    {
        const D3DXVECTOR2 centres[4] = {D3DXVECTOR2(L + sx, T - sy), D3DXVECTOR2(R - sx, T - sy),
                                        D3DXVECTOR2(R - sx, B + sy), D3DXVECTOR2(L + sx, B + sy)};
        // Each arc's outer points sit on its own corner of the margin rectangle.
        const D3DXVECTOR2 corners[4] = {D3DXVECTOR2(L, T), D3DXVECTOR2(R, T), D3DXVECTOR2(R, B), D3DXVECTOR2(L, B)};
        for (int c = 0; c < 4; ++c)
        {
            const int inner = creator.GetVertexCount();
            for (int k = 0; k < n; ++k)
            {
                // n points include both ends of the quarter, hence n - 1 steps. For c = 0 the arc
                // runs from (L, T - sy) to (L + sx, T), and each further corner starts 90 degrees
                // later.
                const float a = static_cast<float>(k) * (kPi / 2.0f) / static_cast<float>(n - 1) +
                                static_cast<float>(c) * kPi / 2.0f;
                Vertex(centres[c].x - sx * std::cos(a), centres[c].y + sy * std::sin(a));
            }
            const int outer = creator.GetVertexCount();
            for (int k = 0; k < n; ++k)
                Vertex(corners[c].x, corners[c].y);
            for (int k = 0; k + 1 < n; ++k)
                creator.AddQuadIndices(inner + k, outer + k, outer + k + 1, inner + k + 1);
        }
    }

    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2)
    {
        const int a = Vertex(x0, y0);
        const int b = Vertex(x1, y1);
        const int c = Vertex(x2, y2);
        creator.AddTriangle(a, b, c);
    }

    // Each corner cut by a triangle of the corner and the points sx along x and sy
    // along y towards the inside, all wound alike.
    void Abgeeckt()
    {
        Triangle(L, T, L + sx, T, L, T - sy);
        Triangle(R, T, R, T - sy, R - sx, T);
        Triangle(R, B, R - sx, B, R, B + sy);
        Triangle(L, B, L, B + sy, L + sx, B);
    }

    // Adds four strips between the margin rectangle and the frame, and nothing when the rectangle
    // already reaches the view's border on all sides.
    void OuterFrame()
    {
        if (!(L > -1.0f || R < 1.0f || T < 1.0f || B > -1.0f))
            return;
        const int o = Vertex(-kFrame, kFrame);
        Vertex(kFrame, kFrame);
        Vertex(kFrame, -kFrame);
        Vertex(-kFrame, -kFrame);
        const int i = Vertex(L, T);
        Vertex(R, T);
        Vertex(R, B);
        Vertex(L, B);
        const int oTL = o, oTR = o + 1, oBR = o + 2, oBL = o + 3;
        const int iTL = i, iTR = i + 1, iBR = i + 2, iBL = i + 3;
        creator.AddQuadIndices(oTL, oTR, iTR, iTL);
        creator.AddQuadIndices(oTR, oBR, iBR, iTR);
        creator.AddQuadIndices(iBL, iBR, oBR, oBL);
        creator.AddQuadIndices(iTL, iBL, oBL, oTL);
    }
};
}  // namespace

// The counts are even, as PerimeterPoint's halving needs, and above 1, as the division by n - 1 in
// Rounded needs.
int PassePartoutSegments(int quality) { return quality == 0 ? 4 : quality == 1 ? 8 : 12; }

ID3DXMesh* BuildPassePartoutMesh(IDirect3DDevice9* device, int shape, const D3DXVECTOR3& colour,
                                 const D3DXVECTOR3& size, int quality, float left, float top, float right,
                                 float bottom)
{
    const ZBox none{};
    std::unique_ptr<ZMeshCreator> creator(new (std::nothrow) ZMeshCreator(0, 0.0f, false, none, 0.0f, 0.0f, 0.0f));
    if (!creator || !creator->IsUsable())
        return nullptr;
    // The zeros are placeholders for the ten floats between the creator and n; the values set
    // below must be in place before a shape method runs.
    MaskBuilder mask{*creator, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PassePartoutSegments(quality)};
    // A margin of 10 moves the edge inwards by 0.2, to -0.8.
    mask.L = -(1.0f - 0.02f * Sane(left));
    mask.R = 1.0f - 0.02f * Sane(right);
    mask.T = 1.0f - 0.02f * Sane(top);
    mask.B = -(1.0f - 0.02f * Sane(bottom));
    mask.cx = (mask.L + mask.R) / 2.0f;
    mask.cy = (mask.T + mask.B) / 2.0f;
    mask.hw = (mask.R - mask.L) / 2.0f;
    mask.hh = (mask.T - mask.B) / 2.0f;
    // Sane has to come first, because std::clamp returns NaN unchanged.
    mask.sx = std::clamp(Sane(size.x), 0.0f, 1.0f);
    mask.sy = std::clamp(Sane(size.y), 0.0f, 1.0f);
    switch (shape)
    {
    case PassePartoutRectangle: mask.Rectangle(); break;
    case PassePartoutOval: mask.Ellipse(false); break;
    case PassePartoutRounded: mask.Rounded(); break;
    case PassePartoutAbgeeckt: mask.Abgeeckt(); break;
    case PassePartoutTV: mask.Ellipse(true); break;
    default: break;  // the frame alone
    }
    mask.OuterFrame();
    return creator->CreateMesh(device, PackColorRGB(colour.x, colour.y, colour.z));
}
