#pragma once
// The settings values the media sources read. The settings object of the
// application fills this interface; until one is installed the settings file's
// defaults apply.
#include "foundation/zstring.h"

class ZSourceSettings
{
public:
    virtual ~ZSourceSettings() = default;
    virtual bool GetConnectToInternet() const = 0;
    virtual ZString GetTrustedExtensions() const = 0;
    virtual int GetDaysInCache() const = 0;
    virtual bool GetStreamFromInternet() const = 0;
};

// The installed settings, or the defaults; never null.
const ZSourceSettings& GetSourceSettings();
// Installs the settings (not owned); null returns to the defaults.
void SetSourceSettings(const ZSourceSettings* settings);

// The default list of patterns that may be downloaded.
ZString DefaultTrustedExtensions();

// A plain record of the four values, for start-up and tests.
class ZSourceSettingsValues : public ZSourceSettings
{
public:
    bool connectToInternet = true;
    ZString trustedExtensions = DefaultTrustedExtensions();
    int daysInCache = 8;
    bool streamFromInternet = true;

    bool GetConnectToInternet() const override { return connectToInternet; }
    ZString GetTrustedExtensions() const override { return trustedExtensions; }
    int GetDaysInCache() const override { return daysInCache; }
    bool GetStreamFromInternet() const override { return streamFromInternet; }
};
