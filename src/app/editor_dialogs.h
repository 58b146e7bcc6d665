#pragma once
// The editor's show, export, internet and help dialogs as the command
// dispatcher runs them. The application sits below the user interface that
// builds the dialogs, so it declares them here; the user interface fills them
// at start-up and tests fill them with fakes. Without an installed user
// interface every dialog is cancelled. The layer dialogs are in
// show/layer_dialogs.h.
#include "foundation/zstring.h"
#include "show/layer_dialogs.h"

#include <cstdint>

class ZShow;

// Button ids that end dialogs besides OK and Cancel.
constexpr std::intptr_t kExportMovieSetResolution = 1234;
constexpr std::intptr_t kExportPictureSetResolution = 1237;
constexpr std::intptr_t kShowLengthExtend = 1068;
constexpr std::intptr_t kShowLengthStretch = 1070;
constexpr std::intptr_t kVjStart = 1174;

struct ZShowSizeRecord {
    int32_t width = 0;
    int32_t height = 0;
    ZShow* show = nullptr;  // for its pixel aspect ratio; may be null
};

struct ZShowPropertiesRecord {
    ZString title;
    ZString info;
    ZString nextShow;
};

struct ZBackgroundColourRecord {
    // 0..1; red below 0 (all three -1): the ambient light colour is the background.
    float red = -1.0f;
    float green = -1.0f;
    float blue = -1.0f;
    ZShow* show = nullptr;
};

class ZEditorDialogs
{
public:
    virtual ~ZEditorDialogs() = default;

    // Export settings (the settings object is edited in place). kDialogOk,
    // kDialogCancel or the Set Resolution id.
    virtual std::intptr_t ExportMovie(std::uintptr_t /*owner*/, int /*renderWidth*/, int /*renderHeight*/)
    {
        return kDialogCancel;
    }
    virtual std::intptr_t ExportPicture(std::uintptr_t /*owner*/, int /*renderWidth*/, int /*renderHeight*/)
    {
        return kDialogCancel;
    }
    // Show dialogs. Set Show Length takes whole seconds and gives milliseconds,
    // ending with kShowLengthStretch, kShowLengthExtend or kDialogCancel.
    virtual std::intptr_t SetShowSize(std::uintptr_t /*owner*/, ZShowSizeRecord&) { return kDialogCancel; }
    virtual std::intptr_t SetShowLength(std::uintptr_t /*owner*/, int32_t& /*length*/) { return kDialogCancel; }
    virtual std::intptr_t ShowProperties(std::uintptr_t /*owner*/, ZShowPropertiesRecord&) { return kDialogCancel; }
    virtual std::intptr_t SetBackgroundColour(std::uintptr_t /*owner*/, ZBackgroundColourRecord&)
    {
        return kDialogCancel;
    }
    // Edits the SafeArea setting.
    virtual std::intptr_t SetSafeArea(std::uintptr_t /*owner*/) { return kDialogCancel; }
    // Internet and favourites; the current address is the open show's.
    virtual std::intptr_t InternetOptions(std::uintptr_t /*owner*/, const ZString& /*currentAddress*/)
    {
        return kDialogCancel;
    }
    virtual std::intptr_t AddFavorite(std::uintptr_t /*owner*/, const ZString& /*currentAddress*/)
    {
        return kDialogCancel;
    }
    virtual std::intptr_t OrganizeFavorites(std::uintptr_t /*owner*/) { return kDialogCancel; }
    // The About box (ends with 0) and the VJ dialog (kVjStart or kDialogCancel).
    virtual std::intptr_t About(std::uintptr_t /*owner*/) { return 0; }
    virtual std::intptr_t VjSettings(std::uintptr_t /*owner*/) { return kDialogCancel; }
};

// The installed dialogs; never null (all-cancelling defaults until set).
ZEditorDialogs& EditorDialogs();
// Installs the dialogs (null restores the defaults). The caller keeps ownership.
void SetEditorDialogs(ZEditorDialogs* dialogs);
