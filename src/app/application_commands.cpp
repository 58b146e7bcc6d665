// The application's command entry and its modal dialogs.
#include "app/application.h"

#include "platform/sys/debug_output.h"
#include "resources/resources.h"

#include <string>

using namespace zplat;

bool ZApplication::OnCommand(WindowHandle, int command)
{
    // The command table fills this in; until then each id is written to the
    // debugger output and left to the default handling.
    DebugOutput("Command " + std::to_string(command) + "\n");
    return false;
}

std::intptr_t ZApplication::ShowModalDialog(int dialogId, WindowProc proc)
{
    const DialogTemplate* dialog = FindDialogResource(dialogId);
    if (!dialog)
        return -1;
    // Put back as it was: a dialog opened from a dialog or a box leaves the
    // flag off for the one below it.
    const bool saved = m_skinInputEnabled;
    m_skinInputEnabled = false;
    const std::intptr_t result =
        DialogBoxFromTemplate(*dialog, m_services->GetDialogOwner(GetRenderWindow()), std::move(proc));
    m_skinInputEnabled = saved;
    return result;
}
