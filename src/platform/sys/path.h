#pragma once
// The one door to the file system for paths written the Windows way.
// Paths are UTF-8 here; backslash and slash are alike, and a path that does not
// exist as written is matched component by component without regard to case.
#include <string>
#include <string_view>

namespace zplat {

// Backslashes become slashes and a leading drive ("C:") is dropped, so "C:\a\b"
// names "/a/b". Nothing else changes; no file system access.
std::string NormalizeSeparators(std::string_view path);

// The path to hand to a system call. When the normalised path exists it is
// returned as is; otherwise each component that does not exist as written is
// matched against its folder's entries, ignoring ASCII case. Components that
// match nothing stay as written (so a new file keeps the name it was given).
std::string ResolvePath(std::string_view path);

// True for paths that start with '/', '\' or a drive ("X:"); these count as
// absolute wherever a caller tests for a drive letter.
bool IsAbsolutePath(std::string_view path);
bool IsAbsolutePath(std::u16string_view path);

// Full path of the running program: /proc/self/exe, or the program's file name
// inside ZANTHMIROVA_HOME when that variable is set (tests run in a scratch folder).
std::string ProgramPath();
// The folder of ProgramPath(), without a trailing slash.
std::string ProgramFolder();

// $XDG_CONFIG_HOME or ~/.config; $XDG_DATA_HOME or ~/.local/share; $XDG_CACHE_HOME or ~/.cache.
std::string UserConfigFolder();
std::string UserDataFolder();
std::string UserCacheFolder();

// Where the program keeps the files it writes for itself. A program whose folder
// is writable (a build run from its build folder, a copy in the user's folders)
// keeps them beside the executable; an installed one, whose folder is not, keeps
// its settings in $XDG_CONFIG_HOME/zanthmirova and its downloads in
// $XDG_CACHE_HOME/zanthmirova. No trailing slash.
bool ProgramFolderIsWritable();
std::string SettingsFolder();
std::string DownloadCacheFolder();
// The undo snapshots (the user's unsaved edits): beside the program in its
// Media tree when its folder is writable, else $XDG_DATA_HOME/zanthmirova/Undo.
std::string UndoFolder();

// Makes the folder and every missing folder above it; true when it exists afterwards.
bool MakeFolders(std::string_view path);

}  // namespace zplat
