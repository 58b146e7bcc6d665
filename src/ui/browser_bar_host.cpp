#include "ui/browser_bar_host.h"

#include "app/application.h"
#include "app/settings.h"
#include "foundation/files.h"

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

void ZAppBrowserBarHost::Navigate(const ZString& address)
{
    ZString extension = address.GetExtension();
    extension.MakeUpper();
    if (!address.isEmpty() && extension == ZString(u"ZM") && FileExists(address))
        m_app.OpenShow(m_app.GetRenderWindow(), address, true, true, true, true);
}
