#include "ui/ui_container.h"

#include "app/application.h"
#include "app/settings.h"
#include "ui/main_menu.h"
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
    m_toolWindow.reset();
    if (m_toolWindowDialog)
        DestroyWindow(m_toolWindowDialog);
    if (g_current == this)
        g_current = nullptr;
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
    if (ZSettings* settings = GetSettings()) {
        const Rect r = GetWindowRect(m_toolWindowDialog);
        settings->SetWindow2({r.left, r.top, r.right, r.bottom});
    }
    if (!IsMenuOnRenderWindow())
        MoveMenu();
    m_toolWindow.reset();
    DestroyWindow(m_toolWindowDialog);
    m_toolWindowDialog = 0;
    LoadMainMenu(true);
    TranslateMenus();
}

// The browser bar arrives with the browser mode; until then these do nothing.
void ZUiContainer::CreateBrowserBar() {}
void ZUiContainer::DestroyBrowserBar() {}
void ZUiContainer::LayoutBrowserBar() {}
void ZUiContainer::SetAddressText(const ZString&) {}
WindowHandle ZUiContainer::GetStatusWindow() { return 0; }

void ZUiContainer::ShowBars()
{
    LayoutBrowserBar();
    if (m_toolWindow)
        m_toolWindow->Show();
}

void ZUiContainer::HideBars()
{
    if (m_toolWindow)
        m_toolWindow->Hide();
}

void ZUiContainer::ApplyLanguage()
{
    if (m_toolWindow)
        m_toolWindow->ApplyLanguage();
    TranslateMenus();
}

void ZUiContainer::ReloadSkin(const ZString& path)
{
    if (m_toolWindow)
        m_toolWindow->ReloadSkin(path);
}

void ZUiContainer::EnableCommand(int command, bool enabled)
{
    EnableMainMenuCommand(command, enabled);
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
}

void ZUiContainer::PressButton(bool inBrowserBar)
{
    if (!IsWindowed())
        return;
    if (!inBrowserBar && m_toolWindow)
        m_toolWindow->PressButton();
}

int ZUiContainer::TakeClickedCommand(bool inBrowserBar)
{
    if (!IsWindowed())
        return 0;
    if (!inBrowserBar && m_toolWindow)
        return m_toolWindow->TakeClickedCommand();
    return -1;
}

Rect ZUiContainer::GetRenderArea()
{
    return GetClientRect(m_renderWindow);
}
