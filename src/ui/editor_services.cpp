/*
 * Gives the rest of the editor one object through which to reach the tool window, the browser bar,
 * the menus and the skins. Most calls pass straight to m_ui, which holds the windows; the menu
 * calls go to free functions and the skin check to ZSkinToolbar. Constructing the object also
 * installs the dialog sets and the tooltip handlers, so it has to exist before those are used. The
 * calls that create windows or apply the language first give m_ui the application's current render
 * window.
 */
#include "ui/editor_services.h"

#include "app/application.h"
#include "foundation/control_helpers.h"
#include "platform/win/tooltips.h"
#include "ui/dialogs/editor_dialog_set.h"
#include "ui/main_menu.h"
#include "ui/skin_toolbar.h"
#include "ui/tool_window.h"
#include "ui/tool_window_procedure.h"

using namespace zplat;

ZEditorServices::ZEditorServices()
{
    // The command dispatcher, the panel and the layer commands run their dialogs through these.
    InstallEditorDialogSets();
    // Each skin button carries a tooltip whose text its window gives.
    ZSkinToolbar::SetTooltipHandlers(
        [](WindowHandle owner, int toolId, const Rect& r) {
            return CreateTooltip(owner, r.left, r.top, r.right, r.bottom, toolId);
        },
        [](WindowHandle tooltip, WindowHandle owner, int toolId, const Rect& r) {
            SetTooltipToolRect(tooltip, owner, static_cast<std::uintptr_t>(toolId), r);
        });
}

// Fetches the window anew on each call. Without an application object, m_ui keeps the render
// window it had.
void ZEditorServices::FindRenderWindow()
{
    if (ZApplication* app = ZApplication::Instance())
        m_ui.SetRenderWindow(app->GetRenderWindow());
}

bool ZEditorServices::CreateToolWindow()
{
    FindRenderWindow();
    return m_ui.CreateToolWindow(ToolWindowDialogProc);
}

bool ZEditorServices::ToolWindowExists()
{
    return m_ui.GetToolWindow() != nullptr;
}


// Returns false and leaves out untouched when there is no dialog to measure.
bool ZEditorServices::GetToolWindowRect(Rect& out)
{
    if (!m_ui.GetToolWindowDialog())
        return false;
    out = GetWindowRect(m_ui.GetToolWindowDialog());
    return true;
}

void ZEditorServices::CreateBrowserBar()
{
    FindRenderWindow();
    m_ui.CreateBrowserBar();
}

void ZEditorServices::ApplyLanguage()
{
    FindRenderWindow();
    m_ui.ApplyLanguage();
}

void ZEditorServices::HideBars() { m_ui.HideBars(); }
void ZEditorServices::ShowBars() { m_ui.ShowBars(); }
void ZEditorServices::UpdateHover() { m_ui.UpdateHover(); }
void ZEditorServices::LayoutBrowserBar() { m_ui.LayoutBrowserBar(); }

ZString ZEditorServices::FavoriteLinkAt(std::uintptr_t menu, int position)
{
    return FavoriteLinkAtMenuPosition(static_cast<MenuHandle>(menu), position);
}

WindowHandle ZEditorServices::GetToolWindowDialog() { return m_ui.GetToolWindow() ? m_ui.GetToolWindowDialog() : 0; }
bool ZEditorServices::GetTimelineRect(Rect& out) { return m_ui.GetTimelineRect(out); }
void ZEditorServices::DrawKeyTimeline(const ZShow* show, const ZLayer* layer) { m_ui.DrawKeyTimeline(show, layer); }
void ZEditorServices::RedrawToolWindowButtons() { m_ui.RedrawToolWindowButtons(); }
void ZEditorServices::CloseToolWindow() { m_ui.CloseToolWindow(); }

void ZEditorServices::KeepToolWindowOnScreen() { m_ui.KeepToolWindowOnScreen(); }
void ZEditorServices::SetAddressText(const ZString& text) { m_ui.SetAddressText(text); }
void ZEditorServices::EnableCommand(int id, bool enable) { m_ui.EnableCommand(id, enable); }
// The leading :: picks the free function; without it the member would call itself without end. The
// same goes for UpdateMenus and IsMenuOnRenderWindow.
void ZEditorServices::MoveMenu() { ::MoveMenu(); }
void ZEditorServices::UpdateMenus() { ::UpdateMenus(); }

// A render window without a menu gives way to the tool window's dialog as owner, provided that
// dialog exists. In all other cases the render window passed in is the owner.
WindowHandle ZEditorServices::GetDialogOwner(WindowHandle renderWindow)
{
    if (GetMenu(renderWindow) == 0 && m_ui.GetToolWindowDialog())
        return m_ui.GetToolWindowDialog();
    return renderWindow;
}

void ZEditorServices::PressButton(bool inBrowserBar) { m_ui.PressButton(inBrowserBar); }
int ZEditorServices::TakeClickedCommand(bool inBrowserBar) { return m_ui.TakeClickedCommand(inBrowserBar); }

int ZEditorServices::BrowserBarHeight()
{
    if (!m_ui.GetBrowserBar())
        return 0;
    // What the button row, the address box and the status line take together.
    const Rect client = GetClientRect(m_ui.GetRenderWindow());
    const Rect area = m_ui.GetRenderArea();
    // Whatever part of the client height is not render area belongs to the bar: a client height of
    // 600 with a render area of 520 gives 80.
    return client.Height() - area.Height();
}

void ZEditorServices::SetStatusText(const ZString& text)
{
    // Without a status window the text is dropped, not kept for later.
    if (WindowHandle status = m_ui.GetStatusWindow())
        SetWindowTextIfChanged(status, text);
}

int ZEditorServices::RenderAreaTop()
{
    // Without a browser bar the render area starts at the top of the window, hence 0.
    return m_ui.GetBrowserBar() ? m_ui.GetRenderArea().top : 0;
}

void ZEditorServices::DestroyBars() { m_ui.DestroyAll(); }

void ZEditorServices::DestroyBrowserBar() { m_ui.DestroyBrowserBar(); }
bool ZEditorServices::ReloadSkin(const ZString& path) { return m_ui.ReloadSkin(path); }
bool ZEditorServices::CheckSkin(const ZString& path) { return ZSkinToolbar::CheckSkin(path); }
bool ZEditorServices::IsMenuOnRenderWindow() { return ::IsMenuOnRenderWindow(); }
void ZEditorServices::WarnIfRenderWindowCovered() { m_ui.WarnIfRenderWindowCovered(); }
