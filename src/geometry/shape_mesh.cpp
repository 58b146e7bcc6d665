/*
 * Chooses a builder by shape code and hands the resulting mesh to the ZShapeMesh under
 * construction. BuildShapeMesh keeps no state of its own, so it can also be called alone; the
 * object stores the same description its mesh was built from.
 */
#include "geometry/shape_mesh.h"

#include <memory>
#include <new>

#include "geometry/shape_builders.h"

ZShapeMesh::ZShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& description) : m_description(description)
{
    // A null result skips SetMesh and is not reported, so the object still exists with its
    // description.
    if (ID3DXMesh* mesh = BuildShapeMesh(device, description))
        SetMesh(mesh);
}

ID3DXMesh* BuildShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& d)
{
    switch (d.shape)
    {
    case ShapeCircle:
    case ShapeHeart:
    case ShapeStar:
        return shape_builders::BuildFlatShape(device, d);
    case ShapeTetrahedron:
    case ShapeHexahedron:
    case ShapeOctahedron:
    case ShapeDodecahedron:
    case ShapeIcosahedron:
    case ShapePyramid:
        return shape_builders::BuildPolyhedron(device, d);
    case ShapeCubes:
    case ShapeCylinders:
    case ShapeSpheres:
        return shape_builders::BuildPrimitiveGrid(device, d);
    case ShapePlane:
    case ShapeCylinder:
    case ShapeSphere:
    case ShapeDonut:
    case ShapeCone:
    case ShapeCloth:
    {
        // About 48 KB of grid points: on the heap, as every builder.
        std::unique_ptr<ZShapeGrid> grid(new (std::nothrow) ZShapeGrid(device, d));
        return grid ? grid->Build() : nullptr;
    }
    default:
        return nullptr;
    }
}
