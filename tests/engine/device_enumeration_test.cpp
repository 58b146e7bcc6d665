/*
 * Runs the device enumeration against FakeD3D, an IDirect3D9 whose adapters, caps and format
 * checks each test sets, so no graphics card decides the results. A test fills the fake, points a
 * ZDeviceEnumeration's d3d at it, sets minimums or a confirm callback and calls Enumerate. It then
 * walks the resulting tree from adapters through device types to combos, whose lists hold formats,
 * sample types, vertex processing and present intervals. Settings take effect only at the next
 * Enumerate, so tests that change the fake or the options call it again and fetch the lists
 * afresh. The growable array beneath those lists is tested first, and its forced failures drive
 * the out-of-memory test.
 */
#include "engine/device_enumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A graphics object whose answers the test sets: adapters with modes, caps
// per device type, and which format checks pass.
class FakeD3D : public IDirect3D9 {
public:
    // One adapter's answers. The modes may stand in any order and mix formats, since ModesOf picks
    // them out by format. The caps map also decides which device types exist.
    struct Adapter {
        std::vector<D3DDISPLAYMODE> modes;
        std::map<D3DDEVTYPE, D3DCAPS9> caps;  // device types without caps fail
    };
    // The position here is the adapter ordinal the fake is asked about; it is used as an index
    // without a range check, so ordinals must stay below GetAdapterCount.
    std::vector<Adapter> adapters;
    // Checks answer true unless these say otherwise.
    std::function<bool(D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, BOOL windowed)> deviceType;
    // Sees only the depth format; the adapter, device type and adapter format of the query are
    // dropped, so one rule holds for all of them.
    std::function<bool(D3DFORMAT ds)> depthFormat;
    // Asked about back-buffer and depth formats alike, so a rule can treat the two differently.
    // Left unset, it passes only D3DMULTISAMPLE_NONE, unlike the other two checks.
    std::function<bool(D3DFORMAT surface, BOOL windowed, D3DMULTISAMPLE_TYPE)> multiSample;

    // The fake lives on the test's stack, so reference counts are constant and Release must not
    // delete it.
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override { return 1; }
    UINT GetAdapterCount() override { return static_cast<UINT>(adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT a, DWORD, D3DADAPTER_IDENTIFIER9* id) override
    {
        *id = D3DADAPTER_IDENTIFIER9{};
        // Ties an identifier to the ordinal it was read for: adapter 0 reports 100, adapter 1
        // reports 101.
        id->DeviceId = 100 + a;
        return S_OK;
    }
    // Keeps the order of the adapter's list, which makes the count and the index below agree: both
    // refer to positions within one format, not within all modes.
    std::vector<D3DDISPLAYMODE> ModesOf(UINT a, D3DFORMAT f)
    {
        std::vector<D3DDISPLAYMODE> r;
        for (const D3DDISPLAYMODE& m : adapters[a].modes)
            if (m.Format == f) r.push_back(m);
        return r;
    }
    UINT GetAdapterModeCount(UINT a, D3DFORMAT f) override { return static_cast<UINT>(ModesOf(a, f).size()); }
    HRESULT EnumAdapterModes(UINT a, D3DFORMAT f, UINT i, D3DDISPLAYMODE* mode) override
    {
        const auto modes = ModesOf(a, f);
        // With OneAdapter's modes, D3DFMT_R5G6B5 has one entry, so index 0 gives 640 x 480 and
        // index 1 is refused.
        if (i >= modes.size()) return D3DERR_INVALIDCALL;
        *mode = modes[i];
        return S_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT bb, BOOL w) override
    {
        // The emptiness test has to come first, because calling an empty std::function throws
        // std::bad_function_call.
        return !deviceType || deviceType(t, af, bb, w) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE rt, D3DFORMAT f) override
    {
        // The enumeration may use this query for depth-stencil surfaces only; another usage or
        // resource type fails the running test. EXPECT is needed here because the ASSERT forms
        // cannot be used in a function that returns a value.
        EXPECT_EQ(usage, D3DUSAGE_DEPTHSTENCIL);
        EXPECT_EQ(rt, D3DRTYPE_SURFACE);
        return !depthFormat || depthFormat(f) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT f, BOOL w, D3DMULTISAMPLE_TYPE t,
                                       DWORD* quality) override
    {
        const bool ok = multiSample ? multiSample(f, w, t) : t == D3DMULTISAMPLE_NONE;
        // Gives no multisampling 1 quality level and the other types 3, so a test can tell whether
        // the qualities stay lined up with the types. The pointer may be null when only support is
        // asked for.
        if (ok && quality) *quality = t == D3DMULTISAMPLE_NONE ? 1 : 3;
        return ok ? S_OK : D3DERR_NOTAVAILABLE;
    }
    // Every pairing matches, so this query does not drop a depth format in any of these tests.
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return S_OK; }
    HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* caps) override
    {
        auto it = adapters[a].caps.find(t);
        // A missing entry is how a device type is made absent: OneAdapter sets only HAL, so REF
        // and SW fail here until a test adds them.
        if (it == adapters[a].caps.end()) return D3DERR_NOTAVAILABLE;
        *caps = it->second;
        return S_OK;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, void*, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return E_NOTIMPL;
    }
};

// Everything but the two given fields is zero. Even Caps(0, 0) makes a device type present, since
// GetDeviceCaps only looks for the entry.
D3DCAPS9 Caps(DWORD devCaps, DWORD intervals)
{
    D3DCAPS9 c{};
    c.DevCaps = devCaps;
    c.PresentationIntervals = intervals;
    return c;
}

// D3DPRESENT_INTERVAL_DEFAULT is zero in Direct3D 9 and so has no bit to set here;
// PresentIntervals expects it in the list all the same.
const DWORD kAllIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                            D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;

// The adapter most tests start from: one HAL device with hardware and pure-device transform. Its
// modes are unsorted, cover two formats and include two that are too small, so both filtering and
// sorting show in the result.
FakeD3D::Adapter OneAdapter()
{
    FakeD3D::Adapter a;
    a.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {640, 480, 75, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8},
               {640, 480, 60, D3DFMT_R5G6B5}, {320, 240, 60, D3DFMT_X8R8G8B8}, {1024, 400, 60, D3DFMT_X8R8G8B8}};
    a.caps[D3DDEVTYPE_HAL] = Caps(D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, kAllIntervals);
    return a;
}

// Copies a value array out so it can be compared as a whole. T must be exactly the element type
// the array was made for, because the cast from void* checks nothing.
template <class T>
std::vector<T> Values(const ZGrowArray& a)
{
    std::vector<T> r;
    for (int i = 0; i < a.GetCount(); ++i) r.push_back(*static_cast<T*>(a.GetAt(i)));
    return r;
}

// These three return pointers held by the enumeration's own lists, so nothing is to be freed.
// Fetch them again after each Enumerate, which replaces the lists.
ZAdapterInfo* AdapterAt(const ZDeviceEnumeration& e, int i) { return static_cast<ZAdapterInfo*>(e.adapters->GetAt(i)); }
ZDeviceInfo* DeviceAt(const ZAdapterInfo* a, int i) { return static_cast<ZDeviceInfo*>(a->deviceInfos.GetAt(i)); }
ZDeviceCombo* ComboAt(const ZDeviceInfo* d, int i) { return static_cast<ZDeviceCombo*>(d->deviceCombos.GetAt(i)); }

std::vector<ZDeviceCombo*> Combos(const ZDeviceInfo* d)
{
    std::vector<ZDeviceCombo*> r;
    for (int i = 0; i < d->deviceCombos.GetCount(); ++i) r.push_back(ComboAt(d, i));
    return r;
}

// Vertex-processing types the callback refuses.
std::set<int> g_refused;
// Has no argument for test data, so its answer comes from g_refused, which must be filled before
// Enumerate runs. Returning false strikes that one processing type, not the whole device.
bool Confirm(const D3DCAPS9*, int vp, D3DFORMAT, D3DFORMAT) { return !g_refused.count(vp); }

}  // namespace

// Covers the two kinds of array: Values copies elements and compares their contents, while
// Pointers stores the address and compares only that.
TEST(GrowArray, ValuesPointersAndGrowth)
{
    // The 8 is the element size in bytes and must match the std::uint64_t added below.
    ZGrowArray values = ZGrowArray::Values(8);
    for (std::uint64_t i = 0; i < 40; ++i) ASSERT_EQ(values.Add(&i), S_OK);
    EXPECT_EQ(values.GetCount(), 40);
    // The loop variable whose address was added is gone by now, so reading 39 shows that Add
    // stored a copy.
    EXPECT_EQ(*static_cast<std::uint64_t*>(values.GetAt(39)), 39u);
    const std::uint64_t seven = 7, missing = 99;
    EXPECT_TRUE(values.Contains(&seven));
    EXPECT_FALSE(values.Contains(&missing));

    int a = 1, b = 1;
    ZGrowArray pointers = ZGrowArray::Pointers();
    ASSERT_EQ(pointers.Add(&a), S_OK);
    // For a pointer array GetAt returns the stored pointer itself, not the address of the slot
    // holding it.
    EXPECT_EQ(pointers.GetAt(0), &a);
    EXPECT_TRUE(pointers.Contains(&a));
    EXPECT_FALSE(pointers.Contains(&b));  // equal value, other object

    ZGrowArray empty(false, 0);
    EXPECT_EQ(empty.Add(&a), E_FAIL);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(DeviceEnumeration, FailsWithoutTheGraphicsObject)
{
    // The d3d pointer is left unset. Enumerate reports this as E_FAIL and leaves adapters null, so
    // a caller must look at the result before reading the list.
    ZDeviceEnumeration e;
    EXPECT_EQ(e.Enumerate(), E_FAIL);
    EXPECT_EQ(e.adapters, nullptr);
}

// Memory running out at any point of the enumeration leaves no half-built lists:
// both are released and null (the sanitizer build also sees nothing leak).
TEST(DeviceEnumeration, AFailedAllocationReleasesTheHalfBuiltLists)
{
    FakeD3D d3d;
    d3d.adapters = {OneAdapter(), OneAdapter()};
    // A second device type on the last adapter puts more growths late in the run, after the first
    // adapter's lists are complete.
    d3d.adapters[1].caps[D3DDEVTYPE_REF] = Caps(0, kAllIntervals);
    ZDeviceEnumeration whole;
    whole.d3d = &d3d;
    // Shows that this setup enumerates fully when nothing is made to fail, so the failures below
    // come from the forced ones.
    ASSERT_EQ(whole.Enumerate(), S_OK);
    ASSERT_EQ(whole.adapters->GetCount(), 2);

    int failures = 0;
    // Each round lets one more growth succeed than the last, which moves the failure step by step
    // through the enumeration. The first round that returns S_OK has outlasted every growth and
    // ends the loop.
    for (int n = 0;; ++n) {
        ZGrowArray::FailGrowthAfterForTesting(n);
        ZDeviceEnumeration e;
        e.d3d = &d3d;
        const HRESULT hr = e.Enumerate();
        // The limit is set on the class, not on one array, so it is lifted at once; otherwise it
        // would reach into later arrays and tests.
        ZGrowArray::FailGrowthAfterForTesting(-1);
        if (hr == S_OK) {
            EXPECT_EQ(e.adapters->GetCount(), 2) << n;  // every growth succeeded
            break;
        }
        ++failures;
        EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
        EXPECT_EQ(e.adapters, nullptr) << n;
        EXPECT_EQ(e.allowedAdapterFormats, nullptr) << n;
        // Stops the test if the enumeration goes on failing however many growths are allowed, as
        // the loop has no bound of its own.
        ASSERT_LT(n, 10000);
    }
    EXPECT_GT(failures, 10);  // the failure was met deep inside the lists, not only at the start
}

TEST(DeviceEnumeration, ModesFilteredAndSorted)
{
    FakeD3D d3d;
    d3d.adapters = {OneAdapter()};
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    ASSERT_EQ(e.Enumerate(), S_OK);
    ASSERT_EQ(e.allowedAdapterFormats->GetCount(), 4);
    EXPECT_EQ(Values<D3DFORMAT>(*e.allowedAdapterFormats),
              (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10}));
    ASSERT_EQ(e.adapters->GetCount(), 1);
    const ZAdapterInfo* a = AdapterAt(e, 0);
    EXPECT_EQ(a->identifier.DeviceId, 100u);
    const auto modes = Values<D3DDISPLAYMODE>(a->displayModes);
    // 320 x 240 and 1024 x 400 are below the minimum; equal sizes and formats by refresh rate.
    ASSERT_EQ(modes.size(), 4u);
    // D3DDISPLAYMODE has no equality operator, so modes are compared as tuples. The expected order
    // is width, height, format, then refresh rate: the 75 Hz X8R8G8B8 mode stands before the 60 Hz
    // R5G6B5 mode of the same size.
    auto key = [](const D3DDISPLAYMODE& m) { return std::make_tuple(m.Width, m.Height, m.Format, m.RefreshRate); };
    EXPECT_EQ(key(modes[0]), key({640, 480, 60, D3DFMT_X8R8G8B8}));
    EXPECT_EQ(key(modes[1]), key({640, 480, 75, D3DFMT_X8R8G8B8}));
    EXPECT_EQ(key(modes[2]), key({640, 480, 60, D3DFMT_R5G6B5}));
    EXPECT_EQ(key(modes[3]), key({800, 600, 60, D3DFMT_X8R8G8B8}));
}

TEST(DeviceEnumeration, AdapterWithOnlySmallModesIsLeftOut)
{
    FakeD3D d3d;
    FakeD3D::Adapter small = OneAdapter();
    // The last two miss by one pixel, 639 in width and 479 in height. As 640 x 480 itself is kept
    // elsewhere, the default minimum is inclusive and applies to each dimension separately.
    small.modes = {{320, 240, 60, D3DFMT_X8R8G8B8}, {639, 480, 60, D3DFMT_X8R8G8B8}, {800, 479, 60, D3DFMT_X8R8G8B8}};
    d3d.adapters = {small, OneAdapter()};
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    ASSERT_EQ(e.Enumerate(), S_OK);
    ASSERT_EQ(e.adapters->GetCount(), 1);
    // The surviving adapter is first in the list but keeps ordinal 1. Calls to the graphics object
    // need adapterOrdinal, not the list position.
    EXPECT_EQ(AdapterAt(e, 0)->adapterOrdinal, 1);
}

TEST(DeviceEnumeration, CombinationOrderAndFormats)
{
    FakeD3D d3d;
    FakeD3D::Adapter a = OneAdapter();
    a.caps[D3DDEVTYPE_REF] = Caps(0, 0);
    d3d.adapters = {a};
    // Only X8R8G8B8 and A8R8G8B8 back buffers on X8R8G8B8 adapters pass the device-type check.
    d3d.deviceType = [](D3DDEVTYPE, D3DFORMAT af, D3DFORMAT bb, BOOL) {
        return af == D3DFMT_X8R8G8B8 && (bb == D3DFMT_X8R8G8B8 || bb == D3DFMT_A8R8G8B8);
    };
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    ASSERT_EQ(e.Enumerate(), S_OK);
    const ZAdapterInfo* info = AdapterAt(e, 0);
    ASSERT_EQ(info->deviceInfos.GetCount(), 2);  // HAL, then REF (SW has no caps)
    EXPECT_EQ(DeviceAt(info, 0)->devType, D3DDEVTYPE_HAL);
    EXPECT_EQ(DeviceAt(info, 1)->devType, D3DDEVTYPE_REF);
    const auto combos = Combos(DeviceAt(info, 0));
    // The adapter also has an R5G6B5 mode, but the rule above refuses that adapter format. Two
    // back buffers on X8R8G8B8, each fullscreen and windowed, make 2 x 2 = 4.
    ASSERT_EQ(combos.size(), 4u);
    const std::tuple<D3DFORMAT, bool> order[] = {{D3DFMT_A8R8G8B8, false}, {D3DFMT_A8R8G8B8, true},
                                                 {D3DFMT_X8R8G8B8, false}, {D3DFMT_X8R8G8B8, true}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::make_tuple(combos[i]->backBufferFormat, combos[i]->windowed), order[i]) << i;
        EXPECT_EQ(combos[i]->adapterFormat, D3DFMT_X8R8G8B8);
    }
    // Depth formats in their order, all with at least 15 depth bits.
    EXPECT_EQ(Values<D3DFORMAT>(combos[0]->depthStencilFormats),
              (std::vector<D3DFORMAT>{D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32}));

    // Minimum alpha bits skip back buffers without alpha; windowed-only and fullscreen-only.
    ZDeviceEnumeration alpha;
    alpha.d3d = &d3d;
    alpha.minAlphaChannelBits = 1;
    alpha.requiresWindowed = true;
    ASSERT_EQ(alpha.Enumerate(), S_OK);
    const auto windowedOnly = Combos(DeviceAt(AdapterAt(alpha, 0), 0));
    // Of the four combinations, one alpha bit removes the two with X8R8G8B8 and requiresWindowed
    // removes the fullscreen one, leaving one.
    ASSERT_EQ(windowedOnly.size(), 1u);
    EXPECT_EQ(windowedOnly[0]->backBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_TRUE(windowedOnly[0]->windowed);
    ZDeviceEnumeration full;
    full.d3d = &d3d;
    full.requiresFullscreen = true;
    ASSERT_EQ(full.Enumerate(), S_OK);
    for (const ZDeviceCombo* c : Combos(DeviceAt(AdapterAt(full, 0), 0))) EXPECT_FALSE(c->windowed);
}

TEST(DeviceEnumeration, StencilMinimumAndDepthBufferRules)
{
    FakeD3D d3d;
    d3d.adapters = {OneAdapter()};
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    // Of the six depth formats D24S8 has 8 stencil bits and D24X4S4 has exactly 4; D15S1 has 1 and
    // the others none, so two remain.
    e.minStencilBits = 4;
    ASSERT_EQ(e.Enumerate(), S_OK);
    for (const ZDeviceCombo* c : Combos(DeviceAt(AdapterAt(e, 0), 0)))
        EXPECT_EQ(Values<D3DFORMAT>(c->depthStencilFormats), (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D24X4S4}));

    // No usable depth format drops every combination, and with it the adapter.
    d3d.depthFormat = [](D3DFORMAT f) { return f == D3DFMT_D16; };
    // D16 alone passes the check but has no stencil bits, and the minimum of 4 still stands. An
    // empty adapter list is still S_OK, so success does not promise a usable device.
    ASSERT_EQ(e.Enumerate(), S_OK);
    EXPECT_EQ(e.adapters->GetCount(), 0);
    // Without a depth buffer the formats are not asked for.
    e.usesDepthBuffer = false;
    // The depth rule and the stencil minimum are unchanged, so the adapter returns only because
    // neither is consulted any more.
    ASSERT_EQ(e.Enumerate(), S_OK);
    ASSERT_EQ(e.adapters->GetCount(), 1);
    EXPECT_EQ(ComboAt(DeviceAt(AdapterAt(e, 0), 0), 0)->depthStencilFormats.GetCount(), 0);
}

TEST(DeviceEnumeration, MultisampleTypesAndConflicts)
{
    FakeD3D d3d;
    d3d.adapters = {OneAdapter()};
    // The back buffer takes none, 2 and 4 samples; D24S8 cannot take 4.
    d3d.multiSample = [](D3DFORMAT f, BOOL, D3DMULTISAMPLE_TYPE t) {
        if (t != 0 && t != 2 && t != 4) return false;
        return !(f == D3DFMT_D24S8 && t == 4);
    };
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    // Narrows the depth formats to D24S8 and D24X4S4, one that clashes with 4 samples and one that
    // does not.
    e.minStencilBits = 4;
    ASSERT_EQ(e.Enumerate(), S_OK);
    const ZDeviceCombo* c = ComboAt(DeviceAt(AdapterAt(e, 0), 0), 0);
    EXPECT_EQ(Values<D3DMULTISAMPLE_TYPE>(c->multiSampleTypes),
              (std::vector<D3DMULTISAMPLE_TYPE>{static_cast<D3DMULTISAMPLE_TYPE>(0), static_cast<D3DMULTISAMPLE_TYPE>(2),
                                                static_cast<D3DMULTISAMPLE_TYPE>(4)}));
    // Runs parallel to multiSampleTypes: entry i is the number of quality levels for type i, here
    // 1 for none and 3 each for 2 and 4 samples.
    EXPECT_EQ(Values<DWORD>(c->multiSampleQualities), (std::vector<DWORD>{1, 3, 3}));
    const auto conflicts = Values<ZDSMSConflict>(c->conflicts);
    // Type 4 stays in the list because the back buffer takes it; only its pairing with D24S8 is
    // recorded. Whoever picks a depth format and a sample type together has to look here.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].depthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(conflicts[0].multiSampleType, 4u);
}

TEST(DeviceEnumeration, VertexProcessingOrderAndConfirmation)
{
    FakeD3D d3d;
    FakeD3D::Adapter a = OneAdapter();
    a.caps[D3DDEVTYPE_SW] = Caps(0, 0);  // software rasteriser without hardware transform
    d3d.adapters = {a};
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    e.usesMixedVP = true;
    ASSERT_EQ(e.Enumerate(), S_OK);
    const ZAdapterInfo* info = AdapterAt(e, 0);
    // The HAL caps carry both the transform and the pure-device bit, so all four types are
    // offered, from pure hardware down to software. Mixed appears because usesMixedVP is set.
    EXPECT_EQ(Values<int>(ComboAt(DeviceAt(info, 0), 0)->vertexProcessingTypes),
              (std::vector<int>{PURE_HARDWARE_VP, HARDWARE_VP, MIXED_VP, SOFTWARE_VP}));
    EXPECT_EQ(Values<int>(ComboAt(DeviceAt(info, 1), 0)->vertexProcessingTypes), (std::vector<int>{SOFTWARE_VP}));

    // Without the pure-device bit, no pure hardware; the callback filters the rest.
    d3d.adapters[0].caps[D3DDEVTYPE_HAL] = Caps(D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0);
    e.usesMixedVP = false;
    e.confirmDevice = Confirm;
    g_refused = {HARDWARE_VP};
    ASSERT_EQ(e.Enumerate(), S_OK);
    // The caps and options leave hardware and software; the callback refuses hardware, so software
    // alone remains.
    EXPECT_EQ(Values<int>(ComboAt(DeviceAt(AdapterAt(e, 0), 0), 0)->vertexProcessingTypes),
              (std::vector<int>{SOFTWARE_VP}));

    // A device type whose every processing type is refused is left out.
    g_refused = {SOFTWARE_VP, HARDWARE_VP, PURE_HARDWARE_VP, MIXED_VP};
    // With no processing type left the device goes, and as HAL and SW both lose theirs the adapter
    // goes too.
    ASSERT_EQ(e.Enumerate(), S_OK);
    EXPECT_EQ(e.adapters->GetCount(), 0);
    // The set is shared by the whole test program, so it is emptied for later users of Confirm.
    g_refused.clear();
}

TEST(DeviceEnumeration, PresentIntervals)
{
    FakeD3D d3d;
    d3d.adapters = {OneAdapter()};
    ZDeviceEnumeration e;
    e.d3d = &d3d;
    ASSERT_EQ(e.Enumerate(), S_OK);
    for (const ZDeviceCombo* c : Combos(DeviceAt(AdapterAt(e, 0), 0))) {
        // TWO, THREE and FOUR are offered to fullscreen combinations only, although the caps list
        // them for both. DEFAULT comes second in either case.
        const std::vector<DWORD> expected =
            c->windowed ? std::vector<DWORD>{D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                             D3DPRESENT_INTERVAL_ONE}
                        : std::vector<DWORD>{D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                             D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                             D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};
        EXPECT_EQ(Values<DWORD>(c->presentIntervals), expected);
    }
    // Only DEFAULT when the capabilities list none.
    d3d.adapters[0].caps[D3DDEVTYPE_HAL].PresentationIntervals = 0;
    ASSERT_EQ(e.Enumerate(), S_OK);
    EXPECT_EQ(Values<DWORD>(ComboAt(DeviceAt(AdapterAt(e, 0), 0), 0)->presentIntervals),
              (std::vector<DWORD>{D3DPRESENT_INTERVAL_DEFAULT}));
    // Releases both lists and nulls their pointers, so the enumeration can be told apart from a
    // filled one.
    e.ReleaseAll();
    EXPECT_EQ(e.adapters, nullptr);
    EXPECT_EQ(e.allowedAdapterFormats, nullptr);
}
