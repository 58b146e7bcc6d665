/*
 * Drives a Direct3D 9 device and keeps a copy of what it sets, because shader effects are handed
 * this object and read transforms, lights and material back from it. AttachDevice comes first: it
 * picks the full or reduced vertex format and the base states, and without a device the draws and
 * setters return at once. For a usual draw the caller sets the matrices, then ApplyMaterialState
 * fixes blending, colours, textures and depth writes, then DrawMeshSubset or DrawTriangles hands
 * over the geometry. An effect goes through the installed hooks, or draws itself when there are
 * none. Shadows need a fixed order: scene depth, ClearStencil, DrawShadowVolumes, DrawShadowQuad.
 */
#include "engine/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render_effect_hooks.h"
#include "engine/shader_effect.h"
#include "foundation/colour_pack.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/screen_line.h"

// Constructed before any device exists, so it does nothing useful until AttachDevice has been
// called.
ZRenderDevice g_RenderDevice;

namespace {

// The 48-byte full format (the bytes of ZVertex) and the 36-byte reduced one.
const D3DVERTEXELEMENT9 kFullDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    D3DDECL_END()};
// The four elements sit at the same offsets as in the full list, so a reduced vertex is simply the
// first 36 bytes of a ZVertex. The two copy methods and DrawTriangles rely on this; moving an
// element in one list means moving it in the other.
const D3DVERTEXELEMENT9 kReducedDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};
// Must describe the same layout as kReducedDeclaration: 12 bytes position, 12 normal, 4 colour and
// 8 texture co-ordinates make 36.
constexpr DWORD kReducedFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152
static_assert(kReducedFvf == 0x152);
// Bytes per vertex; GetVertexStrideDwords gives the same sizes in units of four bytes, 12 and 9.
constexpr int kFullStride = 48;
constexpr int kReducedStride = 36;

D3DCOLORVALUE Colour(const D3DXVECTOR4& v) { return {v.x, v.y, v.z, v.w}; }

// A shader version word without its type bits, comparable as a number.
DWORD VersionNumber(DWORD v) { return v & 0xFFFFu; }

}  // namespace

// The matrix copies start as all zeros, not as identity, and hold nothing usable until the Set
// methods run. view_ and projection_ are copied from world_, which works because the header
// declares world_ before them.
ZRenderDevice::ZRenderDevice()
    : world_(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      view_(world_),
      projection_(world_),
      eyePosition_(0, 0, 0, 0),
      ambient_(0, 0, 0, 1),
      light0Diffuse_(1, 1, 1, 1),
      light0Specular_(1, 1, 1, 1),
      materialAmbient_(1, 1, 1, 1),
      materialDiffuse_(1, 1, 1, 1),
      materialSpecular_(1, 1, 1, 1),
      light0Position_(0, 0, -200, 1),
      cameraAngles_(0, 0, 0) {}

// ---- device and formats --------------------------------------------------------

bool ZRenderDevice::AttachDevice(IDirect3DDevice9* device) {
    // A null argument changes nothing: a device attached earlier stays in use.
    if (!device) return false;
    // The pointer is borrowed. No reference is added here and DetachDevice releases none, so the
    // owner must keep the device alive until then.
    device_ = device;
    D3DCAPS9 caps{};
    const bool haveCaps = SUCCEEDED(device_->GetDeviceCaps(&caps));
    // Unreadable caps count as no pixel shader 2.0. Version 1.4 is 0x0104, below 0x0200, and gives
    // the reduced format; version 3.0 is 0x0300 and gives the full one.
    reducedFormat_ = !haveCaps || VersionNumber(caps.PixelShaderVersion) < VersionNumber(D3DPS_VERSION(2, 0));
    if (!reducedFormat_) {
        // A second attach would otherwise overwrite the pointer to the earlier declaration and
        // leak it.
        ReleaseVertexDeclaration();
        if (FAILED(device_->CreateVertexDeclaration(kFullDeclaration, &declaration_))) {
            declaration_ = nullptr;
            return false;
        }
        if (FAILED(device_->SetVertexDeclaration(declaration_))) return false;
    } else {
        if (FAILED(device_->SetFVF(kReducedFvf))) return false;
    }
    device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The vertices carry a single colour and no specular one, so the highlight colour has to come
    // from the material that SetMaterialColour fills.
    device_->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    const bool wBuffer = haveCaps && (caps.RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
    // Depth by w where the caps offer it, otherwise the ordinary z-buffer.
    device_->SetRenderState(D3DRS_ZENABLE, wBuffer ? D3DZB_USEW : D3DZB_TRUE);
    // With LESS a surface at exactly the depth already stored is rejected, so the first one drawn
    // stays.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device_->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // A world matrix that scales also scales the normals; without this, scaled meshes would be lit
    // too bright or too dark.
    device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // displayMode_ outlives a detach, so the mode chosen before is put onto the new device here.
    ApplyDisplayMode();
    return true;
}

void ZRenderDevice::DetachDevice() {
    // The declaration was created by the device, so it goes while the device is still known to be
    // there.
    ReleaseVertexDeclaration();
    device_ = nullptr;
}

void ZRenderDevice::ReleaseVertexDeclaration() {
    if (declaration_) declaration_->Release();
    // Clearing the pointer lets this be called repeatedly, from AttachDevice and DetachDevice
    // alike, without releasing twice.
    declaration_ = nullptr;
}

const D3DVERTEXELEMENT9* ZRenderDevice::GetVertexDeclaration() const {
    // Both lists are static tables; the caller must not free them.
    return reducedFormat_ ? kReducedDeclaration : kFullDeclaration;
}

void ZRenderDevice::CopyVerticesToDevice(const ZVertex* source, void* destination, int count) const {
    if (!source || !destination || count <= 0) return;
    if (!reducedFormat_) {
        // In the full format the device layout is the layout of ZVertex, so one block copy does
        // it.
        std::memcpy(destination, source, static_cast<size_t>(count) * kFullStride);
        return;
    }
    auto* out = static_cast<unsigned char*>(destination);
    // Source and destination advance by different steps: vertex 2 is read at byte 96 and written
    // at byte 72. The tangent, bytes 36 to 47, is dropped.
    for (int i = 0; i < count; ++i) std::memcpy(out + static_cast<size_t>(i) * kReducedStride, &source[i], kReducedStride);
}

void ZRenderDevice::CopyVerticesFromDevice(const void* source, ZVertex* destination, int count) const {
    if (!source || !destination || count <= 0) return;
    if (!reducedFormat_) {
        // The destination must have room for count whole ZVertex values in either format.
        std::memcpy(static_cast<void*>(destination), source, static_cast<size_t>(count) * kFullStride);
        return;
    }
    const auto* in = static_cast<const unsigned char*>(source);
    // The tangents of the destination stay as they are.
    for (int i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(&destination[i]), in + static_cast<size_t>(i) * kReducedStride, kReducedStride);
}

bool ZRenderDevice::SupportsVertexShader(int major, int minor) const {
    // Without a device nothing is supported, whatever the version asked.
    if (!device_) return false;
    // Versions up to 1.x are granted without asking the caps; from 2.0 up the device decides.
    if (major <= 1) return true;
    D3DCAPS9 caps{};
    if (FAILED(device_->GetDeviceCaps(&caps))) return false;
    // Major and minor sit in separate bytes, so a plain comparison orders them: 2.1 is 0x0201 and
    // lies between 2.0 at 0x0200 and 3.0 at 0x0300. A negative minor counts as 0.
    return VersionNumber(caps.VertexShaderVersion) >=
           VersionNumber(D3DVS_VERSION(static_cast<unsigned>(major), static_cast<unsigned>(std::max(minor, 0))));
}

bool ZRenderDevice::SupportsPixelShader(int major, int minor) const {
    if (!device_) return false;
    D3DCAPS9 caps{};
    if (FAILED(device_->GetDeviceCaps(&caps))) return false;
    // Unlike the vertex shader test, version 1.x is really compared here, and a negative major
    // passes only once the caps could be read.
    if (major < 0) return true;
    return VersionNumber(caps.PixelShaderVersion) >=
           VersionNumber(D3DPS_VERSION(static_cast<unsigned>(major), static_cast<unsigned>(std::max(minor, 0))));
}

// ---- display mode ---------------------------------------------------------------

void ZRenderDevice::ApplyDisplayMode() {
    if (!device_) return;
    // Texture stage 0 alone gets the filter, the same one for shrinking, enlarging and mip levels.
    auto filters = [&](DWORD f) {
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, f);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, f);
    };
    switch (displayMode_) {
    // Points and wireframe change the fill mode only. Shading and filters stay as the previous
    // mode left them, which is why the three solid modes set all of them again.
    case kDisplayPoints: device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT); break;
    case kDisplayWireframe: device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); break;
    case kDisplayFlat:
        device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        filters(D3DTEXF_NONE);
        break;
    case kDisplaySmooth:
        device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        filters(D3DTEXF_NONE);
        break;
    case kDisplaySmoothAnisotropic:
        device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        filters(D3DTEXF_ANISOTROPIC);
        break;
    default: break;
    }
}

void ZRenderDevice::CycleDisplayMode() {
    if (!device_) return;
    // Runs 0, 1, 2, 3, 4 and back to 0. The >= also brings a value above 4 back to points.
    displayMode_ = displayMode_ >= kDisplaySmoothAnisotropic ? kDisplayPoints : displayMode_ + 1;
    ApplyDisplayMode();
}

// ---- transforms and lights --------------------------------------------------------

void ZRenderDevice::SetWorldMatrix(const D3DXMATRIX& m) {
    // Without a device the copy is left alone too, so it does not run ahead of what was sent.
    if (!device_) return;
    device_->SetTransform(D3DTS_WORLD, &m);
    world_ = m;
}

void ZRenderDevice::SetViewMatrix(const D3DXMATRIX& m) {
    if (!device_) return;
    device_->SetTransform(D3DTS_VIEW, &m);
    view_ = m;
}

bool ZRenderDevice::SetProjectionMatrix(const D3DXMATRIX& m) {
    if (!device_) return false;
    const HRESULT hr = device_->SetTransform(D3DTS_PROJECTION, &m);
    // The copy follows the request: it holds m even when the device refused the matrix and the
    // result is false.
    projection_ = m;
    return SUCCEEDED(hr);
}

void ZRenderDevice::SetAmbientColour(float r, float g, float b) {
    if (!device_) return;
    // Each channel clamped to 0..255: animation curves overshoot 0..1, and
    // keeping only the low 8 bits made the light flash.
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF000000u | PackColorRGB(r, g, b));
    // The copy keeps the values unclamped: a red of 1.2 reaches the device as 255 but is read back
    // by effects as 1.2.
    ambient_ = D3DXVECTOR4(r, g, b, 1.0f);
}

void ZRenderDevice::SetLight(int index, float r, float g, float b, float x, float y, float z) {
    // Eight lights, 0 to 7; any other index is ignored.
    if (!device_ || index < 0 || index > 7) return;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {r, g, b, 1.0f};
    light.Specular = {r, g, b, 1.0f};
    light.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    light.Position = D3DXVECTOR3(x, y, z);
    light.Direction = D3DXVECTOR3(0, 0, 0);
    // Nothing farther than 4000 units from the light is lit by it.
    light.Range = 4000.0f;
    light.Falloff = 1.0f;
    // Attenuation is 1 / (1 + 0*d + 0*d*d) = 1, so the light keeps its full strength at each
    // distance up to the range and then stops. Falloff, Theta and Phi matter for spotlights and
    // have no effect on a point light.
    light.Attenuation0 = 1.0f;
    light.Attenuation1 = 0.0f;
    light.Attenuation2 = 0.0f;
    light.Theta = 0.5f;
    light.Phi = 1.0f;
    device_->SetLight(static_cast<DWORD>(index), &light);
    device_->LightEnable(static_cast<DWORD>(index), TRUE);
    // Light 0 is the one light that effects can read back; the others exist on the device alone.
    if (index == 0) {
        light0Diffuse_ = D3DXVECTOR4(r, g, b, 1.0f);
        light0Specular_ = D3DXVECTOR4(r, g, b, 1.0f);
        light0Position_ = D3DXVECTOR4(x, y, z, 1.0f);
    }
}

// ---- clears ---------------------------------------------------------------------

bool ZRenderDevice::ClearTargetAndDepth(D3DCOLOR colour) {
    if (!device_) return false;
    // No rectangle list means the whole viewport. Depth 1.0 is the far end, so with the LESS test
    // whatever is drawn next in front of it passes.
    return SUCCEEDED(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0));
}

bool ZRenderDevice::ClearDepth() {
    if (!device_) return false;
    // The colour argument is ignored because the target flag is not given; the picture stays.
    return SUCCEEDED(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
}

void ZRenderDevice::ClipDrawsTo(const float* viewRect) {
    if (!device_) return;
    D3DVIEWPORT9 vp{};
    // When the viewport cannot be read there is nothing to scale by, so clipping is turned off, as
    // for a null rectangle.
    if (!viewRect || FAILED(device_->GetViewport(&vp))) {
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        return;
    }
    const double w = vp.Width, h = vp.Height;
    auto clampTo = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // The view range -1..1 is scaled to pixels with y turned over, rounded outwards, widened, and
    // held inside the viewport; the viewport origin is added last because scissor rectangles count
    // from the corner of the target. In an 800 by 600 viewport at 0,0 the rectangle -0.5, 0.5,
    // 0.5, -0.5 becomes x 198 to 602 and y 148 to 452.
    D3DRECT r;
    r.x1 = static_cast<LONG>(clampTo(std::floor((viewRect[0] + 1.0) * w / 2.0) - 2.0, 0.0, w)) + static_cast<LONG>(vp.X);
    r.x2 = static_cast<LONG>(clampTo(std::ceil((viewRect[2] + 1.0) * w / 2.0) + 2.0, 0.0, w)) + static_cast<LONG>(vp.X);
    r.y1 = static_cast<LONG>(clampTo(std::floor((1.0 - viewRect[1]) * h / 2.0) - 2.0, 0.0, h)) + static_cast<LONG>(vp.Y);
    r.y2 = static_cast<LONG>(clampTo(std::ceil((1.0 - viewRect[3]) * h / 2.0) + 2.0, 0.0, h)) + static_cast<LONG>(vp.Y);
    // If the rectangle is refused, the test goes off, since otherwise the draws would be cut to an
    // older rectangle.
    if (FAILED(device_->SetScissorRect(&r))) {
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        return;
    }
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
}

bool ZRenderDevice::ClearStencil(bool flag) {
    if (!device_) return false;
    // The flag is the starting count, 0 or 1. DrawShadowQuad covers counts of 1 and more, so after
    // false only pixels inside a volume darken, while after true a pixel that no volume touches is
    // covered as well.
    return SUCCEEDED(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, flag ? 1u : 0u));
}

bool ZRenderDevice::ClearToBlack() {
    if (!device_) return false;
    bool ok = false;
    // Done twice so that with one front and one back buffer both end up black; after a single
    // Present the next buffer could still show an old picture. The result is that of the second
    // round.
    for (int i = 0; i < 2; ++i) {
        ok = SUCCEEDED(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
        if (ok) ok = SUCCEEDED(device_->Present(nullptr, nullptr, nullptr, nullptr));
    }
    return ok;
}

// ---- per-draw state -------------------------------------------------------------------

void ZRenderDevice::SetAlphaMattePass(bool on) {
    // Turning the pass on only sets the flag; the grey override for effects follows with the next
    // SetMaterialColour.
    alphaMattePass_ = on;
    // Effects drawn after the matte render write their own colour again.
    if (!on && device_) device_->SetEffectColourOverride(IDirect3DDevice9::EffectColourMode::Own, 0.0f, 0.0f, 0.0f);
}

void ZRenderDevice::ComputeMaterialColours(float r, float g, float b, float a, D3DXVECTOR4& diffuse,
                                           D3DXVECTOR4& specular) const {
    // Reads blendKind_, alphaMattePass_ and specularPower_, so those must already be set for the
    // draw in question.
    const bool addOrSubtract = blendKind_ == kBlendAdditive || blendKind_ == kBlendSubtractive;
    if (!alphaMattePass_) {
        if (addOrSubtract) {
            // Additive and subtractive blending ignore the source alpha, so the opacity has to go
            // into the colour: (0.8, 0.4, 0.2) at opacity 0.5 becomes (0.4, 0.2, 0.1) with alpha
            // 1.
            r *= a;
            g *= a;
            b *= a;
            a = 1.0f;
        }
    } else {
        // The matte render draws every surface as the grey of its opacity.
        const float grey = addOrSubtract ? std::max({r, g, b}) * a : a;
        // An alpha-blended surface of opacity 0.5 gives grey 0.5. An additive (0.8, 0.4, 0.2) at
        // the same opacity gives 0.8 * 0.5 = 0.4.
        r = g = b = grey;
        a = 1.0f;
    }
    diffuse = D3DXVECTOR4(r, g, b, a);
    // The highlight is as bright as the strongest channel, but at least 0.2 so that dark surfaces
    // still shine a little.
    float s = std::max({r, g, b, 0.2f});
    // Above a power of 128 the highlight fades out: the factor is 1 at 128, 0.5 at 192 and about
    // 0.008 at 255, so there is no jump at the threshold.
    if (specularPower_ > 128.0f) s *= 2.0f - specularPower_ / 128.0f;
    specular = D3DXVECTOR4(s, s, s, a);
}

void ZRenderDevice::SetMaterialColour(float r, float g, float b, float a) {
    if (!device_) return;
    // Writes the copies directly. The ambient colour follows the diffuse one, so a surface takes
    // ambient light in its own tint.
    ComputeMaterialColours(r, g, b, a, materialDiffuse_, materialSpecular_);
    materialAmbient_ = materialDiffuse_;
    // Effects read the caches; the fixed pipeline reads the device material.
    if (!effectInUse_) {
        D3DMATERIAL9 m{};
        m.Diffuse = Colour(materialDiffuse_);
        m.Ambient = Colour(materialAmbient_);
        m.Specular = Colour(materialSpecular_);
        m.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
        m.Power = specularPower_;
        device_->SetMaterial(&m);
    }
    // Effects compute their own colour: in the matte render they write the
    // grey of the opacity instead (an additive or subtractive one the grey of
    // its brightest channel, which already carries the material's grey).
    using Mode = IDirect3DDevice9::EffectColourMode;
    // Set whether or not an effect is in use. In the matte render materialDiffuse_ already holds
    // the grey, so an alpha-blended draw of opacity 0.25 makes effects write 0.25 in each channel.
    const bool addOrSubtract = blendKind_ == kBlendAdditive || blendKind_ == kBlendSubtractive;
    if (!alphaMattePass_)
        device_->SetEffectColourOverride(Mode::Own, 0.0f, 0.0f, 0.0f);
    else if (addOrSubtract)
        device_->SetEffectColourOverride(Mode::BrightestGrey, 1.0f, 1.0f, 1.0f);
    else
        device_->SetEffectColourOverride(Mode::Replace, materialDiffuse_.x, materialDiffuse_.y, materialDiffuse_.z);
}

// The order of the steps matters. The colours of step 4 need the final blend kind and the specular
// power, the matte test of step 6 needs the final kind, and the alpha stage of step 9 needs both
// the material alpha and the textures left after step 6.
void ZRenderDevice::ApplyMaterialState(ZShaderEffect* effect, ZTextureStage stage0, ZTextureStage stage1,
                                       int blendKind, float r, float g, float b, float specular, float transparency,
                                       bool wrap, bool writeDepth, bool lighting) {
    if (!device_) return;
    // 1. The blend kind; an effect's own additive or subtractive kind wins.
    blendKind_ = blendKind;
    // Must be set before step 4, where SetMaterialColour uses it to decide whether the device
    // material is written.
    effectInUse_ = effect != nullptr;
    if (effect) {
        ZRenderEffectHooks* hooks = GetRenderEffectHooks();
        const int own = hooks ? hooks->BlendKind(effect) : effect->GetBlendKind();
        // An effect that reports opaque or alpha blended does not override the caller's kind.
        if (own == kBlendAdditive || own == kBlendSubtractive) blendKind_ = own;
    }
    // 2. Transparency turns an opaque draw into an alpha-blended one.
    transparency = std::clamp(transparency, 0.0f, 1.0f);
    // A NaN fails both comparisons in clamp and comes through unchanged; the negated test catches
    // it and the surface counts as fully opaque.
    if (!(transparency >= 0.0f)) transparency = 0.0f;  // NaN
    // Transparency 0.3 on an opaque surface gives alpha blending with opacity 0.7. The additive
    // and subtractive kinds stay, and step 4 multiplies the opacity into their colour.
    if (transparency > 0.0f && blendKind_ == kBlendOpaque) blendKind_ = kBlendAlpha;
    // 3. Specular.
    if (!(specular > 0.0f)) {
        // Zero, negative and NaN all land here. The power of 255 also makes the specular colour in
        // step 4 almost black, for effects that read it.
        device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        specularPower_ = 255.0f;
    } else {
        device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        // More specular means a lower power and so a wider highlight: 0.25 gives 191.25, 0.5 gives
        // 127.5 and 1 gives 0.
        specularPower_ = std::clamp(255.0f - 255.0f * specular, 0.0f, 255.0f);
    }
    // 4. Material colours; without an effect they are the device material as well
    //    (emissive 0, the power of step 3).
    SetMaterialColour(r, g, b, 1.0f - transparency);
    // 5. Additive and subtractive draws never write depth and are never culled.
    const bool addOrSubtract = blendKind_ == kBlendAdditive || blendKind_ == kBlendSubtractive;
    if (addOrSubtract) {
        // Overrides the caller's wish. A glow that wrote depth would hide things drawn later
        // behind it.
        writeDepth = false;
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    } else {
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    // 6. The matte render of opaque surfaces is untextured.
    if (alphaMattePass_ && blendKind_ == kBlendOpaque) {
        // Step 2 leaves the opaque kind only at transparency 0, so the material is already white
        // here; a texture would darken it.
        stage0 = ZTextureStage::Empty();
        stage1 = ZTextureStage::Empty();
    }
    // 7. Lighting.
    if (lighting) {
        device_->SetRenderState(D3DRS_LIGHTING, TRUE);
        device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    } else {
        // With lighting off the fixed pipeline takes the vertex colour and passes over the
        // material, so an unlit draw must bring its colour in its vertices.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    }
    // 8. Textures.
    stage0_ = stage0;
    // The kept stages are those left after step 6, so GetStage0 and GetStage1 report the emptied
    // ones in the matte render of an opaque surface.
    stage1_ = stage1;
    device_->SetTexture(0, stage0.texture);
    device_->SetTexture(1, stage1.texture);
    // 9. Texture stages.
    if (stage0.texture) {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        if (!stage0.alpha) {
            // The texture has no alpha of its own, so the opacity comes from the diffuse colour
            // alone.
            device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        } else if (materialDiffuse_.w == 1.0f) {
            // At full opacity the texture alpha is used by itself. The exact comparison holds
            // because 1 - 0 is exactly 1, and because additive and subtractive colours carry alpha
            // 1.
            device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        }
        if (alphaMattePass_ && blendKind_ == kBlendAlpha)
            device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        const DWORD address = wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    } else {
        // Without a texture the diffuse colour and alpha pass straight through.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
    // The fixed pipeline ends after stage 0, even though a second texture may be bound.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // 10. Blending and alpha test.
    switch (blendKind_) {
    case kBlendOpaque:
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        break;
    case kBlendAdditive:
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        // Source plus destination, with no alpha involved.
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case kBlendSubtractive:
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        // The result is destination * (1 - source): a source of 0.25 turns 0.8 into 0.6, and black
        // changes nothing.
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        break;
    case kBlendAlpha:
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Drops pixels whose alpha is 0 and keeps those from 1 of 255 up. Otherwise fully clear
        // parts of a texture would still write depth and hide what is drawn behind them later.
        device_->SetRenderState(D3DRS_ALPHAREF, 1);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        break;
    // An unknown kind keeps the blend states of the previous draw.
    default: break;
    }
    // 11. Depth writes.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, writeDepth ? TRUE : FALSE);
}

// ---- draws ------------------------------------------------------------------------------

bool ZRenderDevice::DrawMeshSubset(ID3DXMesh* mesh, ZShaderEffect* effect, DWORD subset) {
    // Draws with the states already on the device, so ApplyMaterialState has to run before it.
    if (!device_ || !mesh) return false;
    if (effect) {
        ZRenderEffectHooks* hooks = GetRenderEffectHooks();
        // The effect receives this object so that it can read the matrices, lights and material
        // kept here.
        return hooks ? hooks->DrawMeshSubset(effect, device_, mesh, subset, this)
                     : effect->DrawMeshSubset(device_, mesh, subset, this);
    }
    return SUCCEEDED(mesh->DrawSubset(subset));
}

bool ZRenderDevice::DrawTriangles(int count, const ZVertex* vertices, ZShaderEffect* effect) {
    // count is in triangles, so the array must hold three times as many vertices: 2 triangles need
    // 6.
    if (!device_ || count < 1 || !vertices) return false;
    if (effect) {
        ZRenderEffectHooks* hooks = GetRenderEffectHooks();
        return hooks ? hooks->DrawTriangles(effect, device_, count, vertices, this)
                     : effect->DrawTriangles(device_, count, vertices, this);
    }
    // Stride 48 in both formats: the reduced one reads the first 36 bytes of each vertex.
    return SUCCEEDED(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count), vertices, sizeof(ZVertex)));
}

void ZRenderDevice::Begin2D(float scale) {
    if (!device_) return;
    D3DXMATRIX m;
    // With scale 1 the corners of the screen are -1 and 1; with 0.5 the same co-ordinates fill
    // half the width and height.
    D3DXMatrixScaling(&m, scale, scale, 1.0f);
    SetProjectionMatrix(m);
    D3DXMatrixIdentity(&m);
    SetViewMatrix(m);
    // End2D puts back projection and view but not this one, so the next 3D draw has to set its own
    // world matrix.
    SetWorldMatrix(m);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

void ZRenderDevice::End2D(const D3DXMATRIX& projection, const D3DXMATRIX& view) {
    if (!device_) return;
    // The arguments must be the caller's own copies, taken before Begin2D. References from the
    // matrix getters would by now show the 2D matrices.
    SetProjectionMatrix(projection);
    SetViewMatrix(view);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

bool ZRenderDevice::DrawFullScreenQuad(D3DCOLOR colour, float leftU, float rightU, float topV, float bottomV,
                                       ZShaderEffect* effect) {
    if (!device_) return false;
    // Copies by value, since Begin2D overwrites both members.
    const D3DXMATRIX savedProjection = projection_;
    const D3DXMATRIX savedView = view_;
    Begin2D(1.0f);
    const D3DXVECTOR3 normal(0, 0, -1), tangent(1, 0, 0);
    auto corner = [&](float x, float y, float u, float v) {
        ZVertex vx(D3DXVECTOR3(x, y, 0), normal, u, v, tangent);
        vx.colour = colour;
        return vx;
    };
    // The quad reaches slightly past -1 and 1 so that rounding leaves no bare line at the edges;
    // on a target 1000 pixels wide 0.001 is half a pixel.
    const ZVertex topLeft = corner(-1.001f, 1.001f, leftU, topV);
    const ZVertex topRight = corner(1.001f, 1.001f, rightU, topV);
    const ZVertex bottomLeft = corner(-1.001f, -1.001f, leftU, bottomV);
    const ZVertex bottomRight = corner(1.001f, -1.001f, rightU, bottomV);
    // Both triangles run clockwise on the screen, so they survive the counter-clockwise culling
    // that ApplyMaterialState sets.
    const ZVertex quad[6] = {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};
    DrawTriangles(2, quad, effect);
    End2D(savedProjection, savedView);
    // Reports that a device was there; the outcome of the draw itself is not passed on.
    return true;
}

bool ZRenderDevice::DrawRectangle(float x0, float x1, float y0, float y1, const D3DXMATRIX& world) {
    if (!device_) return false;
    // A 0.1 grey with alpha 0, added to what lies behind.
    const std::uint32_t grey = D3DCOLOR_ARGB(0, 25, 25, 25);
    const D3DXVECTOR3 normal(0, 0, 0), tangent(1, 0, 0);
    auto at = [&](float x, float y) {
        ZVertex v(D3DXVECTOR3(x, y, 0), normal, 0, 0, tangent);
        v.colour = grey;
        return v;
    };
    // The corners may come in any order: culling is off for additive draws, so x0 greater than x1
    // still shows.
    const ZVertex quad[6] = {at(x0, y1), at(x1, y1), at(x0, y0), at(x1, y1), at(x1, y0), at(x0, y0)};
    SetWorldMatrix(world);
    // Lighting has to be off so that the grey of the vertices counts and not the white material
    // given here. Depth is tested but not written.
    ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAdditive, 1, 1, 1, 0, 0, false,
                       false, false);
    return DrawTriangles(2, quad, nullptr);
}

bool ZRenderDevice::DrawLines2D(const D3DXVECTOR2* points, int count, D3DCOLOR colour) {
    // One point makes no line, so at least two are needed.
    if (!device_ || !points || count <= 1) return false;
    ID3DXLine* line = nullptr;
    if (FAILED(D3DXCreateLine(device_, &line)) || !line) return false;
    line->SetWidth(2.0f);
    line->Begin();
    // The points are separate pairs, 0-1 then 2-3, not a connected path. With 5 points two lines
    // are drawn and the last point is left out.
    for (int i = 0; i + 1 < count; i += 2) line->Draw(points + i, 2, colour);
    line->End();
    line->Release();
    return true;
}

bool ZRenderDevice::DrawShadowVolumes(int triangleCount, const ZVertex* vertices) {
    // Counts, for each pixel, the volumes its visible surface lies in. This needs the scene's
    // depth already drawn and the stencil cleared.
    if (!device_ || triangleCount <= 0 || !vertices) return false;
    IDirect3DDevice9* d = device_;
    // The volumes are tested against the scene's depth but must not write their own, or the first
    // pass would block the second.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILREF, 1);
    d->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    d->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    // Colour stays as it is: source ZERO, destination ONE.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const UINT count = static_cast<UINT>(triangleCount);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // First pass: faces turned to the viewer that lie in front of the scene add 1.
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, vertices, sizeof(ZVertex));
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Second pass: faces turned away take 1 off again. A surface behind the whole volume gets +1 -
    // 1 = 0; one inside it hides the far side, keeps its 1 and is in shadow.
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, vertices, sizeof(ZVertex));
    // Shade mode and stencil test must be put back here, because ApplyMaterialState does not touch
    // them.
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return true;
}

bool ZRenderDevice::DrawShadowQuad(D3DCOLOR colour) {
    if (!device_) return false;
    IDirect3DDevice9* d = device_;
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The alpha of the colour sets how dark the shadow is: black with alpha 128 leaves about half
    // of the picture's brightness.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // Covers exactly the pixels whose count is 1 or more (1 <= stencil).
    d->SetRenderState(D3DRS_STENCILREF, 1);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    // The counts stay in the stencil buffer afterwards, so ClearStencil is needed before the next
    // set of volumes.
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // Lets the vertex colour through unlit, so the shadow is exactly the colour passed in.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, nullptr);
    DrawFullScreenQuad(colour, 0, 1, 0, 1, nullptr);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return true;
}

// ---- textures -------------------------------------------------------------------------

bool ZRenderDevice::CreateDynamicTexture(IDirect3DTexture9** texture, int width, int height) {
    if (!device_ || !texture || width <= 0 || height <= 0) return false;
    *texture = nullptr;
    D3DCAPS9 caps{};
    const bool dynamic = SUCCEEDED(device_->GetDeviceCaps(&caps)) && (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES);
    IDirect3DTexture9* t = nullptr;
    // Dynamic textures cannot live in the managed pool. One from the default pool has to be
    // released before the device is reset, so the caller must be ready to create it again.
    if (dynamic && FAILED(device_->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                                 D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr)))
        t = nullptr;
    // Second choice, taken when the caps lack dynamic textures or the first creation failed.
    // Either way there is a single level and no mip chain.
    if (!t && FAILED(device_->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                            D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &t, nullptr)))
        t = nullptr;
    if (!t) return false;
    D3DSURFACE_DESC desc{};
    // Both accepted formats use four bytes a pixel with red, green and blue in the same places, so
    // code that fills the texture can treat them alike.
    if (FAILED(t->GetLevelDesc(0, &desc)) ||
        (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)) {
        t->Release();
        return false;
    }
    *texture = t;
    // The caller now owns the one reference and must release it.
    return true;
}
