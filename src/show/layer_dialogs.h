#pragma once
// The layer dialogs (Change Font, Change Text, Change Textures and Effect,
// Set Layer Properties, Load Preset). The property panel and the layer
// commands fill a record, run the dialog through these hooks and apply the
// result. The show subsystem sits below the user interface, so it declares the
// hooks here; the user interface fills them at start-up and tests fill them
// with fakes. Without an installed user interface every dialog is cancelled.
#include "foundation/zstring.h"

#include <cstdint>

// Dialog results (the Win32 button ids).
constexpr std::intptr_t kDialogOk = 1;
constexpr std::intptr_t kDialogCancel = 2;
// Load Preset's "Default" button.
constexpr std::intptr_t kDialogPresetDefault = 1117;

struct ZFontDialogRecord {
    ZString fontName;
    int charset = 0;     // index into the charset table
    ZString typedText;   // the text the character map edits
};

struct ZTextureDialogRecord {
    ZString firstTexture;
    ZString secondTexture;
    ZString effectPath;
    bool keepMatched = true;  // persists between runs
};

struct ZLayerPropertiesRecord {
    ZString name;
    ZString link;
};

struct ZPresetDialogRecord {
    ZString chosenName;
    int presetClass = 0;  // the current layer's preset class, set by the caller
};

class ZLayerDialogs
{
public:
    virtual ~ZLayerDialogs() = default;

    // Each runs its dialog modally on the owner window (0: the default owner)
    // and returns how it ended.
    virtual std::intptr_t ChangeFont(std::uintptr_t /*owner*/, ZFontDialogRecord&) { return kDialogCancel; }
    virtual std::intptr_t ChangeText(std::uintptr_t /*owner*/, ZString& /*text*/) { return kDialogCancel; }
    virtual std::intptr_t ChangeTexturesAndEffect(std::uintptr_t /*owner*/, ZTextureDialogRecord&)
    {
        return kDialogCancel;
    }
    virtual std::intptr_t SetLayerProperties(std::uintptr_t /*owner*/, ZLayerPropertiesRecord&)
    {
        return kDialogCancel;
    }
    // kDialogOk (or a double click) with the chosen name, kDialogPresetDefault
    // with "DEFAULT", or kDialogCancel.
    virtual std::intptr_t LoadPreset(std::uintptr_t /*owner*/, ZPresetDialogRecord&) { return kDialogCancel; }
};

// The installed dialogs; never null (all-cancelling defaults until set).
ZLayerDialogs& LayerDialogs();
// Installs the dialogs (null restores the defaults). The caller keeps ownership.
void SetLayerDialogs(ZLayerDialogs* dialogs);
