// The program's glyph source: character meshes shared through the mesh
// registry, kerning and face extents measured on the render device.
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "geometry/glyph_builds.h"
#include "geometry/glyph_mesh.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_manager.h"
#include "geometry/shadow_volume.h"
#include "layers/text_glyph_source.h"

#include <algorithm>

namespace {

// Holds meshes built ahead in m_prepared from PrepareGlyphs until they are acquired or forgotten;
// the other methods keep no state of their own.
class RegistryGlyphSource : public ZTextGlyphSource
{
public:
    ZXMesh* AcquireGlyph(const ZGlyphKey& key) override
    {
        return AcquireGlyphMesh(ZMeshManager::GetInstance(), g_RenderDevice.GetDevice(), key, &m_prepared);
    }
    // The keys not in the registry are built ahead, once each, when the
    // registry has a slot for every one of them (else AcquireGlyph would not
    // build them all).
    void PrepareGlyphs(const std::vector<ZGlyphKey>& keys) override
    {
        // Leftovers of an earlier call go first, even when there is no registry and nothing new
        // will be prepared.
        m_prepared.Clear();
        ZMeshManager* manager = ZMeshManager::GetInstance();
        if (manager == nullptr)
            return;
        auto registered = [&](const ZGlyphKey& key) {
            for (int i = 0; i < ZMeshManager::kSlots; ++i)
            {
                ZXMesh* mesh = manager->GetSlot(i);
                // The type is tested before the cast, because the slots are typed only as ZXMesh
                // and the key exists only in a ZGlyphMesh.
                if (mesh != nullptr && mesh->GetType() == XMeshGlyph &&
                    static_cast<ZGlyphMesh*>(mesh)->GetKey().isEqual(key))
                    return true;
            }
            return false;
        };
        std::vector<ZGlyphKey> missing;
        for (const ZGlyphKey& key : keys)
        {
            // Repeated characters give equal keys and are kept once: with nothing registered,
            // "hello" leaves four missing keys, not five.
            const bool seen = std::any_of(missing.begin(), missing.end(),
                                          [&](const ZGlyphKey& other) { return other.isEqual(key); });
            if (!seen && !registered(key))
                missing.push_back(key);
        }
        int freeSlots = 0;
        for (int i = 0; i < ZMeshManager::kSlots; ++i)
            freeSlots += manager->GetSlot(i) == nullptr ? 1 : 0;
        // A single missing mesh gains nothing from being built side by side, so it is left to
        // AcquireGlyph. Four missing keys with three free slots also prepare nothing.
        if (missing.size() >= 2 && missing.size() <= static_cast<std::size_t>(freeSlots))
            m_prepared.Prepare(g_RenderDevice.GetDevice(), missing);
    }
    void ForgetPreparedGlyphs() override { m_prepared.Clear(); }
    void ReleaseGlyph(ZXMesh* mesh) override
    {
        if (mesh != nullptr)
            mesh->Release();
    }
    bool IsBuiltFor(ZXMesh* mesh, const ZGlyphKey& key) override
    {
        // The order matters: null first, then the type, then the cast. A mesh with an equal key
        // but no device mesh still counts as not built.
        return mesh != nullptr && mesh->GetMesh() != nullptr && mesh->GetType() == XMeshGlyph &&
               static_cast<ZGlyphMesh*>(mesh)->GetKey().isEqual(key);
    }
    ZBox GetLayoutBox(ZXMesh* mesh) override { return mesh != nullptr ? mesh->GetBoundingBox() : ZBox{}; }
    ZString GetFontName(ZXMesh* mesh) override
    {
        if (mesh == nullptr || mesh->GetType() != XMeshGlyph)
            return ZString();
        return static_cast<ZGlyphMesh*>(mesh)->GetKey().fontName;
    }
    float MeasureKerning(IDirect3DDevice9* device, const ZGlyphKey& key, char16_t left, char16_t right) override
    {
        // The leading colons select the free function; without them this member would call itself
        // without end.
        return ::MeasureKerning(device, key, left, right);
    }
    void GetNormalisedExtent(const ZString& font, IDirect3DDevice9* device, float& bottom, float& top) override
    {
        // These values stand when there is no font list to measure the face.
        bottom = -100.0f;
        top = 100.0f;
        if (ZFontList* list = GetFontList())
            list->GetNormalisedExtent(font, device, bottom, top);
    }
    ID3DXMesh* GetDeviceMesh(ZXMesh* mesh) override { return mesh != nullptr ? mesh->GetMesh() : nullptr; }
    void DrawShadowVolume(ZXMesh* mesh, const float lightPosition[3], const D3DXVECTOR4& colour, float length,
                          const D3DXMATRIX& world, bool stencil) override
    {
        ZShadowVolume* volume = mesh != nullptr ? mesh->GetShadowVolume() : nullptr;
        if (volume == nullptr)
            return;
        // Only the first three colour components are passed on; the fourth is dropped.
        volume->Draw(D3DXVECTOR3(lightPosition[0], lightPosition[1], lightPosition[2]),
                     D3DXVECTOR3(colour.x, colour.y, colour.z), length, world, stencil);
    }

private:
    ZPreparedGlyphs m_prepared;
};

}  // namespace

ZTextGlyphSource* DefaultTextGlyphSource()
{
    // Constructed on the first call and kept until the program ends, so callers must not delete
    // the returned pointer.
    static RegistryGlyphSource source;
    return &source;
}
