#pragma once
// The program's folder, file tests, folder clearing and file sizes. Paths are
// written the Windows way or the Linux way alike (the platform path module).
#include "foundation/zstring.h"

#include <cstdint>

// Full path of the running program (ZANTHMIROVA_HOME replaces its folder when set).
ZString GetExePath();
// The program's folder without a trailing separator.
ZString GetExeDirectory();
// True when the path names a folder; false for an empty path.
bool IsDirectory(const ZString& path);
// True when the path is a file that can be opened for reading and no open file
// object holds it; false for an empty path and for folders.
bool FileExists(const ZString& path);
// Deletes every file of the folder that passes FileExists; subfolders and files
// in use stay. Nothing unless the path names an existing folder.
void DeleteFilesInFolder(const ZString& folder);
// The size in bytes; 0 for an empty path or a file FileExists would not open.
std::int64_t GetFileSize64(const ZString& path);
// "N GB", "N MB" or "N KB", by integer division (a file under 1024 bytes is "0 KB").
ZString FileSizeText(const ZString& path);
ZString FileSizeTextForBytes(std::int64_t bytes);
