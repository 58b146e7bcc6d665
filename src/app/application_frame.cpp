// The playback state machine: what each state does to the show time every
// frame, the end of a show, the movie export steps and the drawing of a frame.
#include "app/application.h"

#include "app/command_line.h"
#include "app/settings.h"
#include "engine/render_device.h"
#include "export/midi_input.h"
#include "export/movie_exporter.h"
#include "foundation/message_box.h"
#include "platform/sys/clock.h"
#include "platform/win/controls.h"
#include "platform/win/window_input.h"
#include "show/show.h"
#include "sources/media_folders.h"
#include "sources/pool.h"
#include "sources/source_files.h"

#include <algorithm>

using namespace zplat;

namespace {
// Zero, also when there is no pool manager, tells the callers that no pool asks for extra passes
// through the show.
int MaxPoolResults() { return g_pPoolManager ? g_pPoolManager->GetMaxResultCount() : 0; }

// The setting comes back unchecked and may be zero or negative, so code that divides by the rate
// has to guard against that itself.
float ExportFps()
{
    ZSettings* s = GetSettings();
    return s ? s->fps : 25.0f;
}

// For these two methods AdvanceExport hands the exporter two pictures per movie frame, the colour
// picture and then the matte.
bool ExportWithAlpha()
{
    ZSettings* s = GetSettings();
    return s && (s->exportMovieMethod == 1 || s->exportMovieMethod == 4);
}
}  // namespace

void ZApplication::AdvancePools()
{
    if (m_show)
        m_show->AdvancePools();
    else if (g_pPoolManager)
        g_pPoolManager->NextAll();
}

// Only records the request. The raised m_restart makes the next AdvancePlaying start at
// m_startTime, and the next complete DrawFrame switches to fullscreen if needed, starts the movies
// and clears the flag. Play(1500) therefore shows its first frame at 1500 ms, whatever the show
// time was before.
void ZApplication::StartPlayback(AppState state, float startMs, bool resetShow)
{
    RequestTimerResolution();
    m_state = state;
    m_startTime = static_cast<int>(startMs);
    m_restart = true;
    m_tooltipShown = false;
    if (resetShow && m_show)
        m_show->ResetForPlayback();
}

void ZApplication::Play(float startMs) { StartPlayback(PlayingWindowed, startMs, true); }
void ZApplication::PlayFullscreen() { StartPlayback(PlayingFullscreen, 0.0f, true); }
void ZApplication::PlayWaitingForKey() { StartPlayback(WaitingForKey, 0.0f, true); }

// Callers that go straight on to another show pass false, so that a fullscreen window stays
// fullscreen between the two.
void ZApplication::Stop(bool leaveFullscreen)
{
    // Must run while m_state still says ExportingMovie. Stopping by hand counts as success, so the
    // frames written so far are finished as a movie and reported.
    if (m_state == ExportingMovie)
        EndMovieExport(true);
    if (m_midiInput) {
        m_midiInput->Close();
        m_midiInput.reset();
        if (m_show)
            m_show->ShowAllLayers();
    }
    m_state = Editing;
    if (!IsWindowed() && leaveFullscreen) {
        ToggleFullscreen();
        m_services->ShowBars();
        SleepMs(5);
        // The time spent on the mode switch and the sleep should not enter the average frame time.
        m_frameTimer.Reset();
        // Keys go to the render window again (ESC, TAB, the accelerators).
        if (GetRenderWindow())
            SetFocus(GetRenderWindow());
    }
    if (m_show)
        m_services->StopAllMovies();
    RefreshToolWindow(true, false);
}

void ZApplication::EndMovieExport(bool success)
{
    m_state = Editing;
    // The export counted its passes through the show; the editor's title shows
    // none (the last frame lies at the very end and would read as a second pass).
    m_loopsPlayed = 0;
    if (m_exporter) {
        m_exporter->Finish();
        if (success) {
            m_exporter->ReportResult();
        } else {
            // The exporter wrote beside the path and dropped its incomplete movie: the
            // file at the path is still the old one, and stays.
            ShowMessage(u"Error exporting movie", MESSAGE_ERROR);
        }
        m_exporter.reset();
    }
    // Released after the exporter, whose grabber reads from it.
    m_exportSource.reset();
    m_services->KeepToolWindowOnScreen();
    UpdateTitle();
}

void ZApplication::Seek(int ms)
{
    if (!m_show)
        return;
    // The length itself is a valid time, the very end of the show. While playing, the next frame
    // goes on from the time set here, unless a restart is pending or the show waits for a key.
    ms = std::clamp(ms, 0, m_show->GetLength());
    m_show->SetShowTime(ms);
    RefreshToolWindow(true, false);
}

// True also guarantees that m_show is set; the command handlers use the show without a further
// test after asking this.
bool ZApplication::IsEditable() const
{
    return m_state == Editing && m_services->ToolWindowExists() && m_show && IsWindowed();
}

bool ZApplication::ShouldAdvanceAnimation() const
{
    if (m_pPaused)
        return false;
    if (m_state != ExportingMovie)
        return true;
    // The alpha matte of an exported frame is the same instant as its colour
    // picture: nothing free-running may move between the two drawings.
    return !g_RenderDevice.IsAlphaMattePass();
}

// An export moves by the movie's frame time, not by how long drawing takes: 40 ms at 25 fps.
// Without a positive rate the step is one second, which matches the 1 fps AdvanceExport then uses.
float ZApplication::GetFrameStepMs() const
{
    if (m_state == ExportingMovie) {
        const float fps = ExportFps();
        return fps > 0.0f ? 1000.0f / fps : 1000.0f;
    }
    return m_frameTimer.GetAverageMs();
}

int ZApplication::ExportFrameCount() const
{
    if (!m_show)
        return 0;
    // The added 1 counts the frame at the very end as well as the one at 0: 10000 ms at 25 fps
    // gives 251 frames.
    int n = static_cast<int>(static_cast<double>(m_show->GetLength()) * ExportFps() * 0.001 + 1.0);
    const int c = MaxPoolResults();
    // Consecutive passes share their boundary frame, so only the last one adds an end frame: 3
    // passes of 250 steps give 751 frames.
    if (c > 0)
        n = c * (n - 1) + 1;
    ZSettings* s = GetSettings();
    // A looping animation leaves out the end frame, since playing on from there leads back to the
    // first one.
    if (s && s->exportLoopingAnimation)
        --n;
    return n;
}

HRESULT ZApplication::AdvanceFrame()
{
    switch (m_state) {
    case PlayingWindowed:
    case PlayingFullscreen:
    case WaitingForKey:
    case PlayingAfterKey:
    case PlayingFolder: return AdvancePlaying();
    case ExportingMovie: return AdvanceExport();
    case VjPlayback: AdvanceVj(); return 0;
    default: return 0;
    }
}

// Finds the new show time in three steps: the raw time from the frame timer or a running movie,
// then the wrap into another pass, then the cut at the length. Reaching the length exactly is what
// ends the show.
HRESULT ZApplication::AdvancePlaying()
{
    if (!m_show)
        return 0;
    const int length = m_show->GetLength();
    int t = m_show->GetShowTime();
    bool movieBehind = false;
    if (m_state == WaitingForKey) {
        t = 0;
    } else if (m_restart) {
        t = m_startTime;
    } else {
        // Movies are compared on a time that runs on through all passes: 2 finished passes of 5000
        // ms and a show time of 300 give 10300.
        const int absolute = m_loopsPlayed * length + t;
        m_services->RestartEndedMovies(absolute);
        int step = static_cast<int>(m_frameTimer.GetAverageMs());
        int position = 0, duration = 0, offset = 0;
        if (m_services->FindFirstMovie(position, duration, offset)) {
            const int movie = position + offset;
            const int end = duration + offset;
            // Only a movie that is still running steers the show. Half the gap is closed per
            // frame, which avoids jumps: movie at 1000, show at 960 and step 20 give a step of 30.
            // With the movie at 900 and the show at 1000 the step is -40, and the show moves back.
            if (movie >= 0 && end > absolute) {
                step = static_cast<int>(static_cast<double>(movie - absolute + step) * 0.5);
                movieBehind = step < 0;
            }
        }
        t += step;
    }
    const int c = MaxPoolResults();
    // With 3 pool results the passes with m_loopsPlayed 0 and 1 wrap, and the third runs to the
    // end. A show without length must not enter the loop below, which would not finish.
    if (m_looping || (c > 0 && m_loopsPlayed + 1 < c)) {
        if (length > 0)
            while (t >= length)
                t -= length;
        // A time smaller than the current one means the end was passed: at length 5000, 4990 plus
        // 20 wraps to 10. A restart or a step back towards a slow movie also makes the time
        // smaller, but is no new pass. The new pass begins at 0, so the leftover 10 ms are
        // dropped.
        if (t < m_show->GetShowTime() && !m_restart && !movieBehind) {
            ++m_loopsPlayed;
            AdvancePools();
            Rect r;
            GetRenderRect(r);
            m_show->SetShowSize(r.Width(), r.Height());
            t = 0;
        }
    }
    t = std::min(t, length);
    m_show->SetShowTime(t);

    // The count can stay at 1 over several calls when no new frame is drawn, so the flag is needed
    // to send the message just once.
    if (CommandLineOptions().parentWindow && m_framesDrawn == 1 && !m_startMessageSent) {
        m_startMessageSent = true;
        SendToParentWindow("ZanthMirovaStart");
    }
    // After a key start the show rests on its last frame instead of ending.
    if (t != length || m_state == PlayingAfterKey)
        return 0;
    return EndOfShow();
}

// Tries to go on with another show and otherwise stops. The snapshot comes first, because opening
// the next show replaces the picture. A named next show that does not open leads to the stop, not
// to the folder order. The result is 1 only when the application is asked to quit.
HRESULT ZApplication::EndOfShow()
{
    const ZCommandLineOptions& options = CommandLineOptions();
    if (!options.exportPicturePath.isEmpty())
        SaveSnapshot(options.exportPicturePath);

    const ZString next = m_show->GetNextShow();
    if (!next.isEmpty()) {
        if (OpenShow(GetRenderWindow(), next, false, true, true, true)) {
            if (IsWindowed())
                Play(0.0f);
            else
                PlayFullscreen();
            return 0;
        }
    } else if (options.order == 1 || options.order == 2) {
        // The path is copied before another show can take the place of this one.
        const ZString path = m_show->GetPath();
        Stop(false);
        if (PlayNextShowInFolder(path, false, options.order == 1))
            return 0;
    } else if (m_state == PlayingFolder) {
        Stop(true);
        ZString root = SourceExeDirectory();
        root.Append(u"\\Media\\Shows\\x.zm");
        if (PlayNextShowInFolder(root, true, true))
            return 0;
    }
    Stop(true);
    if (options.parentWindow)
        SendToParentWindow("ZanthMirovaStop");
    if (options.quitAfterPlaying) {
        RequestClose();
        return 1;
    }
    return 0;
}

// Leaves the show time alone; the layers are driven by the note times instead.
void ZApplication::AdvanceVj()
{
    if (!m_midiInput || !m_midiInput->isOpen() || !m_show)
        return;
    m_midiInput->DeliverPending();
    // Times count from the start of VJ playback, so they stay small and positive
    // however long the machine has been running (only differences matter).
    const std::int64_t base = m_startTick;
    int noteOnTimes[128];
    for (int n = 0; n < 128; ++n) {
        const std::int64_t on = m_midiInput->NoteOnTime(n);
        // With a base of 1000000 a note at 1005000 becomes 5000. A note from before the start
        // becomes 0, so that it cannot be mistaken for -1, which stands for no note.
        noteOnTimes[n] = on < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, on - base));
    }
    // The pitch bend and the first two controllers drive the current layer's selected property.
    const float controllers[3] = {m_midiInput->PitchBend(), m_midiInput->ControllerValue(0),
                                  m_midiInput->ControllerValue(1)};
    m_show->TriggerLayersFromMidi(noteOnTimes, controllers, static_cast<std::uint32_t>(MillisecondClock() - base));
}

// Each call grabs the frame already drawn for the current index and then sets the time for the
// next one, so grabbing and drawing alternate.
HRESULT ZApplication::AdvanceExport()
{
    if (!m_exporter || !m_show)
        return 0;
    const float fps = ExportFps() > 0.0f ? ExportFps() : 1.0f;
    const int n = ExportFrameCount();
    if (m_exportFrameIndex >= n) {
        EndMovieExport(true);
        return 0;
    }
    // With a capture texture the export keeps to real time: at 25 fps frame 50 waits until 2000 ms
    // have passed since m_startTick. A waiting call adds nothing and leaves the index as it is.
    const bool paced = m_services->HasCaptureTexture() &&
                       static_cast<int>(m_exportFrameIndex * 1000 / fps) > static_cast<int>(Now() - m_startTick);
    if (!paced) {
        if (!m_exporter->AddFrame()) {
            EndMovieExport(false);
            return 0;
        }
        if (ExportWithAlpha()) {
            g_RenderDevice.SetAlphaMattePass(true);
            DrawFrame();
            const bool ok = m_exporter->AddFrame();
            // Cleared before the result is looked at, so a failed frame does not leave the device
            // in matte mode.
            g_RenderDevice.SetAlphaMattePass(false);
            if (!ok) {
                EndMovieExport(false);
                return 0;
            }
        }
        ++m_exportFrameIndex;
    }
    // Computed from the index, not summed up, so rounding does not build up: at 30 fps frame 100
    // lies at 3333 ms, where steps of 33 would give 3300.
    int t = static_cast<int>(m_exportFrameIndex * 1000 / fps);
    const int length = m_show->GetLength();
    const int loop = length > 0 ? t / length : 0;
    if (loop != m_loopsPlayed) {
        AdvancePools();
        m_loopsPlayed = loop;
    }
    // The movies get the time across all passes, so this has to come before the passes are
    // subtracted.
    m_services->SeekAllFrameExact(t);
    // The last frame is not wrapped: in a single pass of 10000 ms, frame 250 at 25 fps shows the
    // end of the show and not its beginning again.
    if (m_exportFrameIndex + 1 < n)
        t -= length * m_loopsPlayed;
    m_show->SetShowTime(t);
    return 0;
}

// The margins are percentages of the area. At width 800 a left margin of 5 gives L = 40, and the
// tick from 0 to 2 * L = 80 is centred on that margin line. The first two lines are the cross in
// the middle.
void ZApplication::SafeAreaLines(int W, int H, int left, int top, int right, int bottom, float p[40])
{
    const int L = static_cast<int>(W * left * 0.01);
    const int T = static_cast<int>(H * top * 0.01);
    const int R = static_cast<int>(W - W * right * 0.01);
    const int B = static_cast<int>(H - H * bottom * 0.01);
    const int cx = W / 2, cy = H / 2;
    const int lines[10][4] = {
        {cx - 20, cy, cx + 20, cy}, {cx, cy - 20, cx, cy + 20}, {0, cy, 2 * L, cy},     {2 * R - W, cy, W, cy},
        {cx, 0, cx, 2 * T},         {cx, 2 * B - H, cx, H},     {L, T, L, B},           {R, T, R, B},
        {L, T, R, T},               {L, B, R, B},
    };
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 4; ++k)
            p[i * 4 + k] = static_cast<float>(lines[i][k]);
}

void ZApplication::DrawSafeArea()
{
    // An export grabs what was drawn, so the guide lines would end up in the movie.
    if (!m_safeAreaShown || m_state == ExportingMovie)
        return;
    Rect r;
    GetRenderRect(r);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    ZSettingsRect margins{5, 5, 5, 5};
    if (ZSettings* s = GetSettings())
        margins = s->GetSafeArea();
    float p[40];
    SafeAreaLines(r.Width(), r.Height(), margins.left, margins.top, margins.right, margins.bottom, p);
    for (int i = 0; i < 10; ++i) {
        D3DXVECTOR2 line[2] = {D3DXVECTOR2(p[i * 4], p[i * 4 + 1]), D3DXVECTOR2(p[i * 4 + 2], p[i * 4 + 3])};
        g_RenderDevice.DrawLines2D(line, 2, D3DCOLOR_ARGB(128, 136, 136, 136));
    }
}

HRESULT ZApplication::DrawFrame()
{
    if (!GetDevice() || !m_show)
        return E_FAIL;
    Rect area;
    GetRenderRect(area);
    if (area.Width() <= 0 || area.Height() <= 0)
        return E_FAIL;
    m_show->SetShowSize(area.Width(), area.Height());
    // No frame is drawn or counted while a tooltip is up; the show size is still kept current.
    // StartPlayback clears the flag, so playback is not held up.
    if (m_tooltipShown)
        return S_OK;
    const NativeWindowId parent = CommandLineOptions().parentWindow;
    if (parent && !m_services->ParentWindowExists(parent)) {
        RequestClose();
        return E_FAIL;
    }
    // The switch waits for the first frame of playback, and IsWindowed keeps a show that follows
    // another in fullscreen from toggling back.
    if (m_restart && (m_state == PlayingFullscreen || m_state == WaitingForKey) && IsWindowed()) {
        m_services->HideBars();
        ToggleFullscreen();
        g_RenderDevice.ClearToBlack();
        SleepMs(5);
    }
    ++m_framesDrawn;
    if (m_restart)
        m_frameTimer.Reset();
    else
        m_frameTimer.Tick();

    m_show->PrepareFrame();
    IDirect3DDevice9* device = GetDevice();
    if (device && SUCCEEDED(device->BeginScene())) {
        m_show->RenderShow();
        DrawSafeArea();
        device->EndScene();
    }
    if (m_state == PlayingWindowed || m_state == ExportingMovie || m_state == PlayingFolder)
        RefreshToolWindow(true, false);
    if (IsWindowed())
        m_services->UpdateHover();
    // Done after the first frame is rendered, so its loading time counts neither for the clock nor
    // for the movies. The flag must stay set until here, since the fullscreen switch and the timer
    // reset above depend on it.
    if (m_restart) {
        m_restart = false;
        m_startTick = Now();
        m_loopsPlayed = 0;
        if (m_state == WaitingForKey)
            m_services->StopAllMovies();
        else
            m_services->StartAllMovies(m_startTime);
        m_frameTimer.Reset();
    }
    device = GetDevice();
    if (!device)
        return E_FAIL;
    const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (IsWindowed())
        UpdateCursorAndStatus();
    return presented;
}

void ZApplication::UpdateCursorAndStatus()
{
    // Outside the client area the cursor shape and the status line are left as they are.
    if (!IsCursorInClientArea())
        return;
    // Over a layer with a link: the hand, and the link in the status line.
    const ZString link = IsCursorInRenderArea() ? LayerLinkUnderCursor() : ZString();
    SetWindowCursor(GetRenderWindow(), link.isEmpty() ? IDC_ARROW : IDC_HAND);
    // The cursor is set each frame, but the status line only when the link changes.
    if (!(link == m_statusText)) {
        m_statusText = link;
        m_services->SetStatusText(link);
    }
}
