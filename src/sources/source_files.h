#pragma once
// File-system calls of the media sources, taking the system's Windows-style
// paths (the path module finds them without regard to case).
#include <vector>

#include "foundation/zstring.h"

// The program's folder, without a trailing separator.
ZString SourceExeDirectory();
// The folder of downloaded files: the program's Media\Cache, or the user's cache
// folder when the program's folder is not writable (an installed program).
ZString SourceDownloadCacheFolder();
// Where the undo snapshots are written (the user's data folder for an installed program).
ZString SourceUndoFolder();
bool SourceProgramFolderIsWritable();
// Where the user's own presets are saved: the program's Media\Presets, or the
// user's data folder when the program's folder is not writable.
ZString SourceUserPresetsFolder();
// A regular file that can be opened for reading (and no file object holds it).
bool SourceFileExists(const ZString& path);
bool SourceIsDirectory(const ZString& path);
bool SourceDeleteFile(const ZString& path);
bool SourceMakeFolder(const ZString& path);
// The folder and every missing folder above it.
bool SourceMakeFolders(const ZString& path);

struct SourceFolderEntry
{
    ZString name;
    bool folder = false;
};
// The entries of a folder ("." and ".." left out), sorted without regard to
// case so that capped listings take the same entries on every system.
std::vector<SourceFolderEntry> SourceListFolder(const ZString& folder);
