// ZTextureStage: what a layer hands the renderer for one texture stage — the
// texture, the texture coordinates that span the drawn surface, the texture's
// resolution, whether its alpha means something, and the kind of its medium.
#pragma once

#include "platform/gfx/d3d_texture.h"

struct ZTextureStage {
    IDirect3DBaseTexture9* texture = nullptr;  // not owned; null: untextured
    float leftU = 0.0f, rightU = 1.0f, topV = 0.0f, bottomV = 1.0f;
    float resolution[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // width, height, depth, 0
    bool alpha = false;
    int mediaKind = -1;  // -1 for an empty stage

    // The empty stage: no texture, UV bounds 0..1, resolution 0, no alpha, kind -1.
    static ZTextureStage Empty() { return ZTextureStage{}; }
};
