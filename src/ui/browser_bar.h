#pragma once
// ZBrowserBar: in browser mode, the render window's row of skin buttons, the
// address box below it and the status line at the bottom; the show is drawn
// in the area between them.
#include "foundation/zstring.h"
#include "platform/win/gdi.h"
#include "ui/skin_toolbar.h"

#include <memory>

// What the bar needs of the application.
class ZBrowserBarHost
{
public:
    virtual ~ZBrowserBarHost() = default;
    virtual zplat::WindowHandle GetRenderWindow() const = 0;
    virtual bool IsWindowed() const = 0;
    // The Skin setting's path.
    virtual ZString GetSkinPath() const = 0;
    // RecentShow entry i (0..9) of the settings.
    virtual ZString GetRecentShow(int i) const = 0;
    // Opens an address typed into the box (ZApplication::Navigate).
    virtual void Navigate(const ZString& address) = 0;
};

class ZBrowserBar
{
public:
    static constexpr int kButtonRowHeight = 32;
    static constexpr int kAddressMaxChars = 256;

    explicit ZBrowserBar(ZBrowserBarHost& host);
    ~ZBrowserBar();
    ZBrowserBar(const ZBrowserBar&) = delete;
    ZBrowserBar& operator=(const ZBrowserBar&) = delete;

    void Layout();
    // Hides the address box and the status line (before fullscreen).
    void Hide();
    // The render window's client area less the button row, the address box and the status line.
    zplat::Rect GetRenderArea() const;
    void SetAddressText(const ZString& address);
    bool ReloadSkin(const ZString& path);

    void EnableCommand(int command, bool enabled);
    void UpdateHover();
    void PressButton();
    int TakeClickedCommand();

    zplat::WindowHandle GetStatusWindow() const { return m_statusLine; }
    zplat::WindowHandle GetAddressBox() const { return m_addressBox; }
    ZSkinToolbar* GetToolbar() const { return m_toolbar.get(); }
    int GetAddressHeight() const { return m_addressHeight; }
    int GetStatusHeight() const { return m_statusHeight; }

private:
    // The subclassed edit field: Enter navigates and is swallowed.
    zplat::LResult EditMessage(const zplat::WindowMessage& message);
    void FillBand(int left, int top, int right, int bottom);

    ZBrowserBarHost& m_host;
    zplat::WindowHandle m_window = 0;
    zplat::WindowHandle m_addressBox = 0;
    zplat::WindowHandle m_statusLine = 0;
    std::uintptr_t m_font = 0;
    zplat::GdiObject m_backgroundBrush = 0;
    std::unique_ptr<ZSkinToolbar> m_toolbar;
    int m_addressHeight = 21;
    int m_statusHeight = 16;
};
