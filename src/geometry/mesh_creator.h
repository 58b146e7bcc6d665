#pragma once
// ZMeshCreator: the one builder of every procedural mesh. Vertices and index triples
// collect in two static buffers (60000 each); CreateMesh copies them into a mesh with
// 16-bit indices. Only one builder exists at a time on a thread (each thread that
// builds meshes allocates its own buffers).
#include <cstdint>

#include "geometry/geometry_maths.h"
#include "platform/d3dx/d3dx_math.h"

class ZVertexLookup;
class ID3DXMesh;
struct IDirect3DDevice9;

enum DecorationFlags : int
{
    DecorationSphered = 1,
    DecorationHairy = 2,
    DecorationSpikes = 4,
    DecorationSequinned = 8,
    DecorationDiamonds = 16,
};

class ZMeshCreator
{
public:
    static constexpr int kMaxVertices = 60000;
    static constexpr int kMaxTriangles = 60000;
    static constexpr int MAX_NEW_VERTICES = 50;
    static constexpr int MAX_NEW_TRIANGLES = 32;

    static bool AllocateBuffers();
    static void FreeBuffers();

    ZMeshCreator(int flags, float explosion, bool decorationsOnly, const ZBox& referenceBox,
                 float maxEdgeLengthSq, float decorationSize, float decorationDensity);
    ~ZMeshCreator();
    ZMeshCreator(const ZMeshCreator&) = delete;
    ZMeshCreator& operator=(const ZMeshCreator&) = delete;

    // False for a builder made while another existed: every operation then adds nothing.
    bool IsUsable() const;

    int AddVertex(const ZVertex& vertex, bool merge);
    bool AddTriangle(int a, int b, int c);
    bool AddQuadIndices(int a, int b, int c, int d);
    bool AddQuad(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d, const D3DXVECTOR3& normal);
    bool AddTriangleVertices(const ZVertex& a, const ZVertex& b, const ZVertex& c, bool flat);
    bool AddQuadVertices(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d, bool flat);
    bool AddMirroredCopy();
    bool AddBackFaces();
    void FlipFaces();
    void AddBox(const ZBox& box, const D3DXMATRIX* textureMatrix, const bool faces[6], float tilt);
    bool AddSphere(const D3DXVECTOR3& centre, float radius, const D3DXMATRIX* textureMatrix, float tilt, int quality);
    bool AddCylinder(const D3DXVECTOR3& centre, float radius, float halfLength, const D3DXMATRIX* textureMatrix,
                     float tilt, int quality);
    void AddPolygon(ZPolygon polygon, const D3DXMATRIX* textureMatrix);
    ID3DXMesh* CreateMesh(IDirect3DDevice9* device, uint32_t colour);

    // Decorations of one polygon (hairs, spikes, sequins, gems).
    void DecorateTriangle(const ZPolygon& polygon, const D3DXMATRIX* textureMatrix);
    void InstanceTemplate(const ZPolygon& polygon, const ZVertex* templateVertices, int vertexCount,
                          const int* templateTriangles, int triangleCount, const D3DXVECTOR3& normal,
                          const D3DXVECTOR3& baseAngles, const D3DXVECTOR3& ranges, const D3DXMATRIX* textureMatrix);

    int GetVertexCount() const { return m_vertexCount; }
    int GetTriangleCount() const { return m_triangleCount; }
    // The builder's buffers, for the mesh object and for checks.
    static const ZVertex* GetVertices();
    static const uint32_t* GetIndices();  // three per triangle
    static ZMeshCreator* GetInstance();
    // Counts of the last CreateMesh, whose vertices and indices stay in the buffers until the next build.
    static int GetLastMeshVertexCount();
    static int GetLastMeshTriangleCount();

private:
    ID3DXMesh* CopyToMesh(IDirect3DDevice9* device);
    void AddPolygonAt(ZPolygon& polygon, const D3DXMATRIX* textureMatrix, int depth);
    void AppendVertexUnchecked(const ZVertex& v);
    int FindMergeTarget(const ZVertex& v);
    void AppendTriangleUnchecked(int a, int b, int c);

    int m_flags = 0;
    float m_explosion = 0.0f;
    bool m_decorationsOnly = false;
    ZBox m_referenceBox;
    float m_maxEdgeLengthSq = 0.0f;
    float m_decorationSize = 0.0f;
    float m_decorationDensity = 0.0f;
    int m_vertexCount = 0;
    int m_triangleCount = 0;
    ZVertexLookup* m_lookup = nullptr;
};
