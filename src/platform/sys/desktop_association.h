#pragma once
// The freedesktop side of the show file association: our own MIME type for the
// extension and a .desktop entry for the program, in the user's data folder
// ($XDG_DATA_HOME). Each file is written only when its contents differ; no other
// program's files or default choices are touched.
#include <string>
#include <string_view>

namespace zplat {

// The MIME type named for an extension ("zm" gives application/x-zanthmirova-zm).
std::string AssociationMimeType(std::string_view extension);

// Exec= value of a .desktop file that runs the program with one file argument,
// quoted by the Desktop Entry rules ("%f" for the file).
std::string DesktopExecLine(std::string_view programPath);

// Writes (when they differ) mime/packages/zanthmirova-<ext>.xml and
// applications/zanthmirova.desktop below the data folder, then refreshes the MIME
// and desktop databases with their helpers when a file changed. The extension is
// given without its dot and must be letters, digits, '_', '-' or '+'.
// False when a file could not be written or the extension or path is unusable.
bool WriteDesktopAssociation(std::string_view extension, std::string_view programPath);

// True when the MIME type and the .desktop entry that WriteDesktopAssociation writes
// are both present in the user's data folder (whatever program they name).
bool DesktopAssociationExists(std::string_view extension);

// True when the program runs from a CMake build folder (a CMakeCache.txt beside it
// or up to two folders up, where the test programs sit): a development build, never the user's program.
bool ProgramIsInBuildFolder();

// True when ZANTHMIROVA_HOME points the program at a scratch folder.
bool ProgramHomeIsOverridden();

}  // namespace zplat
