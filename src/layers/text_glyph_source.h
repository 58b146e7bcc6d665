#pragma once
// Where ZText gets its character meshes, their boxes, the kerning of a pair and
// the extent of a face. The program uses the mesh registry and the character
// mesh builder; tests install glyphs of known boxes.
#include <vector>

#include "foundation/zbox.h"
#include "foundation/zstring.h"

#include "platform/d3dx/d3dx_math.h"

class IDirect3DDevice9;
class ID3DXMesh;
class ZXMesh;
struct ZGlyphKey;

class ZTextGlyphSource
{
public:
    virtual ~ZTextGlyphSource() = default;
    // One reference on the mesh of the key; null when it cannot be built.
    virtual ZXMesh* AcquireGlyph(const ZGlyphKey& key) = 0;
    virtual void ReleaseGlyph(ZXMesh* mesh) = 0;
    // The keys that the next AcquireGlyph calls will ask for, in their order,
    // with no release in between of a mesh built for one of them: a source may
    // build the missing ones ahead (side by side), as long as what each
    // AcquireGlyph then hands out is what it would have built itself.
    virtual void PrepareGlyphs(const std::vector<ZGlyphKey>& /*keys*/) {}
    // Drops what was built ahead and not asked for.
    virtual void ForgetPreparedGlyphs() {}
    // The mesh holds a device mesh and was built for exactly this key.
    virtual bool IsBuiltFor(ZXMesh* mesh, const ZGlyphKey& key) = 0;
    // The character's layout box.
    virtual ZBox GetLayoutBox(ZXMesh* mesh) = 0;
    // The font name of the key the mesh was built for.
    virtual ZString GetFontName(ZXMesh* mesh) = 0;
    virtual float MeasureKerning(IDirect3DDevice9* device, const ZGlyphKey& key, char16_t left,
                                 char16_t right) = 0;
    virtual void GetNormalisedExtent(const ZString& font, IDirect3DDevice9* device, float& bottom,
                                     float& top) = 0;
    // The device mesh to draw; null when there is none.
    virtual ID3DXMesh* GetDeviceMesh(ZXMesh* /*mesh*/) { return nullptr; }
    // The mesh's shadow volume under the light: into the stencil (stencil true)
    // or as visible beam geometry of the given colour and length.
    virtual void DrawShadowVolume(ZXMesh* /*mesh*/, const float /*lightPosition*/[3], const D3DXVECTOR4& /*colour*/,
                                  float /*length*/, const D3DXMATRIX& /*world*/, bool /*stencil*/)
    {
    }
};

// The process-wide source; the registry-backed one unless another is installed.
ZTextGlyphSource* GetTextGlyphSource();
// Installs a source (null restores the registry-backed one) and returns the previous.
ZTextGlyphSource* SetTextGlyphSource(ZTextGlyphSource* source);
