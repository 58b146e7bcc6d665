/*
 * Holds the process-wide hooks, render device and layer factory, and supplies hook defaults that
 * forward to the message box, the clock, the download cache and the media folders. The two hook
 * accessors fall back to static default objects, so callers use the reference without a check. The
 * device and factory getters return whatever was last set, null at first, so their callers test
 * for null. The setters store bare pointers: an installed object must stay alive until it is
 * replaced.
 */
#include "show/show_hooks.h"

#include "show/layer_factory.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/media_reference.h"
#include "sources/source_files.h"
#include "show/show_device.h"

#include "foundation/message_box.h"
#include "platform/sys/clock.h"
#include "platform/sys/path.h"


int ZShowAppHooks::ShowMessage(const ZString& text, int kind)
{
    // The leading :: is needed: without it the call would find this member again and recurse
    // without end.
    return ::ShowMessage(text, kind);
}

uint32_t ZShowAppHooks::GetMillisecondClock()
{
    return zplat::MillisecondClock();
}

ZString ZMediaPathHooks::GetProgramFolder()
{
    return ZString::FromUtf8(zplat::ProgramFolder());
}

ZString ZMediaPathHooks::GetUndoFolder()
{
    if (g_pMediaFolders != nullptr)
        return g_pMediaFolders->GetFolder(PathUndo);
    // An installed program cannot write below its own folder.
    const ZString folder = SourceUndoFolder();
    // The folder is created on first use, so a snapshot has somewhere to go.
    if (!SourceIsDirectory(folder))
        SourceMakeFolders(folder);
    return folder;
}

ZString ZMediaPathHooks::GetPresetsFolder()
{
    if (g_pMediaFolders != nullptr)
        return g_pMediaFolders->GetPresetsFolder();
    return GetProgramFolder() + u"\\Media\\Presets";
}

ZString ZMediaPathHooks::GetUserPresetsFolder()
{
    if (g_pMediaFolders != nullptr)
        return g_pMediaFolders->GetUserPresetsFolder();
    // Without media folders both kinds of presets share one folder. The call is virtual, so an
    // override of GetPresetsFolder changes this result too.
    return GetPresetsFolder();
}

ZString ZMediaPathHooks::ResolveMediaPath(const ZString& path, const ZString& showPath, bool fetch,
                                          bool search)
{
    return ::ResolveMediaPath(path, showPath, fetch, search);
}

ZString ZMediaPathHooks::MakeShowRelativePath(const ZString& path, const ZString& filePath)
{
    return ::MakeShowRelativePath(path, filePath);
}

ZString ZMediaPathHooks::LookupDownloadCache(const ZString& path)
{
    if (g_pDownloadCache == nullptr)
        return path;
    return g_pDownloadCache->Lookup(path);
}

namespace {
ZShowAppHooks gDefaultAppHooks;
ZMediaPathHooks gDefaultPathHooks;
ZShowAppHooks* gAppHooks = nullptr;
ZMediaPathHooks* gPathHooks = nullptr;
ZShowDevice* gShowDevice = nullptr;
ZLayerFactory* gLayerFactory = nullptr;
}

ZShowAppHooks& ShowAppHooks() { return gAppHooks != nullptr ? *gAppHooks : gDefaultAppHooks; }
ZMediaPathHooks& MediaPathHooks() { return gPathHooks != nullptr ? *gPathHooks : gDefaultPathHooks; }
void SetShowAppHooks(ZShowAppHooks* hooks) { gAppHooks = hooks; }
void SetMediaPathHooks(ZMediaPathHooks* hooks) { gPathHooks = hooks; }
ZShowDevice* GetShowDevice() { return gShowDevice; }
void SetShowDevice(ZShowDevice* device) { gShowDevice = device; }
ZLayerFactory* GetLayerFactory() { return gLayerFactory; }
void SetLayerFactory(ZLayerFactory* factory) { gLayerFactory = factory; }
