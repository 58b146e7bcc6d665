/*
 * Forwards each tool window message to the application object, answering 0 without one.
 */
#include "ui/tool_window_procedure.h"

#include "app/application.h"

using namespace zplat;

LResult ToolWindowDialogProc(const WindowMessage& m)
{
    ZApplication* app = ZApplication::Instance();
    return app ? app->ToolWindowMessage(m.window, m.message, m.wParam, m.lParam) : 0;
}
