/*
 * Turns a .X model into a D3DX mesh without parsing the model in this process. D3DXLoadMeshFromXW
 * reads the file, lets HasImpossibleCount turn away damaged text files cheaply, and hands the
 * bytes to RunXFileReader, which fills an XMeshData. Build then copies that data into the mesh's
 * vertex, index and attribute buffers and packs the materials into one further buffer. Build
 * itself tests only for emptiness and relies on the index ranges that DecodeXMesh has already
 * enforced. The functions share no state; everything passes through their arguments.
 */
#include "platform/xfile/xfile_loader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/sys/file.h"
#include "platform/xfile/xfile_reader_process.h"
#include "platform/xfile/xfile_wire.h"

namespace
{
// Joins a surrogate pair into one code point before encoding it: D83D DE00 becomes 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600, then the four bytes F0 9F 98 80. A null text gives an empty string.
std::string ToUtf8(const char16_t* text)
{
    std::string out;
    for (const char16_t* p = text; p && *p; ++p)
    {
        uint32_t c = *p;
        // Looking at p[1] stays inside the text: *p is not zero here, so p[1] is at worst the
        // terminator, which fails the range test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A text .X file announces its element counts before the elements; a count larger than
// the file itself can only be damage, and the importer would spend minutes on it.
bool HasImpossibleCount(const std::string& bytes)
{
    // The format tag sits at bytes 8 to 10 of the 16-byte header. Starting the scan after the
    // header also means that bytes[i - 1] exists.
    if (bytes.size() < 16 || bytes.compare(8, 3, "txt") != 0)
        return false;
    const uint64_t limit = bytes.size();
    size_t i = 16;
    while (i < bytes.size())
    {
        const char c = bytes[i];
        // A digit starts a number only when the character before it belongs to no number or name,
        // so the 2 in Coords2d and the digits after a decimal point are passed over.
        if (c >= '0' && c <= '9' && (bytes[i - 1] < '0' || bytes[i - 1] > '9') && bytes[i - 1] != '.' &&
            bytes[i - 1] != 'e' && bytes[i - 1] != 'E' && !std::isalpha(static_cast<unsigned char>(bytes[i - 1])) &&
            bytes[i - 1] != '_')
        {
            uint64_t value = 0;
            size_t j = i;
            while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9')
            {
                value = value * 10 + static_cast<uint64_t>(bytes[j] - '0');
                // Stopping here keeps value from wrapping around on a long run of digits.
                if (value > limit * 16)
                    break;
                ++j;
            }
            // In a 1000-byte file, "5000;" gives 5000 > 1000 and rejects the file, while "5000.5"
            // is no count and is let through.
            const bool isInteger = j >= bytes.size() || (bytes[j] != '.' && bytes[j] != 'e' && bytes[j] != 'E');
            if (isInteger && value > limit)
                return true;
            while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9')
                ++j;
            i = j;
            continue;
        }
        ++i;
    }
    return false;
}

// Expects three indices for each entry of attributes. The optional outputs are written only once
// the mesh exists, so an early return leaves them as the caller set them.
HRESULT Build(const zplat::XMeshData& data, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
              ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** meshOut)
{
    const std::vector<zplat::XMeshVertex>& vertices = data.vertices;
    const std::vector<uint32_t>& indices = data.indices;
    const std::vector<uint32_t>& attributes = data.attributes;
    if (indices.empty() || vertices.empty())
        return E_FAIL;

    // The offsets must mirror XMeshVertex, which is copied in whole below: position at 0, normal
    // at 12, texture coordinates at 24. A change to one needs the same change in the other.
    static const D3DVERTEXELEMENT9 kDeclaration[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    // 65535 vertices have 65534 as their highest index, which fits in 16 bits without using
    // 0xFFFF; from 65536 vertices on the indices are 32-bit.
    const bool wide = vertices.size() > 65535;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXCreateMesh(static_cast<DWORD>(attributes.size()), static_cast<DWORD>(vertices.size()),
                                options | (wide ? D3DXMESH_32BIT : 0u), kDeclaration, device, &mesh);
    if (FAILED(hr) || !mesh)
        return FAILED(hr) ? hr : E_FAIL;
    void* locked = nullptr;
    if (SUCCEEDED(mesh->LockVertexBuffer(0, &locked)) && locked)
    {
        std::memcpy(locked, vertices.data(), vertices.size() * sizeof(zplat::XMeshVertex));
        mesh->UnlockVertexBuffer();
    }
    if (SUCCEEDED(mesh->LockIndexBuffer(0, &locked)) && locked)
    {
        if (wide)
            std::memcpy(locked, indices.data(), indices.size() * sizeof(uint32_t));
        else
            for (size_t i = 0; i < indices.size(); ++i)
                static_cast<uint16_t*>(locked)[i] = static_cast<uint16_t>(indices[i]);
        mesh->UnlockIndexBuffer();
    }
    DWORD* attributeData = nullptr;
    if (SUCCEEDED(mesh->LockAttributeBuffer(0, &attributeData)) && attributeData)
    {
        std::memcpy(attributeData, attributes.data(), attributes.size() * sizeof(DWORD));
        mesh->UnlockAttributeBuffer();
    }

    if (adjacency)
    {
        *adjacency = nullptr;
        // Three entries per face, one for each edge.
        if (SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(3 * attributes.size() * sizeof(DWORD)), adjacency)))
            mesh->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    const unsigned materialCount = static_cast<unsigned>(data.materials.size());
    if (numMaterials)
        *numMaterials = materialCount;
    if (materials)
    {
        *materials = nullptr;
        size_t textBytes = 0;
        for (const zplat::XMeshMaterial& m : data.materials)
            textBytes += m.texture.empty() ? 0 : m.texture.size() + 1;
        // The records come first and the names follow in the same allocation, so the name pointers
        // live exactly as long as the buffer. With two materials, the first naming a.bmp and the
        // second nothing, the text part is 6 bytes and the second pointer stays null.
        const size_t recordBytes = materialCount * sizeof(D3DXMATERIAL);
        if (materialCount > 0 && SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(recordBytes + textBytes), materials)))
        {
            auto* records = static_cast<D3DXMATERIAL*>((*materials)->GetBufferPointer());
            char* text = reinterpret_cast<char*>(records) + recordBytes;
            for (unsigned i = 0; i < materialCount; ++i)
            {
                const zplat::XMeshMaterial& m = data.materials[i];
                D3DXMATERIAL& r = records[i];
                // Covers what is not assigned below: the ambient colour, and the name pointer of a
                // material without a texture.
                std::memset(&r, 0, sizeof r);
                r.MatD3D.Diffuse = D3DCOLORVALUE{m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
                r.MatD3D.Specular = D3DCOLORVALUE{m.specular[0], m.specular[1], m.specular[2], m.specular[3]};
                r.MatD3D.Emissive = D3DCOLORVALUE{m.emissive[0], m.emissive[1], m.emissive[2], m.emissive[3]};
                r.MatD3D.Power = m.power;
                if (!m.texture.empty())
                {
                    std::memcpy(text, m.texture.c_str(), m.texture.size() + 1);
                    r.pTextureFilename = text;
                    text += m.texture.size() + 1;
                }
            }
        }
    }
    *meshOut = mesh;
    return S_OK;
}
}  // namespace

HRESULT D3DXLoadMeshFromXW(const char16_t* path, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh)
{
    // The outputs are cleared before anything can fail, so a caller that cleans up after an error
    // finds null rather than an old pointer.
    if (effectInstances)
        *effectInstances = nullptr;
    if (adjacency)
        *adjacency = nullptr;
    if (materials)
        *materials = nullptr;
    if (numMaterials)
        *numMaterials = 0;
    if (!mesh || !path)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    std::string bytes;
    if (!zplat::ReadWholeFile(ToUtf8(path), bytes) || bytes.empty() || HasImpossibleCount(bytes))
        return E_FAIL;
    zplat::XMeshData data;
    const zplat::XFileReaderResult result = zplat::RunXFileReader(bytes, data);
    if (result != zplat::XFileReaderResult::Ok)
    {
        zplat::DebugOutput(std::string(".X model ") + ToUtf8(path) + ": " + zplat::XFileReaderResultText(result) + "\n");
        return E_FAIL;
    }
    // Gives the file's memory back before Build allocates the mesh; clear() would be allowed to
    // keep the capacity.
    std::string().swap(bytes);
    return Build(data, options, device, adjacency, materials, numMaterials, mesh);
}
