// The particle layer's sprites in one draw: each sprite's triangles are placed
// by its world matrix here and all of them are drawn in the order of the pool,
// so blending and depth come out as with one draw per sprite. Each particle's
// own colour, which one draw per sprite sets as the material, travels in the
// vertices: the diffuse (and ambient) colour in the vertex colour, the specular
// colour in a second one, and the lighting takes both from there.
#include "layers/particle_layer.h"

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kNoElement = -1;

// Byte offset of the first element of a usage with three floats; kNoElement when there is none.
int FindFloat3(const D3DVERTEXELEMENT9* elements, BYTE usage)
{
    for (unsigned i = 0; i < MAX_FVF_DECL_SIZE && elements[i].Stream != 0xFF; ++i)
        if (elements[i].Stream == 0 && elements[i].Usage == usage && elements[i].UsageIndex == 0)
            return elements[i].Type == D3DDECLTYPE_FLOAT3 ? static_cast<int>(elements[i].Offset) : kNoElement;
    return kNoElement;
}

// Byte offset of the first element of a usage with a colour word; kNoElement when there is none.
int FindColour(const D3DVERTEXELEMENT9* elements, BYTE usageIndex)
{
    for (unsigned i = 0; i < MAX_FVF_DECL_SIZE && elements[i].Stream != 0xFF; ++i)
        if (elements[i].Stream == 0 && elements[i].Usage == D3DDECLUSAGE_COLOR && elements[i].UsageIndex == usageIndex)
            return elements[i].Type == D3DDECLTYPE_D3DCOLOR ? static_cast<int>(elements[i].Offset) : kNoElement;
    return kNoElement;
}

// The colour word of a material colour, each channel rounded to the nearest step.
D3DCOLOR ColourWord(const D3DXVECTOR4& c)
{
    auto channel = [](float v) { return static_cast<D3DCOLOR>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (channel(c.w) << 24) | (channel(c.x) << 16) | (channel(c.y) << 8) | channel(c.z);
}

void Transform(unsigned char* at, const D3DXMATRIX& m, bool point)
{
    D3DXVECTOR3 v;
    std::memcpy(&v, at, sizeof(v));
    D3DXVECTOR3 out;
    if (point)
        D3DXVec3TransformCoord(&out, &v, &m);
    else
        D3DXVec3TransformNormal(&out, &v, &m);
    std::memcpy(at, &out, sizeof(out));
}

// The sprite's subset 0 as vertex indices, three per triangle, in drawing order.
bool SubsetTriangles(ID3DXMesh* mesh, std::vector<DWORD>& corners)
{
    const DWORD faces = mesh->GetNumFaces();
    const DWORD vertices = mesh->GetNumVertices();
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    void* indices = nullptr;
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices)))
        return false;
    if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes))) {
        mesh->UnlockIndexBuffer();
        return false;
    }
    bool ok = true;
    for (DWORD f = 0; f < faces && ok; ++f) {
        if (attributes[f] != 0)
            continue;
        for (DWORD c = 0; c < 3; ++c) {
            const DWORD i = wide ? static_cast<const DWORD*>(indices)[f * 3 + c]
                                 : static_cast<const WORD*>(indices)[f * 3 + c];
            ok = ok && i < vertices;
            corners.push_back(i);
        }
    }
    mesh->UnlockAttributeBuffer();
    mesh->UnlockIndexBuffer();
    return ok;
}

}  // namespace

bool ZParticleLayer::DrawSpritesBatched(const D3DXVECTOR3& baseAngles, float aspect, float transparency,
                                        ID3DXMesh* sprite)
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
    if (device == nullptr || sprite == nullptr || FAILED(sprite->GetDeclaration(elements)))
        return false;
    const size_t spriteStride = sprite->GetNumBytesPerVertex();
    const int position = FindFloat3(elements, D3DDECLUSAGE_POSITION);
    const int normal = FindFloat3(elements, D3DDECLUSAGE_NORMAL);
    const int tangent = FindFloat3(elements, D3DDECLUSAGE_TANGENT);
    const int colour = FindColour(elements, 0);
    unsigned count = 0;
    while (count < MAX_FVF_DECL_SIZE && elements[count].Stream != 0xFF)
        ++count;
    std::vector<DWORD> corners;
    // Without a vertex colour to carry the particle's colour, or with one already
    // carrying a specular colour, one draw per sprite does the work.
    if (position == kNoElement || colour == kNoElement || FindColour(elements, 1) != kNoElement ||
        count + 1 >= MAX_FVF_DECL_SIZE || spriteStride == 0 || !SubsetTriangles(sprite, corners) || corners.empty())
        return false;
    // The sprite's layout with the specular colour word appended to every vertex.
    const int specularAt = static_cast<int>(spriteStride);
    elements[count + 1] = elements[count];  // the end marker
    elements[count] = {0, static_cast<WORD>(specularAt), D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT,
                       D3DDECLUSAGE_COLOR, 1};
    const size_t stride = spriteStride + sizeof(D3DCOLOR);
    void* source = nullptr;
    if (FAILED(sprite->LockVertexBuffer(D3DLOCK_READONLY, &source)))
        return false;
    const auto* vertices = static_cast<const unsigned char*>(source);

    // Every sprite's corners, placed as its own draw would place them: points by
    // the world matrix, normals by its inverse transpose (as the device does).
    m_batch.clear();
    size_t sprites = 0;
    auto place = [&](int slot, const D3DXVECTOR3& at, const D3DXVECTOR3& rotation, const ZParticle& particle,
                     D3DCOLOR diffuse, D3DCOLOR specular) {
        const D3DXMATRIX world = ParticleWorld(slot, at, rotation, particle, baseAngles, aspect);
        D3DXMATRIX inverse, normals;
        if (!D3DXMatrixInverse(&inverse, nullptr, &world))
            inverse = world;
        D3DXMatrixTranspose(&normals, &inverse);
        const size_t first = m_batch.size();
        m_batch.resize(first + corners.size() * stride);
        unsigned char* out = m_batch.data() + first;
        for (DWORD corner : corners) {
            std::memcpy(out, vertices + static_cast<size_t>(corner) * spriteStride, spriteStride);
            std::memcpy(out + colour, &diffuse, sizeof(diffuse));
            std::memcpy(out + specularAt, &specular, sizeof(specular));
            Transform(out + position, world, true);
            if (normal != kNoElement)
                Transform(out + normal, normals, false);
            if (tangent != kNoElement)
                Transform(out + tangent, world, false);
            out += stride;
        }
        ++sprites;
    };
    for (int i = 0; i < kPoolSize; ++i) {
        const ZParticle& particle = Pool()[static_cast<size_t>(i)];
        if (!particle.IsAlive() || !(particle.size > 0.0f))
            continue;
        D3DXVECTOR4 diffuse, specular;
        g_RenderDevice.ComputeMaterialColours(particle.colour.x, particle.colour.y, particle.colour.z,
                                              1.0f - transparency, diffuse, specular);
        const D3DCOLOR diffuseWord = ColourWord(diffuse), specularWord = ColourWord(specular);
        place(i, particle.position, particle.rotation, particle, diffuseWord, specularWord);
        const int k = std::min(particle.trailLength, particle.trailCount);
        for (int j = 0; j < k; ++j) {
            const int s = particle.TrailSlot(j);
            place(i, particle.trailPositions[s], particle.trailRotations[s], particle, diffuseWord, specularWord);
        }
    }
    sprite->UnlockVertexBuffer();
    if (sprites == 0)
        return true;

    // The placed corners are in world space; they are drawn with the sprite's own vertex layout.
    g_RenderDevice.SetWorldMatrix(MatrixIdentity());
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (FAILED(device->CreateVertexDeclaration(elements, &declaration)))
        return false;
    device->SetVertexDeclaration(declaration);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    const size_t triangles = m_batch.size() / stride / 3;
    // A draw takes at most 0xFFFFF triangles; the pool's 26000 sprites stay far below.
    constexpr size_t kMaxTriangles = 0xFFFFF / 3 * 3;
    for (size_t done = 0; done < triangles; done += kMaxTriangles) {
        const size_t count = std::min(kMaxTriangles, triangles - done);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count), m_batch.data() + done * 3 * stride,
                                static_cast<UINT>(stride));
    }
    // Back to the material for everything drawn after (the states every other draw expects).
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    declaration->Release();
    return true;
}
