#pragma once
// The four builders behind the shape factory; each makes its own mesh creator,
// ends with CreateMesh in white and deletes the creator. Null when no creator can be made.
#include "foundation/zvertex.h"
#include "geometry/shape_description.h"

class ID3DXMesh;
struct IDirect3DDevice9;

namespace shape_builders
{
// Circle, Heart and Star: a fan in the plane z = 0 with back faces.
ID3DXMesh* BuildFlatShape(IDirect3DDevice9* device, const ZShapeDescription& description);
// The polyhedra from their fixed tables, radius h, with back faces.
ID3DXMesh* BuildPolyhedron(IDirect3DDevice9* device, const ZShapeDescription& description);
// Cubes, Cylinders and Spheres in 12 columns of square cells.
ID3DXMesh* BuildPrimitiveGrid(IDirect3DDevice9* device, const ZShapeDescription& description);
// Rows of the grid of primitives: the whole cells of width 2 w / 12 that fit into 2 h.
int PrimitiveGridRows(float halfWidth, float halfHeight);
// Points per side of the curved grid surfaces: 8, 16 or 32 for quality 0, 1, 2; 16 otherwise.
int ShapeGridSize(int quality);
}  // namespace shape_builders

// The curved grid surfaces (Plane, Cylinder, Sphere, Donut, Cone, Cloth): N x N points.
class ZShapeGrid
{
public:
    static constexpr int kMaxSize = 32;

    ZShapeGrid(IDirect3DDevice9* device, const ZShapeDescription& description);
    // Null for a shape that is no grid surface, or a cloth without layer or extent.
    ID3DXMesh* Build();
    // Grid point (row p, column q) after the shape's formulas.
    const ZVertex& Point(int p, int q) const { return m_points[q][p]; }
    int GetSize() const { return m_size; }

private:
    bool FillPoints();
    bool FillCloth();
    void SmoothClothFrames();

    IDirect3DDevice9* m_device;
    ZShapeDescription m_description;
    int m_size;
    ZVertex m_points[kMaxSize][kMaxSize];  // [q][p]: rows of 32
};
