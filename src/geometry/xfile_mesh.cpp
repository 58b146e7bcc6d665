/*
 * Loads an .X model through D3DX, brings it into the renderer's vertex layout and a standard size,
 * and draws it one material at a time. The constructor does all the loading, and the base class
 * then owns the finished mesh. Both draw methods end in DrawMaterials, which picks the texture
 * stage for each subset. Textures come from one texture source shared by all models, which has to
 * be set before a model is loaded for its materials to get textures.
 */
#include "geometry/xfile_mesh.h"

#include <cmath>

#include "foundation/matrix_helpers.h"
#include "geometry/cache_lookup.h"
#include "geometry/mesh_texture_source.h"
#include "geometry/mesh_utilities.h"
#include "geometry/render_bridge.h"
#include "platform/d3dx/d3dx_mesh_tools.h"
#include "platform/xfile/xfile_loader.h"
#include "sources/media_reference.h"

namespace
{
ZMeshTextureSource* s_textureSource = nullptr;
}

void SetMeshTextureSource(ZMeshTextureSource* source) { s_textureSource = source; }
ZMeshTextureSource* GetMeshTextureSource() { return s_textureSource; }

// A failed load is not reported: the object stays without a mesh and with zero materials, so
// drawing it does nothing. Callers can tell by GetMesh returning null.
ZXFileMesh::ZXFileMesh(IDirect3DDevice9* device, const ZString& fileName) : m_fileName(fileName)
{
    const ZString path = LookupGeometryCachePath(fileName);
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* loaded = nullptr;
    if (path.isEmpty() ||
        FAILED(D3DXLoadMeshFromXW(path.GetBuffer(), 0, device, &adjacency, &materials, nullptr, &materialCount, &loaded)) ||
        !loaded)
        return;
    auto releaseBuffers = [&]() {
        if (adjacency)
            adjacency->Release();
        if (materials)
            materials->Release();
        adjacency = materials = nullptr;
    };
    // Sorting by attribute puts the faces of one material together, so each subset can be drawn as
    // a run. The loader's adjacency describes the face order before this call.
    if (FAILED(loaded->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                       adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr,
                                       nullptr, nullptr, nullptr)))
    {
        releaseBuffers();
        loaded->Release();
        return;
    }
    ID3DXMesh* mesh = loaded;
    ID3DXMesh* clone = nullptr;
    // The clone has the vertex layout the renderer expects, with normals and tangents computed
    // afresh. If cloning fails, the loaded mesh is used in its own layout and neither is computed.
    if (SUCCEEDED(loaded->CloneMesh(D3DXMESH_SYSTEMMEM, geometry_render::VertexDeclaration(), device, &clone)) && clone)
    {
        loaded->Release();
        mesh = clone;
        D3DXComputeNormals(mesh, nullptr);
        D3DXComputeTangent(mesh, 0, 0, 0, 1, nullptr);
    }

    m_materialCount = static_cast<int>(materialCount);
    m_materials.resize(static_cast<size_t>(m_materialCount));
    // The records lie inside the materials buffer, so everything needed is copied out before
    // releaseBuffers. Without a buffer the materials keep their white default and no texture.
    const auto* records = materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    for (int i = 0; records && i < m_materialCount; ++i)
    {
        Material& m = m_materials[static_cast<size_t>(i)];
        m.r = records[i].MatD3D.Diffuse.r;
        m.g = records[i].MatD3D.Diffuse.g;
        m.b = records[i].MatD3D.Diffuse.b;
        if (records[i].pTextureFilename && *records[i].pTextureFilename)
        {
            // Any directory stored with the texture name is dropped and the model's own is put in
            // front: art\wood.jpg in a model D:\show\chair.x is looked up from D:\show\wood.jpg.
            // The directory comes from the requested file name, not from the cache path.
            ZString texture = m_fileName.GetDirectory();
            texture.Append(u"\\");
            texture.Append(ZString(records[i].pTextureFilename).GetFileName());
            const ZString resolved = ResolveMediaPath(texture, m_fileName, true, true);
            if (!resolved.isEmpty())
            {
                m.textureName = resolved;
                if (s_textureSource)
                    m.texture = s_textureSource->FindOrLoadTexture(resolved);
            }
        }
    }
    releaseBuffers();

    ZBox box;
    if (ComputeMeshBox(mesh, box))
    {
        const float s = std::fmax(std::fmax(box.maxX - box.minX, box.maxY - box.minY), box.maxZ - box.minZ);
        // A mesh whose vertices all coincide has size 0 and is left unscaled, which avoids a
        // division by zero.
        if (s > 0.0f)
        {
            const D3DXVECTOR3 c = box.GetCenter();
            // The left matrix acts first, so the centre reaches the origin before scaling. A box
            // of 4 by 2 by 1 is scaled by 50 and becomes 200 by 100 by 50.
            TransformMeshVertices(mesh, MatrixTranslation(-c) * MatrixScalingUniform(200.0f / s));
        }
    }
    // This comes last so that the vertex box is computed from the moved and scaled vertices. The
    // base class takes over the reference held here.
    SetMesh(mesh);
}

// Each texture found at load time is given back once, provided a source is still set. The mesh
// itself is released by the base destructor.
ZXFileMesh::~ZXFileMesh()
{
    for (Material& m : m_materials)
        if (m.texture && s_textureSource)
            s_textureSource->ReleaseTexture(m.texture);
}

ZString ZXFileMesh::GetMaterialTextureName(int index) const
{
    if (index < 0 || index >= m_materialCount)
        return ZString();
    return m_materials[static_cast<size_t>(index)].textureName;
}

D3DXVECTOR3 ZXFileMesh::GetMaterialColour(int index) const
{
    if (index < 0 || index >= m_materialCount)
        return D3DXVECTOR3(0, 0, 0);
    const Material& m = m_materials[static_cast<size_t>(index)];
    return D3DXVECTOR3(m.r, m.g, m.b);
}

void ZXFileMesh::Draw(const D3DXMATRIX& world, float specular, float transparency, ZTexture* overrideTexture,
                      ZShaderEffect* effect)
{
    DrawMaterials(world, specular, transparency, overrideTexture, nullptr, effect);
}

void ZXFileMesh::DrawWithStage(const D3DXMATRIX& world, float specular, float transparency,
                               const ZTextureStage& overrideStage, ZShaderEffect* effect)
{
    DrawMaterials(world, specular, transparency, nullptr, &overrideStage, effect);
}

// An override stage wins over an override texture, and that over the material's own texture. With
// neither a stage nor a texture source, the subset is drawn with the empty stage.
void ZXFileMesh::DrawMaterials(const D3DXMATRIX& world, float specular, float transparency,
                               ZTexture* overrideTexture, const ZTextureStage* overrideStage,
                               ZShaderEffect* effect)
{
    if (!m_mesh || m_materialCount <= 0)
        return;
    const bool overridden = overrideTexture != nullptr || overrideStage != nullptr;
    for (int i = 0; i < m_materialCount; ++i)
    {
        const Material& m = m_materials[static_cast<size_t>(i)];
        float r = m.r, g = m.g, b = m.b;
        ZTextureStage stage = ZTextureStage::Empty();
        ZTexture* texture = overrideTexture ? overrideTexture : m.texture;
        if (overrideStage)
            stage = *overrideStage;
        else if (texture && s_textureSource)
            stage = s_textureSource->GetTextureStage(texture, overrideTexture != nullptr);
        // An override texture is shown as it is, not tinted by the material colours.
        if (overridden)
            r = g = b = 1.0f;
        geometry_render::ApplyMaterial(effect, stage, 0, r, g, b, specular, transparency, true, true, true);
        geometry_render::SetWorldMatrix(world);
        // The material index doubles as the subset number, so m_materials must keep the order of
        // the file.
        geometry_render::DrawMeshSubset(m_mesh, effect, static_cast<DWORD>(i));
    }
}
