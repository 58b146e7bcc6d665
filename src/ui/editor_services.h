/*
 * Declares the implementation of the application's service interface that owns the user interface.
 * Callers that know only ZAppServices reach it through the virtual overrides, while code that
 * holds this type can also take the whole container from Ui(). The container is a member held by
 * value, so it is built and destroyed together with this object, and no separate creation step or
 * null check is needed.
 */
#pragma once
// The user interface behind the application's services: the tool window,
// the menus and their commands, through one ZUiContainer.
#include "app/app_services.h"
#include "ui/ui_container.h"

class ZEditorServices : public ZAppServices
{
public:
    ZEditorServices();

    // Lends the container without handing over ownership: the reference is valid only while this
    // object lives, so it must not be kept beyond that.
    ZUiContainer& Ui() { return m_ui; }

    bool CreateToolWindow() override;
    bool ToolWindowExists() override;
    bool GetToolWindowRect(zplat::Rect& out) override;
    void CreateBrowserBar() override;
    void ApplyLanguage() override;
    void HideBars() override;
    void ShowBars() override;
    void UpdateHover() override;
    void LayoutBrowserBar() override;
    ZString FavoriteLinkAt(std::uintptr_t menu, int position) override;
    zplat::WindowHandle GetToolWindowDialog() override;
    bool GetTimelineRect(zplat::Rect& out) override;
    void DrawKeyTimeline(const ZShow* show, const ZLayer* layer) override;
    void RedrawToolWindowButtons() override;
    void CloseToolWindow() override;
    void KeepToolWindowOnScreen() override;
    void SetAddressText(const ZString& text) override;
    void EnableCommand(int id, bool enable) override;
    void MoveMenu() override;
    void DestroyBars() override;
    zplat::WindowHandle GetDialogOwner(zplat::WindowHandle renderWindow) override;
    void UpdateMenus() override;
    void PressButton(bool inBrowserBar) override;
    int TakeClickedCommand(bool inBrowserBar) override;
    int BrowserBarHeight() override;
    int RenderAreaTop() override;
    void SetStatusText(const ZString& text) override;
    void DestroyBrowserBar() override;
    bool ReloadSkin(const ZString& path) override;
    bool CheckSkin(const ZString& path) override;
    bool IsMenuOnRenderWindow() override;
    void WarnIfRenderWindowCovered() override;

private:
    void FindRenderWindow();

    ZUiContainer m_ui;
};
