/*
 * Plays the Direct3D 9 object and its device without drawing anything. The graphics object hands
 * out a device that the test owns, and both keep counters and the last presentation parameters for
 * the test to read. A test sets the result fields beforehand, and the matching calls return them.
 * The parameters of a creation or a reset also decide the size of the back buffer handed out
 * later. A test has to set the device pointer before CreateDevice can succeed, and must keep that
 * device alive while it is in use.
 */
#pragma once
// A graphics object and device that record what the shell asks of them and
// answer as a test tells them: lost devices, failed resets, extra references.
#include "platform/gfx/d3d_object.h"

#include <string>
#include <vector>

// Knows its size and nothing of its pixels. It is counted by reference, unlike the device, and so
// lives on the heap.
class FakeSurface : public RefCounted<IDirect3DSurface9> {
public:
    FakeSurface(UINT w, UINT h) : w_(w), h_(h) {}
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        *desc = D3DSURFACE_DESC{};
        desc->Width = w_;
        desc->Height = h_;
        // The format is fixed, whatever the presentation parameters asked for.
        desc->Format = D3DFMT_X8R8G8B8;
        return S_OK;
    }

private:
    UINT w_, h_;
};

// Owned by the test, often as a plain object: Release counts and reports but does not delete, so
// the fields can still be read after the shell has let go.
class FakeDevice : public IDirect3DDevice9 {
public:
    unsigned long refs = 1;
    unsigned long extraRefsAtRelease = 0;  // left over when the shell releases it
    int releases = 0;
    int resets = 0;
    int presents = 0;
    int testCooperative = 0;
    // Results for the calls below, which can be changed between calls to play a device that is
    // lost and comes back.
    HRESULT cooperativeLevel = S_OK;
    HRESULT resetResult = S_OK;
    HRESULT presentResult = S_OK;
    // A copy of what the last CreateDevice or Reset was given.
    D3DPRESENT_PARAMETERS lastParams{};
    // Optional and borrowed. Release and Reset add their names, which shows their order; a test
    // can share the list with other objects.
    std::vector<std::string>* log = nullptr;

    unsigned long AddRef() override { return ++refs; }
    // The count stops at zero, as an unsigned value would wrap. The extra references are added to
    // the answer alone: with refs 1 and extra 2 the call leaves refs at 0 and returns 2, as if
    // somebody still held the device.
    unsigned long Release() override {
        ++releases;
        if (log) log->push_back("Release");
        if (refs > 0) --refs;
        return refs + extraRefsAtRelease;
    }
    HRESULT TestCooperativeLevel() override {
        ++testCooperative;
        return cooperativeLevel;
    }
    // Notes the parameters even when the answer is a failure, so a test can see what was asked
    // for. The pointer must not be null.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override {
        ++resets;
        if (log) log->push_back("Reset");
        lastParams = *params;
        return resetResult;
    }
    HRESULT Present(const void*, const void*, void*, const void*) override {
        ++presents;
        return presentResult;
    }
    // Makes a new surface on each call, which the caller has to release. Its size is that of the
    // last parameters, so it is 0 by 0 before any creation or reset.
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override {
        *surface = new FakeSurface(lastParams.BackBufferWidth, lastParams.BackBufferHeight);
        return S_OK;
    }
    // Zeroed capabilities: the device claims no feature. Those of the graphics object are set
    // separately.
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        *caps = D3DCAPS9{};
        return S_OK;
    }
    void SetCursorPosition(int, int, DWORD) override {}
    // There is no picture to read back, so anything that grabs a frame takes its failure path.
    bool GetPresentedFrame(ZGfxFrame*) override { return false; }
    void SetPresentSink(ZGfxPresentSink) override {}
    // From here on the calls report success and leave their out-parameters as they were. A caller
    // has to initialise what it reads afterwards, and a texture or buffer pointer is not filled
    // in.
    HRESULT GetDirect3D(IDirect3D9** /*object*/) override { return S_OK; }
    HRESULT GetDisplayMode(UINT /*swapChain*/, D3DDISPLAYMODE* /*mode*/) override { return S_OK; }
    HRESULT CreateTexture(UINT /*width*/, UINT /*height*/, UINT /*levels*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DTexture9** /*texture*/, void** /*sharedHandle*/) override { return S_OK; }
    HRESULT CreateVolumeTexture(UINT /*width*/, UINT /*height*/, UINT /*depth*/, UINT /*levels*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DVolumeTexture9** /*texture*/, void** /*sharedHandle*/) override { return S_OK; }
    HRESULT CreateCubeTexture(UINT /*edge*/, UINT /*levels*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DCubeTexture9** /*texture*/, void** /*sharedHandle*/) override { return S_OK; }
    HRESULT CreateVertexBuffer(UINT /*length*/, DWORD /*usage*/, DWORD /*fvf*/, D3DPOOL /*pool*/, IDirect3DVertexBuffer9** /*buffer*/, void** /*sharedHandle*/) override { return S_OK; }
    HRESULT CreateIndexBuffer(UINT /*length*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DIndexBuffer9** /*buffer*/, void** /*sharedHandle*/) override { return S_OK; }
    HRESULT BeginScene() override { return S_OK; }
    HRESULT EndScene() override { return S_OK; }
    HRESULT Clear(DWORD /*count*/, const D3DRECT* /*rects*/, DWORD /*flags*/, D3DCOLOR /*colour*/, float /*z*/, DWORD /*stencil*/) override { return S_OK; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE /*state*/, const D3DMATRIX* /*matrix*/) override { return S_OK; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE /*state*/, D3DMATRIX* /*matrix*/) override { return S_OK; }
    HRESULT SetViewport(const D3DVIEWPORT9* /*viewport*/) override { return S_OK; }
    HRESULT GetViewport(D3DVIEWPORT9* /*viewport*/) override { return S_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9* /*material*/) override { return S_OK; }
    HRESULT GetMaterial(D3DMATERIAL9* /*material*/) override { return S_OK; }
    HRESULT SetLight(DWORD /*index*/, const D3DLIGHT9* /*light*/) override { return S_OK; }
    HRESULT GetLight(DWORD /*index*/, D3DLIGHT9* /*light*/) override { return S_OK; }
    HRESULT LightEnable(DWORD /*index*/, BOOL /*enable*/) override { return S_OK; }
    HRESULT GetLightEnable(DWORD /*index*/, BOOL* /*enable*/) override { return S_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE /*state*/, DWORD /*value*/) override { return S_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE /*state*/, DWORD* /*value*/) override { return S_OK; }
    HRESULT SetTexture(DWORD /*stage*/, IDirect3DBaseTexture9* /*texture*/) override { return S_OK; }
    HRESULT GetTexture(DWORD /*stage*/, IDirect3DBaseTexture9** /*texture*/) override { return S_OK; }
    HRESULT SetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/, DWORD /*value*/) override { return S_OK; }
    HRESULT GetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/, DWORD* /*value*/) override { return S_OK; }
    HRESULT SetSamplerState(DWORD /*sampler*/, D3DSAMPLERSTATETYPE /*type*/, DWORD /*value*/) override { return S_OK; }
    HRESULT GetSamplerState(DWORD /*sampler*/, D3DSAMPLERSTATETYPE /*type*/, DWORD* /*value*/) override { return S_OK; }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* /*elements*/, IDirect3DVertexDeclaration9** /*declaration*/) override { return S_OK; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* /*declaration*/) override { return S_OK; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** /*declaration*/) override { return S_OK; }
    HRESULT SetFVF(DWORD /*fvf*/) override { return S_OK; }
    HRESULT GetFVF(DWORD* /*fvf*/) override { return S_OK; }
    HRESULT SetStreamSource(UINT /*stream*/, IDirect3DVertexBuffer9* /*buffer*/, UINT /*offset*/, UINT /*stride*/) override { return S_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9* /*buffer*/) override { return S_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE /*type*/, UINT /*startVertex*/, UINT /*primitiveCount*/) override { return S_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE /*type*/, int /*baseVertexIndex*/, UINT /*minIndex*/, UINT /*numVertices*/, UINT /*startIndex*/, UINT /*primitiveCount*/) override { return S_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE /*type*/, UINT /*primitiveCount*/, const void* /*vertices*/, UINT /*stride*/) override { return S_OK; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE /*type*/, UINT /*minVertexIndex*/, UINT /*numVertices*/, UINT /*primitiveCount*/, const void* /*indices*/, D3DFORMAT /*indexFormat*/, const void* /*vertices*/, UINT /*stride*/) override { return S_OK; }};

// Has one adapter with one display mode and agrees to every format check, so the choice of device
// depends on the capability fields and on createResult.
class FakeD3D : public IDirect3D9 {
public:
    FakeDevice* device = nullptr;  // handed out by CreateDevice (not owned)
    int creates = 0;
    int releases = 0;
    HRESULT createResult = S_OK;
    // Capabilities reported by GetDeviceCaps. By default there is hardware transform and lighting
    // and vertex shader 2.0; a test lowers them to reach other choices.
    DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    DWORD vertexShaderVersion = D3DVS_VERSION(2, 0);
    DWORD miscCaps = 0;
    D3DDEVTYPE lastType = D3DDEVTYPE_HAL;
    D3DPRESENT_PARAMETERS lastParams{};

    // The references are not really counted: AddRef answers 1 and Release 0, and the object stays
    // alive for the test to read its releases.
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override {
        ++releases;
        return 0;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return S_OK; }
    UINT GetAdapterModeCount(UINT, D3DFORMAT) override { return 1; }
    // Ignores the index and gives the desktop mode, which agrees with the mode count of 1.
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE* mode) override { return GetAdapterDisplayMode(0, mode); }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override {
        *mode = D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8};
        return S_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return S_OK; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override { return S_OK; }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override {
        return S_OK;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return S_OK; }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        *caps = D3DCAPS9{};
        // Adapter and type are echoed from the request, so the answer looks the same for each
        // device type apart from the type itself.
        caps->AdapterOrdinal = adapter;
        caps->DeviceType = type;
        caps->DevCaps = devCaps;
        caps->VertexShaderVersion = vertexShaderVersion;
        caps->PrimitiveMiscCaps = miscCaps;
        return S_OK;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE type, void*, DWORD, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** out) override {
        // The attempt, its type and its parameters are noted before the outcome is decided, so
        // failed attempts can be checked too.
        ++creates;
        lastType = type;
        lastParams = *params;
        // Fails when the test says so or has given no device. In the second case createResult may
        // still be S_OK, so E_FAIL is returned instead; success with a null device would mislead
        // the caller.
        if (FAILED(createResult) || !device) {
            *out = nullptr;
            return FAILED(createResult) ? createResult : E_FAIL;
        }
        // The same object can be handed out again after a release, so its count starts afresh at
        // 1. Its counters run on across creations.
        device->refs = 1;
        // Gives the back buffer its size before the first Reset.
        device->lastParams = *params;
        *out = device;
        return S_OK;
    }
};
