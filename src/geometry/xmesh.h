#pragma once
// ZXMesh: the shared, reference-counted mesh every layer draws. The registry
// (ZMeshManager) hands out one object for equal requests; holders drop it with
// Release, never by deleting it.
#include "engine/texture_stage.h"
#include "foundation/zbox.h"
#include "foundation/zstring.h"
#include "platform/d3dx/d3dx_mesh.h"

class ZShadowVolume;
class ZShaderEffect;
class ZTexture;

enum XMeshKind : int
{
    XMeshWrapped = 0,
    XMeshGlyph = 1,
    XMeshXFile = 2,
    XMeshShape = 3,
    XMeshSprite = 4,
};

class ZXMesh
{
public:
    ZXMesh();
    virtual ~ZXMesh();
    ZXMesh(const ZXMesh&) = delete;
    ZXMesh& operator=(const ZXMesh&) = delete;

    virtual int GetType() const { return XMeshWrapped; }
    virtual void Draw(const D3DXMATRIX& world, float specular, float transparency, ZTexture* overrideTexture,
                      ZShaderEffect* effect);
    // The same with a ready texture stage replacing every material's texture (a plasma
    // layer's dynamic texture, which has no ZTexture); the materials then draw white.
    virtual void DrawWithStage(const D3DXMATRIX& world, float specular, float transparency,
                               const ZTextureStage& overrideStage, ZShaderEffect* effect);
    virtual int GetMaterialCount() const { return 0; }
    virtual ZString GetMaterialTextureName(int index) const;

    // Takes over the mesh (the old one and the shadow volume are released); the vertex box is computed.
    void SetMesh(ID3DXMesh* mesh);
    void SetMeshAndBox(ID3DXMesh* mesh, const ZBox& box);
    // Built on the first request; null without a mesh.
    ZShadowVolume* GetShadowVolume();
    // One reference less; the last one frees the mesh and has the registry delete the object.
    void Release();
    // The layout box (a character's outline box, zero for the other kinds).
    ZBox GetBoundingBox() const { return m_layoutBox; }

    ID3DXMesh* GetMesh() const { return m_mesh; }
    const ZBox& GetVertexBox() const { return m_box; }
    void SetLayoutBox(const ZBox& box) { m_layoutBox = box; }
    int GetReferenceCount() const { return m_references; }
    void AddReference() { ++m_references; }
    bool IsHeld() const { return m_held != 0; }
    void SetHeld(bool held) { m_held = held ? 1 : 0; }

protected:
    void FreeMesh();

    ID3DXMesh* m_mesh = nullptr;
    ZShadowVolume* m_shadowVolume = nullptr;
    ZBox m_box;
    ZBox m_layoutBox;
    int m_references = 1;
    int m_held = 0;
};
