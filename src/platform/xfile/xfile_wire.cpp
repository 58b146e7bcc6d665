/*
 * Writes a mesh as one flat byte record and reads it back, checking everything on the way in. The
 * record is a mark, three counts, the vertex, index and attribute arrays, then each material with
 * its texture name. EncodeXMesh does no checking, while DecodeXMesh goes through the
 * bounds-checked Reader and treats the input as possibly damaged. Numbers and vertices are copied
 * as they lie in memory, so both sides must share byte order and the layout of XMeshVertex.
 */
#include "platform/xfile/xfile_wire.h"

#include <cmath>
#include <cstring>

namespace zplat {
namespace {

constexpr char kMark[8] = {'Z', 'M', 'X', 'M', 'E', 'S', 'H', '1'};

void PutU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutFloat(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// A cursor over bytes it does not own. A read that does not fit returns false and leaves both the
// position and the destination unchanged.
class Reader
{
public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    // m_pos never exceeds m_size, so the subtraction cannot wrap, whereas m_pos + bytes could for
    // a huge length.
    bool Has(std::size_t bytes) const { return bytes <= m_size - m_pos; }
    bool U32(std::uint32_t& v) { return Take(&v, 4); }
    bool Float(float& v) { return Take(&v, 4); }
    bool Take(void* dest, std::size_t bytes)
    {
        if (!Has(bytes))
            return false;
        // An empty vector may hand over a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (bytes)
            std::memcpy(dest, m_data + m_pos, bytes);
        m_pos += bytes;
        return true;
    }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace

// No index count is written: the decoder assumes three per attribute, so indices must hold exactly
// 3 * attributes.size() entries.
std::string EncodeXMesh(const XMeshData& mesh)
{
    std::string out(kMark, sizeof kMark);
    PutU32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
    PutU32(out, static_cast<std::uint32_t>(mesh.attributes.size()));
    PutU32(out, static_cast<std::uint32_t>(mesh.materials.size()));
    out.append(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size() * sizeof(XMeshVertex));
    out.append(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * 4);
    out.append(reinterpret_cast<const char*>(mesh.attributes.data()), mesh.attributes.size() * 4);
    for (const XMeshMaterial& m : mesh.materials)
    {
        for (float f : m.diffuse)
            PutFloat(out, f);
        for (float f : m.specular)
            PutFloat(out, f);
        for (float f : m.emissive)
            PutFloat(out, f);
        PutFloat(out, m.power);
        PutU32(out, static_cast<std::uint32_t>(m.texture.size()));
        out += m.texture;
    }
    return out;
}

// On false, out may be partly filled and the caller has to discard it.
bool DecodeXMesh(const unsigned char* data, std::size_t size, XMeshData& out)
{
    out = XMeshData{};
    if (!data)
        return false;
    Reader r(data, size);
    char mark[8];
    std::uint32_t vertexCount = 0, faceCount = 0, materialCount = 0;
    if (!r.Take(mark, 8) || std::memcmp(mark, kMark, 8) != 0 || !r.U32(vertexCount) || !r.U32(faceCount) ||
        !r.U32(materialCount))
        return false;
    if (vertexCount > kXMeshMaxVertices || faceCount > kXMeshMaxFaces || materialCount > kXMeshMaxMaterials)
        return false;
    // Checked before anything is reserved, so a lying count costs nothing.
    const std::size_t fixedBytes = std::size_t(vertexCount) * sizeof(XMeshVertex) + std::size_t(faceCount) * 16 +
                                   std::size_t(materialCount) * (13 * 4 + 4);
    if (!r.Has(fixedBytes))
        return false;
    out.vertices.resize(vertexCount);
    out.indices.resize(std::size_t(faceCount) * 3);
    out.attributes.resize(faceCount);
    r.Take(out.vertices.data(), out.vertices.size() * sizeof(XMeshVertex));
    r.Take(out.indices.data(), out.indices.size() * 4);
    r.Take(out.attributes.data(), out.attributes.size() * 4);
    for (XMeshVertex& v : out.vertices)
    {
        // A position that is not finite fails the whole mesh, while a bad normal or texture
        // coordinate is merely set to zero.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
        for (float* f : {&v.nx, &v.ny, &v.nz, &v.u, &v.v})
            if (!std::isfinite(*f))
                *f = 0.0f;
    }
    for (std::uint32_t i : out.indices)
        if (i >= vertexCount)
            return false;
    for (std::uint32_t a : out.attributes)
        if (a >= materialCount && !(materialCount == 0 && a == 0))
            return false;
    out.materials.resize(materialCount);
    for (XMeshMaterial& m : out.materials)
    {
        // These results can go unchecked: once a four-byte read fails, fewer than four bytes
        // remain, so the power and length reads below fail too. It happens when an earlier name
        // has used up bytes counted for this material.
        for (float& f : m.diffuse)
            r.Float(f);
        for (float& f : m.specular)
            r.Float(f);
        for (float& f : m.emissive)
            r.Float(f);
        std::uint32_t length = 0;
        if (!r.Float(m.power) || !r.U32(length) || length > kXMeshMaxTextureName || !r.Has(length))
            return false;
        for (float* f : {&m.diffuse[0], &m.diffuse[1], &m.diffuse[2], &m.diffuse[3], &m.specular[0], &m.specular[1],
                         &m.specular[2], &m.specular[3], &m.emissive[0], &m.emissive[1], &m.emissive[2],
                         &m.emissive[3], &m.power})
            if (!std::isfinite(*f))
                *f = 0.0f;
        m.texture.resize(length);
        r.Take(m.texture.data(), length);
        // The name is later used as a C string, which would end at an embedded zero.
        if (m.texture.find('\0') != std::string::npos)
            return false;
    }
    // Bytes left over mean that the counts and the content disagree, so the record is rejected.
    return r.AtEnd();
}

}  // namespace zplat
