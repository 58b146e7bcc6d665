/*
 * Compiles an effect file and draws with it. The constructor picks the first technique and records
 * which standard parameters it reads; each draw then goes through DrawPasses, which sets those
 * parameters from the render device before it begins the effect and runs the draw call once per
 * pass. An object without a compiled effect still draws, with whatever state the device has.
 * Lifetime is by reference count, and the last Release hands the object to the global manager for
 * deletion.
 */
#include "engine/shader_effect.h"

#include "engine/render_device.h"
#include "engine/shader_effect_manager.h"
#include "platform/d3dx/d3dx_mesh.h"

// The order must match ZEffectParameter: the enum value indexes both this table and used_, so an
// entry out of place would send one parameter's value under another's name.
const char* const kEffectParameterNames[kEffectParameterCount] = {
    "MyTexture0", "MyTexture1", "MyTextureResolution0", "MyTextureResolution1", "UVBounds0", "UVBounds1",
    "World", "View", "Projection", "WorldView", "ViewProjection", "WorldViewProjection", "WorldInverseTranspose",
    "AmbientCol", "DiffuseCol", "SpecularCol", "LightPos", "LightPosModelSpace", "Power", "EyePos",
    "EyePosModelSpace", "Time"};

namespace {

D3DXVECTOR4 Product(const D3DXVECTOR4& a, const D3DXVECTOR4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

// The file-name part of the path in double quotes, for the messages.
ZString QuotedFileName(const ZString& path)
{
    ZString name(path);
    name.ReplaceAll(ZString(u"/"), ZString(u"\\"));
    ZString q(u"\"");
    q.Append(name.GetFileName());
    q.Append(u"\"");
    return q;
}

}  // namespace

ZShaderEffect::ZShaderEffect(IDirect3DDevice9* device, const ZString& path) : path_(path)
{
    if (device && !path.isEmpty()) {
        ID3DXBuffer* messages = nullptr;
        // The message buffer can be filled on success too, with warnings, so it is released after
        // both branches and not only on failure.
        const HRESULT hr = D3DXCreateEffectFromFileW(device, path.GetBuffer(), nullptr, nullptr, D3DXSHADER_DEBUG,
                                                     nullptr, &effect_, &messages);
        if (FAILED(hr)) {
            effect_ = nullptr;
            if (messages) {
                errorText_ = ZString(u"Error loading Effect ");
                errorText_.Append(QuotedFileName(path));
                errorText_.Append(u"\n\n");
                errorText_.Append(ZString::FromUtf8(static_cast<const char*>(messages->GetBufferPointer())));
            }
        } else {
            // A technique error leaves effect_ set and only fills errorText_. IsCompiled alone
            // therefore does not prove the effect usable; the manager checks the text as well.
            D3DXHANDLE technique = effect_->GetTechnique(0);
            if (!technique) {
                errorText_ = ZString(u"Error getting Technique from Effect ") + QuotedFileName(path);
            } else if (FAILED(effect_->SetTechnique(technique))) {
                errorText_ = ZString(u"Error setting Technique from Effect ") + QuotedFileName(path);
            } else {
                // Asked once here, so a draw needs only a flag test per parameter. The flags hold
                // for this technique alone and would have to be read again if another were
                // selected.
                for (int i = 0; i < kEffectParameterCount; ++i)
                    used_[i] = effect_->IsParameterUsed(kEffectParameterNames[i], technique) != FALSE;
            }
        }
        if (messages)
            messages->Release();
    }
    ZString lower(path);
    lower.MakeLower();
    // The whole path counts, folders included, in either case. The subtractive test runs last and
    // so wins: a path with both words gets kind 2, and one with neither stays at 0.
    if (lower.Contains(ZString(u"additive")))
        blendKind_ = 1;
    if (lower.Contains(ZString(u"subtractive")))
        blendKind_ = 2;
}

ZShaderEffect::~ZShaderEffect()
{
    if (effect_)
        effect_->Release();
}

// With two references the first call only counts down to 1; the second frees the effect. effect_
// is nulled because the destructor, run by the manager's delete, would otherwise release it a
// second time. After RemoveShaderEffect the object may be gone, so nothing may touch a member
// behind that call.
void ZShaderEffect::Release()
{
    if (--references_ > 0)
        return;
    if (effect_) {
        effect_->Release();
        effect_ = nullptr;
    }
    if (g_pShaderEffectManager)
        g_pShaderEffectManager->RemoveShaderEffect(this);
}

// Returns false only without a render device; with no compiled effect there is nothing to set and
// that counts as success. The matrix and colour products are computed whether or not the technique
// reads them, since the getters hand them out too.
bool ZShaderEffect::SetEffectParameters(const ZRenderDevice* rd)
{
    if (!rd)
        return false;
    if (!effect_)
        return true;
    ID3DXEffect* e = effect_;
    const ZTextureStage& s0 = rd->GetStage0();
    const ZTextureStage& s1 = rd->GetStage1();
    const D3DXMATRIX& world = rd->GetWorldMatrix();
    const D3DXMATRIX& view = rd->GetViewMatrix();
    const D3DXMATRIX& projection = rd->GetProjectionMatrix();
    auto set4 = [&](int p, const D3DXVECTOR4& v) {
        if (used_[p])
            e->SetVector(kEffectParameterNames[p], &v);
    };
    auto setM = [&](int p, const D3DXMATRIX& m) {
        if (used_[p])
            e->SetMatrix(kEffectParameterNames[p], &m);
    };
    if (used_[kParamTexture0])
        e->SetTexture(kEffectParameterNames[kParamTexture0], s0.texture);
    if (used_[kParamTexture1])
        e->SetTexture(kEffectParameterNames[kParamTexture1], s1.texture);
    set4(kParamTextureResolution0, D3DXVECTOR4(s0.resolution));
    set4(kParamTextureResolution1, D3DXVECTOR4(s1.resolution));
    // Packed as left, right, top, bottom, so the shader finds U bounds in x and y and V bounds in
    // z and w. A whole picture gives 0, 1, 0, 1.
    set4(kParamUVBounds0, D3DXVECTOR4(s0.leftU, s0.rightU, s0.topV, s0.bottomV));
    set4(kParamUVBounds1, D3DXVECTOR4(s1.leftU, s1.rightU, s1.topV, s1.bottomV));
    setM(kParamWorld, world);
    setM(kParamView, view);
    setM(kParamProjection, projection);
    // D3DX multiplies row vectors from the left, so the matrix applied first stands first: world,
    // then view, then projection. worldViewProjection_ reuses worldView_ and must come after it.
    D3DXMatrixMultiply(&worldView_, &world, &view);
    setM(kParamWorldView, worldView_);
    D3DXMatrixMultiply(&viewProjection_, &view, &projection);
    setM(kParamViewProjection, viewProjection_);
    D3DXMatrixMultiply(&worldViewProjection_, &worldView_, &projection);
    setM(kParamWorldViewProjection, worldViewProjection_);
    // The world matrix without its translation: enough to turn normals while
    // the world matrix holds no non-uniform scale.
    worldInverseTranspose_ = world;
    worldInverseTranspose_._41 = worldInverseTranspose_._42 = worldInverseTranspose_._43 = 0.0f;
    setM(kParamWorldInverseTranspose, worldInverseTranspose_);
    ambientCol_ = Product(rd->GetAmbientColour(), rd->GetMaterialAmbient());
    set4(kParamAmbientCol, ambientCol_);
    diffuseCol_ = Product(rd->GetLight0Diffuse(), rd->GetMaterialDiffuse());
    set4(kParamDiffuseCol, diffuseCol_);
    specularCol_ = Product(rd->GetLight0Specular(), rd->GetMaterialSpecular());
    set4(kParamSpecularCol, specularCol_);
    const D3DXVECTOR4& light = rd->GetLight0Position();
    // The w of 1 makes this a point, so the inverse world matrix below also applies its
    // translation.
    const D3DXVECTOR4 lightPos(light.x, light.y, light.z, 1.0f);
    set4(kParamLightPos, lightPos);
    const D3DXVECTOR4& eye = rd->GetEyePosition();
    const D3DXVECTOR4 eyePos(eye.x, eye.y, eye.z, 1.0f);
    // The inverse is worked out only when one of the two model-space parameters is read; otherwise
    // both members keep their earlier values. A world matrix without an inverse, such as one with
    // a zero scale, falls back to identity, which leaves both positions in world space.
    if (used_[kParamLightPosModelSpace] || used_[kParamEyePosModelSpace]) {
        D3DXMATRIX inverse;
        if (!D3DXMatrixInverse(&inverse, nullptr, &world))
            D3DXMatrixIdentity(&inverse);
        D3DXVec4Transform(&lightPosModelSpace_, &lightPos, &inverse);
        D3DXVec4Transform(&eyePosModelSpace_, &eyePos, &inverse);
    }
    set4(kParamLightPosModelSpace, lightPosModelSpace_);
    if (used_[kParamPower])
        e->SetFloat(kEffectParameterNames[kParamPower], rd->GetSpecularPower());
    set4(kParamEyePos, eyePos);
    set4(kParamEyePosModelSpace, eyePosModelSpace_);
    // Scaled by a thousandth: a device time of 2500 reaches the shader as 2.5.
    if (used_[kParamTime])
        e->SetFloat(kEffectParameterNames[kParamTime], rd->GetTime() * 0.001f);
    return true;
}

// Needs a compiled effect and a render device; both callers check this first. Parameters are set
// before Begin, so no CommitChanges is needed inside a pass.
template <class Draw>
bool ZShaderEffect::DrawPasses(ZRenderDevice* rd, Draw draw)
{
    SetEffectParameters(rd);
    UINT passes = 0;
    // Flag 0 lets D3DX save the device state here and restore it in End, so every successful Begin
    // must reach End.
    if (FAILED(effect_->Begin(&passes, 0)))
        return false;
    if (rd->IsAlphaMattePass() && passes > 1)
        passes = 1;
    bool ok = true;
    for (UINT p = 0; p < passes; ++p) {
        // A pass that failed to begin gets no EndPass. The remaining passes still run, but the
        // result stays false.
        if (FAILED(effect_->BeginPass(p))) {
            ok = false;
            continue;
        }
        // draw() stands on the left so that it runs even after an earlier failure; the other way
        // round, && would skip it.
        ok = draw() && ok;
        effect_->EndPass();
    }
    effect_->End();
    return ok;
}

bool ZShaderEffect::DrawMeshSubset(IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD subset, ZRenderDevice* rd)
{
    if (!device || !mesh || !rd)
        return false;
    if (!effect_)
        return SUCCEEDED(mesh->DrawSubset(subset));
    return DrawPasses(rd, [&] { return SUCCEEDED(mesh->DrawSubset(subset)); });
}

bool ZShaderEffect::DrawTriangles(IDirect3DDevice9* device, int triangleCount, const ZVertex* vertices,
                                  ZRenderDevice* rd)
{
    if (!device || triangleCount < 1 || !vertices || !rd)
        return false;
    auto plain = [&] {
        // Three vertices per triangle are read straight from the caller's memory, so 2 triangles
        // need 6 entries in vertices.
        return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangleCount), vertices,
                                                 sizeof(ZVertex)));
    };
    if (!effect_)
        return plain();
    return DrawPasses(rd, plain);
}
