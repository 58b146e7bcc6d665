#pragma once
// The texture stages of a layer's texture 1 and 2 as its loaded resources give
// them: an empty stage while a texture is not loaded. What a layer draws with
// goes through this one door, so tests can hand the layers pictures of their own.
#include "engine/texture_stage.h"

class ZLayer;
class ZTexture;

class ZLayerTextureSource
{
public:
    virtual ~ZLayerTextureSource() = default;
    virtual ZTextureStage GetStage(const ZLayer& layer, int index) = 0;
    // The texture object of texture 1 or 2 (what a model draws with); null when none.
    virtual ZTexture* GetTexture(const ZLayer& /*layer*/, int /*index*/) { return nullptr; }
};

ZTextureStage GetLayerTextureStage(const ZLayer& layer, int index);
ZTexture* GetLayerTexture(const ZLayer& layer, int index);
// Installs a source (null restores the built-in one: the layer's loaded textures).
ZLayerTextureSource* SetLayerTextureSource(ZLayerTextureSource* source);
