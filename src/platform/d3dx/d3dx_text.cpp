/*
 * Turns a string and a font into a managed mesh. BuildTextMesh first fills vertex and index lists
 * in memory, then a mesh of exactly that size is created and both lists are copied into its locked
 * buffers. Adjacency is generated from the finished mesh, and the caller's mesh pointer is set
 * only after every step has succeeded.
 */
#include "platform/d3dx/d3dx_text.h"

#include "platform/d3dx/text_mesh.h"

#include <cstring>
#include <new>

HRESULT D3DXCreateTextW(IDirect3DDevice9* device, const zplat::GdiFont* font, const char16_t* text, float deviation,
                        float extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency, void* /*glyphMetrics*/)
{
    if (mesh == nullptr)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // Both outputs are nulled before font and text are checked, so later failures leave the caller
    // with null pointers.
    if (adjacency != nullptr)
        *adjacency = nullptr;
    if (font == nullptr || text == nullptr)
        return D3DERR_INVALIDCALL;

    zplat::TextMeshData data;
    try
    {
        if (!zplat::BuildTextMesh(*font, text, deviation, extrusion, data))
            return E_FAIL;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    if (data.FaceCount() == 0 || data.vertices.empty())
        return E_FAIL;

    const DWORD faces = static_cast<DWORD>(data.FaceCount());
    const DWORD vertices = static_cast<DWORD>(data.vertices.size());
    ID3DXMesh* result = nullptr;
    HRESULT hr = D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, device, &result);
    if (FAILED(hr))
        return hr;
    void* vb = nullptr;
    void* ib = nullptr;
    if (FAILED(result->LockVertexBuffer(0, &vb)) || FAILED(result->LockIndexBuffer(0, &ib)))
    {
        result->Release();
        return E_FAIL;
    }
    // A plain byte copy: TextMeshVertex has to match the vertex format requested above, position
    // followed by normal.
    std::memcpy(vb, data.vertices.data(), data.vertices.size() * sizeof(zplat::TextMeshVertex));
    std::memcpy(ib, data.indices.data(), data.indices.size() * sizeof(std::uint16_t));
    result->UnlockVertexBuffer();
    result->UnlockIndexBuffer();

    if (adjacency != nullptr)
    {
        // Three DWORDs per face, so 10 faces need 120 bytes.
        hr = D3DXCreateBuffer(faces * 3 * sizeof(DWORD), adjacency);
        if (FAILED(hr) || FAILED(result->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()))))
        {
            if (*adjacency != nullptr)
                (*adjacency)->Release();
            *adjacency = nullptr;
            result->Release();
            // When only GenerateAdjacency failed, hr still holds the success of D3DXCreateBuffer,
            // so E_FAIL is substituted.
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    *mesh = result;
    return S_OK;
}
