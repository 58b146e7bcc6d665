/*
 * Wraps a finished character mesh together with its key and hands out shared ones through the
 * registry. A request first looks for an equal key, then for a free slot, and only then takes a
 * mesh built ahead or builds a new one.
 */
#include "geometry/glyph_mesh.h"

#include "geometry/glyph_builds.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_manager.h"

ZGlyphMesh::ZGlyphMesh(IDirect3DDevice9* device, const ZGlyphKey& key) : m_key(key)
{
    ZBox box{};
    if (ID3DXMesh* mesh = BuildMesh(device, box))
    {
        SetMesh(mesh);
        SetLayoutBox(box);
    }
}

namespace
{
int g_glyphBuilds = 0;
}

// Counted here because this path does not go through BuildMesh, which counts the others. A null
// mesh is allowed and leaves the object without one, which AcquireGlyphMesh then rejects.
ZGlyphMesh::ZGlyphMesh(const ZGlyphKey& key, const ZBuiltGlyph& built) : m_key(key)
{
    ++g_glyphBuilds;
    if (built.mesh != nullptr)
    {
        SetMesh(built.mesh);
        SetLayoutBox(built.layoutBox);
    }
}

int ZGlyphMesh::GetBuildCount() { return g_glyphBuilds; }

ID3DXMesh* ZGlyphMesh::BuildMesh(IDirect3DDevice9* device, ZBox& layoutBox) const
{
    ++g_glyphBuilds;
    return BuildGlyphMesh(device, m_key, layoutBox);
}

ZXMesh* AcquireGlyphMesh(ZMeshManager* manager, IDirect3DDevice9* device, const ZGlyphKey& key,
                         ZPreparedGlyphs* prepared)
{
    if (manager == nullptr)
        return nullptr;
    if (ZXMesh* found = manager->FindShared(XMeshGlyph, [&](const ZXMesh& m) {
            return static_cast<const ZGlyphMesh&>(m).GetKey().isEqual(key);
        }))
        return found;
    // A full registry could not keep the glyph: do not build it only to throw it away.
    if (!manager->HasFreeSlot())
        return nullptr;
    // Take runs only after the search and the slot check, so a prepared mesh that is not needed
    // stays with its holder, which releases it.
    ZBuiltGlyph built;
    auto* glyph = prepared != nullptr && prepared->Take(key, built) ? new ZGlyphMesh(key, built)
                                                                   : new ZGlyphMesh(device, key);
    if (glyph->GetMesh() == nullptr || !manager->AddMesh(glyph))
    {
        delete glyph;
        return nullptr;
    }
    return glyph;
}
