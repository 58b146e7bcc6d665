// The program's entry: the command line, the render window and device, then
// the message loop until the quit message.
#include "app/application.h"
#include "app/command_line.h"
#include "foundation/message_box.h"
#include "platform/d3dx/gdi_font.h"
#include "platform/sys/memory_tuning.h"
#include "platform/win/message_box_qt.h"
#include "platform/win/window_system.h"
#include "ui/editor_services.h"
#include "ui/file_dialogs.h"

#include <memory>

namespace {

// The one application object, alive from static initialisation to process exit.
ZApplication g_application;
// Every file prompt of the program (open, save, export) shows the system's file dialog.
ZSystemFileDialogs g_fileDialogs;

int BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return zplat::kBoxIconError;
    case MessageIcon::Information: return zplat::kBoxIconInformation;
    case MessageIcon::Question: return zplat::kBoxIconQuestion;
    case MessageIcon::Warning: return zplat::kBoxIconWarning;
    default: return zplat::kBoxIconNone;
    }
}

int BoxButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo: return zplat::kBoxButtonsYesNo;
    case MessageButtons::YesNoCancel: return zplat::kBoxButtonsYesNoCancel;
    default: return zplat::kBoxButtonsOk;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    zplat::KeepFreedMemoryForReuse();  // before Qt and the rasterizer start their threads
    zplat::ChooseWindowSystemPlatform();  // before any thread reads the environment
    // The font set-up runs while the window system and the renderer load.
    zplat::StartFontEnumeration();
    zplat::InitWindowSystem();
    SetMessageBoxSink([](const MessageBoxRequest& request) {
        zplat::WindowHandle owner = request.ownedByRenderWindow && ZApplication::Instance()
                                        ? ZApplication::Instance()->GetRenderWindow()
                                        : 0;
        return zplat::ShowMessageBox(owner, std::u16string(request.caption.View()), std::u16string(request.text.View()),
                                     BoxIcon(request.icon), BoxButtons(request.buttons));
    });
    CommandLineOptions() = ZCommandLineOptions();
    if (!ParseCommandLine(CommandLineOptions(), argc, argv))
        return 0;
    SetFileDialogHandler(&g_fileDialogs);
    // The editor's windows and menus serve the application.
    g_application.SetServices(std::make_unique<ZEditorServices>());
    // A start that failed (the snapshot's show could not be opened, say) wrote no snapshot.
    if (FAILED(g_application.CreateMainWindow()))
        return CommandLineOptions().exportPicturePath.isEmpty() ? 0 : 1;
    const int code = g_application.RunMessageLoop();
    // A script that asked for a snapshot learns from the exit code that none was written.
    if (!CommandLineOptions().exportPicturePath.isEmpty() && !g_application.SnapshotWritten())
        return code != 0 ? code : 1;
    return code;
}
