#pragma once
// ZShadowVolume: the crease and boundary edges of a mesh, extruded away from a
// point light into a shared static buffer and drawn into the stencil buffer
// (shadows) or as additive or subtractive geometry (light beams).
#include <cstdint>

#include "foundation/zvertex.h"
#include "platform/d3dx/d3dx_mesh.h"

struct ShadowEdge
{
    D3DXVECTOR3 a;
    D3DXVECTOR3 b;
    D3DXVECTOR3 normal1;
    D3DXVECTOR3 normal2;
    int32_t faceCount;  // 0 unused, 1 boundary, 2 crease
};

class ZShadowVolume
{
public:
    static constexpr int kMaxEdges = 10000;
    static constexpr int kMaxVertices = 60000;

    explicit ZShadowVolume(ID3DXMesh* mesh);
    ~ZShadowVolume();
    ZShadowVolume(const ZShadowVolume&) = delete;
    ZShadowVolume& operator=(const ZShadowVolume&) = delete;

    static bool AllocateBuffer();
    static void FreeBuffer();

    bool AddEdge(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& normal);
    // Extrudes the silhouette for a light in model space; false when nothing was written.
    bool Extrude(const D3DXVECTOR3& light, const D3DXVECTOR3& colour, float scale, bool infinite);
    // False when nothing was drawn (also for a singular world matrix).
    bool Draw(const D3DXVECTOR3& light, const D3DXVECTOR3& colour, float scale, const D3DXMATRIX& world, bool stencilPass);

    bool IsValid() const { return m_valid != 0; }
    int GetEdgeCount() const { return m_edgeCount; }
    const ShadowEdge* GetEdges() const { return m_edges; }
    int GetVertexCount() const { return m_vertexCount; }
    static const ZVertex* GetVertices();

private:
    void Compact();

    uint8_t m_valid = 1;
    int m_edgeCount = 0;
    int m_capacity = 0;  // entries the edge array holds
    ShadowEdge* m_edges = nullptr;
    int m_vertexCount = 0;
};
