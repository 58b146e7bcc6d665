#pragma once
// ZShapeMesh: the shared mesh of one media-layer shape (mesh kind 3), built in its
// constructor from its description by the shape factory.
#include "geometry/shape_description.h"
#include "geometry/xmesh.h"

class ZShapeMesh : public ZXMesh
{
public:
    ZShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& description);
    int GetType() const override { return XMeshShape; }
    const ZShapeDescription& GetDescription() const { return m_description; }

private:
    ZShapeDescription m_description;
};

// The shape factory: the mesh of the description's shape, or null for a code outside
// 0..17, a cloth without its layer, or when a builder cannot be made.
ID3DXMesh* BuildShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& description);
