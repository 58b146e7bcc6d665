// The reader program's answer on its own: the program trusts none of it.
#include "fuzz_support.h"
#include "platform/xfile/xfile_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zplat::XMeshData mesh;
    if (zplat::DecodeXMesh(data, size, mesh))
    {
        // What decodes must encode to the same bytes.
        const std::string again = zplat::EncodeXMesh(mesh);
        zplat::XMeshData back;
        if (!zplat::DecodeXMesh(reinterpret_cast<const unsigned char*>(again.data()), again.size(), back) ||
            back.vertices.size() != mesh.vertices.size() || back.indices != mesh.indices)
            __builtin_trap();
    }
    return 0;
}
