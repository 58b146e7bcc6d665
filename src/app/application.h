#pragma once
// ZApplication: the one application object. Fills in the shell's hooks,
// creates and deletes the process-wide singletons, owns the current show and
// runs the playback state machine frame by frame.
#include "app/app_services.h"
#include "engine/graphics_app.h"
#include "foundation/frame_timer.h"
#include "foundation/zstring.h"
#include "sources/history.h"

#include <cstdint>
#include <memory>
#include <string>

class ZShow;
class ZLayer;
class ZSettings;
class ZMovieExporter;
class ZMidiInput;
class ZFrameSource;

enum AppState : int {
    Editing = 0,
    PlayingWindowed = 1,
    PlayingFullscreen = 2,
    WaitingForKey = 3,
    PlayingAfterKey = 4,
    ExportingMovie = 5,
    VjPlayback = 6,
    PlayingFolder = 7,
    Closing = 8,
};

class ZApplication : public ZGraphicsApp
{
public:
    ZApplication();
    ~ZApplication() override;

    // ---- shell hooks ----
    HRESULT AcceptDevice(const D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                         D3DFORMAT backBufferFormat) override;
    HRESULT InitApplication() override;
    HRESULT CreateDeviceResources() override;
    HRESULT RestoreDeviceResources() override;
    HRESULT AdvanceFrame() override;
    HRESULT DrawFrame() override;
    HRESULT ReleaseVolatileResources() override;
    HRESULT DestroyDeviceResources() override;
    // Drops the textures held through a device reset (nothing once none are).
    void ReleaseTexturesHeldForReset();
    HRESULT ShutdownApplication() override;
    zplat::LResult HandleWindowMessage(zplat::WindowHandle window, unsigned message, zplat::WParam wParam,
                                       zplat::LParam lParam) override;
    void GetRenderRect(zplat::Rect& out) override;
    int GetFramesDrawn() const override { return m_framesDrawn; }

    // ---- playback ----
    void Play(float startMs);
    void PlayFullscreen();
    void PlayWaitingForKey();
    void Stop(bool leaveFullscreen);
    void EndMovieExport(bool success);
    void Seek(int ms);
    void RequestClose();
    bool IsEditable() const;
    bool ShouldAdvanceAnimation() const;
    float GetFrameStepMs() const;
    int ExportFrameCount() const;

    // ---- shows ----
    ZLayer* GetCurrentLayer() const;
    void SelectLayer(int index);
    void SortLayersKeepingSelection();
    void SetShowPath(const ZString& path, bool addToHistory);
    bool AskSaveChanges(zplat::WindowHandle owner);
    bool NewShow(const ZString& text, const ZString& mediaPath);
    bool OpenShow(zplat::WindowHandle owner, const ZString& path, bool fitWindow, bool askToSave,
                  bool addToHistory, bool keepSharedResources);
    bool NewShowWithMedia(zplat::WindowHandle owner, const ZString& mediaPath);
    bool SaveShow(zplat::WindowHandle owner, bool saveAs, bool withMedia);
    void SetShowLength(int lengthMs, bool stretch);
    void SetShowSizeDialog();
    void Navigate(const ZString& address);
    // The favourite at a position of the Favorites menu or one of its folders
    // (menu: the menu that reported the choice); false when it names none.
    bool OpenFavorite(zplat::WindowHandle owner, int position, std::uintptr_t menu);
    void UndoRedo(bool undo);
    bool PlayNextShowInFolder(const ZString& path, bool randomFolder, bool randomOrder);

    // ---- layers attached to others, clones ----
    bool AttachPlasmaLayer(int index, const ZString& preset);
    bool AttachParticleLayer(int index, const ZString& preset);
    bool AttachBorder(int index, const ZString& preset);
    void DeleteAttachedLayers(int index);
    bool CloneLayer(int index);

    void FitWindowToShow(int width, int height, bool retry);
    // The cursor strictly inside the render area or the client area of the
    // render window; false when the cursor position cannot be read.
    bool IsCursorInRenderArea();
    bool IsCursorInClientArea();
    // The link of the layer under the cursor (empty when none) and following a show link.
    ZString LayerLinkUnderCursor();
    bool FollowLink();
    // The picking ray through a point of the render area: origin x, y, z, then direction.
    static void PickingRay(int x, int y, int width, int height, const D3DXMATRIX& projection, const D3DXMATRIX& view,
                           float ray[6]);
    // Places the render window from the Window1 setting, clamped onto the screen.
    void PlaceWindowFromSettings();
    void RefreshToolWindow(bool timeSlider, bool layerList);
    void UpdateTitle();
    // Refills the tool window's layer list and selects the current layer.
    void FillLayerCombo();
    // "LAYER n (parent) (grandparent): name +"; empty outside the list.
    ZString LayerListEntryText(int index) const;

    // ---- commands and dialogs ----
    // Every menu item, accelerator and skin button ends here with its command
    // id; true when the id is known (then it counts as handled).
    virtual bool OnCommand(zplat::WindowHandle owner, int command);
    // The F2 information box about the show, and its text.
    void ShowInfo();
    ZString ShowInfoText();
    // A modal dialog from the resources, owned by the window that holds the
    // menu; skin input is off while it is open. -1 when it could not be made.
    std::intptr_t ShowModalDialog(int dialogId, zplat::WindowProc proc);
    // The file dialog of a media-folder kind (PathType), skin input off while it
    // is open; the chosen path or empty.
    ZString PromptForFile(int pathType);
    // The Layer and Preset menus: true for their ids (a command the state
    // refuses still counts as handled), false for any other id.
    bool OnLayerCommand(zplat::WindowHandle owner, int command);
    // The Load Preset chooser for a PresetClass: the chosen preset name,
    // "DEFAULT" for the kind's defaults, empty when cancelled.
    ZString ChoosePreset(zplat::WindowHandle owner, int presetClass);

    // ---- tool window ----
    // Everything the tool window's dialog procedure receives; 1 when handled.
    zplat::LResult ToolWindowMessage(zplat::WindowHandle window, unsigned message, zplat::WParam wParam,
                                     zplat::LParam lParam);
    // Tooltip requests and pops of the tool window and the browser bar.
    void UpdateTooltip(zplat::WindowHandle window, unsigned message, zplat::WParam wParam, zplat::LParam lParam);
    // The time typed in the tool window's time field (0 without a show or text).
    std::int64_t ParseTimeText();
    // The show time under a point of the key timeline; -1 outside it.
    int TimelineXToTime(int x, int y);
    int GetDraggedKeyTime() const { return m_draggedKeyTime; }
    // The flag that no modal box or dialog is open: skin buttons work only while it is set.
    bool IsSkinInputEnabled() const { return m_skinInputEnabled; }
    bool IsDragging() const { return m_leftDrag || m_rightDrag; }
    void SetSkinInputEnabled(bool on) { m_skinInputEnabled = on; }

    // ---- queries ----
    int GetClientWidth() const;
    int GetClientHeight() const;
    int GetRenderWidth();
    int GetRenderHeight();
    // The ten lines of the safe-area overlay for a render area, as 20 points.
    static void SafeAreaLines(int width, int height, int left, int top, int right, int bottom, float points[40]);

    // ---- state (read by the other parts of the application and by tests) ----
    AppState GetState() const { return m_state; }
    void SetState(AppState state) { m_state = state; }
    ZShow* GetShow() const { return m_show.get(); }
    // Replaces the show (tests and the show operations).
    void AdoptShow(std::unique_ptr<ZShow> show);
    int GetCurrentLayerIndex() const { return m_currentLayer; }
    bool IsLooping() const { return m_looping; }
    void SetLooping(bool on) { m_looping = on; }
    bool IsRestartFrame() const { return m_restart; }
    void SetRestartFrame(bool on) { m_restart = on; }
    int GetLoopsPlayed() const { return m_loopsPlayed; }
    int GetStartTime() const { return m_startTime; }
    bool IsSafeAreaShown() const { return m_safeAreaShown; }
    void SetSafeAreaShown(bool on) { m_safeAreaShown = on; }
    bool IsPPaused() const { return m_pPaused; }
    void SetPPaused(bool on) { m_pPaused = on; }
    bool IsTooltipShown() const { return m_tooltipShown; }
    void SetTooltipShown(bool on) { m_tooltipShown = on; }
    int GetExportFrameIndex() const { return m_exportFrameIndex; }
    ZMovieExporter* GetExporter() const { return m_exporter.get(); }
    void SetExporter(std::unique_ptr<ZMovieExporter> exporter);
    // The MIDI input of VJ playback (null outside it).
    ZMidiInput* GetMidiInput() const { return m_midiInput.get(); }
    void SetMidiInput(std::unique_ptr<ZMidiInput> input);
    // The render area in the render window's client co-ordinates (below the
    // browser bar when windowed).
    zplat::Rect RenderAreaInClient();
    ZHistory& GetHistory() { return m_history; }
    ZFrameTimer& GetFrameTimer() { return m_frameTimer; }
    void SetFramesDrawnForTesting(int n) { m_framesDrawn = n; }
    bool HasStartMessageBeenSent() const { return m_startMessageSent; }

    // The services the application calls beside its own code (texture manager,
    // user interface, window queries); tests install fakes.
    ZAppServices& Services() { return *m_services; }
    void SetServices(std::unique_ptr<ZAppServices> services);

    // The millisecond clock (tests replace it).
    virtual std::uint32_t Now() const;
    // Called after each singleton is created ("+Name") or deleted ("-Name").
    virtual void NoteLifecycle(const char* /*event*/) {}
    // Fills the font list from the system (tests give a fixed list).
    virtual bool FillFontList(class ZFontList& fonts);

    // The one application object.
    static ZApplication* Instance();

protected:
    zplat::NativeWindowId GetParentWindowId() const override;
    bool HasShowPath() const override;
    void OnDeviceCreated() override;
    // Posts a registered message to the /W= window (tests record it).
    virtual void SendToParentWindow(const char* message);
    // Writes the frame now shown as a BMP file (the /E= snapshot).
    virtual void SaveSnapshot(const ZString& path);
    void NoteSnapshotWritten() { m_snapshotWritten = true; }

public:
    // True once a /E= snapshot was written in this run; a run with /E= that wrote
    // none ends with a non-zero exit code.
    bool SnapshotWritten() const { return m_snapshotWritten; }

protected:

private:
    HRESULT AdvancePlaying();
    HRESULT AdvanceExport();
    void AdvanceVj();
    HRESULT EndOfShow();
    void DrawSafeArea();
    void StartPlayback(AppState state, float startMs, bool resetShow);
    void InstallHooks();
    void RemoveHooks();
    // A stored skin that the bars would refuse gives way to the shipped one.
    void FallBackFromRefusedSkin(ZSettings& settings);
    void AdvancePools();
    // The command table's groups (true: the id belongs to the group).
    bool FileCommand(zplat::WindowHandle owner, int command);
    bool PlaybackCommand(zplat::WindowHandle owner, int command);
    bool SettingsCommand(zplat::WindowHandle owner, int command);
    void ExportPicture(zplat::WindowHandle owner);
    void ExportMovie(zplat::WindowHandle owner);
    void PlayMidi(zplat::WindowHandle owner);
    void SetLanguage();
    // The frame the device presented last, as the grabbers of the exports read it.
    std::unique_ptr<ZFrameSource> MakeFrameSource();
    // The held-resource bracket of the four managers around a show change.
    void HoldSharedResources();
    void ReleaseHeldSharedResources();
    // The cursor shape and status line for the cursor's place (each frame).
    void UpdateCursorAndStatus();
    // Mouse dragging of the current layer's selected property.
    bool HandleLayerDrag(unsigned message, zplat::WParam wParam, zplat::LParam lParam);
    void EndLayerDrag();
    void HandleDroppedFiles(zplat::WindowHandle window, zplat::WParam drop);
    void LoadPresetIntoCurrentLayer(zplat::WindowHandle owner);
    void AddCaptureLayer();
    bool OnAttachCommand(zplat::WindowHandle owner, int command);

    std::unique_ptr<ZAppServices> m_services;
    bool m_texturesHeld = false;  // held through a device reset until the restore
    bool m_skinInputEnabled = false;
    bool m_tooltipShown = false;
    AppState m_state = Editing;
    int m_draggedKeyTime = -1;
    bool m_pPaused = false;
    bool m_safeAreaShown = false;
    bool m_looping = false;
    bool m_timeSliderNotifications = true;
    std::unique_ptr<ZShow> m_show;
    int m_currentLayer = 0;
    ZFrameTimer m_frameTimer;
    int m_framesDrawn = 0;
    int m_startTime = 0;
    std::uint32_t m_startTick = 0;
    int m_loopsPlayed = 0;
    bool m_restart = false;
    int m_exportFrameIndex = 0;
    // What the exporter's grabber reads: declared first, so it outlives the exporter.
    std::unique_ptr<ZFrameSource> m_exportSource;
    std::unique_ptr<ZMovieExporter> m_exporter;
    std::unique_ptr<ZMidiInput> m_midiInput;
    bool m_leftDrag = false, m_rightDrag = false;
    int m_dragStartX = 0, m_dragStartY = 0;
    float m_dragStartValues[3] = {0, 0, 0};
    float m_dragScale = 0;
    bool m_dragMoved = false;
    ZHistory m_history;
    bool m_startMessageSent = false;
    bool m_snapshotWritten = false;
    ZString m_statusText;
    std::unique_ptr<class ZApplicationHooks> m_hooks;
};
