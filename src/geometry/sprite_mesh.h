#pragma once
// Particle sprites: a textured quad, a disc or a small sphere.
#include "geometry/xmesh.h"

struct ZSpriteDescription
{
    int kind = 0;  // 0 quad, 1 disc, 2 sphere
    float uLeft = 0.0f, uRight = 1.0f, vTop = 0.0f, vBottom = 1.0f;
    int quality = 1;

    bool isEqual(const ZSpriteDescription& other) const;
};

class ZSpriteMesh : public ZXMesh
{
public:
    // Built when a device exists.
    ZSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& description);
    int GetType() const override { return XMeshSprite; }
    const ZSpriteDescription& GetDescription() const { return m_description; }

    // The sprite's mesh (also without a device); null for an unknown kind.
    static ID3DXMesh* BuildSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& description);

private:
    ZSpriteDescription m_description;
};
