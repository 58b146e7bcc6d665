/*
 * Answers requests for a layer's two textures through one replaceable source held in a file-level
 * pointer. The pointer is never null: it starts at the built-in source and returns to it. Other
 * indexes are refused here, so a source sees just 0 and 1.
 */
#include "layers/layer_textures.h"

#include "show/layer.h"

namespace {
// The textures the layer resources loaded.
class ZLoadedTextures : public ZLayerTextureSource
{
public:
    ZTextureStage GetStage(const ZLayer& layer, int index) override { return layer.GetTextureStage(index); }
    ZTexture* GetTexture(const ZLayer& layer, int index) override { return layer.GetLoadedTexture(index); }
};

ZLoadedTextures g_none;
ZLayerTextureSource* g_source = &g_none;
}  // namespace

ZTextureStage GetLayerTextureStage(const ZLayer& layer, int index)
{
    if (index != 0 && index != 1)
        return ZTextureStage::Empty();
    return g_source->GetStage(layer, index);
}

ZTexture* GetLayerTexture(const ZLayer& layer, int index)
{
    if (index != 0 && index != 1)
        return nullptr;
    return g_source->GetTexture(layer, index);
}

ZLayerTextureSource* SetLayerTextureSource(ZLayerTextureSource* source)
{
    // The built-in source is reported as null, so passing the result back restores it.
    ZLayerTextureSource* previous = g_source == &g_none ? nullptr : g_source;
    g_source = source != nullptr ? source : &g_none;
    return previous;
}
