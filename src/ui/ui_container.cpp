/*
 * Owns the tool window and the browser bar and passes calls on to whichever of them exists, so
 * callers need no check of their own. The render window has to be set before a tool window is
 * made, because it is handed to the ZToolWindow constructor. On teardown the ZToolWindow object is
 * released first and its dialog destroyed after it. Creating or closing the tool window also
 * reloads and translates the main menu.
 */
#include "ui/ui_container.h"

#include "app/application.h"
#include "app/settings.h"
#include "ui/browser_bar.h"
#include "ui/browser_bar_host.h"
#include "ui/main_menu.h"
#include "ui/skin_toolbar.h"
#include "ui/tool_window.h"

using namespace zplat;

namespace {
ZUiContainer* g_current = nullptr;
}

ZUiContainer::ZUiContainer()
{
    g_current = this;
}

ZUiContainer::~ZUiContainer()
{
    DestroyAll();
    // A newer container may have taken over g_current, and its pointer has to stay.
    if (g_current == this)
        g_current = nullptr;
}

// Unlike CloseToolWindow, this saves no window position and leaves the menu alone.
void ZUiContainer::DestroyAll()
{
    m_browserBar.reset();
    m_toolWindow.reset();
    if (m_toolWindowDialog)
        DestroyWindow(m_toolWindowDialog);
    m_toolWindowDialog = 0;
}

ZUiContainer* ZUiContainer::Current()
{
    return g_current;
}

bool ZUiContainer::IsWindowed() const
{
    ZApplication* app = ZApplication::Instance();
    return !app || app->IsWindowed();
}

bool ZUiContainer::CreateToolWindow(WindowProc dialogProc)
{
    if (m_toolWindow)
        return true;
    // m_toolWindow is assigned only after the constructor returns, so messages that reach the
    // dialog procedure during construction still find GetToolWindow null.
    m_toolWindow = std::make_unique<ZToolWindow>(m_renderWindow, std::move(dialogProc));
    if (!m_toolWindow || !m_toolWindow->GetDialog()) {
        m_toolWindow.reset();
        return false;
    }
    m_toolWindowDialog = m_toolWindow->GetDialog();
    LoadMainMenu(false);
    // The editor menu is shown in the current language from the start.
    TranslateMenus();
    return true;
}

void ZUiContainer::CloseToolWindow()
{
    if (!m_toolWindow)
        return;
    // The rectangle has to be read while the dialog exists; the next ZToolWindow starts from its
    // corner.
    if (ZSettings* settings = GetSettings()) {
        const Rect r = GetWindowRect(m_toolWindowDialog);
        settings->SetWindow2({r.left, r.top, r.right, r.bottom});
    }
    // Win32 destroys a window's menu along with the window, so a menu that is not on the render
    // window is moved first.
    if (!IsMenuOnRenderWindow())
        MoveMenu();
    m_toolWindow.reset();
    DestroyWindow(m_toolWindowDialog);
    m_toolWindowDialog = 0;
    LoadMainMenu(true);
    TranslateMenus();
}

void ZUiContainer::CreateBrowserBar()
{
    ZApplication* app = ZApplication::Instance();
    if (m_browserBar || !app)
        return;
    // The bar is built on the host object, so the host has to outlive it: DestroyBrowserBar drops
    // only the bar, and the member order destroys the bar before the host.
    m_browserHost = std::make_unique<ZAppBrowserBarHost>(*app);
    m_browserBar = std::make_unique<ZBrowserBar>(*m_browserHost);
}

void ZUiContainer::DestroyBrowserBar()
{
    m_browserBar.reset();
}

void ZUiContainer::LayoutBrowserBar()
{
    if (m_browserBar)
        m_browserBar->Layout();
}

void ZUiContainer::SetAddressText(const ZString& address)
{
    if (m_browserBar)
        m_browserBar->SetAddressText(address);
}

WindowHandle ZUiContainer::GetStatusWindow()
{
    return m_browserBar ? m_browserBar->GetStatusWindow() : 0;
}

void ZUiContainer::ShowBars()
{
    LayoutBrowserBar();
    if (m_toolWindow)
        m_toolWindow->Show();
}

void ZUiContainer::HideBars()
{
    if (m_browserBar)
        m_browserBar->Hide();
    if (m_toolWindow)
        m_toolWindow->Hide();
}

void ZUiContainer::ApplyLanguage()
{
    if (m_toolWindow)
        m_toolWindow->ApplyLanguage();
    TranslateMenus();
}

bool ZUiContainer::ReloadSkin(const ZString& path)
{
    // A refused skin is reported by the first bar that tries it; the other
    // bar keeps its images without a second message.
    if (m_browserBar) {
        if (!m_browserBar->ReloadSkin(path))
            return false;
        m_browserBar->Layout();
    }
    if (m_toolWindow)
        return m_toolWindow->ReloadSkin(path);
    // With only the browser bar, its success above is the answer. With no bar at all, CheckSkin
    // tests the file, so an unusable skin is still refused and reported.
    return m_browserBar || ZSkinToolbar::CheckSkin(path);
}

// Nothing is remembered here: a bar created later does not get the calls made before it existed.
void ZUiContainer::EnableCommand(int command, bool enabled)
{
    EnableMainMenuCommand(command, enabled);
    if (m_browserBar)
        m_browserBar->EnableCommand(command, enabled);
    if (m_toolWindow)
        m_toolWindow->EnableCommand(command, enabled);
}

void ZUiContainer::WarnIfRenderWindowCovered()
{
    if (m_toolWindow)
        m_toolWindow->WarnIfRenderWindowCovered();
}

void ZUiContainer::KeepToolWindowOnScreen()
{
    if (m_toolWindow)
        m_toolWindow->KeepOnScreen();
}

void ZUiContainer::RedrawToolWindowButtons()
{
    if (m_toolWindow)
        m_toolWindow->RedrawButtons();
}

void ZUiContainer::DrawKeyTimeline(const ZShow* show, const ZLayer* layer)
{
    if (m_toolWindow)
        m_toolWindow->DrawKeyTimeline(show, layer);
}

bool ZUiContainer::GetTimelineRect(Rect& out)
{
    return m_toolWindow && m_toolWindow->GetTimelineRect(out);
}

void ZUiContainer::UpdateHover()
{
    if (!IsWindowed())
        return;
    if (m_toolWindow)
        m_toolWindow->UpdateHover();
    if (m_browserBar)
        m_browserBar->UpdateHover();
}

void ZUiContainer::PressButton(bool inBrowserBar)
{
    if (!IsWindowed())
        return;
    if (inBrowserBar && m_browserBar)
        m_browserBar->PressButton();
    else if (!inBrowserBar && m_toolWindow)
        m_toolWindow->PressButton();
}

// Outside windowed mode the answer is 0 and not -1, even with no click pending. -1 also covers a
// bar that doesn't exist.
int ZUiContainer::TakeClickedCommand(bool inBrowserBar)
{
    if (!IsWindowed())
        return 0;
    if (inBrowserBar && m_browserBar)
        return m_browserBar->TakeClickedCommand();
    if (!inBrowserBar && m_toolWindow)
        return m_toolWindow->TakeClickedCommand();
    return -1;
}

Rect ZUiContainer::GetRenderArea()
{
    if (m_browserBar)
        return m_browserBar->GetRenderArea();
    return GetClientRect(m_renderWindow);
}
