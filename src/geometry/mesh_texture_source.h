#pragma once
// Where .X models take their material textures from: the texture manager, which lives
// beside this subsystem and installs itself here at start-up.
#include "engine/texture_stage.h"
#include "foundation/zstring.h"

class ZTexture;

class ZMeshTextureSource
{
public:
    virtual ~ZMeshTextureSource() = default;
    // A texture with one more reference, or null.
    virtual ZTexture* FindOrLoadTexture(const ZString& name) = 0;
    virtual void ReleaseTexture(ZTexture* texture) = 0;
    // The texture's stage (its own bounds, or the default bounds 0..1 for an override texture).
    virtual ZTextureStage GetTextureStage(ZTexture* texture, bool defaultBounds) = 0;
};

// The source stays owned by the caller; null removes it.
void SetMeshTextureSource(ZMeshTextureSource* source);
ZMeshTextureSource* GetMeshTextureSource();
