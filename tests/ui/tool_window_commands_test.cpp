// The tool window's skin buttons and its menu send their command ids to the
// application's command entry; a dialog button's click goes to the dialog,
// and nothing goes anywhere while skin input is off.
#include "app/application.h"
#include "app/settings.h"
#include "platform/win/control_messages.h"
#include "platform/win/menus.h"
#include "ui/editor_services.h"
#include "ui/main_menu.h"
#include "ui/skin_toolbar.h"
#include "ui/tool_window.h"
#include "ui/tool_window_procedure.h"
#include "ui/ui_container.h"
#include "ui_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace zplat;

namespace {

class CommandApp : public ZApplication
{
public:
    std::vector<int> commands;
    bool OnCommand(WindowHandle, int command) override
    {
        commands.push_back(command);
        return true;
    }
};

void Pump()
{
    QCoreApplication::processEvents();
    WindowMessage m;
    while (PeekMessage(m, true))
        DispatchMessage(m);
}

TEST(ToolWindowCommands, SkinButtonsAndMenuItemsReachTheCommandEntry)
{
    uitest::StartWindows();
    ZSettings settings;
    settings.SetSkin(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Skins/skin.bmp"));
    SetSettings(&settings);
    CommandApp app;
    auto services = std::make_unique<ZEditorServices>();
    ZUiContainer& ui = services->Ui();
    app.SetServices(std::move(services));
    app.SetSkinInputEnabled(true);
    std::vector<int> renderCommands;
    WindowHandle render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, [&](const WindowMessage& m) {
        if (m.message == WM_COMMAND)
            renderCommands.push_back(LowWordW(m.wParam));
        return LResult(0);
    });
    {
        ui.SetRenderWindow(render);
        ASSERT_TRUE(ui.CreateToolWindow(ToolWindowDialogProc));
        WindowHandle dialog = ui.GetToolWindowDialog();
        ZSkinToolbar* toolbar = ui.GetToolWindow()->GetToolbar();
        ASSERT_NE(toolbar, nullptr);
        auto click = [&](int index) {
            const ZSkinButton& b = toolbar->GetButton(index);
            toolbar->UpdateHoverAt(b.left + 16, b.top + 16);
            SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(b.left + 16, b.top + 16));
            SendMessage(dialog, WM_LBUTTONUP, 0, MakeLParam(b.left + 16, b.top + 16));
        };
        click(1);  // New Show
        click(5);  // Save Show
        EXPECT_EQ(app.commands, (std::vector<int>{40023, 40024}));
        // While a modal dialog is open skin input is off: the click is dropped.
        app.SetSkinInputEnabled(false);
        click(2);
        EXPECT_EQ(app.commands.size(), 2u);
        app.SetSkinInputEnabled(true);

        // With the menu moved to the tool window its items arrive there.
        MoveMenu();
        MenuHandle menu = GetMenu(dialog);
        ASSERT_NE(menu, 0u);
        ASSERT_TRUE(ChooseMenuItem(GetSubMenu(menu, 8), 0));  // Help Contents
        Pump();
        EXPECT_EQ(app.commands.back(), 40040);
        MoveMenu();
        ui.DestroyAll();
    }
    DestroyWindow(render);
    SetSettings(nullptr);
}

}  // namespace
