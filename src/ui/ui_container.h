#pragma once
// ZUiContainer: the holder of the bars around the render window, the tool
// window in the editor and the browser bar in browser mode. The rest of the
// program reaches both through it.
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

#include <memory>

class ZToolWindow;
class ZBrowserBar;
class ZBrowserBarHost;
class ZShow;
class ZLayer;

class ZUiContainer
{
public:
    ZUiContainer();
    ~ZUiContainer();
    ZUiContainer(const ZUiContainer&) = delete;
    ZUiContainer& operator=(const ZUiContainer&) = delete;

    // The container the menu functions work with (the last one made).
    static ZUiContainer* Current();

    // The render window the bars belong to.
    void SetRenderWindow(zplat::WindowHandle window) { m_renderWindow = window; }
    zplat::WindowHandle GetRenderWindow() const { return m_renderWindow; }

    bool CreateToolWindow(zplat::WindowProc dialogProc);
    void CloseToolWindow();
    // Deletes the browser bar and the tool window with their drawing objects.
    void DestroyAll();
    void CreateBrowserBar();
    void DestroyBrowserBar();
    void LayoutBrowserBar();
    void ShowBars();
    void HideBars();
    void ApplyLanguage();
    // True when the skin was taken (every bar shows it); a refused skin is reported once.
    bool ReloadSkin(const ZString& path);
    void EnableCommand(int command, bool enabled);
    void SetAddressText(const ZString& address);
    void WarnIfRenderWindowCovered();
    void KeepToolWindowOnScreen();
    void RedrawToolWindowButtons();
    void DrawKeyTimeline(const ZShow* show, const ZLayer* layer);
    bool GetTimelineRect(zplat::Rect& out);
    void UpdateHover();
    void PressButton(bool inBrowserBar);
    // -1 without a pending click, 0 when it hit no enabled button, else the command.
    int TakeClickedCommand(bool inBrowserBar);
    zplat::WindowHandle GetStatusWindow();
    zplat::Rect GetRenderArea();

    zplat::WindowHandle GetToolWindowDialog() const { return m_toolWindowDialog; }
    ZToolWindow* GetToolWindow() const { return m_toolWindow.get(); }
    ZBrowserBar* GetBrowserBar() const { return m_browserBar.get(); }

private:
    bool IsWindowed() const;

    zplat::WindowHandle m_renderWindow = 0;
    zplat::WindowHandle m_toolWindowDialog = 0;
    std::unique_ptr<ZToolWindow> m_toolWindow;
    std::unique_ptr<ZBrowserBarHost> m_browserHost;
    std::unique_ptr<ZBrowserBar> m_browserBar;
};
