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

// $XDG_CONFIG_HOME or ~/.config; $XDG_DATA_HOME or ~/.local/share.
std::string UserConfigFolder();
std::string UserDataFolder();

}  // namespace zplat
