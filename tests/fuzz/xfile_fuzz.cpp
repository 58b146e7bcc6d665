// .X models through the whole load: the file goes to the reader program, its answer
// comes back checked and becomes a mesh. A crash of the importer ends only the reader.
#include "fuzz_support.h"
#include "platform/xfile/xfile_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    const std::string path = zmfuzz::WriteInput("input.x", data, size);
    const std::u16string wide(path.begin(), path.end());
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* mesh = nullptr;
    if (SUCCEEDED(D3DXLoadMeshFromXW(wide.c_str(), D3DXMESH_SYSTEMMEM, nullptr, &adjacency, &materials, nullptr,
                                     &count, &mesh)))
    {
        if (materials)
        {
            const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
            for (DWORD i = 0; i < count; ++i)
                if (records[i].pTextureFilename)
                    (void)std::string(records[i].pTextureFilename);
        }
    }
    if (mesh)
        mesh->Release();
    if (adjacency)
        adjacency->Release();
    if (materials)
        materials->Release();
    return 0;
}
