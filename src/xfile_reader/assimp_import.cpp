/*
 * Reads a .X model from memory with Assimp and copies it into one flat zplat::XMeshData.
 * ImportXFile runs the importer and hands the scene to Convert, which appends the meshes to shared
 * vertex and index lists with one material number per triangle, then fills the material records. A
 * false result can leave the output partly filled, so its contents must not be used then.
 */
#include "assimp_import.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>

namespace zxreader {
namespace {

// Each AI_MATKEY macro expands to key, type and index and so fills three parameters here. dest
// needs room for four floats and keeps its values when the colour is missing.
void CopyColour(const aiMaterial* material, const char* key, unsigned type, unsigned index, float* dest)
{
    aiColor4D c;
    if (material && aiGetMaterialColor(material, key, type, index, &c) == AI_SUCCESS)
    {
        dest[0] = c.r;
        dest[1] = c.g;
        dest[2] = c.b;
        dest[3] = c.a;
    }
}

bool Convert(const aiScene* scene, zplat::XMeshData& out)
{
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!mesh || !mesh->mVertices)
            continue;
        // Taken before this mesh's vertices are added, to turn its local indices into global ones:
        // after a first mesh of 4 vertices, index 2 of the next becomes 6.
        const std::uint32_t base = static_cast<std::uint32_t>(out.vertices.size());
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        {
            zplat::XMeshVertex vertex{};
            vertex.x = mesh->mVertices[v].x;
            vertex.y = mesh->mVertices[v].y;
            vertex.z = mesh->mVertices[v].z;
            // One vertex that is not finite refuses the whole file, while an unusable face below
            // is only left out.
            if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z))
                return false;
            if (mesh->mNormals)
            {
                vertex.nx = mesh->mNormals[v].x;
                vertex.ny = mesh->mNormals[v].y;
                vertex.nz = mesh->mNormals[v].z;
            }
            if (mesh->mTextureCoords[0])
            {
                // The file's v runs downwards; the importer turned it upwards.
                vertex.u = mesh->mTextureCoords[0][v].x;
                vertex.v = 1.0f - mesh->mTextureCoords[0][v].y;
            }
            out.vertices.push_back(vertex);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        {
            const aiFace& face = mesh->mFaces[f];
            // Triangulation leaves points and lines alone, with one or two indices. Skipping them
            // keeps exactly three indices per entry in attributes.
            if (face.mNumIndices != 3 || !face.mIndices)
                continue;
            bool valid = true;
            for (int k = 0; k < 3; ++k)
                valid = valid && face.mIndices[k] < mesh->mNumVertices;
            if (!valid)
                continue;
            for (int k = 0; k < 3; ++k)
                out.indices.push_back(base + face.mIndices[k]);
            out.attributes.push_back(mesh->mMaterialIndex);
        }
        if (out.vertices.size() > zplat::kXMeshMaxVertices || out.attributes.size() > zplat::kXMeshMaxFaces)
            return false;
    }
    if (out.indices.empty() || out.vertices.empty() || scene->mNumMaterials > zplat::kXMeshMaxMaterials)
        return false;
    out.materials.resize(scene->mNumMaterials);
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
    {
        const aiMaterial* material = scene->mMaterials[i];
        zplat::XMeshMaterial& record = out.materials[i];
        CopyColour(material, AI_MATKEY_COLOR_DIFFUSE, record.diffuse);
        CopyColour(material, AI_MATKEY_COLOR_SPECULAR, record.specular);
        CopyColour(material, AI_MATKEY_COLOR_EMISSIVE, record.emissive);
        float power = 0.0f;
        if (material && aiGetMaterialFloat(material, AI_MATKEY_SHININESS, &power) == AI_SUCCESS)
            record.power = power;
        aiString texture;
        if (material && material->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
            record.texture = texture.C_Str();
        // An overlong name is dropped, not cut, and the mesh still loads.
        if (record.texture.size() > zplat::kXMeshMaxTextureName)
            record.texture.clear();
    }
    // With two materials 0 and 1 pass and 2 fails; with none, only 0 passes.
    for (std::uint32_t a : out.attributes)
        if (a >= out.materials.size() && !(out.materials.empty() && a == 0))
            return false;
    return true;
}

}  // namespace

bool ImportXFile(const std::string& bytes, zplat::XMeshData& out)
{
    out = zplat::XMeshData{};
    try
    {
        // The importer owns the scene and frees it at the end of this block, so Convert has to
        // copy what it keeps.
        Assimp::Importer importer;
        // The importer turns .X data right-handed; these two steps give back the file's own
        // left-handed coordinates and winding.
        const unsigned steps = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_MakeLeftHanded |
                               aiProcess_FlipWindingOrder | aiProcess_SortByPType;
        // PreTransformVertices applies the node transforms, so Convert can read mMeshes without
        // walking the nodes. The "x" names the format, as bytes in memory have no file extension.
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), steps, "x");
        return scene && scene->mRootNode && Convert(scene, out);
    }
    catch (...)
    {
        return false;
    }
}

}  // namespace zxreader
