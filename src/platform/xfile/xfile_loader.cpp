#include "platform/xfile/xfile_loader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/sys/file.h"

namespace
{
std::string ToUtf8(const char16_t* text)
{
    std::string out;
    for (const char16_t* p = text; p && *p; ++p)
    {
        uint32_t c = *p;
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
    if (bytes.size() < 16 || bytes.compare(8, 3, "txt") != 0)
        return false;
    const uint64_t limit = bytes.size();
    size_t i = 16;
    while (i < bytes.size())
    {
        const char c = bytes[i];
        if (c >= '0' && c <= '9' && (bytes[i - 1] < '0' || bytes[i - 1] > '9') && bytes[i - 1] != '.' &&
            bytes[i - 1] != 'e' && bytes[i - 1] != 'E' && !std::isalpha(static_cast<unsigned char>(bytes[i - 1])) &&
            bytes[i - 1] != '_')
        {
            uint64_t value = 0;
            size_t j = i;
            while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9')
            {
                value = value * 10 + static_cast<uint64_t>(bytes[j] - '0');
                if (value > limit * 16)
                    break;
                ++j;
            }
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

bool IsFinite(float f) { return std::isfinite(f); }

struct LoadedVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

HRESULT Build(const aiScene* scene, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
              ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** meshOut)
{
    std::vector<LoadedVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DWORD> attributes;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!mesh || !mesh->mVertices)
            continue;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        {
            LoadedVertex out{};
            out.x = mesh->mVertices[v].x;
            out.y = mesh->mVertices[v].y;
            out.z = mesh->mVertices[v].z;
            if (!IsFinite(out.x) || !IsFinite(out.y) || !IsFinite(out.z))
                return E_FAIL;
            if (mesh->mNormals)
            {
                out.nx = mesh->mNormals[v].x;
                out.ny = mesh->mNormals[v].y;
                out.nz = mesh->mNormals[v].z;
            }
            if (mesh->mTextureCoords[0])
            {
                // The file's v runs downwards; the importer turned it upwards.
                out.u = mesh->mTextureCoords[0][v].x;
                out.v = 1.0f - mesh->mTextureCoords[0][v].y;
            }
            for (float* f : {&out.nx, &out.ny, &out.nz, &out.u, &out.v})
                if (!IsFinite(*f))
                    *f = 0.0f;
            vertices.push_back(out);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            bool valid = true;
            for (int k = 0; k < 3; ++k)
                valid = valid && face.mIndices[k] < mesh->mNumVertices;
            if (!valid)
                continue;
            for (int k = 0; k < 3; ++k)
                indices.push_back(base + face.mIndices[k]);
            attributes.push_back(mesh->mMaterialIndex);
        }
    }
    if (indices.empty() || vertices.empty())
        return E_FAIL;

    static const D3DVERTEXELEMENT9 kDeclaration[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    const bool wide = vertices.size() > 65535;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXCreateMesh(static_cast<DWORD>(attributes.size()), static_cast<DWORD>(vertices.size()),
                                options | (wide ? D3DXMESH_32BIT : 0u), kDeclaration, device, &mesh);
    if (FAILED(hr) || !mesh)
        return FAILED(hr) ? hr : E_FAIL;
    void* data = nullptr;
    if (SUCCEEDED(mesh->LockVertexBuffer(0, &data)) && data)
    {
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(LoadedVertex));
        mesh->UnlockVertexBuffer();
    }
    if (SUCCEEDED(mesh->LockIndexBuffer(0, &data)) && data)
    {
        if (wide)
            std::memcpy(data, indices.data(), indices.size() * sizeof(uint32_t));
        else
            for (size_t i = 0; i < indices.size(); ++i)
                static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(indices[i]);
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
        if (SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(3 * attributes.size() * sizeof(DWORD)), adjacency)))
            mesh->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    const unsigned materialCount = scene->mNumMaterials;
    if (numMaterials)
        *numMaterials = materialCount;
    if (materials)
    {
        *materials = nullptr;
        std::vector<std::string> names(materialCount);
        size_t textBytes = 0;
        for (unsigned i = 0; i < materialCount; ++i)
        {
            aiString texture;
            if (scene->mMaterials[i] && scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
                names[i] = texture.C_Str();
            textBytes += names[i].empty() ? 0 : names[i].size() + 1;
        }
        const size_t recordBytes = materialCount * sizeof(D3DXMATERIAL);
        if (materialCount > 0 && SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(recordBytes + textBytes), materials)))
        {
            auto* records = static_cast<D3DXMATERIAL*>((*materials)->GetBufferPointer());
            char* text = reinterpret_cast<char*>(records) + recordBytes;
            for (unsigned i = 0; i < materialCount; ++i)
            {
                D3DXMATERIAL& r = records[i];
                std::memset(&r, 0, sizeof r);
                const aiMaterial* material = scene->mMaterials[i];
                aiColor4D c(1, 1, 1, 1);
                if (material && aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &c) == AI_SUCCESS)
                    r.MatD3D.Diffuse = D3DCOLORVALUE{c.r, c.g, c.b, c.a};
                else
                    r.MatD3D.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
                if (material && aiGetMaterialColor(material, AI_MATKEY_COLOR_SPECULAR, &c) == AI_SUCCESS)
                    r.MatD3D.Specular = D3DCOLORVALUE{c.r, c.g, c.b, c.a};
                if (material && aiGetMaterialColor(material, AI_MATKEY_COLOR_EMISSIVE, &c) == AI_SUCCESS)
                    r.MatD3D.Emissive = D3DCOLORVALUE{c.r, c.g, c.b, c.a};
                float power = 0.0f;
                if (material && aiGetMaterialFloat(material, AI_MATKEY_SHININESS, &power) == AI_SUCCESS)
                    r.MatD3D.Power = power;
                if (!names[i].empty())
                {
                    std::memcpy(text, names[i].c_str(), names[i].size() + 1);
                    r.pTextureFilename = text;
                    text += names[i].size() + 1;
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
    try
    {
        Assimp::Importer importer;
        // The importer turns .X data right-handed; these two steps give back the file's own
        // left-handed coordinates and winding.
        const unsigned steps = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_MakeLeftHanded |
                               aiProcess_FlipWindingOrder | aiProcess_SortByPType;
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), steps, "x");
        if (!scene || !scene->mRootNode)
            return E_FAIL;
        return Build(scene, options, device, adjacency, materials, numMaterials, mesh);
    }
    catch (...)
    {
        if (*mesh)
            (*mesh)->Release();
        *mesh = nullptr;
        return E_FAIL;
    }
}
