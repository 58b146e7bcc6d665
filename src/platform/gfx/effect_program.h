// The linked program of one effect pass: GLSL made from the pass's vertex and
// pixel shaders. While a program is set on the device it replaces the
// generated fixed-function program; every other device state still applies
// (depth, blending, culling, stencil, alpha test, the textures and sampler
// states of the units the program samples).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gfx/d3d_unknown.h"

// One sampler of a program: its GLSL name and the texture stage it reads.
struct ZEffectSamplerUnit {
    std::string name;
    unsigned unit = 0;
};

// The constant blocks the programs declare: one for each shader stage.
constexpr const char* kEffectVertexBlock = "ZfxVertexConstants";
constexpr const char* kEffectPixelBlock = "ZfxPixelConstants";
// The pixel shader's colour output passes the alpha test through these uniforms.
constexpr const char* kEffectAlphaFunc = "zfx_alphaFunc";
constexpr const char* kEffectAlphaRef = "zfx_alphaRef";
// The colour override of the alpha-matte render: rgb and the mode (0 off,
// 1 replace the colour, 2 the grey of the brightest channel times rgb).
constexpr const char* kEffectColourOverride = "zfx_colourOverride";
// Vertex inputs without a place in the device's vertex formats read (0, 0, 0, 1)
// from these slots.
constexpr unsigned kEffectUnusedAttribute = 7;
constexpr unsigned kEffectLastAttribute = 15;

class IZEffectProgram : public IUnknownRef {
public:
    // The bytes of one shader stage's constant block (0 vertex, 1 pixel),
    // laid out as the block declares them; uploaded at the next draw.
    virtual void SetConstants(int stage, const void* data, std::size_t size) = 0;
};
