/*
 * Runs the application window and its Direct3D 9 device from start-up to close. CreateMainWindow
 * lists the devices, makes the window, picks fullscreen and windowed settings and creates the
 * device; RunMessageLoop then dispatches messages and calls RenderStep while nothing is paused.
 * Size changes, mode switches and lost devices lead to ResetDevice, which releases and restores
 * the volatile resources around the reset. A process-wide pause count decides whether frames run,
 * so calls to SetPaused must balance. Fatal errors go through ReportError, which sends WM_CLOSE,
 * and that handler does the teardown.
 */
#include "engine/graphics_app.h"

#include "foundation/message_box.h"
#include "platform/sys/clock.h"
#include "platform/sys/debug_output.h"
#include "platform/win/gdi.h"
#include "platform/win/menus.h"

#include <string>

using namespace zplat;

namespace {

// The window procedure and the ConfirmDevice callback receive no object, so they reach the shell
// through this pointer.
ZGraphicsApp* g_shell = nullptr;
// Frames run only at exactly 0. The count is shared by the whole process, not held per shell.
int g_pauseCount = 0;
// Once set, ReportError shows nothing more, so one fatal error can't set off a chain of message
// boxes during the close.
bool g_fatalReported = false;
// When empty, CreateMainWindow calls Direct3DCreate9 instead.
ZGraphicsApp::Direct3DFactory g_factory;

// Messages that arrive before a shell exists or after it is gone get the default handling.
LResult ForwardingWindowProc(const WindowMessage& m)
{
    if (g_shell)
        return g_shell->HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
    return DefWindowProc(m);
}


}  // namespace

// The numbers are those of VertexProcessingType. Type 3 combines two flags because a pure device
// also needs hardware vertex processing. An unknown type gives 0, which CreateDeviceAndResources
// replaces with software processing.
DWORD BehaviourFlagsForVertexProcessing(int type)
{
    switch (type) {
    case 0: return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case 1: return D3DCREATE_MIXED_VERTEXPROCESSING;
    case 2: return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    case 3: return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    default: return 0;
    }
}

// The pause taken here is given back at the end of a successful CreateMainWindow, so no frame runs
// before the device exists.
ZGraphicsApp::ZGraphicsApp()
{
    g_shell = this;
    ++g_pauseCount;  // the shell starts paused
    m_active = false;
}

ZGraphicsApp::~ZGraphicsApp()
{
    // A shell built later may have taken the pointer over; then it must stay.
    if (g_shell == this)
        g_shell = nullptr;
}

ZGraphicsApp* ZGraphicsApp::Instance() { return g_shell; }
int ZGraphicsApp::GetPauseCount() const { return g_pauseCount; }
bool ZGraphicsApp::IsFatalErrorReported() { return g_fatalReported; }
void ZGraphicsApp::SetDirect3DFactory(Direct3DFactory factory) { g_factory = std::move(factory); }

void ZGraphicsApp::ResetProcessStateForTesting()
{
    g_fatalReported = false;
    g_pauseCount = 0;  // the next shell constructed raises it to 1
}

// Stores the interfaces without AddRef, so the references pass to the shell: ReleaseDevice and
// ReleaseDirect3D release them later.
void ZGraphicsApp::AttachForTesting(WindowHandle window, IDirect3D9* d3d, IDirect3DDevice9* device)
{
    m_window = window;
    m_d3d = d3d;
    m_device = device;
    m_closing = false;
    if (window) {
        m_windowStyle = GetWindowStyle(window);
        m_windowRect = GetWindowRect(window);
        m_windowClient = GetClientRect(window);
        m_renderRect = GetClientRect(window);
    }
}

// Pauses nest. If the window is minimised (count 1) and a menu loop begins (2), the end of the
// menu brings the count to 1 and the application stays paused.
void ZGraphicsApp::SetPaused(bool pause)
{
    g_pauseCount += pause ? 1 : -1;
    m_active = g_pauseCount == 0;
}

// Gives the window the style and menu that m_windowed calls for; size and position are left to the
// callers. It may be called again in the same mode without losing the kept menu.
HRESULT ZGraphicsApp::AdjustWindowForMode()
{
    if (!m_window)
        return S_OK;
    if (m_windowed) {
        SetWindowStyle(m_window, m_windowStyle);
        // A menu set while fullscreen stays; otherwise the kept one goes back on.
        if (m_menuKept && IsMenu(m_menuKept) && GetMenu(m_window) == 0)
            SetMenu(m_window, m_menuKept);
        m_menuKept = 0;
    } else {
        // A borderless popup style; m_windowStyle still holds the windowed style to go back to.
        SetWindowStyle(m_window, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
        // Keeps the menu on the first pass only, since a second pass would find the window without
        // one and overwrite the handle.
        if (!m_menuKept) {
            m_menuKept = GetMenu(m_window);
            if (m_menuKept)
                SetMenu(m_window, 0);
        }
    }
    return S_OK;
}

// Accepts every combination; ConfirmDevice reads a failure code from here as a refusal.
HRESULT ZGraphicsApp::AcceptDevice(const D3DCAPS9*, DWORD, D3DFORMAT, D3DFORMAT)
{
    return S_OK;
}

// Passed to the enumeration as a plain function pointer. It turns the vertex-processing type into
// creation flags for AcceptDevice, and without a shell it refuses the combination.
bool ZGraphicsApp::ConfirmDevice(const D3DCAPS9* caps, int vertexProcessingType, D3DFORMAT adapterFormat,
                                 D3DFORMAT backBufferFormat)
{
    if (!g_shell)
        return false;
    DWORD flags = BehaviourFlagsForVertexProcessing(vertexProcessingType);
    return SUCCEEDED(g_shell->AcceptDevice(caps, flags, adapterFormat, backBufferFormat));
}

namespace {

// For lists that hold values, where GetAt gives the address of the element. T must be the type the
// list was made for, and callers check the index against the count first.
template <class T>
T ValueAt(const ZGrowArray& list, int i)
{
    return *static_cast<const T*>(list.GetAt(i));
}

// Takes the first entry of each list as the choice. Callers reset the settings beforehand, so a
// field skipped here, such as the depth format without a depth buffer, keeps its default.
void FillFromCombo(ZDeviceSettings& s, const ZDeviceInfo* info, const ZDeviceCombo* combo, bool depthBuffer)
{
    s.found = true;
    s.adapter = static_cast<UINT>(combo->adapterOrdinal);
    s.deviceType = combo->devType;
    s.adapterFormat = combo->adapterFormat;
    s.backBufferFormat = combo->backBufferFormat;
    if (depthBuffer && combo->depthStencilFormats.GetCount() > 0)
        s.depthStencilFormat = ValueAt<D3DFORMAT>(combo->depthStencilFormats, 0);
    s.multisampleType = combo->multiSampleTypes.GetCount() > 0 ? ValueAt<D3DMULTISAMPLE_TYPE>(combo->multiSampleTypes, 0)
                                                                : D3DMULTISAMPLE_NONE;
    s.multisampleQuality = 0;
    s.vertexProcessing = combo->vertexProcessingTypes.GetCount() > 0 ? ValueAt<int>(combo->vertexProcessingTypes, 0) : 0;
    s.presentInterval = combo->presentIntervals.GetCount() > 0 ? ValueAt<DWORD>(combo->presentIntervals, 0)
                                                                : D3DPRESENT_INTERVAL_DEFAULT;
    s.caps = info->caps;
}

}  // namespace

// Picks the windowed combination in the order hardware device whose back buffer has the desktop
// format, other hardware device, then whatever matched first. With both flags set no device
// qualifies. On failure the earlier settings remain untouched.
bool ZGraphicsApp::FindWindowedMode(bool requireHal, bool requireRef)
{
    if (!m_d3d || !m_enumeration.adapters)
        return false;
    D3DDISPLAYMODE desktop{};
    // A window shares the screen with the desktop, so combinations with another adapter format are
    // skipped below; without the desktop mode there is nothing to compare.
    if (FAILED(m_d3d->GetAdapterDisplayMode(0, &desktop)))
        return false;
    const ZDeviceInfo* bestInfo = nullptr;
    const ZDeviceCombo* best = nullptr;
    ZGrowArray& adapters = *m_enumeration.adapters;
    for (int a = 0; a < adapters.GetCount(); ++a) {
        auto* adapter = static_cast<ZAdapterInfo*>(adapters.GetAt(a));
        for (int d = 0; d < adapter->deviceInfos.GetCount(); ++d) {
            auto* info = static_cast<ZDeviceInfo*>(adapter->deviceInfos.GetAt(d));
            if ((requireHal && info->devType != D3DDEVTYPE_HAL) || (requireRef && info->devType != D3DDEVTYPE_REF))
                continue;
            for (int c = 0; c < info->deviceCombos.GetCount(); ++c) {
                auto* combo = static_cast<ZDeviceCombo*>(info->deviceCombos.GetAt(c));
                if (!combo->windowed || combo->adapterFormat != desktop.Format)
                    continue;
                const bool hal = combo->devType == D3DDEVTYPE_HAL;
                const bool same = combo->backBufferFormat == combo->adapterFormat;
                // If a reference device comes first, a hardware one replaces it. A hardware one is
                // then replaced only by one whose back buffer also has the adapter format, and
                // that ends the search.
                if (!best || (best->devType != D3DDEVTYPE_HAL && hal) || (hal && same)) {
                    best = combo;
                    bestInfo = info;
                }
                // The best possible match; the jump leaves all three loops at once.
                if (hal && same)
                    goto found;
            }
        }
    }
found:
    if (!best)
        return false;
    m_windowedSettings = ZDeviceSettings{};
    FillFromCombo(m_windowedSettings, bestInfo, best, m_enumeration.usesDepthBuffer);
    m_windowedSettings.displayMode = desktop;
    // The size comes from m_renderRect, which must be up to date before this search.
    m_windowedSettings.windowWidth = m_renderRect.Width();
    m_windowedSettings.windowHeight = m_renderRect.Height();
    // Makes these the current settings: whichever of the two searches succeeds last decides the
    // mode.
    m_settingsWindowed = true;
    return true;
}

// Chooses a fullscreen combination first and then a display mode of its adapter. Hardware devices
// and formats that match the desktop are preferred, and the search stops at a hardware device
// where adapter, desktop and back-buffer formats agree.
bool ZGraphicsApp::FindFullscreenMode(bool requireHal, bool requireRef)
{
    if (!m_d3d || !m_enumeration.adapters)
        return false;
    D3DDISPLAYMODE currentDesktop{};
    m_d3d->GetAdapterDisplayMode(0, &currentDesktop);
    const ZAdapterInfo* bestAdapter = nullptr;
    const ZDeviceInfo* bestInfo = nullptr;
    const ZDeviceCombo* best = nullptr;
    D3DDISPLAYMODE bestDesktop{};
    ZGrowArray& adapters = *m_enumeration.adapters;
    for (int a = 0; a < adapters.GetCount(); ++a) {
        auto* adapter = static_cast<ZAdapterInfo*>(adapters.GetAt(a));
        D3DDISPLAYMODE desktop{};
        // Each adapter is compared with its own desktop mode, while currentDesktop above is that
        // of adapter 0.
        m_d3d->GetAdapterDisplayMode(static_cast<UINT>(adapter->adapterOrdinal), &desktop);
        for (int d = 0; d < adapter->deviceInfos.GetCount(); ++d) {
            auto* info = static_cast<ZDeviceInfo*>(adapter->deviceInfos.GetAt(d));
            if ((requireHal && info->devType != D3DDEVTYPE_HAL) || (requireRef && info->devType != D3DDEVTYPE_REF))
                continue;
            for (int c = 0; c < info->deviceCombos.GetCount(); ++c) {
                auto* combo = static_cast<ZDeviceCombo*>(info->deviceCombos.GetAt(c));
                if (combo->windowed)
                    continue;
                const bool hal = info->devType == D3DDEVTYPE_HAL;
                const bool matchesDesktop = combo->adapterFormat == desktop.Format;
                const bool backMatches = combo->backBufferFormat == combo->adapterFormat;
                // Replaces the choice when there is none, when hardware follows a non-hardware
                // device, when the held format differs from the desktop of adapter 0 and this one
                // matches its own desktop, or when all three formats agree.
                if (!best || (best->devType != D3DDEVTYPE_HAL && hal) ||
                    (hal && best->adapterFormat != currentDesktop.Format && matchesDesktop) ||
                    (hal && matchesDesktop && backMatches)) {
                    best = combo;
                    bestInfo = info;
                    bestAdapter = adapter;
                    bestDesktop = desktop;
                }
                if (hal && matchesDesktop && backMatches)
                    goto found;
            }
        }
    }
found:
    if (!best)
        return false;
    D3DDISPLAYMODE chosen{};
    bool haveChoice = false;
    // An exact match with the desktop ends the search. Otherwise the last mode with the desktop's
    // width is kept, or the first of the right format if no width matches. For a desktop of
    // 1920x1080 at 60 Hz, the list 1280x720, 1920x1080 at 50, 1920x1080 at 75 ends with the 75 Hz
    // mode.
    for (int i = 0; i < bestAdapter->displayModes.GetCount(); ++i) {
        const D3DDISPLAYMODE mode = ValueAt<D3DDISPLAYMODE>(bestAdapter->displayModes, i);
        if (mode.Format != best->adapterFormat)
            continue;
        if (mode.Width == bestDesktop.Width && mode.Height == bestDesktop.Height &&
            mode.RefreshRate == bestDesktop.RefreshRate) {
            chosen = mode;
            haveChoice = true;
            break;
        }
        if (mode.Width == bestDesktop.Width || !haveChoice) {
            chosen = mode;
            haveChoice = true;
        }
    }
    m_fullscreenSettings = ZDeviceSettings{};
    FillFromCombo(m_fullscreenSettings, bestInfo, best, m_enumeration.usesDepthBuffer);
    // When no listed mode has the chosen format, the desktop's own mode is used.
    m_fullscreenSettings.displayMode = haveChoice ? chosen : bestDesktop;
    // Replaces the interval FillFromCombo took from the combination; windowed settings keep
    // theirs.
    m_fullscreenSettings.presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    m_settingsWindowed = false;
    return true;
}

// Rebuilds the whole structure from the current settings. m_settingsWindowed selects the settings
// and the Windowed flag, m_windowed the source of the size, so callers make the two agree first.
// CreateDeviceAndResources and ToggleFullscreen may then overwrite the size.
void ZGraphicsApp::BuildPresentParameters()
{
    const ZDeviceSettings& s = GetCurrentSettings();
    m_present = D3DPRESENT_PARAMETERS{};
    m_present.Windowed = m_settingsWindowed;
    m_present.BackBufferCount = 1;
    m_present.MultiSampleType = s.multisampleType;
    m_present.MultiSampleQuality = s.multisampleQuality;
    m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_present.hDeviceWindow = reinterpret_cast<void*>(m_window);
    m_present.EnableAutoDepthStencil = m_enumeration.usesDepthBuffer;
    // The discard flag and the format have meaning only when the device makes its own depth
    // buffer.
    if (m_enumeration.usesDepthBuffer) {
        m_present.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        m_present.AutoDepthStencilFormat = s.depthStencilFormat;
    }
    if (m_windowed) {
        m_present.BackBufferWidth = static_cast<UINT>(m_renderRect.Width());
        m_present.BackBufferHeight = static_cast<UINT>(m_renderRect.Height());
        m_present.BackBufferFormat = s.backBufferFormat;
        m_present.FullScreen_RefreshRateInHz = 0;
    } else {
        m_present.BackBufferWidth = s.displayMode.Width;
        m_present.BackBufferHeight = s.displayMode.Height;
        m_present.BackBufferFormat = s.backBufferFormat;
        m_present.FullScreen_RefreshRateInHz = s.displayMode.RefreshRate;
    }
    m_present.PresentationInterval = s.presentInterval;
}

// The member is cleared before the release, so a second call does nothing.
void ZGraphicsApp::ReleaseDirect3D()
{
    IDirect3D9* d3d = m_d3d;
    m_d3d = nullptr;
    if (d3d)
        d3d->Release();
}

// Builds everything in dependency order: Direct3D object, device list, window, settings,
// application, device. Each failure after the first step releases the Direct3D object and then
// reports a fatal error; success lifts the constructor's pause.
HRESULT ZGraphicsApp::CreateMainWindow()
{
    m_closing = false;
    m_d3d = g_factory ? g_factory() : Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_d3d)
        return ReportError(D3DAPPERR_NODIRECT3D, kReportFatal);
    // The object, callback and stencil minimum are inputs of the listing, so they are set before
    // Enumerate runs.
    m_enumeration.d3d = m_d3d;
    m_enumeration.confirmDevice = &ZGraphicsApp::ConfirmDevice;
    m_enumeration.minStencilBits = 4;
    HRESULT listed = m_enumeration.Enumerate();
    if (FAILED(listed)) {
        ReleaseDirect3D();
        return ReportError(listed, kReportFatal);
    }

    // A window that is already there is kept, with its size and style.
    if (!m_window) {
        std::u16string title = u"Window Title";
        // Becomes a child of another window only if there is a show path and a parent id;
        // otherwise it is an ordinary top-level window.
        NativeWindowId parent = HasShowPath() ? GetParentWindowId() : 0;
        if (parent) {
            int w = m_initialWidth, h = m_initialHeight;
            zplat::Rect pr;
            // The child fills the parent's client area, or takes the initial size when that can't
            // be read.
            if (GetNativeWindowClientRect(parent, pr)) {
                w = pr.Width();
                h = pr.Height();
            }
            m_window = CreateAppWindow(title, WS_CHILD, 0, 0, w, h, ForwardingWindowProc, parent);
        } else {
            m_window = CreateAppWindow(title, WS_OVERLAPPEDWINDOW, 0, 0, m_initialWidth, m_initialHeight,
                                       ForwardingWindowProc);
        }
        if (!m_window) {
            ReleaseDirect3D();
            return ReportError(E_FAIL, kReportFatal);
        }
        SetMinimumTrackSize(m_window, 100, 100);
    }
    // Read before the searches below, because FindWindowedMode copies the size of m_renderRect.
    m_windowStyle = GetWindowStyle(m_window);
    m_windowRect = GetWindowRect(m_window);
    m_windowClient = GetClientRect(m_window);
    m_renderRect = GetClientRect(m_window);

    // The order matters: both searches set m_settingsWindowed, so running the windowed one last
    // makes the application start in a window whenever such a mode exists. One of the two is
    // enough to go on.
    bool fullscreen = FindFullscreenMode(false, false);
    bool windowed = FindWindowedMode(false, false);
    if (!fullscreen && !windowed) {
        ReleaseDirect3D();
        return ReportError(D3DAPPERR_NOCOMPATIBLEDEVICES, kReportFatal);
    }
    HRESULT hr = InitApplication();
    if (FAILED(hr)) {
        ReleaseDirect3D();
        return ReportError(hr, kReportFatal);
    }
    hr = CreateDeviceAndResources();
    if (FAILED(hr)) {
        ReleaseDirect3D();
        return ReportError(hr, kReportFatal);
    }
    // Reached only on full success; after a failure the shell stays paused.
    SetPaused(false);
    return S_OK;
}

// Creates the device, then the lasting resources, then the volatile ones, and undoes the finished
// stages when a later one fails. A failure on a hardware device may lead to one more round with
// the reference device.
HRESULT ZGraphicsApp::CreateDeviceAndResources()
{
    for (;;) {
        ZDeviceSettings& s = CurrentSettings();
        m_windowed = m_settingsWindowed;
        AdjustWindowForMode();
        BuildPresentParameters();
        // The real drawing area replaces the size set by BuildPresentParameters, and an empty area
        // counts as 1, so 0 x 300 gives a back buffer of 1 x 300.
        GetRenderRect(m_renderRect);
        m_present.BackBufferWidth = static_cast<UINT>(m_renderRect.Width() > 0 ? m_renderRect.Width() : 1);
        m_present.BackBufferHeight = static_cast<UINT>(m_renderRect.Height() > 0 ? m_renderRect.Height() : 1);

        // Just a note to the user; creation goes on.
        if (s.caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)
            ReportError(D3DAPPERR_NULLREFDEVICE, kReportNote);

        DWORD flags = BehaviourFlagsForVertexProcessing(s.vertexProcessing);
        if (flags == 0)
            flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        flags |= D3DCREATE_MULTITHREADED;

        HRESULT hr = m_d3d ? m_d3d->CreateDevice(s.adapter, s.deviceType, reinterpret_cast<void*>(m_window), flags,
                                                 &m_present, &m_device)
                           : E_FAIL;
        if (SUCCEEDED(hr)) {
            if (m_windowed && m_window) {
                MoveWindow(m_window, m_windowRect);
                // A child window that is still hidden stays so, and RenderStep shows it after some
                // frames have been drawn.
                ShowWindow(m_window, GetParentWindowId() == 0 || !HasShowPath() || IsWindowVisible(m_window));
            }
            m_device->GetDeviceCaps(&m_caps);
            m_behaviour = flags;
            // GetBackBuffer adds a reference. It must be released here, since a back buffer still
            // held would make a later Reset fail.
            IDirect3DSurface9* back = nullptr;
            if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
                back->GetDesc(&m_backBuffer);
                back->Release();
            }
            hr = CreateDeviceResources();
            if (FAILED(hr)) {
                // m_objectsCreated isn't set yet, so ReleaseDevice below would skip this clean-up.
                DestroyDeviceResources();
            } else {
                m_objectsCreated = true;
                hr = RestoreDeviceResources();
                if (FAILED(hr)) {
                    // Clears what was restored before the failure; ReleaseDevice then destroys the
                    // created resources, whose flag is already set.
                    ReleaseVolatileResources();
                } else {
                    m_objectsRestored = true;
                    DebugOutput("Backbuffer Initialized to: " + std::to_string(m_backBuffer.Width) + " x " +
                                std::to_string(m_backBuffer.Height) + "\n");
                    OnDeviceCreated();
                    return S_OK;
                }
            }
            ReleaseDevice();
        }
        // Missing media would fail on any device, so it is returned at once. The switch happens
        // only from a hardware device: the next round runs with reference settings, so a second
        // failure is returned and the loop ends.
        if (hr != D3DAPPERR_MEDIANOTFOUND && hr != kErrorFileNotFound && s.deviceType == D3DDEVTYPE_HAL &&
            FindWindowedMode(false, true)) {
            m_windowed = true;
            AdjustWindowForMode();
            if (m_window)
                MoveWindow(m_window, m_windowRect);
            ReportError(hr, kReportSwitchedToRef);
            continue;
        }
        return hr;
    }
}

// Resets the device with the m_present the caller has prepared. Resources from
// CreateDeviceResources survive; the volatile ones are released before and restored after.
HRESULT ZGraphicsApp::ResetDevice()
{
    if (!m_device)
        return E_FAIL;
    // Direct3D 9 refuses a reset while resources in the default pool exist. The flag keeps a
    // repeated attempt from releasing them twice.
    if (m_objectsRestored) {
        m_objectsRestored = false;
        ReleaseVolatileResources();
    }
    // On failure the volatile resources stay released with their flag down, so the call can be
    // tried again later.
    HRESULT hr = m_device->Reset(&m_present);
    if (FAILED(hr))
        return hr;
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
        back->GetDesc(&m_backBuffer);
        back->Release();
    }
    hr = RestoreDeviceResources();
    // The flag is still false here, so a partial restore must be cleared by hand.
    if (FAILED(hr)) {
        ReleaseVolatileResources();
        return hr;
    }
    m_objectsRestored = true;
    DebugOutput("New Backbuffer: " + std::to_string(m_backBuffer.Width) + " x " +
                std::to_string(m_backBuffer.Height) + "\n");
    return S_OK;
}

// Undoes the stages in reverse order: volatile resources, created resources, device. Without a
// device it does nothing.
void ZGraphicsApp::ReleaseDevice()
{
    if (!m_device)
        return;
    if (m_objectsRestored) {
        m_objectsRestored = false;
        ReleaseVolatileResources();
    }
    if (m_objectsCreated) {
        m_objectsCreated = false;
        DestroyDeviceResources();
    }
    // Cleared before anything can report, so a close that comes back in here
    // finds no device to release a second time.
    IDirect3DDevice9* device = m_device;
    m_device = nullptr;
    // Release returns the references left; a number above 0 means something still holds the
    // device, and that is reported as fatal.
    if (device->Release() > 0)
        ReportError(D3DAPPERR_NONZEROREFCOUNT, kReportFatal);
}

// Brings the stored rectangles and the back buffer in line with the window. The device is reset
// only when width or height changed, so a plain move just records the new position.
HRESULT ZGraphicsApp::HandleSizeChange()
{
    // ToggleFullscreen changes the window itself and resets the device on its own.
    if (m_ignoreSizeChange)
        return S_OK;
    if (m_window && m_windowed) {
        m_windowRect = GetWindowRect(m_window);  // the rectangle to return to from fullscreen
        m_windowClient = GetClientRect(m_window);
    }
    zplat::Rect old = m_renderRect;
    GetRenderRect(m_renderRect);
    if (old.Width() == m_renderRect.Width() && old.Height() == m_renderRect.Height())
        return S_OK;
    // The next frame need not cover all the last one did: the client area
    // starts again from its background, so no strip of the old picture stays.
    if (m_window)
        EraseWindow(m_window);
    // No frame may run while the device is between sizes; the pause is given back below whatever
    // the outcome.
    SetPaused(true);
    m_windowedSettings.windowWidth = m_renderRect.Width();
    m_windowedSettings.windowHeight = m_renderRect.Height();
    m_present.BackBufferWidth = static_cast<UINT>(m_renderRect.Width() > 0 ? m_renderRect.Width() : 1);
    m_present.BackBufferHeight = static_cast<UINT>(m_renderRect.Height() > 0 ? m_renderRect.Height() : 1);
    HRESULT hr = S_OK;
    // Before a device exists only the sizes are stored.
    if (m_device) {
        hr = ResetDevice();
        if (FAILED(hr)) {
            // Lack of video memory has its own message; other failures are reported as a failed
            // reset.
            if (hr != D3DERR_OUTOFVIDEOMEMORY)
                hr = D3DAPPERR_RESETFAILED;
            ReportError(hr, kReportFatal);
        }
    }
    SetPaused(false);
    return hr;
}

void ZGraphicsApp::ReturnToWindowRect()
{
    if (!m_window)
        return;
    // The stored outer rectangle may have been read before the window manager
    // framed the window (a fullscreen start), so its size may be the client
    // area's: the window comes back at its corner with the client size it had.
    const int w = m_windowClient.Width(), h = m_windowClient.Height();
    // Without a known client size the stored outer rectangle is all there is to return to.
    if (w > 0 && h > 0)
        MoveWindowClient(m_window, m_windowRect.left, m_windowRect.top, w, h);
    else
        MoveWindow(m_window, m_windowRect);
    EraseWindow(m_window);  // nothing of the fullscreen picture stays where the frames do not reach
}

// Switches both mode flags, fits the window and then resets the device, or builds a new one if the
// other mode uses a different adapter or device type. If that fails in fullscreen, the window is
// put back before the error is reported.
HRESULT ZGraphicsApp::ToggleFullscreen()
{
    // A copy, because flipping the flag below changes which settings GetCurrentSettings returns.
    const ZDeviceSettings before = GetCurrentSettings();
    if (m_windowed && m_window)
        m_windowClient = GetClientRect(m_window);  // the client size to come back to
    SetPaused(true);
    // Style changes and moves can send size messages, and answering them here would reset the
    // device halfway through the switch.
    m_ignoreSizeChange = true;
    m_windowed = !m_windowed;
    m_settingsWindowed = !m_settingsWindowed;
    if (!m_settingsWindowed && !m_fullscreenSettings.found)
        m_fullscreenSettings = m_windowedSettings;  // no fullscreen mode listed: keep the device
    // The reverse case: without windowed settings the fullscreen ones serve for the window too.
    if (m_settingsWindowed && !m_windowedSettings.found)
        m_windowedSettings = m_fullscreenSettings;
    AdjustWindowForMode();
    const ZDeviceSettings& now = GetCurrentSettings();
    HRESULT hr;
    // A reset can change mode and size but not the adapter or device type; those need a new
    // device.
    if (now.adapter == before.adapter && now.deviceType == before.deviceType) {
        BuildPresentParameters();
        if (m_windowed) {
            // Back to the stored rectangle first, so the back buffer gets the
            // window's own size, not the screen's it had while fullscreen.
            ReturnToWindowRect();
            GetRenderRect(m_renderRect);
            m_present.BackBufferWidth = static_cast<UINT>(m_renderRect.Width() > 0 ? m_renderRect.Width() : 1);
            m_present.BackBufferHeight = static_cast<UINT>(m_renderRect.Height() > 0 ? m_renderRect.Height() : 1);
        }
        hr = ResetDevice();
    } else {
        ReleaseDevice();
        hr = CreateDeviceAndResources();
    }
    if (FAILED(hr)) {
        m_ignoreSizeChange = false;
        // Style, menu and rectangle return to the windowed state first, so the error box doesn't
        // appear behind a fullscreen window.
        if (!m_windowed) {
            m_windowed = true;
            m_settingsWindowed = true;
            AdjustWindowForMode();
            ReturnToWindowRect();
        }
        ReportError(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, kReportFatal);
        return hr;
    }
    m_ignoreSizeChange = false;
    if (m_windowed && m_window) {
        ReturnToWindowRect();
        ShowWindow(m_window, true);
    }
    SetPaused(false);
    return S_OK;
}

// Recovers a lost device if needed, then advances and draws one frame. A failure code makes
// RunMessageLoop close the window, so waiting for a lost device returns S_OK.
HRESULT ZGraphicsApp::RenderStep()
{
    if (m_deviceLost) {
        if (!m_device)
            return E_FAIL;
        HRESULT hr = m_device->TestCooperativeLevel();
        // The device can't be reset yet; the next step asks again.
        if (hr == D3DERR_DEVICELOST)
            return S_OK;
        if (hr == D3DERR_DEVICENOTRESET) {
            // The desktop format may have changed while the device was lost, and a windowed back
            // buffer follows it.
            if (m_windowed && m_d3d) {
                ZDeviceSettings& s = CurrentSettings();
                m_d3d->GetAdapterDisplayMode(s.adapter, &s.displayMode);
                m_present.BackBufferFormat = s.displayMode.Format;
            }
            hr = ResetDevice();
            if (SUCCEEDED(hr))
                m_deviceLost = false;
            return hr;
        }
        if (FAILED(hr))
            return hr;
        m_deviceLost = false;
    }
    HRESULT hr = AdvanceFrame();
    // A success code other than S_OK also skips the drawing, but doesn't close the application.
    if (hr != S_OK)
        return hr;
    HRESULT drawn = DrawFrame();
    // Shows a hidden child window only after more than two frames, so it doesn't appear before
    // there is a picture in it.
    if (GetParentWindowId() && m_window && !IsWindowVisible(m_window) && GetFramesDrawn() > 2)
        ShowWindow(m_window, true);
    // Only noted here; recovery starts with the next step.
    if (drawn == D3DERR_DEVICELOST)
        m_deviceLost = true;
    return S_OK;
}

// Handles waiting messages before each frame and returns the exit code carried by WM_QUIT.
int ZGraphicsApp::RunMessageLoop()
{
    WindowMessage msg;
    PeekMessage(msg, false);
    for (;;) {
        // While active it merely looks for a message and goes on to draw; while paused it waits in
        // GetMessage, so a paused application uses no processor time.
        bool got = m_active ? PeekMessage(msg, true) : (GetMessage(msg), true);
        if (got) {
            if (msg.message == WM_QUIT)
                break;
            if (!(m_window && TranslateAccelerator(msg)))
                DispatchMessage(msg);
            // Goes back for the next message, so a frame is drawn only once the queue is empty.
            continue;
        }
        // Waits longer between attempts while the device is lost, as there is nothing to draw.
        if (m_deviceLost)
            SleepMs(100);
        if (m_active) {
            SleepMs(5);
            // Doesn't leave the loop directly: the close handler tears down and posts WM_QUIT,
            // which ends it.
            if (FAILED(RenderStep()) && m_window)
                SendMessage(m_window, WM_CLOSE, 0, 0);
        }
    }
    return static_cast<int>(msg.wParam);
}

// Keeps pause state, window data and device in step with the window's messages. A case that
// returns has dealt with the message in full; those that break also get the default handling.
LResult ZGraphicsApp::HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_SIZE:
        // Recorded only while windowed, so the popup style of fullscreen never replaces the style
        // to return to.
        if (m_windowed && m_window)
            m_windowStyle = GetWindowStyle(m_window);
        if (wParam == SIZE_MINIMIZED) {
            SetPaused(true);
            m_minimised = true;
            m_maximised = false;
        } else if (wParam == SIZE_MAXIMIZED) {
            // Only minimising took a pause, so only leaving that state gives one back; otherwise
            // the count would fall below 0 and frames would stop.
            if (m_minimised)
                SetPaused(false);
            m_minimised = false;
            m_maximised = true;
            HandleSizeChange();
        } else if (wParam == SIZE_RESTORED) {
            // With neither flag set this is a plain resize, as while dragging a border; the device
            // isn't reset at each step but once at WM_EXITSIZEMOVE.
            if (m_maximised) {
                m_maximised = false;
                HandleSizeChange();
            } else if (m_minimised) {
                SetPaused(false);
                m_minimised = false;
                HandleSizeChange();
            }
        }
        break;
    case WM_PAINT:
        // While paused the loop draws no frames, so an uncovered window is redrawn here, provided
        // both resource stages are complete.
        if (m_device && !m_active && m_windowed && m_objectsCreated && m_objectsRestored)
            DrawFrame();
        break;
    case WM_CLOSE: {
        // Runs once: a close that arrives while closing (a report box, a
        // nested message) finds the work done.
        if (m_closing)
            return 0;
        m_closing = true;
        // The device goes before the Direct3D object that made it, and the application shuts down
        // after both.
        ReleaseDevice();
        ReleaseDirect3D();
        ShutdownApplication();
        WindowHandle w = m_window;
        // Cleared before the window is destroyed, so messages sent during the destruction find no
        // window to work on.
        m_window = 0;
        if (w)
            DestroyWindow(w);
        PostQuitMessage(0);
        return 0;
    }
    case WM_SETCURSOR:
        // Hides the system cursor in fullscreen; 1 tells the system that the cursor has been dealt
        // with.
        if (m_active && !m_windowed) {
            SetCursorVisible(window, false);
            return 1;
        }
        break;
    case WM_GETMINMAXINFO:
        SetMinimumTrackSize(window, 100, 100);
        break;
    case WM_SYSCOMMAND:
        // In fullscreen these commands would move or resize the window, open its menu or switch
        // off the monitor, so they are swallowed.
        if (!m_windowed && (wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE ||
                            wParam == SC_KEYMENU || wParam == SC_MONITORPOWER))
            return 1;
        break;
    case WM_NCHITTEST:
        // The whole fullscreen window counts as client area, so no edge or caption can be dragged.
        if (!m_windowed)
            return HTCLIENT;
        break;
    case WM_MOUSEMOVE:
        // The words are read as signed because coordinates left of or above the client area are
        // negative.
        if (m_active && m_device)
            m_device->SetCursorPosition(SignedLowWord(lParam), SignedHighWord(lParam), 0);
        break;
    // These loops run inside the system and keep RunMessageLoop from going round; each start takes
    // a pause that the matching exit message gives back.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        SetPaused(true);
        break;
    case WM_EXITMENULOOP:
        SetPaused(false);
        break;
    case WM_EXITSIZEMOVE:
        // The drag's pause ends first; HandleSizeChange then takes and returns its own if the size
        // changed.
        SetPaused(false);
        HandleSizeChange();
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND)
            return 1;
        break;
    default:
        break;
    }
    return DefWindowProc({window, message, wParam, lParam});
}

// Turns a result code into the text for the user and adds what happens next, by kind. An unlisted
// code gives an empty text, followed by that addition if there is one.
ZString ZGraphicsApp::ErrorText(HRESULT code, int kind)
{
    const char16_t* text = u"";
    // HRESULT is signed and failure codes are negative, so the cast lets them match the unsigned
    // constants.
    switch (static_cast<unsigned>(code)) {
    case 0x80070002u:
    case 0x8200000Bu: text = u"Could not load required media."; break;
    case 0x8007000Eu: text = u"Not enough memory."; break;
    case 0x82000001u:
        text = u"Could not initialize DirectX 9\n\nPlease install the current graphics drivers of your "
               u"system (OpenGL 3.3 through EGL) from your distribution.";
        break;
    case 0x82000003u:
        text = u"Could not find any compatible Direct3D devices\n\nThis program requires a hardware accelerated 3D "
               u"graphics card with stencil buffer and hardware vertex shader support";
        break;
    case 0x82000004u:
        text = u"This program cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
               u"desktop settings to a\n16- or 32-bit display mode and re-run this\napplication.";
        break;
    case 0x82000005u: text = u"No hardware-accelerated Direct3D devices\nwere found."; break;
    case 0x82000006u:
        text = u"This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
        break;
    case 0x82000007u: text = u"Your Direct3D hardware accelerator cannot\nrender into a window."; break;
    case 0x82000008u:
        text = u"Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
               u"settings.";
        break;
    case 0x82000009u:
        text = u"This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator "
               u"with the current desktop display\nsettings.";
        break;
    case 0x8200000Au:
        text = u"A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
        break;
    case 0x8200000Cu: text = u"Could not reset the Direct3D device."; break;
    case 0x8200000Du:
        text = u"Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer "
               u"only has a reduced-functionality reference device\ninstalled.\n";
        break;
    case 0x8876017Cu: text = u"Not enough video memory."; break;
    case 0x88760827u: text = u"A serious problem occured inside the display driver."; break;
    default: break;
    }
    ZString message(text);
    // A driver problem ends the program whatever kind the caller passed, just as in ReportError.
    if (kind == kReportFatal || code == kErrorDriverProblem)
        message.Append(u"\n\nThis program will now exit.");
    else if (kind == kReportSwitchedToRef)
        message.Append(u"\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
                       u"Direct3D feature set, but runs very slowly.");
    return message;
}

// Shows the error and returns the code unchanged, so callers can report and return in one
// statement. After a fatal report, later calls, notes included, return in silence.
HRESULT ZGraphicsApp::ReportError(HRESULT code, int kind)
{
    if (g_fatalReported)
        return code;
    ZString message = ErrorText(code, kind);
    if (kind == kReportFatal || code == kErrorDriverProblem) {
        // Set before the box opens, because messages handled while it is up may lead to another
        // report.
        g_fatalReported = true;
        ShowMessage(message, MESSAGE_ERROR);
        // The close handler runs inside this call, so device and window are already gone when a
        // caller gets the code back.
        if (m_window)
            SendMessage(m_window, WM_CLOSE, 0, 0);
    } else {
        ShowMessage(message, MESSAGE_INFORMATION);
    }
    return code;
}
