/*
 * Finds out which Direct3D 9 display modes and device settings can be used on this machine, and
 * keeps them as a tree of adapters, devices and combos. Enumerate drives it: BuildLists collects
 * an adapter's modes, EnumerateDevices tries the device types, and EnumerateCombos tests format
 * pairs and fills each combo's option lists. Branches that end up without a usable option are
 * pruned on the way back up. The minimums, the requires and uses flags and the confirm callback
 * steer the filtering, so they must be set before Enumerate is called.
 */
#include "engine/device_enumeration.h"

#include <cstdlib>
#include <new>

namespace {

// Only modes in these formats are asked for, and their order here is also the order in which
// adapter formats are later tried.
const D3DFORMAT kAllowedAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
const D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                        D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
// Devices are appended in this order, so a hardware device, when usable, comes first in an
// adapter's list.
const D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
const D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
const DWORD kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                   D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                   D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};

// Sort order for qsort: width, then height, format and refresh rate. 640x480 at 60 Hz comes before
// 640x480 at 75 Hz in the same format, and both come before 800x600. Explicit comparisons avoid
// the wraparound that subtracting unsigned fields would bring.
int CompareModes(const void* a, const void* b)
{
    const D3DDISPLAYMODE& x = *static_cast<const D3DDISPLAYMODE*>(a);
    const D3DDISPLAYMODE& y = *static_cast<const D3DDISPLAYMODE*>(b);
    if (x.Width != y.Width) return x.Width < y.Width ? -1 : 1;
    if (x.Height != y.Height) return x.Height < y.Height ? -1 : 1;
    if (x.Format != y.Format) return x.Format < y.Format ? -1 : 1;
    if (x.RefreshRate != y.RefreshRate) return x.RefreshRate < y.RefreshRate ? -1 : 1;
    return 0;
}

// Without a callback every combination is accepted.
bool Accepts(ConfirmDeviceCallback confirm, const D3DCAPS9* caps, int vp, D3DFORMAT adapterFormat,
             D3DFORMAT backBufferFormat)
{
    return !confirm || confirm(caps, vp, adapterFormat, backBufferFormat);
}

}  // namespace

// Gives the narrowest colour channel, so 5-6-5 counts as 5 and 3-3-2 as 2. An unlisted format
// gives 0 and therefore fails any minimum above zero.
UINT ColorChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 10;
    default: return 0;
    }
}

// Formats with an unused X channel fall to the default and count as having no alpha, so a minimum
// of 1 rules out X8R8G8B8 but keeps A1R5G5B5.
UINT AlphaChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return 8;
    case D3DFMT_A1R5G5B5: return 1;
    case D3DFMT_A4R4G4B4: return 4;
    case D3DFMT_A8R3G3B2: return 8;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10: return 2;
    default: return 0;
    }
}

// Counts depth bits alone: D24S8 gives 24, and its other 8 bits are left to StencilBits.
UINT DepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16: return 16;
    case D3DFMT_D15S1: return 15;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4: return 24;
    case D3DFMT_D32: return 32;
    default: return 0;
    }
}

UINT StencilBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8: return 8;
    case D3DFMT_D24X4S4: return 4;
    default: return 0;
    }
}

// The list stores bare pointers, so the combos have to be deleted here one by one.
ZDeviceInfo::~ZDeviceInfo()
{
    for (int i = 0; i < deviceCombos.GetCount(); ++i) delete static_cast<ZDeviceCombo*>(deviceCombos.GetAt(i));
}

// Deleting an adapter frees its devices, and through them their combos, which is why the error
// paths below need just one delete.
ZAdapterInfo::~ZAdapterInfo()
{
    for (int i = 0; i < deviceInfos.GetCount(); ++i) delete static_cast<ZDeviceInfo*>(deviceInfos.GetAt(i));
}

// Can be called repeatedly or on half-built lists, because both pointers are nulled. Pointers into
// the old tree are invalid afterwards.
void ZDeviceEnumeration::ReleaseAll()
{
    if (adapters) {
        for (int i = 0; i < adapters->GetCount(); ++i) delete static_cast<ZAdapterInfo*>(adapters->GetAt(i));
        delete adapters;
        adapters = nullptr;
    }
    delete allowedAdapterFormats;
    allowedAdapterFormats = nullptr;
}

HRESULT ZDeviceEnumeration::Enumerate()
{
    // Without a Direct3D object the existing lists stay as they were; once BuildLists starts, the
    // old ones are gone.
    if (!d3d) return E_FAIL;
    // A failure part-way leaves no half-built lists behind for a caller to pick from.
    const HRESULT hr = BuildLists();
    if (FAILED(hr)) ReleaseAll();
    return hr;
}

HRESULT ZDeviceEnumeration::BuildLists()
{
    ReleaseAll();
    // The two arrays are used differently: this one holds object pointers, which GetAt hands back
    // directly, while the format array holds values, passed in and read back by address.
    adapters = new (std::nothrow) ZGrowArray(true, sizeof(void*));
    allowedAdapterFormats = new (std::nothrow) ZGrowArray(false, sizeof(D3DFORMAT));
    if (!adapters || !allowedAdapterFormats) {
        ReleaseAll();
        return E_OUTOFMEMORY;
    }
    for (D3DFORMAT f : kAllowedAdapterFormats) {
        const HRESULT hr = allowedAdapterFormats->Add(&f);
        if (FAILED(hr)) return hr;
    }

    const UINT adapterCount = d3d->GetAdapterCount();
    for (UINT a = 0; a < adapterCount; ++a) {
        ZAdapterInfo* adapter = new (std::nothrow) ZAdapterInfo;
        if (!adapter) return E_OUTOFMEMORY;
        adapter->adapterOrdinal = static_cast<int>(a);
        d3d->GetAdapterIdentifier(a, 0, &adapter->identifier);

        // Collects each format once, and only if at least one of its modes passed the filters, so
        // no device checks are spent on formats without a usable mode.
        ZGrowArray formatsInUse(false, sizeof(D3DFORMAT));
        for (int f = 0; f < allowedAdapterFormats->GetCount(); ++f) {
            const D3DFORMAT format = *static_cast<D3DFORMAT*>(allowedAdapterFormats->GetAt(f));
            const UINT modeCount = d3d->GetAdapterModeCount(a, format);
            for (UINT m = 0; m < modeCount; ++m) {
                D3DDISPLAYMODE mode{};
                // A mode that cannot be read is skipped and does not end the enumeration.
                if (FAILED(d3d->EnumAdapterModes(a, format, m, &mode))) continue;
                if (mode.Width < minFullscreenWidth || mode.Height < minFullscreenHeight ||
                    ColorChannelBits(mode.Format) < minColorChannelBits)
                    continue;
                HRESULT hr = adapter->displayModes.Add(&mode);
                if (SUCCEEDED(hr) && !formatsInUse.Contains(&mode.Format)) hr = formatsInUse.Add(&mode.Format);
                if (FAILED(hr)) {
                    delete adapter;
                    return hr;
                }
            }
        }
        if (adapter->displayModes.GetCount() > 1)
            std::qsort(adapter->displayModes.Data(), adapter->displayModes.GetCount(), sizeof(D3DDISPLAYMODE),
                       CompareModes);

        HRESULT hr = EnumerateDevices(adapter, formatsInUse);
        if (FAILED(hr)) {
            delete adapter;
            return hr;
        }
        // An adapter with no usable device is dropped, so list position and ordinal can differ: if
        // adapter 1 of 0, 1 and 2 is dropped, position 1 holds ordinal 2. Direct3D calls need the
        // stored ordinal.
        if (adapter->deviceInfos.GetCount() == 0) {
            delete adapter;
            continue;
        }
        // The list owns the adapter only once Add succeeds; until then each exit has to delete it.
        hr = adapters->Add(adapter);
        if (FAILED(hr)) {
            delete adapter;
            return hr;
        }
    }
    return S_OK;
}

HRESULT ZDeviceEnumeration::EnumerateDevices(ZAdapterInfo* adapter, ZGrowArray& adapterFormats)
{
    for (D3DDEVTYPE type : kDeviceTypes) {
        ZDeviceInfo* device = new (std::nothrow) ZDeviceInfo;
        if (!device) return E_OUTOFMEMORY;
        device->adapterOrdinal = adapter->adapterOrdinal;
        device->devType = type;
        // Failing caps mean that this device type is not available on the adapter, which is not an
        // error for the enumeration.
        if (FAILED(d3d->GetDeviceCaps(static_cast<UINT>(adapter->adapterOrdinal), type, &device->caps))) {
            delete device;
            continue;
        }
        HRESULT hr = EnumerateCombos(device, adapterFormats);
        // Success with no combos just drops this device. A failed hr falls through to the delete
        // and return below, and devices added earlier go with the adapter when the caller deletes
        // it.
        if (SUCCEEDED(hr) && device->deviceCombos.GetCount() == 0) {
            delete device;
            continue;
        }
        if (SUCCEEDED(hr)) hr = adapter->deviceInfos.Add(device);
        if (FAILED(hr)) {
            delete device;
            return hr;
        }
    }
    return S_OK;
}

// Tries every adapter format with every back buffer format, both fullscreen and windowed. Two
// adapter formats mean at most 2 x 6 x 2 = 24 CheckDeviceType calls.
HRESULT ZDeviceEnumeration::EnumerateCombos(ZDeviceInfo* device, ZGrowArray& adapterFormats)
{
    const bool windowedChoices[2] = {false, true};
    for (int f = 0; f < adapterFormats.GetCount(); ++f) {
        const D3DFORMAT adapterFormat = *static_cast<D3DFORMAT*>(adapterFormats.GetAt(f));
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            if (AlphaChannelBits(backBufferFormat) < minAlphaChannelBits) continue;
            for (bool windowed : windowedChoices) {
                // Each flag removes one half of the choices; with both set no combo is left, and
                // so no device or adapter either.
                if (!windowed && requiresWindowed) continue;
                if (windowed && requiresFullscreen) continue;
                if (FAILED(d3d->CheckDeviceType(static_cast<UINT>(device->adapterOrdinal), device->devType,
                                                adapterFormat, backBufferFormat, windowed ? TRUE : FALSE)))
                    continue;
                ZDeviceCombo* combo = new (std::nothrow) ZDeviceCombo;
                if (!combo) return E_OUTOFMEMORY;
                combo->adapterOrdinal = device->adapterOrdinal;
                combo->devType = device->devType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = windowed;

                // Two outcomes are tracked: a failed hr ends the whole enumeration, while keep
                // turning false with a good hr drops this combo alone.
                HRESULT hr = S_OK;
                bool keep = true;
                // When no depth buffer is wanted the format list stays empty, and that is not a
                // reason to reject the combo.
                if (usesDepthBuffer) {
                    hr = BuildDepthStencilFormats(combo);
                    keep = SUCCEEDED(hr) && combo->depthStencilFormats.GetCount() > 0;
                }
                if (keep) {
                    hr = BuildMultiSampleTypes(combo);
                    keep = SUCCEEDED(hr) && combo->multiSampleTypes.GetCount() > 0;
                }
                // Has to follow the two steps above, because it pairs up the entries of their
                // lists.
                if (keep) {
                    hr = BuildConflicts(combo);
                    keep = SUCCEEDED(hr);
                }
                if (keep) {
                    hr = BuildVertexProcessingTypes(device, combo);
                    keep = SUCCEEDED(hr) && combo->vertexProcessingTypes.GetCount() > 0;
                }
                if (keep) {
                    hr = BuildPresentIntervals(device, combo);
                    keep = SUCCEEDED(hr);
                }
                if (keep) hr = device->deviceCombos.Add(combo);
                // Reached for rejected combos as well as for errors, including a failed Add, so
                // the combo is freed exactly once before the loop goes on or returns.
                if (FAILED(hr) || !keep) delete combo;
                if (FAILED(hr)) return hr;
            }
        }
    }
    return S_OK;
}

// With minimums of 16 depth and 8 stencil bits, D24S8 is the one candidate to reach the driver
// checks: D16 has no stencil and D24X4S4 has 4 bits. The format must then exist on the device and
// also match this back buffer.
HRESULT ZDeviceEnumeration::BuildDepthStencilFormats(ZDeviceCombo* combo)
{
    const UINT adapter = static_cast<UINT>(combo->adapterOrdinal);
    for (D3DFORMAT ds : kDepthStencilFormats) {
        if (DepthBits(ds) < minDepthBits || StencilBits(ds) < minStencilBits) continue;
        if (FAILED(d3d->CheckDeviceFormat(adapter, combo->devType, combo->adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_SURFACE, ds)))
            continue;
        if (FAILED(d3d->CheckDepthStencilMatch(adapter, combo->devType, combo->adapterFormat,
                                               combo->backBufferFormat, ds)))
            continue;
        const HRESULT hr = combo->depthStencilFormats.Add(&ds);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Types and qualities are parallel lists: an unsupported type adds to neither, so the same index
// in both describes one type. The quality value is the number of levels reported by Direct3D, so
// valid levels run from 0 to one less.
HRESULT ZDeviceEnumeration::BuildMultiSampleTypes(ZDeviceCombo* combo)
{
    for (DWORD t = D3DMULTISAMPLE_NONE; t <= D3DMULTISAMPLE_16_SAMPLES; ++t) {
        const D3DMULTISAMPLE_TYPE type = static_cast<D3DMULTISAMPLE_TYPE>(t);
        DWORD quality = 0;
        if (FAILED(d3d->CheckDeviceMultiSampleType(static_cast<UINT>(combo->adapterOrdinal), combo->devType,
                                                   combo->backBufferFormat, combo->windowed ? TRUE : FALSE, type,
                                                   &quality)))
            continue;
        HRESULT hr = combo->multiSampleTypes.Add(&type);
        if (SUCCEEDED(hr)) hr = combo->multiSampleQualities.Add(&quality);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The multisample types were tested against the back buffer format alone, so each is tested again
// with each depth format, and the pairs that fail are recorded. Two depth formats and three types
// take six checks. A conflict does not remove the combo; whoever picks settings has to avoid the
// listed pairs.
HRESULT ZDeviceEnumeration::BuildConflicts(ZDeviceCombo* combo)
{
    for (int d = 0; d < combo->depthStencilFormats.GetCount(); ++d) {
        const D3DFORMAT ds = *static_cast<D3DFORMAT*>(combo->depthStencilFormats.GetAt(d));
        for (int m = 0; m < combo->multiSampleTypes.GetCount(); ++m) {
            const D3DMULTISAMPLE_TYPE ms = *static_cast<D3DMULTISAMPLE_TYPE*>(combo->multiSampleTypes.GetAt(m));
            if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(static_cast<UINT>(combo->adapterOrdinal), combo->devType,
                                                          ds, combo->windowed ? TRUE : FALSE, ms, nullptr)))
                continue;
            const ZDSMSConflict conflict{ds, ms};
            const HRESULT hr = combo->conflicts.Add(&conflict);
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Adds the modes from the most hardware-driven to software, so the first entry is the most capable
// one accepted.
HRESULT ZDeviceEnumeration::BuildVertexProcessingTypes(const ZDeviceInfo* device, ZDeviceCombo* combo)
{
    const D3DCAPS9* caps = &device->caps;
    auto add = [&](int vp) -> HRESULT {
        // A refusal by the callback counts as success without an entry; if all modes are refused,
        // the empty list makes EnumerateCombos drop the combo.
        if (!Accepts(confirmDevice, caps, vp, combo->adapterFormat, combo->backBufferFormat)) return S_OK;
        return combo->vertexProcessingTypes.Add(&vp);
    };
    HRESULT hr = S_OK;
    // The pure and mixed modes also depend on hardware transform and lighting, so a device without
    // it is offered software processing alone.
    if (caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if (caps->DevCaps & D3DDEVCAPS_PUREDEVICE) hr = add(PURE_HARDWARE_VP);
        if (SUCCEEDED(hr)) hr = add(HARDWARE_VP);
        if (SUCCEEDED(hr) && usesMixedVP) hr = add(MIXED_VP);
    }
    if (SUCCEEDED(hr)) hr = add(SOFTWARE_VP);
    return hr;
}

HRESULT ZDeviceEnumeration::BuildPresentIntervals(const ZDeviceInfo* device, ZDeviceCombo* combo)
{
    for (DWORD interval : kPresentIntervals) {
        // Direct3D 9 does not support intervals of two or more refreshes for windowed devices,
        // whatever the caps say.
        if (combo->windowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // The default interval has the value 0, so the bit test could never pass for it; it is let
        // through by name, which also means the list has at least that entry on success.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(device->caps.PresentationIntervals & interval)) continue;
        const HRESULT hr = combo->presentIntervals.Add(&interval);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}
