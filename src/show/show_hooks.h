#pragma once
// Calls from the show and its layers up into the application, the user
// interface and the media sources. The show subsystem sits below them, so it
// declares what it needs here and the upper subsystems fill it at start-up;
// tests fill it with fakes. Every default is what a program without an editor,
// a tool window or media folders would do.
#include "foundation/zstring.h"

#include <cstdint>

class ZLayer;

class ZShowAppHooks
{
public:
    virtual ~ZShowAppHooks() = default;

    // ZApplication::IsEditable: the editor is in its editing state.
    virtual bool IsEditable() { return false; }
    // ZApplication::ShouldAdvanceAnimation and ZApplication::GetFrameStepMs.
    virtual bool ShouldAdvanceAnimation() { return false; }
    virtual float GetFrameStepMs() { return 1.0f; }
    // ZApplication::RefreshToolWindow (slider and layer list on request).
    virtual void RefreshToolWindow(bool /*timeSlider*/, bool /*layerList*/) {}
    // ZApplication::UpdateTitle.
    virtual void UpdateTitle() {}
    // Whether the tool window exists (the editor keeps undo snapshots, the player does not).
    virtual bool ToolWindowExists() { return false; }
    // ZUiContainer::EnableCommand.
    virtual void EnableCommand(int /*commandId*/, bool /*enable*/) {}
    // The application's current layer (null when none).
    virtual ZLayer* GetCurrentLayer() { return nullptr; }
    // The tool window that carries the property panel (0 without one).
    virtual std::uintptr_t GetPanelWindow() { return 0; }
    // ZApplication::FillLayerCombo: the tool window's layer list refilled.
    virtual void FillLayerCombo() {}
    // ZApplication::PromptForFile: the file dialog of a media-folder kind
    // (PathType); the chosen path, empty when cancelled.
    virtual ZString PromptForFile(int /*pathType*/) { return ZString(); }
    // The /C= command-line value: milliseconds to sleep after every drawn entry.
    virtual int GetRenderSleepMs() { return 0; }
    // The PAR and Quality settings.
    virtual float GetPixelAspectRatio() { return 1.0f; }
    virtual int GetQualitySetting() { return 1; }
    // The safe-area margins of the settings in percent: left, top, right, bottom.
    virtual void GetSafeAreaMargins(float margins[4])
    {
        for (int i = 0; i < 4; ++i)
            margins[i] = 5.0f;
    }
    // A locale text by list and index; an empty result uses the built-in English text.
    virtual ZString GetLocaleText(int /*list*/, int /*index*/) { return ZString(); }
    // The user message box (ShowMessage); returns the button pressed.
    virtual int ShowMessage(const ZString& text, int kind);
    // The system's millisecond clock.
    virtual uint32_t GetMillisecondClock();
    // ZFontList::Contains (true when no font list is installed).
    virtual bool FontListContains(const ZString& /*face*/) { return true; }
};

// The media sources as the show uses them. The defaults call the media-sources
// subsystem (and its process-wide cache and folders when they exist); tests
// override single calls.
class ZMediaPathHooks
{
public:
    virtual ~ZMediaPathHooks() = default;

    // ResolveMediaPath (path, the show's path, fetch, search).
    virtual ZString ResolveMediaPath(const ZString& path, const ZString& showPath, bool fetch,
                                     bool search);
    // MakeShowRelativePath (path, the file being written).
    virtual ZString MakeShowRelativePath(const ZString& path, const ZString& filePath);
    // ZDownloadCache::Lookup: the local file of a cached web address, else the path.
    virtual ZString LookupDownloadCache(const ZString& path);
    // Folders of ZMediaFolders: Undo and Presets; and the program's folder.
    virtual ZString GetUndoFolder();
    virtual ZString GetPresetsFolder();
    // The user's own presets (the Presets folder while the program's folder is writable).
    virtual ZString GetUserPresetsFolder();
    virtual ZString GetProgramFolder();
};

// The installed hooks; never null (built-in defaults until something is installed).
ZShowAppHooks& ShowAppHooks();
ZMediaPathHooks& MediaPathHooks();
// Installs hooks (null restores the defaults). The caller keeps ownership.
void SetShowAppHooks(ZShowAppHooks* hooks);
void SetMediaPathHooks(ZMediaPathHooks* hooks);

// Message kinds of the message box.
enum : int
{
    kMessageError = 0,
    kMessageInformation = 1,
};

// Command ids the show enables and disables.
enum : int
{
    kCommandUndo = 40152,
    kCommandRedo = 40153,
};
