#include "ui/tool_window_procedure.h"

#include "app/application.h"
#include "platform/win/control_messages.h"
#include "platform/win/menus.h"
#include "ui/main_menu.h"
#include "ui/ui_container.h"

using namespace zplat;

namespace {

// The skin button under a released click: a menu command goes to the
// application's command entry (owned by the window holding the menu); a
// dialog button becomes that button's click.
LResult SkinButtonReleased(ZApplication& app, ZUiContainer& ui, WindowHandle dialog)
{
    const int command = ui.TakeClickedCommand(false);
    if (command == 0 || command == -1 || !app.IsSkinInputEnabled())
        return 0;
    if (command > 0) {
        const WindowHandle owner = IsMenuOnRenderWindow() ? ui.GetRenderWindow() : dialog;
        return app.OnCommand(owner, command) ? 1 : 0;
    }
    SendMessage(dialog, WM_COMMAND, MakeWParam(-command, BN_CLICKED), 0);
    return 1;
}

}  // namespace

LResult ToolWindowDialogProc(const WindowMessage& m)
{
    ZApplication* app = ZApplication::Instance();
    ZUiContainer* ui = ZUiContainer::Current();
    if (!app || !ui)
        return 0;
    switch (m.message) {
    case WM_MOUSEMOVE:
        ui->UpdateHover();
        break;
    case WM_LBUTTONDOWN:
        ui->PressButton(false);
        break;
    case WM_LBUTTONDBLCLK:
        ui->PressButton(false);
        ui->PressButton(false);
        break;
    case WM_LBUTTONUP:
        if (SkinButtonReleased(*app, *ui, m.window))
            return 1;
        break;
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        if (app->GetState() != Closing) {
            ui->RedrawToolWindowButtons();
            ui->DrawKeyTimeline(app->GetShow(), app->GetCurrentLayer());
        }
        return 0;
    case WM_CLOSE:
        ui->CloseToolWindow();
        return 1;
    case WM_COMMAND:
        // A menu item or an accelerator (controls carry their handle).
        if (m.lParam == 0)
            return app->OnCommand(m.window, LowWordW(m.wParam)) ? 1 : 0;
        break;
    case WM_MENUCOMMAND: {
        const int id = GetMenuItemID(static_cast<MenuHandle>(m.lParam), static_cast<int>(m.wParam));
        if (id > 0)
            return app->OnCommand(m.window, id) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    return 0;
}
