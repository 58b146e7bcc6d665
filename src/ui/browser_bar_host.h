#pragma once
// The application as the browser bar's host.
#include "ui/browser_bar.h"

class ZApplication;

class ZAppBrowserBarHost : public ZBrowserBarHost
{
public:
    explicit ZAppBrowserBarHost(ZApplication& app) : m_app(app) {}
    zplat::WindowHandle GetRenderWindow() const override;
    bool IsWindowed() const override;
    ZString GetSkinPath() const override;
    ZString GetRecentShow(int i) const override;
    // Until the application's navigation (addresses, links, downloads) exists,
    // an address that names a show file on this machine opens that show.
    void Navigate(const ZString& address) override;

private:
    ZApplication& m_app;
};
