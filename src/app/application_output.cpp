// What the application sends out of the program: the registered messages to
// the window it plays in, and the /E= snapshot of the last frame.
#include "app/application.h"

#include "app/command_line.h"
#include "export/frame_grabber.h"
#include "export/frame_source.h"
#include "export/picture_writers.h"

void ZApplication::SendToParentWindow(const char* message)
{
    const zplat::NativeWindowId parent = CommandLineOptions().parentWindow;
    if (parent)
        m_services->SendParentMessage(parent, message);
}

void ZApplication::SaveSnapshot(const ZString& path)
{
    IDirect3DDevice9* device = GetDevice();
    if (!device)
        return;
    zplat::Rect area;
    GetRenderRect(area);
    ZDeviceFrameSource source(device, [&area](int& w, int& h) {
        w = area.Width();
        h = area.Height();
    });
    ZFrameGrabber grabber(&source, 0, 0, area.Width(), area.Height(), false, 0, false, false);
    if (grabber.IsOk() && grabber.GrabFrame() == ZGrabResult::Complete)
        SaveBmp(&grabber, path, false);
}
