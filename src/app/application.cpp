/*
 * Ties the show, its device, the window and the replaceable services together. The device
 * callbacks carry the show through a reset: textures are held, the show lets go of its resources,
 * and once the device is attached again the leftover holds are dropped. Presented frames go
 * through a sink into the window's picture, placed below the bars when windowed. The same bar
 * measurements give the render size and the cursor tests. Show code reaches back through one hooks
 * object registered in three global slots, which must be cleared before that object dies.
 */
#include "app/application.h"

#include "app/application_hooks.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "app/title_text.h"
#include "engine/render_device.h"
#include "export/midi_input.h"
#include "export/movie_exporter.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "platform/sys/clock.h"
#include "show/show.h"
#include "sources/pool.h"

using namespace zplat;

namespace {
// The most recently constructed application; the present sink, which captures nothing, finds its
// way back through it.
ZApplication* g_app = nullptr;
// The format check for blending after the pixel shader.
constexpr DWORD kUsageQueryPostPixelShaderBlending = 0x00080000u;
}

ZApplication::ZApplication()
    : m_services(std::make_unique<ZAppServices>()), m_frameTimer([this] { return Now(); })
{
    g_app = this;
    InstallLayerKinds();
}

ZApplication::~ZApplication()
{
    // The global slots hold a bare pointer to the hooks object, so they are cleared before the
    // members are destroyed.
    RemoveHooks();
    // A newer application may have taken the slot; its pointer is then left alone.
    if (g_app == this)
        g_app = nullptr;
}

ZApplication* ZApplication::Instance() { return g_app; }

std::uint32_t ZApplication::Now() const { return MillisecondClock(); }

void ZApplication::SetServices(std::unique_ptr<ZAppServices> services)
{
    // Null brings back the defaults, so m_services is never empty and the rest of the class uses
    // it unchecked.
    m_services = services ? std::move(services) : std::make_unique<ZAppServices>();
}

void ZApplication::AdoptShow(std::unique_ptr<ZShow> show) { m_show = std::move(show); }

void ZApplication::SetExporter(std::unique_ptr<ZMovieExporter> exporter) { m_exporter = std::move(exporter); }

void ZApplication::SetMidiInput(std::unique_ptr<ZMidiInput> input) { m_midiInput = std::move(input); }

NativeWindowId ZApplication::GetParentWindowId() const { return CommandLineOptions().parentWindow; }

bool ZApplication::HasShowPath() const { return !CommandLineOptions().showPath.isEmpty(); }

void ZApplication::InstallHooks()
{
    // Calling this again reuses the same object and only registers it again.
    if (!m_hooks)
        m_hooks = std::make_unique<ZApplicationHooks>(*this);
    SetShowAppHooks(m_hooks.get());
    SetMediaPathHooks(m_hooks.get());
    SetMessageBoxHost(m_hooks.get());
}

void ZApplication::RemoveHooks()
{
    if (!m_hooks)
        return;
    // Each slot is cleared only if it still holds our object, so hooks installed later by someone
    // else survive.
    if (&ShowAppHooks() == m_hooks.get())
        SetShowAppHooks(nullptr);
    if (&MediaPathHooks() == m_hooks.get())
        SetMediaPathHooks(nullptr);
    if (&GetMessageBoxHost() == m_hooks.get())
        SetMessageBoxHost(nullptr);
    m_hooks.reset();
}

HRESULT ZApplication::AcceptDevice(const D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                                   D3DFORMAT backBufferFormat)
{
    if (!caps || !GetDirect3D())
        return E_FAIL;
    // Vertex shader 1.0 is demanded only when the hardware processes vertices; software processing
    // is exempt.
    if (!(behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && caps->VertexShaderVersion < D3DVS_VERSION(1, 0))
        return E_FAIL;
    // The back buffer format must work as a render target that can blend after the pixel shader;
    // any failure code is reduced to E_FAIL.
    HRESULT hr = GetDirect3D()->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat,
                                                  D3DUSAGE_RENDERTARGET | kUsageQueryPostPixelShaderBlending,
                                                  D3DRTYPE_SURFACE, backBufferFormat);
    return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT ZApplication::CreateDeviceResources()
{
    return GetDevice() ? S_OK : E_FAIL;
}

HRESULT ZApplication::RestoreDeviceResources()
{
    // A failed attach returns before the holds are dropped, so the textures stay held for a later
    // restore or for DestroyDeviceResources.
    if (!GetDevice() || !g_RenderDevice.AttachDevice(GetDevice()))
        return E_FAIL;
    if (m_show) {
        Rect r;
        GetRenderRect(r);
        m_show->SetShowSize(r.Width(), r.Height());
    }
    // Comes last, once the device is attached and the show has its new size.
    ReleaseTexturesHeldForReset();
    return S_OK;
}

void ZApplication::ReleaseTexturesHeldForReset()
{
    if (m_texturesHeld)
        m_services->ReleaseHeldTextures();
    m_texturesHeld = false;
}

HRESULT ZApplication::ReleaseVolatileResources()
{
    // The hold must come before ReleaseAllResources, which would otherwise give up the last use of
    // a texture. The flag stops a second release without a restore between from holding everything
    // twice, since one release follows.
    if (m_show) {
        // Held through the reset: a movie keeps its graph, its position and its
        // picture, where one made again would start black and stopped.
        if (!m_texturesHeld)
            m_services->HoldAllTextures();
        m_texturesHeld = true;
        m_show->ReleaseAllResources();
    }
    g_RenderDevice.ReleaseVertexDeclaration();
    return S_OK;
}

HRESULT ZApplication::DestroyDeviceResources()
{
    // The same path as a reset, except that the holds are dropped at once and the wrapper is
    // detached.
    HRESULT result = ReleaseVolatileResources();
    ReleaseTexturesHeldForReset();  // no reset follows: nothing takes them again
    // The shell releases the device next: the wrapper must not keep pointing at it.
    g_RenderDevice.DetachDevice();
    return result;
}

void ZApplication::OnDeviceCreated()
{
    // Every presented frame becomes the picture the render window shows.
    if (IDirect3DDevice9* device = GetDevice()) {
        device->SetPresentSinkInReadOrder([](const ZGfxFrame& frame, void* window) {
            // The window given with the present wins; null means the render window.
            WindowHandle w = reinterpret_cast<WindowHandle>(window);
            if (!w && ZApplication::Instance())
                w = ZApplication::Instance()->GetRenderWindow();
            if (w && !frame.pixels.empty()) {
                // Windowed, the frame fills the render area the bars leave free:
                // below the browser bar's button row and address box.
                ZApplication* app = ZApplication::Instance();
                const int top = app && app->IsWindowed() ? app->Services().RenderAreaTop() : 0;
                // Rows top first are given as the last row with a negative stride.
                const int stride = frame.width * 4;
                // With the top row first, a frame 4 wide and 3 high has a stride of 16, so first
                // moves 32 bytes on to the last row and the stride passed is -16.
                const std::uint8_t* first = frame.pixels.data();
                if (frame.topRowFirst)
                    first += static_cast<std::ptrdiff_t>(frame.height - 1) * stride;
                SetWindowPicture(w, first, frame.width, frame.height, frame.topRowFirst ? -stride : stride, 0, top,
                                 frame.redFirst);
            }
        });
    }
}

// Gives the size of the render area with its origin at 0, not its place in the window. Windowed, a
// client area 600 high with 80 taken by the bars gives 0 to 520; bars taller than the window give
// height 0. Without a window the rectangle is empty.
void ZApplication::GetRenderRect(Rect& out)
{
    WindowHandle w = GetRenderWindow();
    if (!w) {
        out = {};
        return;
    }
    out = GetClientRect(w);
    if (IsWindowed()) {
        // The browser bar and its status line take the top of the client area.
        out.top += m_services->BrowserBarHeight();
        if (out.top > out.bottom)
            out.top = out.bottom;
        out.bottom -= out.top;
        out.top = 0;
    }
}

// Moves the render rectangle to its place in the client area. The offset is RenderAreaTop, not
// BrowserBarHeight, which also counts the status line: with 60 and 80 in a client area 600 high,
// the area runs from 60 to 580.
Rect ZApplication::RenderAreaInClient()
{
    Rect r;
    GetRenderRect(r);
    if (IsWindowed()) {
        const int top = m_services->RenderAreaTop();
        r.top += top;
        r.bottom += top;
    }
    return r;
}

bool ZApplication::IsCursorInRenderArea()
{
    int x = 0, y = 0;
    if (!GetRenderWindow() || !m_services->GetCursorClientPos(GetRenderWindow(), x, y))
        return false;
    const Rect r = RenderAreaInClient();
    // All four comparisons are strict, so a cursor exactly on the left or top edge counts as
    // outside.
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

// Same test over the whole client area, bars included.
bool ZApplication::IsCursorInClientArea()
{
    int x = 0, y = 0;
    if (!GetRenderWindow() || !m_services->GetCursorClientPos(GetRenderWindow(), x, y))
        return false;
    const Rect r = GetClientRect(GetRenderWindow());
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

int ZApplication::GetClientWidth() const { return GetRenderWindow() ? GetClientRect(GetRenderWindow()).Width() : 0; }
int ZApplication::GetClientHeight() const { return GetRenderWindow() ? GetClientRect(GetRenderWindow()).Height() : 0; }

int ZApplication::GetRenderWidth()
{
    Rect r;
    GetRenderRect(r);
    return r.Width();
}

int ZApplication::GetRenderHeight()
{
    Rect r;
    GetRenderRect(r);
    return r.Height();
}

// Only a windowed application with a show has its title set.
void ZApplication::UpdateTitle()
{
    WindowHandle w = GetRenderWindow();
    if (!w || !m_show || !IsWindowed())
        return;
    titletext::TitleInfo info;
    info.showTitle = m_show->GetTitle();
    info.path = m_show->GetPath();
    info.modified = m_show->IsModified();
    info.renderWidth = GetRenderWidth();
    info.renderHeight = GetRenderHeight();
    info.length = m_show->GetLength();
    info.loopsPlayed = m_loopsPlayed;
    // Without a pool manager the count is taken as 1.
    info.poolResults = g_pPoolManager ? g_pPoolManager->GetMaxResultCount() : 1;
    info.state = m_state;
    if (const ZSettings* s = GetSettings())
        info.exportMovieMethod = s->exportMovieMethod;
    const ZString title = titletext::TitleText(info);
    // Called every frame: the window is only touched when the text changes.
    if (GetWindowText(w) != title.View())
        SetWindowText(w, std::u16string(title.View()));
}

// SendMessage returns only after the close was handled, so the window's survival shows whether it
// was cancelled. The old state comes back only if it is still Closing; a state set meanwhile by a
// handler is kept. Without a window the state simply stays Closing.
void ZApplication::RequestClose()
{
    const AppState before = m_state;
    m_state = Closing;
    if (GetRenderWindow())
        SendMessage(GetRenderWindow(), WM_CLOSE, 0, 0);
    // A close cancelled at the save question leaves the window open: the
    // application goes back to what it was doing.
    if (GetRenderWindow() && m_state == Closing)
        m_state = before;
}
