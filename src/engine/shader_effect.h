// ZShaderEffect: one loaded effect file. It compiles the file, uses its first
// technique, remembers which of the standard parameters that technique reads,
// and before every draw sets exactly those from the render device's cached
// state; then it draws once per pass. Whether the effect adds or subtracts
// light is read from its file name.
#pragma once

#include "foundation/zstring.h"
#include "foundation/zvertex.h"
#include "platform/d3dx/d3dx_effect.h"
#include "platform/d3dx/d3dx_math.h"
#include "platform/gfx/d3d_device.h"

class ZRenderDevice;
class ID3DXMesh;

// The standard parameters, in the order of the used flags.
enum ZEffectParameter : int {
    kParamTexture0 = 0,
    kParamTexture1,
    kParamTextureResolution0,
    kParamTextureResolution1,
    kParamUVBounds0,
    kParamUVBounds1,
    kParamWorld,
    kParamView,
    kParamProjection,
    kParamWorldView,
    kParamViewProjection,
    kParamWorldViewProjection,
    kParamWorldInverseTranspose,
    kParamAmbientCol,
    kParamDiffuseCol,
    kParamSpecularCol,
    kParamLightPos,
    kParamLightPosModelSpace,
    kParamPower,
    kParamEyePos,
    kParamEyePosModelSpace,
    kParamTime,
    kEffectParameterCount
};

// The names the effect files declare, in flag order.
extern const char* const kEffectParameterNames[kEffectParameterCount];

class ZShaderEffect {
public:
    // Compiles the file at path on device; GetErrorText says why when it failed.
    ZShaderEffect(IDirect3DDevice9* device, const ZString& path);
    ~ZShaderEffect();
    ZShaderEffect(const ZShaderEffect&) = delete;
    ZShaderEffect& operator=(const ZShaderEffect&) = delete;

    // References - 1; at 0 the effect leaves its manager, which deletes it.
    void Release();
    void AddRef() { ++references_; }

    ZString GetErrorText() const { return errorText_; }
    bool SetEffectParameters(const ZRenderDevice* renderDevice);
    bool DrawMeshSubset(IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD subset, ZRenderDevice* renderDevice);
    bool DrawTriangles(IDirect3DDevice9* device, int triangleCount, const ZVertex* vertices,
                       ZRenderDevice* renderDevice);

    const ZString& GetPath() const { return path_; }
    bool IsCompiled() const { return effect_ != nullptr; }
    int GetBlendKind() const { return blendKind_; }
    bool IsParameterUsed(int parameter) const
    {
        return parameter >= 0 && parameter < kEffectParameterCount && used_[parameter];
    }
    int GetReferences() const { return references_; }
    bool IsHeld() const { return held_; }
    void SetHeld(bool held) { held_ = held; }
    ID3DXEffect* GetEffect() const { return effect_; }

    // Last values computed for the effect.
    const D3DXMATRIX& GetWorldView() const { return worldView_; }
    const D3DXMATRIX& GetViewProjection() const { return viewProjection_; }
    const D3DXMATRIX& GetWorldViewProjection() const { return worldViewProjection_; }
    const D3DXMATRIX& GetWorldInverseTranspose() const { return worldInverseTranspose_; }
    const D3DXVECTOR4& GetAmbientCol() const { return ambientCol_; }
    const D3DXVECTOR4& GetDiffuseCol() const { return diffuseCol_; }
    const D3DXVECTOR4& GetSpecularCol() const { return specularCol_; }
    const D3DXVECTOR4& GetLightPosModelSpace() const { return lightPosModelSpace_; }
    const D3DXVECTOR4& GetEyePosModelSpace() const { return eyePosModelSpace_; }

private:
    // Runs draw once per pass (pass 0 only in the alpha-matte pass).
    template <class Draw>
    bool DrawPasses(ZRenderDevice* renderDevice, Draw draw);

    ZString path_;
    ID3DXEffect* effect_ = nullptr;
    ZString errorText_;
    int blendKind_ = 0;
    bool used_[kEffectParameterCount] = {};
    D3DXMATRIX worldView_{}, viewProjection_{}, worldViewProjection_{}, worldInverseTranspose_{};
    D3DXVECTOR4 ambientCol_{}, diffuseCol_{}, specularCol_{}, lightPosModelSpace_{}, eyePosModelSpace_{};
    int references_ = 1;
    bool held_ = false;
};
