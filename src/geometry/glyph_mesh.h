#pragma once
// ZGlyphMesh: the shared mesh of one 3D character (mesh kind 1), built
// completely in its constructor from its key; its layout box is the box of the
// character's prepared outline.
#include "geometry/glyph_key.h"
#include "geometry/xmesh.h"

class ZMeshManager;

class ZGlyphMesh : public ZXMesh
{
public:
    ZGlyphMesh(IDirect3DDevice9* device, const ZGlyphKey& key);
    int GetType() const override { return XMeshGlyph; }
    const ZGlyphKey& GetKey() const { return m_key; }
    // The mesh or null; layoutBox receives the outline box.
    ID3DXMesh* BuildMesh(IDirect3DDevice9* device, ZBox& layoutBox) const;
    // Character meshes built during the run (statistics; tests check no build is wasted).
    static int GetBuildCount();

private:
    ZGlyphKey m_key;
};

// The registry's character mesh for the key, one more reference; a new one in
// the lowest free slot; null when it cannot be built (it is not kept) or the
// registry is full.
ZXMesh* AcquireGlyphMesh(ZMeshManager* manager, IDirect3DDevice9* device, const ZGlyphKey& key);
