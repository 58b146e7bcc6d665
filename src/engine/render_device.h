// ZRenderDevice: the one object through which the system talks to the
// graphics device. It owns the vertex format, keeps copies of the transforms,
// the ambient light, light 0 and the material (which shader effects read back),
// turns one call per draw into all the fixed-pipeline states, and offers the
// special draws: full-screen quads, screen lines, flat rectangles and the two
// stencil passes of shadow volumes. Main thread only.
#pragma once

#include "engine/texture_stage.h"
#include "foundation/zvertex.h"
#include "platform/gfx/d3d_device.h"

class ZShaderEffect;
class ID3DXMesh;

// 0 points, 1 wireframe, 2 flat solid, 3 smooth solid, 4 smooth solid with anisotropic filtering.
enum DisplayMode : int {
    kDisplayPoints = 0,
    kDisplayWireframe = 1,
    kDisplayFlat = 2,
    kDisplaySmooth = 3,
    kDisplaySmoothAnisotropic = 4
};

// 0 opaque, 1 additive, 2 subtractive, 3 alpha blended.
enum BlendKind : int { kBlendOpaque = 0, kBlendAdditive = 1, kBlendSubtractive = 2, kBlendAlpha = 3 };

class ZRenderDevice {
public:
    ZRenderDevice();
    ZRenderDevice(const ZRenderDevice&) = delete;
    ZRenderDevice& operator=(const ZRenderDevice&) = delete;

    // ---- device and formats ----
    bool AttachDevice(IDirect3DDevice9* device);
    // Forgets the device before its owner releases it, so nothing draws on a freed device.
    void DetachDevice();
    void ReleaseVertexDeclaration();
    // The element list of the current format, closed by the end marker.
    const D3DVERTEXELEMENT9* GetVertexDeclaration() const;
    int GetVertexStrideDwords() const { return reducedFormat_ ? 9 : 12; }
    void CopyVerticesToDevice(const ZVertex* source, void* destination, int count) const;
    void CopyVerticesFromDevice(const void* source, ZVertex* destination, int count) const;
    bool SupportsVertexShader(int major, int minor) const;
    bool SupportsPixelShader(int major, int minor) const;

    // ---- display mode ----
    void ApplyDisplayMode();
    void CycleDisplayMode();

    // ---- transforms and lights ----
    void SetWorldMatrix(const D3DXMATRIX& m);
    void SetViewMatrix(const D3DXMATRIX& m);
    // False without a device or when the device refuses the transform.
    bool SetProjectionMatrix(const D3DXMATRIX& m);
    void SetAmbientColour(float r, float g, float b);
    void SetLight(int index, float r, float g, float b, float x, float y, float z);

    // ---- clears ----
    bool ClearTargetAndDepth(D3DCOLOR colour);
    bool ClearDepth();
    bool ClearStencil(bool flag);
    bool ClearToBlack();

    // ---- clipping ----
    // Clips the draws that follow to the rectangle left, top, right, bottom given
    // in view co-ordinates (-1..1, y up), widened by two pixels on each side, or,
    // with null, clips them no more.
    void ClipDrawsTo(const float* viewRect);

    // ---- per-draw state ----
    void ApplyMaterialState(ZShaderEffect* effect, ZTextureStage stage0, ZTextureStage stage1, int blendKind,
                            float r, float g, float b, float specular, float transparency, bool wrap,
                            bool writeDepth, bool lighting);
    // The material colours of the current blend kind and pass; without an effect
    // in use (the last ApplyMaterialState had none) they reach the device material
    // at once, so that a colour set per draw shows.
    void SetMaterialColour(float r, float g, float b, float a);
    // The diffuse (also ambient) and specular colours SetMaterialColour would set,
    // without setting them: for draws that carry the material in their vertices.
    void ComputeMaterialColours(float r, float g, float b, float a, D3DXVECTOR4& diffuse,
                                D3DXVECTOR4& specular) const;

    // ---- draws ----
    bool DrawMeshSubset(ID3DXMesh* mesh, ZShaderEffect* effect, DWORD subset);
    bool DrawTriangles(int count, const ZVertex* vertices, ZShaderEffect* effect);
    void Begin2D(float scale);
    void End2D(const D3DXMATRIX& projection, const D3DXMATRIX& view);
    bool DrawFullScreenQuad(D3DCOLOR colour, float leftU, float rightU, float topV, float bottomV,
                            ZShaderEffect* effect);
    bool DrawRectangle(float x0, float x1, float y0, float y1, const D3DXMATRIX& world);
    bool DrawLines2D(const D3DXVECTOR2* points, int count, D3DCOLOR colour);
    bool DrawShadowVolumes(int triangleCount, const ZVertex* vertices);
    bool DrawShadowQuad(D3DCOLOR colour);

    // ---- textures ----
    // The lower-cased path decides whether a cube (".dds" with "reflect" or
    // "cube") or volume (".dds" with "volume") texture is loaded beside the 2D one.
    bool LoadTextureFile(const char16_t* path, bool fullMipChain, IDirect3DTexture9** texture,
                         IDirect3DCubeTexture9** cube, IDirect3DVolumeTexture9** volume, UINT* width,
                         UINT* height, UINT* depth);
    bool CreateDynamicTexture(IDirect3DTexture9** texture, int width, int height);

    // ---- fields ----
    IDirect3DDevice9* GetDevice() const { return device_; }
    int GetDisplayMode() const { return displayMode_; }
    int GetBlendKind() const { return blendKind_; }
    bool IsAlphaMattePass() const { return alphaMattePass_; }
    void SetAlphaMattePass(bool on);
    bool IsReducedFormat() const { return reducedFormat_; }
    const ZTextureStage& GetStage0() const { return stage0_; }
    const ZTextureStage& GetStage1() const { return stage1_; }
    const D3DXMATRIX& GetWorldMatrix() const { return world_; }
    const D3DXMATRIX& GetViewMatrix() const { return view_; }
    const D3DXMATRIX& GetProjectionMatrix() const { return projection_; }
    const D3DXVECTOR4& GetEyePosition() const { return eyePosition_; }
    void SetEyePosition(const D3DXVECTOR4& eye) { eyePosition_ = eye; }
    const D3DXVECTOR4& GetAmbientColour() const { return ambient_; }
    const D3DXVECTOR4& GetLight0Diffuse() const { return light0Diffuse_; }
    const D3DXVECTOR4& GetLight0Specular() const { return light0Specular_; }
    const D3DXVECTOR4& GetLight0Position() const { return light0Position_; }
    const D3DXVECTOR4& GetMaterialAmbient() const { return materialAmbient_; }
    const D3DXVECTOR4& GetMaterialDiffuse() const { return materialDiffuse_; }
    const D3DXVECTOR4& GetMaterialSpecular() const { return materialSpecular_; }
    float GetSpecularPower() const { return specularPower_; }
    float GetTime() const { return time_; }
    void SetTime(float ms) { time_ = ms; }
    const D3DXVECTOR3& GetCameraAngles() const { return cameraAngles_; }
    void SetCameraAngles(const D3DXVECTOR3& angles) { cameraAngles_ = angles; }

private:
    IDirect3DDevice9* device_ = nullptr;
    int displayMode_ = kDisplaySmoothAnisotropic;
    int blendKind_ = kBlendOpaque;
    bool alphaMattePass_ = false;
    bool effectInUse_ = false;  // the last ApplyMaterialState was given an effect
    bool reducedFormat_ = true;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    ZTextureStage stage0_, stage1_;
    D3DXMATRIX world_, view_, projection_;
    D3DXVECTOR4 eyePosition_;
    D3DXVECTOR4 ambient_;
    D3DXVECTOR4 light0Diffuse_, light0Specular_;
    D3DXVECTOR4 materialAmbient_, materialDiffuse_, materialSpecular_;
    D3DXVECTOR4 light0Position_;
    float specularPower_ = 255.0f;
    float time_ = 0.0f;
    D3DXVECTOR3 cameraAngles_;
};

// The one render device of the process.
extern ZRenderDevice g_RenderDevice;
