/*
 * Connects the dialog hooks of the editor and the layer commands to the functions that run the
 * actual dialogs. Each method here turns the owner into a window handle, passes its other
 * arguments on unchanged and returns the dialog's result as it is. The hooks lead here once
 * InstallEditorDialogSets has run.
 */
#include "ui/dialogs/editor_dialog_set.h"

#include "ui/dialogs/export_dialogs.h"
#include "ui/dialogs/font_dialog.h"
#include "ui/dialogs/layer_edit_dialogs.h"
#include "ui/dialogs/show_dialogs.h"
#include "ui/dialogs/show_size_dialog.h"

using zplat::WindowHandle;

namespace {
WindowHandle Owner(std::uintptr_t owner) { return static_cast<WindowHandle>(owner); }
}  // namespace

// The render size is only for display in the dialog. The chosen options end up in the settings,
// and the return value tells just how the dialog was closed.
std::intptr_t ZEditorDialogSet::ExportMovie(std::uintptr_t owner, int renderWidth, int renderHeight)
{
    return RunExportMovieDialog(Owner(owner), renderWidth, renderHeight);
}

std::intptr_t ZEditorDialogSet::ExportPicture(std::uintptr_t owner, int renderWidth, int renderHeight)
{
    return RunExportPictureDialog(Owner(owner), renderWidth, renderHeight);
}

// The caller's record is handed on by reference; this layer neither copies nor checks it.
std::intptr_t ZEditorDialogSet::SetShowSize(std::uintptr_t owner, ZShowSizeRecord& record)
{
    return RunShowSizeDialog(Owner(owner), record);
}

std::intptr_t ZEditorDialogSet::SetShowLength(std::uintptr_t owner, int32_t& length)
{
    return RunShowLengthDialog(Owner(owner), length);
}

std::intptr_t ZEditorDialogSet::ShowProperties(std::uintptr_t owner, ZShowPropertiesRecord& record)
{
    return RunShowPropertiesDialog(Owner(owner), record);
}

std::intptr_t ZEditorDialogSet::SetBackgroundColour(std::uintptr_t owner, ZBackgroundColourRecord& record)
{
    return RunBackgroundColourDialog(Owner(owner), record);
}

std::intptr_t ZEditorDialogSet::SetSafeArea(std::uintptr_t owner)
{
    return RunSafeAreaDialog(Owner(owner));
}

std::intptr_t ZLayerDialogSet::ChangeFont(std::uintptr_t owner, ZFontDialogRecord& record)
{
    return RunChangeFontDialog(Owner(owner), record);
}

std::intptr_t ZLayerDialogSet::ChangeText(std::uintptr_t owner, ZString& text)
{
    return RunChangeTextDialog(Owner(owner), text);
}

std::intptr_t ZLayerDialogSet::ChangeTexturesAndEffect(std::uintptr_t owner, ZTextureDialogRecord& record)
{
    return RunTexturesAndEffectDialog(Owner(owner), record);
}

std::intptr_t ZLayerDialogSet::SetLayerProperties(std::uintptr_t owner, ZLayerPropertiesRecord& record)
{
    return RunLayerPropertiesDialog(Owner(owner), record);
}

std::intptr_t ZLayerDialogSet::LoadPreset(std::uintptr_t owner, ZPresetDialogRecord& record)
{
    return RunLoadPresetDialog(Owner(owner), record);
}

// The hooks receive plain addresses, so both objects are static and outlive this call. Calling it
// again hands over the same two objects.
void InstallEditorDialogSets()
{
    static ZEditorDialogSet editorDialogs;
    static ZLayerDialogSet layerDialogs;
    SetEditorDialogs(&editorDialogs);
    SetLayerDialogs(&layerDialogs);
}
