// The graphics object over the one OpenGL adapter.
#include <cstdio>
#include <cstring>

#include "platform/gfx/d3d_object.h"
#include "platform/gfx/format_info.h"
#include "platform/gfx/gfx_config.h"
#include "platform/gfx/gl_caps.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_mesh_cache.h"

namespace zgfx {
namespace {

// Holds no state of its own: answers come from the context limits, the display mode list and the
// format tables. Adapter 0 is the one valid index, and only the HAL device type is offered.
class GlObject final : public RefCounted<IDirect3D9> {
public:
    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
        if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        const GlLimits& lim = GlContextLimits();
        std::snprintf(id->Driver, sizeof(id->Driver), "Mesa OpenGL %s", lim.version.c_str());
        std::snprintf(id->Description, sizeof(id->Description), "%s", lim.renderer.c_str());
        std::snprintf(id->DeviceName, sizeof(id->DeviceName), "EGL0");
        return D3D_OK;
    }

    // Counts the modes of one format; EnumAdapterModes applies the same filter, so its valid
    // indices run from 0 to this count minus 1.
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
        if (adapter != 0) return 0;
        UINT n = 0;
        for (const D3DDISPLAYMODE& m : ZGfxGetDisplayModes())
            if (m.Format == format) ++n;
        return n;
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override {
        if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
        UINT n = 0;
        for (const D3DDISPLAYMODE& m : ZGfxGetDisplayModes()) {
            if (m.Format != format) continue;
            // The index counts matching modes only. If the list holds formats A, B, A, then mode 1
            // of format A is the third entry. An index past the last match falls through to
            // D3DERR_INVALIDCALL.
            if (n++ == mode) {
                *out = m;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
        if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
        *out = ZGfxGetDesktopMode();
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // The display format must be X8R8G8B8; the back buffer format is checked separately and
        // may be whatever IsBackBufferFormat accepts.
        if (adapterFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
        if (!IsBackBufferFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
        // Depth usage is tested first, then render target usage, and both return without looking
        // at the resource type. Only plain textures and surfaces reach the format table below.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return (checkFormat == D3DFMT_D24S8 || checkFormat == D3DFMT_D24X8 || checkFormat == D3DFMT_D16)
                       ? D3D_OK
                       : D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_RENDERTARGET) return IsBackBufferFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
        if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE ||
            resourceType == D3DRTYPE_VOLUMETEXTURE || resourceType == D3DRTYPE_SURFACE) {
            // Without a GL context no texture format is reported as available, while the depth and
            // render target answers above do not depend on one.
            if (!GlContextExists()) return D3DERR_NOTAVAILABLE;
            const FormatInfo info = TextureFormatInfo(checkFormat);
            if (!info.supported) return D3DERR_NOTAVAILABLE;
            // Compressed formats are offered for flat and cube textures but not for volumes.
            if (info.compressed && resourceType == D3DRTYPE_VOLUMETEXTURE) return D3DERR_NOTAVAILABLE;
            return D3D_OK;
        }
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || multiSample != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
        // One quality level means that 0 is the only valid quality value.
        if (qualityLevels) *qualityLevels = 1;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT rtFormat,
                                   D3DFORMAT dsFormat) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8 || !IsBackBufferFormat(rtFormat))
            return D3DERR_NOTAVAILABLE;
        // Each accepted depth format goes with each accepted render target format; there are no
        // pairs to exclude. The list matches the depth branch of CheckDeviceFormat.
        return (dsFormat == D3DFMT_D24S8 || dsFormat == D3DFMT_D24X8 || dsFormat == D3DFMT_D16)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
        return BuildCaps(type, caps) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void*, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override {
        // Checked before everything else so that the output can be cleared first; each later
        // refusal then leaves the caller with a null device.
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != 0 || !params) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        const DWORD vp = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                      D3DCREATE_MIXED_VERTEXPROCESSING);
        // Exactly one vertex processing flag must be set. Clearing the lowest set bit leaves zero
        // for a single flag, but software with hardware gives 0x60 & 0x5F = 0x40 and is refused.
        if (vp == 0 || (vp & (vp - 1)) != 0) return D3DERR_INVALIDCALL;
        if (params->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
        auto* dev = new GlDevice(this, behaviour);
        const HRESULT hr = dev->Init(*params);
        if (FAILED(hr)) {
            // The device is reference counted with a private destructor, so a failed Init is
            // undone through Release and not delete.
            dev->Release();
            return hr;
        }
        *device = dev;
        return D3D_OK;
    }
};

}  // namespace
}  // namespace zgfx

// Returns null on failure, exceptions included, so none reaches the caller. The version argument
// is ignored.
IDirect3D9* Direct3DCreate9(UINT) {
    try {
        // The context comes first, because the adapter's answers and the devices made later rely
        // on it. Installing the mesh cache again on a later call changes nothing while it is still
        // the current hook.
        if (!zgfx::GlContextAcquire()) return nullptr;
        zgfx::InstallMeshCache();
        return new zgfx::GlObject();
    } catch (...) {
        return nullptr;
    }
}
