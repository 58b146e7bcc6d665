#pragma once
// ZToolWindow: the editor's second window, the modeless dialog 147 with the
// layer list, the property panel, the time controls, the key timeline and
// two rows of skin buttons. This builds, places, labels and scales it.
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

#include <memory>

class ZSkinToolbar;
class ZShow;
class ZLayer;

class ZToolWindow
{
public:
    // The 36 skin buttons: 22 menu commands in row 1, 14 dialog buttons (negated ids) in row 2.
    struct SkinButtonEntry {
        int command;
        int icon;
    };
    static const SkinButtonEntry kSkinButtons[36];
    // The controls moved down for row 1 and scaled on narrow screens.
    static const int kMovedControls[20];
    static constexpr int kWidth = 952;
    static constexpr int kRowHeight = 32;

    ZToolWindow(zplat::WindowHandle renderWindow, zplat::WindowProc dialogProc);
    ~ZToolWindow();
    ZToolWindow(const ZToolWindow&) = delete;
    ZToolWindow& operator=(const ZToolWindow&) = delete;

    zplat::WindowHandle GetDialog() const { return m_dialog; }
    ZSkinToolbar* GetToolbar() const { return m_toolbar.get(); }

    void Show();
    void Hide();
    void ApplyLanguage();
    bool ReloadSkin(const ZString& path);
    void UpdateHover();
    void PressButton();
    int TakeClickedCommand();
    void EnableCommand(int command, bool enabled);
    void RedrawButtons();
    bool GetTimelineRect(zplat::Rect& out) const;
    void DrawKeyTimeline(const ZShow* show, const ZLayer* layer);
    void WarnIfRenderWindowCovered();
    void KeepOnScreen();
    void ScaleToScreen();

    // Placement from the Window2 setting: left and top clamped onto a screen
    // of the given size for a window of kWidth (or the screen's width).
    static void PlaceOnScreen(int& left, int& top, int screenWidth, int screenHeight);
    // The factor for a window of that width on a screen of that width: 1 when
    // it fits, else screen / window but at least 0.5.
    static double ScaleFactor(int windowWidth, int screenWidth);
    // True when R lies fully on the screen and T does not overlap it.
    static bool IsRenderWindowClear(const zplat::Rect& render, const zplat::Rect& tool, int screenWidth,
                                    int screenHeight);

private:
    void BuildSkinRows(const ZString& skinPath);

    zplat::WindowHandle m_renderWindow = 0;
    zplat::WindowHandle m_dialog = 0;
    std::unique_ptr<ZSkinToolbar> m_toolbar;
};
