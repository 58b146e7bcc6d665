/*
 * Declares a mesh kind that keeps a colour and a texture per material beside the base class's
 * mesh. The two public draw calls differ only in what replaces the materials' textures, and share
 * one private method.
 */
#pragma once
// ZXFileMesh: an .X model, centred and scaled so that its largest side is 200 units,
// with one subset per material.
#include <vector>

#include "geometry/xmesh.h"

class ZXFileMesh : public ZXMesh
{
public:
    ZXFileMesh(IDirect3DDevice9* device, const ZString& fileName);
    ~ZXFileMesh() override;

    int GetType() const override { return XMeshXFile; }
    void Draw(const D3DXMATRIX& world, float specular, float transparency, ZTexture* overrideTexture,
              ZShaderEffect* effect) override;
    void DrawWithStage(const D3DXMATRIX& world, float specular, float transparency,
                       const ZTextureStage& overrideStage, ZShaderEffect* effect) override;
    // Stays 0 when loading failed, which also makes every material index out of range for the
    // getters.
    int GetMaterialCount() const override { return m_materialCount; }
    ZString GetMaterialTextureName(int index) const override;
    ZString GetFileName() const { return m_fileName; }
    D3DXVECTOR3 GetMaterialColour(int index) const;

private:
    void DrawMaterials(const D3DXMATRIX& world, float specular, float transparency, ZTexture* overrideTexture,
                       const ZTextureStage* overrideStage, ZShaderEffect* effect);
    // The defaults draw white and untextured. The texture pointer is obtained from the texture
    // source and must go back to it, which the destructor does.
    struct Material
    {
        float r = 1.0f, g = 1.0f, b = 1.0f;
        ZString textureName;
        ZTexture* texture = nullptr;
    };

    int m_materialCount = 0;
    std::vector<Material> m_materials;
    ZString m_fileName;
};
