// The device over OpenGL: its back buffer is a framebuffer object (RGBA8 with
// a 24-bit depth and 8-bit stencil buffer); every draw turns the recorded
// device states into GL states and a generated fixed-function program.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/d3d_object.h"
#include "platform/gfx/ffp_program.h"

namespace zgfx {

class GlVertexDeclaration final : public RefCounted<IDirect3DVertexDeclaration9> {
public:
    explicit GlVertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : elements_(std::move(elements)) {}
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }  // without the end marker

private:
    std::vector<D3DVERTEXELEMENT9> elements_;
};

class GlEffectProgram;
class GlEffectProgramCache;

class GlDevice final : public RefCounted<IDirect3DDevice9> {
public:
    GlDevice(IDirect3D9* owner, DWORD behaviour);
    // Makes the back buffer; false when the parameters are refused.
    HRESULT Init(const D3DPRESENT_PARAMETERS& params);

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** object) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const void* sourceRect, const void* destRect, void* destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    void SetCursorPosition(int, int, DWORD) override {}

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, void** sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void** sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void** sharedHandle) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const D3DRECT* rect) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride) override;

    HRESULT CreateEffectProgram(const std::string& vertexGlsl, const std::string& pixelGlsl,
                                const std::vector<ZEffectSamplerUnit>& samplers, IZEffectProgram** program,
                                std::string* log) override;
    HRESULT SetEffectProgram(IZEffectProgram* program) override;
    void SetEffectColourOverride(EffectColourMode mode, float r, float g, float b) override;

    bool GetPresentedFrame(ZGfxFrame* frame) override;
    const ZGfxFrame* PeekPresentedFrame() override;
    const ZGfxFrame* PeekReadFrame() override { return hasPresented_ ? &read_ : nullptr; }
    void SetPresentSink(ZGfxPresentSink sink) override;
    void SetPresentSinkInReadOrder(ZGfxPresentSink sink) override;

    // Triangles from GL buffers of vertices (stride bytes each) and indices.
    HRESULT DrawFromBuffers(unsigned vertexBuffer, unsigned indexBuffer, D3DFORMAT indexFormat, UINT stride,
                            UINT faceStart, UINT faceCount, UINT minVertex, UINT vertexCount);
    // The newest device still alive (for meshes made without a device).
    static GlDevice* Current();

private:
    ~GlDevice() override;

    struct Element {
        unsigned location;
        unsigned size;      // components, or GL_BGRA for colour words
        unsigned glType;
        bool normalized;
        unsigned offset;
        bool operator==(const Element&) const = default;
    };
    struct Layout {
        std::vector<Element> elements;
        bool pretransformed = false;
        bool hasColor = false;
        bool hasSpecular = false;
    };

    void ResetStates();
    bool MakeBackBuffer(unsigned width, unsigned height);
    // The layout of the current declaration or FVF, kept until either changes.
    const Layout& CurrentLayout();
    Layout BuildLayout() const;
    // Binds the back buffer, applies every state, binds textures and the program.
    // pointList: the draw is of points (the program then writes the point size).
    bool PrepareDraw(const Layout& layout, bool pointList);
    // The effect program's part of a draw: its textures, constants and uniforms.
    bool PrepareEffectDraw();
    void ReleaseEffectPrograms();
    // Binds the texture of a stage with its sampler states; the GL target, 0 for none.
    unsigned BindStageTexture(unsigned stage);
    // Points the attributes at the buffer; skipped when the last draw left the same binding.
    void BindAttributes(const Layout& layout, unsigned buffer, unsigned stride, size_t baseOffset);
    // Binds the index buffer into the vertex array unless it is bound already.
    void BindElementBuffer(unsigned buffer);
    void UseProgram(unsigned program);
    // Forgets what the shadow copies below say is bound (after GL calls made elsewhere).
    void ForgetBindings();
    void Stream(unsigned target, size_t* capacity, size_t bytes, const void* data);

    IDirect3D9* owner_;
    DWORD behaviour_;
    D3DPRESENT_PARAMETERS params_{};
    unsigned fbo_ = 0, colourRb_ = 0, depthRb_ = 0;
    unsigned vao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    size_t streamVboSize_ = 0, streamIboSize_ = 0;
    unsigned samplers_[kD3DMaxStages] = {};
    bool inScene_ = false;
    int lostPhase_ = 0;  // 0 fine, 1 lost, 2 not reset

    DWORD rs_[kD3DRenderStateCount] = {};
    DWORD tss_[kD3DMaxStages][kD3DTextureStageStateCount] = {};
    DWORD samp_[kD3DMaxStages][kD3DSamplerStateCount] = {};
    D3DMATRIX world_{}, view_{}, projection_{};
    D3DMATRIX textureMatrix_[kD3DMaxStages] = {};
    D3DVIEWPORT9 viewport_{};
    D3DRECT scissor_{};
    bool scissorSet_ = false;
    D3DMATERIAL9 material_{};
    D3DLIGHT9 lights_[kD3DMaxLights] = {};
    bool lightEnabled_[kD3DMaxLights] = {};
    IDirect3DBaseTexture9* textures_[kD3DMaxStages] = {};
    DWORD fvf_ = 0;
    GlVertexDeclaration* declaration_ = nullptr;
    IDirect3DVertexBuffer9* stream_ = nullptr;
    UINT streamOffset_ = 0, streamStride_ = 0;
    IDirect3DIndexBuffer9* indices_ = nullptr;

    // Shadow copies of GL bindings that many small draws repeat: each draw
    // sends only what differs from the draw before.
    struct AttributeBinding {
        bool valid = false;
        unsigned buffer = 0, stride = 0, generation = 0;
        size_t baseOffset = 0;
        std::vector<Element> elements;
    };
    struct SamplerParams {
        bool valid = false;
        int wrap[3] = {};
        float border[4] = {};
        int magFilter = 0, minFilter = 0;
        float anisotropy = 0, lodBias = 0, minLod = 0;
        bool operator==(const SamplerParams& o) const;
    };
    Layout layout_;
    bool layoutValid_ = false;
    AttributeBinding boundAttributes_;
    unsigned boundElementBuffer_ = 0, elementGeneration_ = 0;
    bool elementBound_ = false;
    unsigned currentProgram_ = 0;
    bool programKnown_ = false;
    SamplerParams samplerParams_[kD3DMaxStages];
    bool samplerBound_[kD3DMaxStages] = {};
    FfpKey lastKey_;
    const FfpProgram* lastProgram_ = nullptr;

    std::unique_ptr<FfpProgramCache> programs_;
    GlEffectProgram* effectProgram_ = nullptr;  // not owned: its effect sets and clears it
    GlEffectProgramCache* effectPrograms_ = nullptr;  // owned; freed by ReleaseEffectPrograms
    float effectColour_[4] = {0, 0, 0, 0};  // r, g, b, mode of SetEffectColourOverride
    // The last frame as read (rows top first, bytes R, G, B, A: GL hands an RGBA8
    // buffer out in that order with one copy) and, made from it when asked,
    // the same frame in B, G, R, A order.
    ZGfxFrame read_;
    ZGfxFrame presented_;
    bool hasPresented_ = false;
    bool presentedCurrent_ = false;
    ZGfxPresentSink sink_;
    bool sinkTakesReadOrder_ = false;
};

}  // namespace zgfx
