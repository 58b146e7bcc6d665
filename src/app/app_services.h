#pragma once
// What the application calls beside its own code: the movie side of the
// texture manager, the held-resource bracket of the device resource managers,
// the user-interface container (tool window, browser bar) and the window
// queries. Each default is what a program without that part does; the parts
// fill it in as they arrive, tests install fakes.
#include "foundation/zstring.h"
#include "platform/win/native_window.h"
#include "platform/win/window_system.h"

#include <cstdint>
class ZShow;
class ZLayer;

// Whether a start of the editor may write the user's show file association.
// A program pointed at a scratch folder (ZANTHMIROVA_HOME) or run from a build
// folder never does; an installed one (its folder not writable) keeps it
// pointing at itself; any other copy writes it only when it is missing, so a
// test build never takes the user's association over.
struct ZAssociationFacts {
    bool homeOverridden = false;
    bool inBuildFolder = false;
    bool installed = false;
    bool associationMissing = false;
};
bool ShouldRegisterShowExtension(const ZAssociationFacts& facts);

class ZAppServices
{
public:
    virtual ~ZAppServices() = default;

    // ---- movies and live video (texture manager) ----
    // The defaults drive the process's texture manager when it exists.
    virtual void StartAllMovies(int startMs);
    virtual void StopAllMovies();
    virtual void RestartEndedMovies(int absoluteMs);
    // The first playing movie or audio texture: its position and duration
    // (ms) and the show time it was started at. False when none plays.
    virtual bool FindFirstMovie(int& positionMs, int& durationMs, int& startOffsetMs);
    virtual void SeekAllFrameExact(int ms);
    // Every texture held once more around a device reset, so that what the
    // show takes again is kept, not reloaded: movies go on playing with their
    // picture. ReleaseHeldTextures drops what nobody took again.
    virtual void HoldAllTextures();
    virtual void ReleaseHeldTextures();
    virtual bool HasCaptureTexture();

    // ---- device resource managers other than the pools ----
    // The defaults hold and release the textures and the meshes.
    virtual void HoldAllResources();
    virtual void ReleaseHeldResources();

    // Associates the show extension with the program (editor start-up), when
    // ShouldRegisterShowExtension says so for the running program.
    virtual void RegisterShowExtension();

    // ---- user interface ----
    virtual bool CreateToolWindow() { return true; }
    virtual bool ToolWindowExists() { return false; }
    virtual bool GetToolWindowRect(zplat::Rect& /*out*/) { return false; }
    virtual void CreateBrowserBar() {}
    virtual void ApplyLanguage() {}
    virtual void HideBars() {}
    virtual void ShowBars() {}
    virtual void UpdateHover() {}
    // Places the browser bar's rows along the window's top edge again.
    virtual void LayoutBrowserBar() {}
    // The tool window's dialog (0 without one) and the parts of it the
    // application drives: the key timeline strip, the skin buttons, closing.
    virtual zplat::WindowHandle GetToolWindowDialog() { return 0; }
    virtual bool GetTimelineRect(zplat::Rect& /*out*/) { return false; }
    virtual void DrawKeyTimeline(const ZShow* /*show*/, const ZLayer* /*layer*/) {}
    virtual void RedrawToolWindowButtons() {}
    virtual void CloseToolWindow() {}
    virtual void KeepToolWindowOnScreen() {}
    virtual void SetStatusText(const ZString& /*text*/) {}
    virtual void SetAddressText(const ZString& /*text*/) {}
    virtual void EnableCommand(int /*id*/, bool /*enable*/) {}
    // Skin buttons of the browser bar (true) or the tool window (false): a
    // press marks a pending click; taking it gives -1 without a pending click,
    // 0 when it hit no enabled button, else the button's command (negative:
    // the tool window's control id).
    virtual void PressButton(bool /*inBrowserBar*/) {}
    virtual int TakeClickedCommand(bool /*inBrowserBar*/) { return -1; }
    // Pixels the browser bar and status line take from the top of the client area.
    virtual int BrowserBarHeight() { return 0; }
    // Where the render area starts below the browser bar's rows (0 without one).
    virtual int RenderAreaTop() { return 0; }
    // Deletes the bars and their drawing objects (at shut-down, while the window system lives).
    virtual void DestroyBars() {}
    // Moves the editor menu between the render window and the tool window.
    virtual void MoveMenu() {}
    // The window that owns modal dialogs: the one holding the menu.
    virtual zplat::WindowHandle GetDialogOwner(zplat::WindowHandle renderWindow) { return renderWindow; }
    // Puts the menus' recent shows, check marks and favourites up to date.
    virtual void UpdateMenus() {}
    // ---- what the menu commands change ----
    virtual void DestroyBrowserBar() {}
    // True when the skin was taken; a refused skin is reported once.
    virtual bool ReloadSkin(const ZString& /*path*/) { return true; }
    // Whether a skin file would be taken (a refused one is reported).
    virtual bool CheckSkin(const ZString& /*path*/) { return true; }
    virtual bool IsMenuOnRenderWindow() { return true; }
    // Asks the user to uncover the render window before a grab (the tool window may lie on it).
    virtual void WarnIfRenderWindowCovered() {}
    // The favourite's link at a position of the Favorites menu or of one of its
    // folders (menu: the menu that reported the choice); empty when none.
    virtual ZString FavoriteLinkAt(std::uintptr_t /*menu*/, int /*position*/) { return ZString(); }
    // The file dialog of a media-folder kind (PathType); the chosen path or empty.
    virtual ZString BrowseForFile(zplat::WindowHandle owner, int pathType);

    // ---- windows ----
    virtual bool ParentWindowExists(zplat::NativeWindowId id) { return zplat::NativeWindowExists(id); }
    virtual bool SendParentMessage(zplat::NativeWindowId id, const char* name)
    {
        return zplat::SendNativeWindowMessage(id, name);
    }
    virtual void GetScreenSize(int& width, int& height) { zplat::GetScreenSize(width, height); }
    virtual bool GetCursorClientPos(zplat::WindowHandle window, int& x, int& y)
    {
        return zplat::GetCursorClientPos(window, x, y);
    }
};
