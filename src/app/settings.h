#pragma once
// Every persistent user setting, loaded at start-up from the settings file in
// the program's folder and saved at shut-down.
#include "foundation/zstring.h"
#include "sources/favorites.h"
#include "sources/source_settings.h"

struct ZSettingsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class ZSettings : public ZSourceSettings
{
public:
    static constexpr int kRecentShows = 10;

    ZSettings();
    ~ZSettings() override = default;

    bool LoadSettings();
    bool LoadSettingsFrom(const ZString& path);
    // Writes to the path, or to SettingsFilePath() when it is empty; false when
    // the file could not be written (the old file is then kept).
    bool SaveSettings(const ZString& path = ZString());

    ZString GetRecentShow(int i) const;
    void AddRecentShow(const ZString& path);
    void ClearRecentShows();

    ZSettingsRect GetWindow1() const { return m_window1; }
    void SetWindow1(const ZSettingsRect& r) { m_window1 = r; }
    ZSettingsRect GetWindow2() const { return m_window2; }
    void SetWindow2(const ZSettingsRect& r) { m_window2 = r; }
    ZSettingsRect GetSafeArea() const { return m_safeArea; }
    void SetSafeArea(const ZSettingsRect& r) { m_safeArea = r; }
    ZString GetLocale() const { return m_locale; }
    void SetLocale(const ZString& path) { m_locale = path; }
    // The skin shipped with the program, the default of the Skin setting.
    static ZString ShippedSkinPath();
    ZString GetSkin() const { return m_skin; }
    void SetSkin(const ZString& path) { m_skin = path; }
    ZString GetEncoderName() const { return m_encoderName; }
    void SetEncoderName(const ZString& name) { m_encoderName = name; }
    ZString GetVideoCaptureDeviceName() const { return m_videoCaptureDeviceName; }
    void SetVideoCaptureDeviceName(const ZString& name) { m_videoCaptureDeviceName = name; }
    ZString GetHomePage() const { return m_homePage; }
    void SetHomePage(const ZString& page) { m_homePage = page; }
    ZString GetTrustedExtensions() const override { return m_trustedExtensions; }
    void SetTrustedExtensions(const ZString& list) { m_trustedExtensions = list; }

    bool GetConnectToInternet() const override { return connectToInternet; }
    int GetDaysInCache() const override { return daysInCache; }
    bool GetStreamFromInternet() const override { return streamFromInternet; }

    ZFavorites favorites;

    // Read and written directly by their users.
    float fps = 25;
    int exportPictureMethod = 0;
    int exportMovieMethod = 0;
    float par = 1.0f;
    int quality = 1;
    bool blur = false;
    bool scaleDown = false;
    int fieldRendering = 0;
    bool exportLoopingAnimation = false;
    int vjMidiChannel = 1;
    bool vjFullscreen = false;
    bool attachMenuToRenderWindow = true;
    bool browserMode = true;
    int daysInCache = 8;
    bool connectToInternet = true;
    bool streamFromInternet = true;

private:
    ZSettingsRect m_window1{95, 20, 636, 474};
    ZSettingsRect m_window2{15, 496, 0, 0};
    ZString m_locale;
    ZString m_skin;
    ZSettingsRect m_safeArea{5, 5, 5, 5};
    ZString m_encoderName;
    ZString m_videoCaptureDeviceName;
    ZString m_homePage;
    ZString m_trustedExtensions;
    ZString m_recent[kRecentShows];
};

// Program folder + "\ZanthMirova.ini".
ZString SettingsFilePath();

// The process-wide instance, made at start-up.
ZSettings* GetSettings();
void SetSettings(ZSettings* settings);
