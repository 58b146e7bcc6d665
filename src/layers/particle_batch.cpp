// The particle layer's sprites in one draw: each sprite's triangles are placed
// by its world matrix here and all of them are drawn in the order of the pool,
// so blending and depth come out as with one draw per sprite.
#include "layers/particle_layer.h"

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"

#include <algorithm>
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

bool ZParticleLayer::DrawSpritesBatched(const D3DXVECTOR3& baseAngles, float aspect, ID3DXMesh* sprite)
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
    if (device == nullptr || sprite == nullptr || FAILED(sprite->GetDeclaration(elements)))
        return false;
    const size_t stride = sprite->GetNumBytesPerVertex();
    const int position = FindFloat3(elements, D3DDECLUSAGE_POSITION);
    const int normal = FindFloat3(elements, D3DDECLUSAGE_NORMAL);
    const int tangent = FindFloat3(elements, D3DDECLUSAGE_TANGENT);
    std::vector<DWORD> corners;
    if (position == kNoElement || stride == 0 || !SubsetTriangles(sprite, corners) || corners.empty())
        return false;
    void* source = nullptr;
    if (FAILED(sprite->LockVertexBuffer(D3DLOCK_READONLY, &source)))
        return false;
    const auto* vertices = static_cast<const unsigned char*>(source);

    // Every sprite's corners, placed as its own draw would place them: points by
    // the world matrix, normals by its inverse transpose (as the device does).
    m_batch.clear();
    size_t sprites = 0;
    auto place = [&](int slot, const D3DXVECTOR3& at, const D3DXVECTOR3& rotation, const ZParticle& particle) {
        const D3DXMATRIX world = ParticleWorld(slot, at, rotation, particle, baseAngles, aspect);
        D3DXMATRIX inverse, normals;
        if (!D3DXMatrixInverse(&inverse, nullptr, &world))
            inverse = world;
        D3DXMatrixTranspose(&normals, &inverse);
        const size_t first = m_batch.size();
        m_batch.resize(first + corners.size() * stride);
        unsigned char* out = m_batch.data() + first;
        for (DWORD corner : corners) {
            std::memcpy(out, vertices + static_cast<size_t>(corner) * stride, stride);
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
        const ZParticle& particle = m_pool[static_cast<size_t>(i)];
        if (!particle.IsAlive() || !(particle.size > 0.0f))
            continue;
        place(i, particle.position, particle.rotation, particle);
        const int k = std::min(particle.trailLength, particle.trailCount);
        for (int j = 0; j < k; ++j) {
            const int s = particle.TrailSlot(j);
            place(i, particle.trailPositions[s], particle.trailRotations[s], particle);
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
    const size_t triangles = m_batch.size() / stride / 3;
    // A draw takes at most 0xFFFFF triangles; the pool's 26000 sprites stay far below.
    constexpr size_t kMaxTriangles = 0xFFFFF / 3 * 3;
    for (size_t done = 0; done < triangles; done += kMaxTriangles) {
        const size_t count = std::min(kMaxTriangles, triangles - done);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count), m_batch.data() + done * 3 * stride,
                                static_cast<UINT>(stride));
    }
    declaration->Release();
    return true;
}
