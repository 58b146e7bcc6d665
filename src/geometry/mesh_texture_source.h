#pragma once
// Where .X models take their material textures from: the texture manager, which lives
// beside this subsystem and installs itself here at start-up.
#include "foundation/zstring.h"

class ZTexture;

class ZMeshTextureSource
{
public:
    virtual ~ZMeshTextureSource() = default;
    // A texture with one more reference, or null.
    virtual ZTexture* FindOrLoadTexture(const ZString& name) = 0;
    virtual void ReleaseTexture(ZTexture* texture) = 0;
    // Makes the texture the first stage of the next draw (null: untextured).
    virtual void ApplyTexture(ZTexture* texture, bool defaultBounds) = 0;
};

// The source stays owned by the caller; null removes it.
void SetMeshTextureSource(ZMeshTextureSource* source);
ZMeshTextureSource* GetMeshTextureSource();
