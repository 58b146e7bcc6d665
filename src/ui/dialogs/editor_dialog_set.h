#pragma once
// The editor's dialogs behind the hooks through which the command dispatcher,
// the show operations, the property panel and the layer commands run them.
#include "app/editor_dialogs.h"
#include "show/layer_dialogs.h"

class ZEditorDialogSet : public ZEditorDialogs
{
public:
    // Export and show dialogs.
    std::intptr_t ExportMovie(std::uintptr_t owner, int renderWidth, int renderHeight) override;
    std::intptr_t ExportPicture(std::uintptr_t owner, int renderWidth, int renderHeight) override;
    std::intptr_t SetShowSize(std::uintptr_t owner, ZShowSizeRecord& record) override;
    std::intptr_t SetShowLength(std::uintptr_t owner, int32_t& length) override;
    std::intptr_t ShowProperties(std::uintptr_t owner, ZShowPropertiesRecord& record) override;
    std::intptr_t SetBackgroundColour(std::uintptr_t owner, ZBackgroundColourRecord& record) override;
    std::intptr_t SetSafeArea(std::uintptr_t owner) override;
    // Internet, favourites, About and VJ dialogs (internet_help_dialog_set.cpp).
    std::intptr_t InternetOptions(std::uintptr_t owner, const ZString& currentAddress) override;
    std::intptr_t AddFavorite(std::uintptr_t owner, const ZString& currentAddress) override;
    std::intptr_t OrganizeFavorites(std::uintptr_t owner) override;
    std::intptr_t About(std::uintptr_t owner) override;
    std::intptr_t VjSettings(std::uintptr_t owner) override;
};

class ZLayerDialogSet : public ZLayerDialogs
{
public:
    std::intptr_t ChangeFont(std::uintptr_t owner, ZFontDialogRecord& record) override;
    std::intptr_t ChangeText(std::uintptr_t owner, ZString& text) override;
    std::intptr_t ChangeTexturesAndEffect(std::uintptr_t owner, ZTextureDialogRecord& record) override;
    std::intptr_t SetLayerProperties(std::uintptr_t owner, ZLayerPropertiesRecord& record) override;
    std::intptr_t LoadPreset(std::uintptr_t owner, ZPresetDialogRecord& record) override;
};

// Installs one process-wide instance of each behind the hooks (start-up).
void InstallEditorDialogSets();
