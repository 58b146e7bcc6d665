// What the application sends out of the program: the registered messages to
// the window it plays in, and the /E= snapshot of the last frame.
#include "app/application.h"

#include "app/command_line.h"
#include "export/frame_grabber.h"
#include "export/frame_source.h"
#include "export/picture_writers.h"
#include "foundation/display_path.h"
#include "platform/sys/debug_output.h"

void ZApplication::SendToParentWindow(const char* message)
{
    const zplat::NativeWindowId parent = CommandLineOptions().parentWindow;
    if (parent)
        m_services->SendParentMessage(parent, message);
}

void ZApplication::SaveSnapshot(const ZString& path)
{
    IDirect3DDevice9* device = GetDevice();
    bool saved = false;
    if (device) {
        zplat::Rect area;
        GetRenderRect(area);
        ZDeviceFrameSource source(device, [&area](int& w, int& h) {
            w = area.Width();
            h = area.Height();
        });
        ZFrameGrabber grabber(&source, 0, 0, area.Width(), area.Height(), false, 0, false, false);
        saved = grabber.IsOk() && grabber.GrabFrame() == ZGrabResult::Complete && SaveBmp(&grabber, path, false);
    }
    // The snapshot is written without a report; a failure is still a warning on the
    // terminal, and the program's exit code tells a script that nothing was written.
    if (saved)
        NoteSnapshotWritten();
    else
        zplat::UserWarning((ZString(u"Could not save the snapshot \"") + DisplayPath(path) + u"\"\n").View());
}
