// The graphics device: states, transforms, lights, textures, vertex formats,
// draws and present, shaped after the device interface the engine calls.
// One thread (the one that created the device) calls it; only texture and
// buffer locks may come from other threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/d3d_texture.h"
#include "platform/gfx/effect_program.h"

class IDirect3D9;

class IDirect3DVertexDeclaration9 : public IUnknownRef {
public:
    // Copies the elements, the end marker included, into elements (room for
    // MAXD3DDECLLENGTH + 1) and their number into *count.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

// A surface that describes the back buffer.
class IDirect3DSurface9 : public IUnknownRef {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
};

class IDirect3DVertexBuffer9 : public IUnknownRef {
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual UINT GetSize() = 0;
};

class IDirect3DIndexBuffer9 : public IUnknownRef {
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual UINT GetSize() = 0;
    virtual D3DFORMAT GetFormat() = 0;
};

// A presented frame: rows bottom-up (top row first where topRowFirst is set:
// the frame a present sink gets, as read from the device), 4 bytes per pixel
// in the order B, G, R, A (the sink's A undefined for an X8R8G8B8 back buffer),
// or R, G, B, A where redFirst is set (only for a sink that takes the order as read).
struct ZGfxFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    bool topRowFirst = false;
    bool redFirst = false;
};

// Called by Present with the frame just presented and the window it was meant for.
using ZGfxPresentSink = std::function<void(const ZGfxFrame& frame, void* window)>;

class IDirect3DDevice9 : public IUnknownRef {
public:
    // ---- device ----
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** object) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    // The rectangles and region are not used (the whole back buffer is shown).
    virtual HRESULT Present(const void* sourceRect, const void* destRect, void* destWindowOverride,
                            const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
    virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;

    // ---- resources ----
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, void** sharedHandle) = 0;
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                        void** sharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void** sharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void** sharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void** sharedHandle) = 0;

    // ---- frame ----
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                          DWORD stencil) = 0;

    // ---- fixed-function state ----
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    // The rectangle (in back-buffer pixels, right and bottom excluded) draws are
    // clipped to while D3DRS_SCISSORTESTENABLE is set; clears are not clipped.
    virtual HRESULT SetScissorRect(const D3DRECT*) { return D3DERR_INVALIDCALL; }
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    // Adds a reference to the returned texture (null when none is set).
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;

    // ---- vertex formats and streams ----
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;

    // ---- draws ----
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT minIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                           UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, UINT stride) = 0;

    // ---- our own: programs of effect passes ----
    // Links a program from GLSL 3.30 sources; on failure the linker's log
    // goes to *log. Devices without programmable stages refuse with E_NOTIMPL.
    virtual HRESULT CreateEffectProgram(const std::string& vertexGlsl, const std::string& pixelGlsl,
                                        const std::vector<ZEffectSamplerUnit>& samplers,
                                        IZEffectProgram** program, std::string* log)
    {
        (void)vertexGlsl, (void)pixelGlsl, (void)samplers, (void)log;
        if (program) *program = nullptr;
        return E_NOTIMPL;
    }
    // The program for the following draws; null returns to the fixed pipeline.
    virtual HRESULT SetEffectProgram(IZEffectProgram* program) { return program ? E_NOTIMPL : D3D_OK; }
    // What effect programs write as their colour from now on (their alpha stays
    // their own): their own colour (mode off), the given colour (replace), or
    // the grey of their own brightest channel times the given colour (grey).
    // The alpha-matte render draws every surface as the grey of its opacity.
    enum class EffectColourMode { Own = 0, Replace = 1, BrightestGrey = 2 };
    virtual void SetEffectColourOverride(EffectColourMode mode, float r, float g, float b)
    {
        (void)mode, (void)r, (void)g, (void)b;
    }

    // ---- our own: the presented frame ----
    // Copies the last presented frame; false before the first Present.
    virtual bool GetPresentedFrame(ZGfxFrame* frame) = 0;
    // The last presented frame itself, without a copy (rows as its topRowFirst
    // says; the alpha of an X8R8G8B8 back buffer undefined): valid until the next
    // Present or Reset, null before the first Present or where the device keeps none.
    virtual const ZGfxFrame* PeekPresentedFrame() { return nullptr; }
    // As PeekPresentedFrame, in the byte order the device read it (its redFirst
    // tells which): no reordering pass for a reader that reorders while copying.
    virtual const ZGfxFrame* PeekReadFrame() { return PeekPresentedFrame(); }
    // Called on every Present (on the device's thread); an empty sink removes it.
    virtual void SetPresentSink(ZGfxPresentSink sink) = 0;
    // As SetPresentSink, for a sink that reads each frame's redFirst: the frame
    // is handed over in the byte order the device reads, without a reordering pass.
    virtual void SetPresentSinkInReadOrder(ZGfxPresentSink sink) { SetPresentSink(std::move(sink)); }
};
