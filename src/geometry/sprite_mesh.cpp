/*
 * Builds the mesh of a particle sprite centred on the origin and reaching from -1 to 1. The
 * constructor only starts a build when it has a device, while the static BuildSpriteMesh can be
 * called on its own. Vertices and indices gather in a temporary creator, which is deleted after
 * CreateMesh whether or not a mesh came out.
 */
#include "geometry/sprite_mesh.h"

#include <cmath>
#include <new>

#include "foundation/matrix_helpers.h"
#include "geometry/mesh_creator.h"
#include "geometry/quality_setting.h"

// Compares every field exactly, even those a kind does not use: two discs that differ only in
// uLeft are unequal, and a NaN coordinate makes a description unequal to itself.
bool ZSpriteDescription::isEqual(const ZSpriteDescription& o) const
{
    return kind == o.kind && uLeft == o.uLeft && uRight == o.uRight && vTop == o.vTop && vBottom == o.vBottom &&
           quality == o.quality;
}

ZSpriteMesh::ZSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& description) : m_description(description)
{
    if (device)
        if (ID3DXMesh* mesh = BuildSpriteMesh(device, description))
            SetMesh(mesh);
}

ID3DXMesh* ZSpriteMesh::BuildSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& d)
{
    if (d.kind < 0 || d.kind > 2)
        return nullptr;
    ZBox none;
    none.Clear();
    ZMeshCreator* creator = new (std::nothrow) ZMeshCreator(0, 0.0f, false, none, 0.0f, 0.0f, 0.0f);
    if (!creator)
        return nullptr;
    const D3DXVECTOR3 front(0.0f, 0.0f, -1.0f);
    const D3DXVECTOR3 tangent(1.0f, 0.0f, 0.0f);
    if (d.kind == 0)
    {
        creator->AddVertex(ZVertex(D3DXVECTOR3(-1, 1, 0), front, d.uLeft, d.vTop, tangent), false);
        creator->AddVertex(ZVertex(D3DXVECTOR3(1, 1, 0), front, d.uRight, d.vTop, tangent), false);
        creator->AddVertex(ZVertex(D3DXVECTOR3(1, -1, 0), front, d.uRight, d.vBottom, tangent), false);
        creator->AddVertex(ZVertex(D3DXVECTOR3(-1, -1, 0), front, d.uLeft, d.vBottom, tangent), false);
        // The indices refer to the four vertices in the order added above, clockwise from the top
        // left, so that order must not change.
        creator->AddQuadIndices(0, 1, 2, 3);
    }
    else if (d.kind == 1)
    {
        // Number of rim points; a quality outside 0 to 2, negative ones included, gives 6.
        const int n = d.quality == 0 ? 8 : d.quality == 1 ? 12 : d.quality == 2 ? 16 : 6;
        creator->AddVertex(ZVertex(D3DXVECTOR3(0, 0, 0), front, 0.5f, 0.5f, tangent), false);
        for (int k = 0; k < n; ++k)
        {
            const float a = static_cast<float>(k) * 2.0f * 3.14159265f / static_cast<float>(n);
            const float s = std::sin(a), c = std::cos(a);
            creator->AddVertex(ZVertex(D3DXVECTOR3(s, c, 0), front, (s + 1.0f) / 2.0f, 1.0f - (c + 1.0f) / 2.0f, tangent),
                               false);
        }
        // Vertex 0 is the centre and the rim is 1 to n, so the last triangle must wrap to vertex
        // 1: with n = 8 it is 0, 8, 1.
        for (int k = 0; k < n; ++k)
            creator->AddTriangle(0, k + 1, k + 1 == n ? 1 : k + 2);
    }
    else
    {
        const D3DXMATRIX texture = MatrixTranslation(D3DXVECTOR3(0.5f, 0.5f, 0.0f)) *
                                   MatrixScaling(D3DXVECTOR3(0.5f, 0.5f, 0.0f));
        creator->AddSphere(D3DXVECTOR3(0, 0, 0), 1.0f, &texture, 0.0f, GetGeometryQualitySetting());
    }
    ID3DXMesh* mesh = creator->CreateMesh(device, 0x00FFFFFFu);
    delete creator;
    return mesh;
}
