/*
 * Answers the browser bar's questions by forwarding to the application and, for the skin path and
 * the recent shows, to the global settings, giving an empty string while no settings exist.
 */
#include "ui/browser_bar_host.h"

#include "app/application.h"
#include "app/settings.h"

zplat::WindowHandle ZAppBrowserBarHost::GetRenderWindow() const { return m_app.GetRenderWindow(); }

bool ZAppBrowserBarHost::IsWindowed() const { return m_app.IsWindowed(); }

ZString ZAppBrowserBarHost::GetSkinPath() const
{
    const ZSettings* settings = GetSettings();
    return settings ? settings->GetSkin() : ZString();
}

ZString ZAppBrowserBarHost::GetRecentShow(int i) const
{
    const ZSettings* settings = GetSettings();
    return settings ? settings->GetRecentShow(i) : ZString();
}

void ZAppBrowserBarHost::Navigate(const ZString& address) { m_app.Navigate(address); }
