// Export Picture and Export Movie: the settings dialog, the file, and the
// grab of the picture or the start of the frame-by-frame movie export.
#include "app/application.h"

#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "engine/render_device.h"
#include "export/device_choosers.h"
#include "export/frame_grabber.h"
#include "export/frame_source.h"
#include "export/movie_exporter.h"
#include "export/picture_writers.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "platform/sys/clock.h"
#include "platform/sys/file.h"
#include "show/show.h"
#include "sources/path_type.h"

using namespace zplat;

namespace {

// Runs an export dialog until it ends with something else than Set Resolution,
// which opens the Set Show Size dialog and then the export dialog again.
template <class Run, class SetSize>
std::intptr_t RunExportDialog(std::intptr_t setResolution, Run run, SetSize setSize)
{
    for (;;) {
        const std::intptr_t result = run();
        if (result != setResolution)
            return result;
        setSize();
    }
}

}  // namespace

std::unique_ptr<ZFrameSource> ZApplication::MakeFrameSource()
{
    // The frame the device presented is the render area.
    return std::make_unique<ZDeviceFrameSource>(GetDevice(), [this](int& w, int& h) {
        w = GetRenderWidth();
        h = GetRenderHeight();
    });
}

void ZApplication::ExportPicture(WindowHandle owner)
{
    ZSettings* settings = GetSettings();
    if (!settings || !IsEditable() || GetRenderWidth() <= 0 || GetRenderHeight() <= 0)
        return;
    const std::intptr_t result = RunExportDialog(
        kExportPictureSetResolution,
        [&] { return EditorDialogs().ExportPicture(owner, GetRenderWidth(), GetRenderHeight()); },
        [this] { SetShowSizeDialog(); });
    if (result != kDialogOk || !IsEditable())
        return;
    m_services->WarnIfRenderWindowCovered();
    const int method = settings->exportPictureMethod;
    const ZString path = PromptForFile(method == 0 ? PathExportsBmp : PathExportsTga);
    // No safe area in the picture, and the frame step of an export.
    m_state = ExportingMovie;
    if (!path.isEmpty()) {
        const int width = GetRenderWidth();
        const int height = GetRenderHeight();
        const std::unique_ptr<ZFrameSource> source = MakeFrameSource();
        ZFrameGrabber grabber(source.get(), 0, 0, width, height, method == 2, 0, settings->blur,
                              settings->scaleDown);
        g_RenderDevice.SetAlphaMattePass(false);
        bool saved = false;
        if (grabber.IsOk() && (method == 0 || method == 1)) {
            if (DrawFrame() == S_OK && grabber.GrabFrame() == ZGrabResult::Complete)
                saved = method == 0 ? SaveBmp(&grabber, path, true) : SaveTga(&grabber, path, true);
        } else if (grabber.IsOk() && method == 2) {
            // The colour picture, then the same instant as an alpha matte.
            bool grabbed = DrawFrame() == S_OK && grabber.GrabFrame() == ZGrabResult::Incomplete;
            if (grabbed) {
                g_RenderDevice.SetAlphaMattePass(true);
                grabbed = DrawFrame() == S_OK && grabber.GrabFrame() == ZGrabResult::Complete;
                g_RenderDevice.SetAlphaMattePass(false);
            }
            saved = grabbed && SaveTga(&grabber, path, true);
        }
        // The writers report success; a failure must not pass in silence.
        if (!saved)
            ShowMessage(ZString(u"Error exporting picture:\n\n\"") + DisplayPath(path) + u"\"", MESSAGE_ERROR);
    }
    m_state = Editing;
    m_loopsPlayed = 0;
    m_services->KeepToolWindowOnScreen();
    // The grab drew the title of an export: the editor's own comes back.
    UpdateTitle();
}

void ZApplication::ExportMovie(WindowHandle owner)
{
    ZSettings* settings = GetSettings();
    if (!settings || !IsEditable() || m_exporter || GetRenderWidth() <= 0 || GetRenderHeight() <= 0 ||
        m_show->GetLength() < 1)
        return;
    const std::intptr_t result = RunExportDialog(
        kExportMovieSetResolution,
        [&] { return EditorDialogs().ExportMovie(owner, GetRenderWidth(), GetRenderHeight()); },
        [this] { SetShowSizeDialog(); });
    if (result != kDialogOk || !IsEditable())
        return;
    const int method = settings->exportMovieMethod;
    ZString path;
    if (method == 3 || method == 4)
        path = PromptForFile(PathExportsTga);
    else if (method >= 0 && method <= 2)
        path = PromptForFile(PathExportsAvi);
    if (path.isEmpty())
        return;
    m_services->WarnIfRenderWindowCovered();
    // The old file stays until a complete movie takes its place; what could never
    // take it is refused before any frame is drawn.
    if (!CanReplaceFile(path.ToUtf8())) {
        // A new file in a folder that cannot be written is a write failure, not a replacement.
        if (zplat::PathExists(path.ToUtf8()))
            ShowMessage(ZString(u"Could not replace ") + DisplayPath(path), MESSAGE_ERROR);
        else
            ShowMessage(ZString(u"Could not write:\n\n\"") + DisplayPath(path) + u"\"", MESSAGE_ERROR);
        return;
    }

    const int width = GetRenderWidth();
    const int height = GetRenderHeight();
    const bool alpha = method == 1 || method == 4;
    std::unique_ptr<ZFrameSource> source = MakeFrameSource();
    std::unique_ptr<ZMovieExporter> exporter;
    if (method == 0 || method == 1) {
        exporter = std::make_unique<ZAviMovieExporter>(source.get(), 0, 0, width, height, path, settings->fps, alpha,
                                                       settings->fieldRendering, settings->blur, settings->scaleDown,
                                                       ZString());
    } else if (method == 2) {
        const bool saved = m_skinInputEnabled;
        m_skinInputEnabled = false;
        const bool chosen = PickEncoder(m_services->GetDialogOwner(GetRenderWindow()), settings->GetEncoderName(),
                                        IDD_ENCODER_CHOOSER, IDC_CHOOSER_COMBO);
        m_skinInputEnabled = saved;
        if (chosen) {
            const ZString encoder = GetSelectedEncoderName();
            exporter = std::make_unique<ZAviMovieExporter>(source.get(), 0, 0, width, height, path, settings->fps,
                                                           alpha, settings->fieldRendering, settings->blur,
                                                           settings->scaleDown, encoder);
            settings->SetEncoderName(encoder);
        }
    } else {
        exporter = std::make_unique<ZTgaSequenceExporter>(source.get(), 0, 0, width, height, path, settings->fps,
                                                          alpha, settings->fieldRendering, settings->blur,
                                                          settings->scaleDown);
    }
    if (!exporter || !exporter->IsOk()) {
        exporter.reset();
        ShowMessage(u"Error exporting movie", MESSAGE_ERROR);
        return;
    }
    m_exportSource = std::move(source);
    m_exporter = std::move(exporter);
    SleepMs(5);
    m_loopsPlayed = 0;
    m_show->ResetForPlayback();
    m_state = ExportingMovie;
    m_show->SetShowTime(0);
    m_services->SeekAllFrameExact(0);
    DrawFrame();
    m_startTick = Now();
    m_exportFrameIndex = 0;
    // The title tells the export and the show's time while it runs.
    UpdateTitle();
}
