#include "geometry/mesh_creator.h"

ID3DXMesh* ZMeshCreator::CopyToMesh(IDirect3DDevice9* /*device*/)
{
    return nullptr;
}
