#pragma once
// ZGlyphMesh: the shared mesh of one 3D character (mesh kind 1), built
// completely in its constructor from its key; its layout box is the box of the
// character's prepared outline.
#include "geometry/glyph_key.h"
#include "geometry/xmesh.h"

class ZMeshManager;
class ZPreparedGlyphs;
struct ZBuiltGlyph;

class ZGlyphMesh : public ZXMesh
{
public:
    ZGlyphMesh(IDirect3DDevice9* device, const ZGlyphKey& key);
    // The mesh of the key built ahead (BuildGlyphMeshes); it takes the mesh's reference.
    ZGlyphMesh(const ZGlyphKey& key, const ZBuiltGlyph& built);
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
// registry is full. A mesh prepared for the key is taken instead of building one.
ZXMesh* AcquireGlyphMesh(ZMeshManager* manager, IDirect3DDevice9* device, const ZGlyphKey& key,
                         ZPreparedGlyphs* prepared = nullptr);
