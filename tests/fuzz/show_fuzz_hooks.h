#pragma once
// Hooks for the targets that read show-side files: layer kinds installed, scratch
// Undo and Presets folders, and media references resolved without any download.
#include "layers/layer_kinds.h"
#include "show/show_hooks.h"
#include "fuzz_support.h"

namespace zmfuzz {

class OfflinePathHooks : public ZMediaPathHooks
{
public:
    ZString ResolveMediaPath(const ZString& path, const ZString& showPath, bool, bool search) override
    {
        return ZMediaPathHooks::ResolveMediaPath(path, showPath, false, search);
    }
    ZString GetUndoFolder() override { return ZString::FromUtf8(ScratchFolder()); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(ScratchFolder()); }
    ZString GetProgramFolder() override { return ZString::FromUtf8(ScratchFolder()); }
};

inline void InstallShowHooks()
{
    static ZShowAppHooks app;
    static OfflinePathHooks paths;
    SilenceOutput();
    SetShowAppHooks(&app);
    SetMediaPathHooks(&paths);
    InstallLayerKinds();
}

}  // namespace zmfuzz
