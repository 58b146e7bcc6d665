// The program's glyph source: character meshes shared through the mesh
// registry, kerning and face extents measured on the render device.
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "geometry/glyph_mesh.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_manager.h"
#include "geometry/shadow_volume.h"
#include "layers/text_glyph_source.h"

namespace {

class RegistryGlyphSource : public ZTextGlyphSource
{
public:
    ZXMesh* AcquireGlyph(const ZGlyphKey& key) override
    {
        return AcquireGlyphMesh(ZMeshManager::GetInstance(), g_RenderDevice.GetDevice(), key);
    }
    void ReleaseGlyph(ZXMesh* mesh) override
    {
        if (mesh != nullptr)
            mesh->Release();
    }
    bool IsBuiltFor(ZXMesh* mesh, const ZGlyphKey& key) override
    {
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
        return ::MeasureKerning(device, key, left, right);
    }
    void GetNormalisedExtent(const ZString& font, IDirect3DDevice9* device, float& bottom, float& top) override
    {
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
        volume->Draw(D3DXVECTOR3(lightPosition[0], lightPosition[1], lightPosition[2]),
                     D3DXVECTOR3(colour.x, colour.y, colour.z), length, world, stencil);
    }
};

}  // namespace

ZTextGlyphSource* DefaultTextGlyphSource()
{
    static RegistryGlyphSource source;
    return &source;
}
