#pragma once
// The .X import of the reader program: the third-party importer turns the file's
// bytes into the mesh record that goes back to the program.
#include <string>

#include "platform/xfile/xfile_wire.h"

namespace zxreader {

// False when the importer refuses the file, or it holds no triangle or a position
// that is not finite.
bool ImportXFile(const std::string& bytes, zplat::XMeshData& out);

}  // namespace zxreader
