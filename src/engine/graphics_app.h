#pragma once
// ZGraphicsApp: the window and device shell. Owns the graphics object, the
// render window and the device; chooses windowed and fullscreen settings,
// creates, resets and releases the device, switches screen modes, survives a
// lost device and runs the message loop that renders whenever the program is
// idle and active. The application fills in the virtual operations.
#include "engine/device_enumeration.h"
#include "foundation/zstring.h"
#include "platform/gfx/d3d_object.h"
#include "platform/win/menus.h"
#include "platform/win/window_system.h"

#include <functional>

// Shell failure codes reported through ZGraphicsApp::ReportError.
enum : HRESULT {
    D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001u),
    D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u),
    D3DAPPERR_NOWINDOWABLEDEVICES = static_cast<HRESULT>(0x82000004u),
    D3DAPPERR_NOHARDWAREDEVICE = static_cast<HRESULT>(0x82000005u),
    D3DAPPERR_HALNOTCOMPATIBLE = static_cast<HRESULT>(0x82000006u),
    D3DAPPERR_NOWINDOWEDHAL = static_cast<HRESULT>(0x82000007u),
    D3DAPPERR_NODESKTOPHAL = static_cast<HRESULT>(0x82000008u),
    D3DAPPERR_NOHALTHISMODE = static_cast<HRESULT>(0x82000009u),
    D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Au),
    D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000Bu),
    D3DAPPERR_RESETFAILED = static_cast<HRESULT>(0x8200000Cu),
    D3DAPPERR_NULLREFDEVICE = static_cast<HRESULT>(0x8200000Du),
};
constexpr HRESULT kErrorFileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT kErrorDriverProblem = static_cast<HRESULT>(0x88760827u);

// The kinds of ZGraphicsApp::ReportError.
enum : int { kReportNote = 0, kReportFatal = 1, kReportSwitchedToRef = 2 };

// One choice of adapter, device type, formats and modes (windowed or fullscreen).
struct ZDeviceSettings {
    bool found = false;
    UINT adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_X8R8G8B8;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;
    D3DDISPLAYMODE displayMode{};
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;
    D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
    DWORD multisampleQuality = 0;
    int vertexProcessing = 0;  // 0 software, 1 mixed, 2 hardware, 3 pure hardware
    UINT presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    D3DCAPS9 caps{};
    int windowWidth = 0, windowHeight = 0;
};

// Behaviour flags for a vertex-processing type (0 software .. 3 pure hardware).
DWORD BehaviourFlagsForVertexProcessing(int type);

class ZGraphicsApp
{
public:
    ZGraphicsApp();
    virtual ~ZGraphicsApp();
    ZGraphicsApp(const ZGraphicsApp&) = delete;
    ZGraphicsApp& operator=(const ZGraphicsApp&) = delete;

    // ---- operations the application overrides ----
    virtual HRESULT AdjustWindowForMode();
    // Puts the window back at its windowed rectangle with its windowed client size.
    void ReturnToWindowRect();
    virtual HRESULT AcceptDevice(const D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                                 D3DFORMAT backBufferFormat);
    virtual HRESULT InitApplication() { return S_OK; }
    virtual HRESULT CreateDeviceResources() { return S_OK; }
    virtual HRESULT RestoreDeviceResources() { return S_OK; }
    virtual HRESULT AdvanceFrame() { return S_OK; }
    virtual HRESULT DrawFrame() = 0;
    virtual HRESULT ReleaseVolatileResources() { return S_OK; }
    virtual HRESULT DestroyDeviceResources() { return S_OK; }
    virtual HRESULT ShutdownApplication() { return S_OK; }
    virtual HRESULT CreateMainWindow();
    virtual int RunMessageLoop();
    virtual zplat::LResult HandleWindowMessage(zplat::WindowHandle window, unsigned message, zplat::WParam wParam,
                                               zplat::LParam lParam);
    virtual void SetPaused(bool pause);
    virtual void GetRenderRect(zplat::Rect& out) = 0;

    // ---- shell operations ----
    HRESULT RenderStep();
    HRESULT ResetDevice();
    void ReleaseDevice();
    HRESULT HandleSizeChange();
    HRESULT CreateDeviceAndResources();
    HRESULT ToggleFullscreen();
    bool FindWindowedMode(bool requireHal, bool requireRef);
    bool FindFullscreenMode(bool requireHal, bool requireRef);
    void BuildPresentParameters();
    HRESULT ReportError(HRESULT code, int kind);
    // The text ReportError shows for a code and kind (empty body for unknown codes).
    static ZString ErrorText(HRESULT code, int kind);

    // ---- state ----
    bool IsWindowed() const { return m_windowed; }
    bool IsActive() const { return m_active; }
    bool IsDeviceLost() const { return m_deviceLost; }
    bool IsMinimised() const { return m_minimised; }
    bool IsMaximised() const { return m_maximised; }
    bool AreDeviceObjectsCreated() const { return m_objectsCreated; }
    bool AreDeviceObjectsRestored() const { return m_objectsRestored; }
    zplat::WindowHandle GetRenderWindow() const { return m_window; }
    IDirect3DDevice9* GetDevice() const { return m_device; }
    IDirect3D9* GetDirect3D() const { return m_d3d; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_present; }
    const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_backBuffer; }
    const ZDeviceSettings& GetCurrentSettings() const { return m_settingsWindowed ? m_windowedSettings : m_fullscreenSettings; }
    ZDeviceSettings& CurrentSettings() { return m_settingsWindowed ? m_windowedSettings : m_fullscreenSettings; }
    int GetPauseCount() const;
    static bool IsFatalErrorReported();
    // Frames the application has drawn (the shell shows a /W= child after two).
    virtual int GetFramesDrawn() const { return 0; }

    // The process-wide shell (set by the constructor).
    static ZGraphicsApp* Instance();

    // Where the graphics object comes from (tests install a fake); null restores the real one.
    using Direct3DFactory = std::function<IDirect3D9*()>;
    static void SetDirect3DFactory(Direct3DFactory factory);
    // Test set-up: adopt a window, graphics object and device without
    // CreateMainWindow (the caller keeps them and detaches before releasing).
    void AttachForTesting(zplat::WindowHandle window, IDirect3D9* d3d, IDirect3DDevice9* device = nullptr);
    // Clears the fatal flag and the pause counter (tests only).
    static void ResetProcessStateForTesting();

protected:
    // Accelerators of the render window; true when the message was one.
    virtual bool TranslateAccelerator(const zplat::WindowMessage&) { return false; }
    // The window the program plays in (/W=), 0 for none.
    virtual zplat::NativeWindowId GetParentWindowId() const { return 0; }
    // Whether the command line named a show (player menu) or not (editor menu).
    virtual bool HasShowPath() const { return false; }
    // Called once the device exists and its resources are made (present sink etc.).
    virtual void OnDeviceCreated() {}

    zplat::WindowHandle m_window = 0;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    bool m_windowed = true;
    bool m_active = false;
    bool m_deviceLost = false;
    bool m_minimised = false;
    bool m_maximised = false;
    bool m_ignoreSizeChange = false;
    bool m_objectsCreated = false;
    bool m_objectsRestored = false;
    bool m_settingsWindowed = true;
    ZDeviceSettings m_windowedSettings;
    ZDeviceSettings m_fullscreenSettings;
    D3DPRESENT_PARAMETERS m_present{};
    D3DCAPS9 m_caps{};
    D3DSURFACE_DESC m_backBuffer{};
    DWORD m_behaviour = 0;
    unsigned m_windowStyle = zplat::WS_OVERLAPPEDWINDOW;
    zplat::Rect m_windowRect;
    zplat::Rect m_windowClient;  // the client area that goes with m_windowRect
    zplat::Rect m_renderRect;
    zplat::MenuHandle m_menuKept = 0;  // the menu taken off the window while fullscreen
    int m_initialWidth = 320;
    int m_initialHeight = 240;
    bool m_closing = false;

    ZDeviceEnumeration m_enumeration;

private:
    void ReleaseDirect3D();
    // The enumeration's confirm callback: the shell's AcceptDevice decides.
    static bool ConfirmDevice(const D3DCAPS9* caps, int vertexProcessingType, D3DFORMAT adapterFormat,
                              D3DFORMAT backBufferFormat);
};
