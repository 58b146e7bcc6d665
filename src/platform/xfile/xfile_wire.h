#pragma once
// The mesh of an .X model as the reader program hands it back over its pipe. The
// reader runs the third-party importer in a process of its own, so this record is
// all that crosses into the program, and the program checks every field of it.
//
// Layout (little-endian, as the machine writes it): the 8-byte mark "ZMXMESH1",
// then vertex, face and material counts (u32 each), the vertices (8 floats each:
// position, normal, texture u v), three u32 indices per face, one u32 material per
// face, then per material 13 floats (diffuse, specular and emissive r g b a, power)
// and the texture name as a u32 length and its bytes (no terminator).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zplat {

struct XMeshVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

struct XMeshMaterial
{
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 0};
    float emissive[4] = {0, 0, 0, 0};
    float power = 0.0f;
    std::string texture;  // empty: the material names no texture
};

struct XMeshData
{
    std::vector<XMeshVertex> vertices;
    std::vector<std::uint32_t> indices;     // three per face
    std::vector<std::uint32_t> attributes;  // one material index per face
    std::vector<XMeshMaterial> materials;
};

// Limits of an answer the program accepts (a model beyond them is refused).
constexpr std::uint32_t kXMeshMaxVertices = 1u << 22;
constexpr std::uint32_t kXMeshMaxFaces = 1u << 22;
constexpr std::uint32_t kXMeshMaxMaterials = 4096;
constexpr std::uint32_t kXMeshMaxTextureName = 4096;

std::string EncodeXMesh(const XMeshData& mesh);

// False for anything but one complete, consistent record: wrong mark, counts beyond
// the limits or the data, an index outside the vertices, a material index outside
// the materials, a position that is not finite, bytes left over. Normals and
// texture coordinates that are not finite become 0.
bool DecodeXMesh(const unsigned char* data, std::size_t size, XMeshData& out);

}  // namespace zplat
