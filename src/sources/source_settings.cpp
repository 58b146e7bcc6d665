/*
 * Holds a borrowed pointer to the installed settings, which must stay alive until replaced;
 * without one, GetSourceSettings returns a single shared record of defaults, built on first use.
 */
#include "sources/source_settings.h"

namespace {
const ZSourceSettings* g_installed = nullptr;
}

ZString DefaultTrustedExtensions()
{
    return ZString(u"*.ZM;*.BMP;*.JPG;*.JPEG;*.JPE;*.PNG;*.TGA;*.DDS;*.DIB;*.ASF;*.AVI;*.MPG;*.MPEG;*.VOB;*.QT;"
                   u"*.WMV;*.MOV;*.MP3;*.WAV;*.MID;*.EPS;*.X;*.FX;*.XML;*.PHP;*.JSP;*.ASP;*.RSS");
}

const ZSourceSettings& GetSourceSettings()
{
    static const ZSourceSettingsValues defaults;
    return g_installed ? *g_installed : defaults;
}

void SetSourceSettings(const ZSourceSettings* settings) { g_installed = settings; }
