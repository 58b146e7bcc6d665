#pragma once
// ZDeviceEnumeration: everything the graphics object offers that the system
// can use, listed once at start-up: adapters with their display modes, the
// device types of each adapter, and for each type every usable combination
// of adapter format, back-buffer format and windowed flag with its
// depth/stencil formats, multisample types and their conflicts,
// vertex-processing types and present intervals.
#include "engine/grow_array.h"
#include "platform/gfx/d3d_object.h"

enum VertexProcessingType {
    SOFTWARE_VP = 0,
    MIXED_VP = 1,
    HARDWARE_VP = 2,
    PURE_HARDWARE_VP = 3,
};

// Asked for each vertex-processing type of a combination; true accepts it.
using ConfirmDeviceCallback = bool (*)(const D3DCAPS9* caps, int vertexProcessingType, D3DFORMAT adapterFormat,
                                       D3DFORMAT backBufferFormat);

// A depth/stencil format that cannot be used with a multisample type.
struct ZDSMSConflict {
    D3DFORMAT depthStencilFormat;
    D3DMULTISAMPLE_TYPE multiSampleType;
};
static_assert(sizeof(ZDSMSConflict) == 8);

struct ZDeviceCombo {
    int adapterOrdinal = 0;
    D3DDEVTYPE devType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    ZGrowArray depthStencilFormats = ZGrowArray::Values(sizeof(D3DFORMAT));
    ZGrowArray multiSampleTypes = ZGrowArray::Values(sizeof(D3DMULTISAMPLE_TYPE));
    ZGrowArray multiSampleQualities = ZGrowArray::Values(sizeof(DWORD));  // parallel to the types
    ZGrowArray conflicts = ZGrowArray::Values(sizeof(ZDSMSConflict));
    ZGrowArray vertexProcessingTypes = ZGrowArray::Values(sizeof(int));
    ZGrowArray presentIntervals = ZGrowArray::Values(sizeof(DWORD));
};

struct ZDeviceInfo {
    int adapterOrdinal = 0;
    D3DDEVTYPE devType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    ZGrowArray deviceCombos = ZGrowArray::Pointers();  // of ZDeviceCombo*, owned
    ~ZDeviceInfo();
};

struct ZAdapterInfo {
    int adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    ZGrowArray displayModes = ZGrowArray::Values(sizeof(D3DDISPLAYMODE));
    ZGrowArray deviceInfos = ZGrowArray::Pointers();  // of ZDeviceInfo*, owned
    ~ZAdapterInfo();
};

class ZDeviceEnumeration
{
public:
    ZDeviceEnumeration() = default;
    ~ZDeviceEnumeration() { ReleaseAll(); }
    ZDeviceEnumeration(const ZDeviceEnumeration&) = delete;
    ZDeviceEnumeration& operator=(const ZDeviceEnumeration&) = delete;

    // 0 on success (also when no adapter is usable); E_FAIL without the
    // graphics object; E_OUTOFMEMORY or a list's failure code otherwise, and
    // then both lists are released (null).
    HRESULT Enumerate();
    // Frees every adapter, device info and combination and both lists.
    void ReleaseAll();

    IDirect3D9* d3d = nullptr;         // not owned
    ZGrowArray* adapters = nullptr;    // of ZAdapterInfo*
    ConfirmDeviceCallback confirmDevice = nullptr;
    UINT minFullscreenWidth = 640;
    UINT minFullscreenHeight = 480;
    UINT minColorChannelBits = 5;
    UINT minAlphaChannelBits = 0;
    UINT minDepthBits = 15;
    UINT minStencilBits = 0;
    bool usesDepthBuffer = true;
    bool usesMixedVP = false;
    bool requiresWindowed = false;
    bool requiresFullscreen = false;
    ZGrowArray* allowedAdapterFormats = nullptr;  // of D3DFORMAT

private:
    HRESULT BuildLists();
    HRESULT EnumerateDevices(ZAdapterInfo* adapter, ZGrowArray& adapterFormats);
    HRESULT EnumerateCombos(ZDeviceInfo* device, ZGrowArray& adapterFormats);
    HRESULT BuildDepthStencilFormats(ZDeviceCombo* combo);
    HRESULT BuildMultiSampleTypes(ZDeviceCombo* combo);
    HRESULT BuildConflicts(ZDeviceCombo* combo);
    HRESULT BuildVertexProcessingTypes(const ZDeviceInfo* device, ZDeviceCombo* combo);
    HRESULT BuildPresentIntervals(const ZDeviceInfo* device, ZDeviceCombo* combo);
};

// Bits per colour channel and of alpha of a display or back-buffer format
// (0 for formats outside the table); depth and stencil bits of a depth/stencil format.
UINT ColorChannelBits(D3DFORMAT format);
UINT AlphaChannelBits(D3DFORMAT format);
UINT DepthBits(D3DFORMAT format);
UINT StencilBits(D3DFORMAT format);
