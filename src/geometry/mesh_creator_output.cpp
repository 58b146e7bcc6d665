// The creator's buffers become one mesh in the device's vertex format with 16-bit indices.
#include "geometry/mesh_creator.h"
#include "geometry/render_bridge.h"

// Returns null when the mesh cannot be created; otherwise the caller owns the returned reference
// and must release it.
ID3DXMesh* ZMeshCreator::CopyToMesh(IDirect3DDevice9* device)
{
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateMesh(static_cast<DWORD>(m_triangleCount), static_cast<DWORD>(m_vertexCount), 0,
                              geometry_render::VertexDeclaration(), device, &mesh)) ||
        !mesh)
        return nullptr;
    void* vertices = nullptr;
    if (SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_DISCARD, &vertices)) && vertices)
    {
        geometry_render::CopyVerticesToDevice(GetVertices(), vertices, m_vertexCount);
        mesh->UnlockVertexBuffer();
    }
    void* indices = nullptr;
    if (SUCCEEDED(mesh->LockIndexBuffer(D3DLOCK_DISCARD, &indices)) && indices)
    {
        auto* out = static_cast<uint16_t*>(indices);
        const uint32_t* in = GetIndices();
        // The builder stops at 60000 vertices, so the highest index is 59999 and fits in 16 bits;
        // the mask loses nothing. Raising kMaxVertices above 65536 would break this.
        for (int i = 0; i < 3 * m_triangleCount; ++i)
            out[i] = static_cast<uint16_t>(in[i] & 0xFFFFu);
        mesh->UnlockIndexBuffer();
    }
    return mesh;
}
