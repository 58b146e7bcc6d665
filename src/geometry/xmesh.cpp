/*
 * Owns the D3DX mesh and the shadow volume built from it, and ends both when the last reference
 * goes. Both setters free the old pair first, so a shadow volume never outlives its mesh.
 */
#include "geometry/xmesh.h"

#include "geometry/mesh_manager.h"
#include "geometry/mesh_utilities.h"
#include "geometry/shadow_volume.h"

ZXMesh::ZXMesh()
{
    m_box.Clear();
    m_layoutBox.Clear();
}

ZXMesh::~ZXMesh() { FreeMesh(); }

void ZXMesh::Draw(const D3DXMATRIX&, float, float, ZTexture*, ZShaderEffect*) {}
void ZXMesh::DrawWithStage(const D3DXMATRIX&, float, float, const ZTextureStage&, ZShaderEffect*) {}

ZString ZXMesh::GetMaterialTextureName(int) const { return ZString(); }

void ZXMesh::FreeMesh()
{
    delete m_shadowVolume;
    m_shadowVolume = nullptr;
    if (m_mesh)
        m_mesh->Release();
    m_mesh = nullptr;
}

void ZXMesh::SetMesh(ID3DXMesh* mesh)
{
    FreeMesh();
    m_mesh = mesh;
    ComputeMeshBox(m_mesh, m_box);
}

void ZXMesh::SetMeshAndBox(ID3DXMesh* mesh, const ZBox& box)
{
    FreeMesh();
    m_mesh = mesh;
    m_box = box;
}

ZShadowVolume* ZXMesh::GetShadowVolume()
{
    if (!m_mesh)
        return nullptr;
    // A failed allocation gives null, and the next request tries again.
    if (!m_shadowVolume)
        m_shadowVolume = new (std::nothrow) ZShadowVolume(m_mesh);
    return m_shadowVolume;
}

void ZXMesh::Release()
{
    // The old count is tested: going from 2 to 1 returns here, going from 1 to 0 carries on.
    if (m_references-- != 1)
        return;
    FreeMesh();
    // The object may be gone after this call, so nothing may touch it afterwards.
    if (ZMeshManager* manager = ZMeshManager::GetInstance())
        manager->DeleteMesh(this);
}
