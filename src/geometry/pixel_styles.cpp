// The Pixels family: the front face of a character rasterised on a square grid;
// every filled cell becomes a block, a cylinder or a sphere, or the cells are merged
// into an outline with cut or rounded corners and extruded with a bevel.
#include <cmath>
#include <new>
#include <algorithm>
#include <vector>

#include "foundation/colour_pack.h"
#include "foundation/float_tolerance.h"
#include "geometry/extrusion_style.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry/mesh_utilities.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// Shorthand for a 2D point; the points built with it lie in the plane of the face, with y pointing
// up.
D3DXVECTOR2 P(float x, float y) { return D3DXVECTOR2(x, y); }

// One closed loop of points through AddEdge.
void AddLoop(ZMeshOutline& outline, const std::vector<D3DXVECTOR2>& points)
{
    // The index wraps round, so the last point is joined to the first and callers must not repeat
    // the start point at the end. The edges run in list order, which therefore sets the winding of
    // the loop.
    for (size_t i = 0; i < points.size(); ++i)
        outline.AddEdge(points[i], points[(i + 1) % points.size()]);
}
}  // namespace

ID3DXMesh* ZMeshOutline::BuildPixelStyleMesh(IDirect3DDevice9* device, ID3DXMesh* faceMesh, const ZBox& box,
                                             const ZPixelStyleParameters& key, const D3DXMATRIX& textureMatrix)
{
    // A face without triangles fills no cell, so there is nothing to build; null is also the
    // answer to each later failure.
    if (!faceMesh || faceMesh->GetNumFaces() == 0)
        return nullptr;
    // The cell size grows from 5 units by 20 per unit of pixelSizeX and is held within 5..100: 1
    // gives 25, 6 gives 125 and is cut to 100. The negated comparison also catches NaN, which
    // becomes 5, so the divisions by c below are sound.
    float c = key.pixelSizeX * 20.0f + 5.0f;
    if (!(c >= 5.0f))
        c = 5.0f;
    if (c > 100.0f)
        c = 100.0f;
    // Share of the cell size used as half extent by the floating styles, held within 0..1 with NaN
    // taken as 0. pixelSizeY = 1 gives 0.5, at which neighbouring shapes just touch; larger values
    // make them overlap.
    float ratio = key.pixelSizeY * 0.5f;
    if (!(ratio >= 0.0f))
        ratio = 0.0f;
    if (ratio > 1.0f)
        ratio = 1.0f;
    const int style = key.style;
    // Half the extent of one filled cell. The three pixel styles need exactly half a cell so that
    // neighbours meet without a gap, and so they ignore pixelSizeY.
    const float h = (style == StylePixels || style == StyleCorneredPixels || style == StyleRoundedPixels) ? c * 0.5f : c * ratio;
    // Straight pieces per quarter turn: one gives a plain diagonal cut, three give steps of 30
    // degrees.
    const int segments = style == StyleCorneredPixels ? 1 : 3;
    // The extra 3 leaves an empty border cell on each side and rounds a partial cell up. A box 100
    // wide with c = 25 gives 7 columns: 1 to 5 can be filled, 0 and 6 stay empty.
    const float wCells = (box.maxX - box.minX) / c + 3.0f;
    const float hCells = (box.maxY - box.minY) / c + 3.0f;
    // A box that is not finite, or absurdly large, gives no grid.
    if (!(wCells >= 0.0f && wCells < 100000.0f && hCells >= 0.0f && hCells < 100000.0f))
        return nullptr;
    const int nx = static_cast<int>(wCells);
    const int ny = static_cast<int>(hCells);
    std::vector<int> grid;
    try
    {
        // The limits above still admit a grid of thousands of millions of cells, so a failed
        // allocation is caught and answered with null.
        grid.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), 0);
    }
    catch (...)
    {
        return nullptr;
    }
    // Cells are stored row after row, nx to a row. There is no range check here, so callers must
    // keep i and j inside the grid.
    auto cell = [&](int i, int j) -> int& { return grid[static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i)]; };
    // Cell 1 has its centre half a cell inside the lower bound of the box, and cell 0 lies half a
    // cell outside it.
    auto centre = [&](int i, int j) {
        return P(box.minX + (static_cast<float>(i) - 0.5f) * c, box.minY + (static_cast<float>(j) - 0.5f) * c);
    };

    const int faces = static_cast<int>(faceMesh->GetNumFaces());
    for (int f = 0; f < faces; ++f)
    {
        ZPolygon triangle = GetMeshTriangle(faceMesh, f);
        if (triangle.count == 0)
            continue;
        for (int k = 0; k < triangle.count; ++k)
            triangle.vertices[k].position.z = 0.0f;
        // The corner order is turned round once, before the centre tests, which look only at x and
        // y.
        triangle.Reverse();
        // A cell is filled when its centre lies in at least one triangle, and a filled cell is not
        // tested again. The loops leave out the outermost cells, and the neighbour look-ups
        // further down rely on those staying 0.
        for (int i = 1; i <= nx - 2; ++i)
            for (int j = 1; j <= ny - 2; ++j)
                if (cell(i, j) == 0 && triangle.ContainsPoint2D(centre(i, j)))
                    cell(i, j) = 1;
    }

    if (style == StyleCorneredPixels || style == StyleRoundedPixels)
    {
        ZMeshOutline outline;
        if (!outline.IsUsable())
            return nullptr;
        auto filled = [&](int i, int j) { return i >= 0 && j >= 0 && i < nx && j < ny && cell(i, j) != 0; };
        // Quarter k: 0 upper-left, 1 upper-right, 2 lower-right, 3 lower-left; (sx, sy) its direction.
        const int sxs[4] = {-1, 1, 1, -1};
        const int sys[4] = {1, 1, -1, -1};
        for (int i = 1; i <= nx - 2; ++i)
            for (int j = 1; j <= ny - 2; ++j)
            {
                // Each cell is handled as four quarters, and a quarter is shaped by its two side
                // neighbours and the diagonal one. This way a corner is cut or rounded only where
                // the filled area really turns.
                const D3DXVECTOR2 m = centre(i, j);
                for (int q = 0; q < 4; ++q)
                {
                    const float sx = static_cast<float>(sxs[q]), sy = static_cast<float>(sys[q]);
                    const bool side1 = filled(i + sxs[q], j);
                    const bool side2 = filled(i, j + sys[q]);
                    // A mirror image of the upper-left piece runs clockwise only when exactly one axis is flipped back.
                    const bool flip = (sx > 0) != (sy < 0);
                    std::vector<D3DXVECTOR2> loop;
                    if (cell(i, j))
                    {
                        // With a filled side neighbour the quarter keeps its full square, so the
                        // two cells join along a straight edge.
                        if (side1 || side2)
                        {
                            const float x0 = std::fmin(m.x, m.x + sx * h), x1 = std::fmax(m.x, m.x + sx * h);
                            const float y0 = std::fmin(m.y, m.y + sy * h), y1 = std::fmax(m.y, m.y + sy * h);
                            outline.AddRectangle(x0, x1, y0, y1);
                            continue;
                        }
                        // A free corner becomes a wedge from the centre to the side and along the
                        // arc to the top or bottom. With h = 12.5 and three segments, the first
                        // arc point lies 10.83 across and 6.25 up or down.
                        loop.push_back(m);
                        loop.push_back(P(m.x + sx * h, m.y));
                        for (int k = 1; k <= segments; ++k)
                        {
                            const float a = static_cast<float>(k) * (kPi / 2.0f) / static_cast<float>(segments);
                            loop.push_back(P(m.x + sx * h * std::cos(a), m.y + sy * h * std::sin(a)));
                        }
                    }
                    else
                    {
                        // An empty cell gets material only in an inner corner, where both sides
                        // and the diagonal are filled. The piece lies between the cell's corner
                        // and the arc round its centre; with one segment it is a plain triangle.
                        if (!(side1 && side2 && filled(i + sxs[q], j + sys[q])))
                            continue;
                        loop.push_back(P(m.x + sx * h, m.y));
                        loop.push_back(P(m.x + sx * h, m.y + sy * h));
                        loop.push_back(P(m.x, m.y + sy * h));
                        for (int k = 1; k <= segments; ++k)
                        {
                            const float a = static_cast<float>(k) * (kPi / 2.0f) / static_cast<float>(segments);
                            loop.push_back(P(m.x + sx * h * std::sin(a), m.y + sy * h * std::cos(a)));
                        }
                        loop.pop_back();  // the last arc point is the start again
                    }
                    if (flip)
                        std::reverse(loop.begin(), loop.end());
                    AddLoop(outline, loop);
                }
            }
        // The outline is prepared once, after the quarters of all cells have been added and before
        // it is extruded.
        outline.PrepareOutline(0.0f);
        const bool cornered = style == StyleCorneredPixels;
        // The bevel size follows the cell: for c = 25 it is 8.75 with cut corners and 12.5, the
        // full half cell, with rounded ones.
        const D3DXVECTOR3 bevel = cornered ? D3DXVECTOR3(0.7f * h, 0.7f * h, 0.0f) : D3DXVECTOR3(h, h, 0.0f);
        return outline.BuildExtrudedMesh(device, cornered ? StyleStraightBevel : StyleRoundBevel, textureMatrix, bevel,
                                         key.explosion, key.quality == 2 ? 50.0f : 0.0f, false, 0.0f, 0.0f, key.colour,
                                         0.0f);
    }

    ZBox none;
    none.Clear();
    // The remaining styles collect one solid per filled cell in a creator owned by this function.
    // It is allocated without exceptions, so it has to be tested for null as well as for being
    // usable.
    ZMeshCreator* creator = new (std::nothrow) ZMeshCreator(0, 0.0f, false, none, 0.0f, 0.0f, 0.0f);
    if (!creator || !creator->IsUsable())
    {
        delete creator;
        return nullptr;
    }
    // Blocks that meet hide their shared walls, so those can be left out. This holds for
    // StylePixels at any setting, and for other blocks when the ratio is 0.5.
    const bool touching = IsNearlyEqual(h, c / 2.0f);
    for (int i = 1; i <= nx - 2; ++i)
        for (int j = 1; j <= ny - 2; ++j)
        {
            if (!cell(i, j))
                continue;
            const D3DXVECTOR2 m = centre(i, j);
            if (style == StyleFloatingCylinders)
                creator->AddCylinder(D3DXVECTOR3(m.x, m.y, 0), h, h, &textureMatrix, key.explosion, key.quality);
            else if (style == StyleFloatingSpheres)
                creator->AddSphere(D3DXVECTOR3(m.x, m.y, 0), h, &textureMatrix, key.explosion, key.quality);
            else
            {
                ZBox block;
                block.Set(m.x - h, m.x + h, m.y - h, m.y + h, -h, h);
                bool faces[6] = {true, true, true, true, true, true};
                if (touching)
                {
                    // A side wall is kept only towards an empty neighbour; the order is left,
                    // right, top, bottom. Indices one beyond the cell stay inside the grid because
                    // of the empty border. The last two entries stay true.
                    faces[0] = !cell(i - 1, j);
                    faces[1] = !cell(i + 1, j);
                    faces[2] = !cell(i, j + 1);
                    faces[3] = !cell(i, j - 1);
                }
                creator->AddBox(block, &textureMatrix, faces, key.explosion);
            }
        }
    // The creator is deleted whether or not a mesh came out, and the caller receives the mesh.
    ID3DXMesh* mesh = creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
    delete creator;
    return mesh;
}
