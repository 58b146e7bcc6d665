// Mesh faces drawn from GL buffers uploaded once per version of a mesh's
// data, instead of sending the whole vertex buffer with every subset draw.
#pragma once

#include "platform/d3dx/d3dx_mesh.h"

namespace zgfx {

// Installs the cache as the meshes' draw hook (once per process).
void InstallMeshCache();

}  // namespace zgfx
