#pragma once
// ZMeshOutline: one flat drawing as directed edges, checked and linked into closed
// contours, then extruded into a mesh in one of the extrusion styles. The edges and
// the cap triangles live in static buffers, so only one instance works at a time
// (on each thread: a thread that builds meshes allocates its own buffers).
#include <cstdint>

#include "geometry/geometry_maths.h"
#include "geometry/outline_edge.h"
#include "platform/d3dx/d3dx_math.h"

class ZMeshCreator;
class ID3DXMesh;
struct IDirect3DDevice9;

// What the pixel styles read of a character's key.
struct ZPixelStyleParameters
{
    int style = 14;
    float explosion = 0.0f;
    int quality = 1;
    float pixelSizeX = 0.75f;
    float pixelSizeY = 0.0f;
    uint32_t colour = 0x00FFFFFF;
};

class ZMeshOutline
{
public:
    static constexpr int kMaxEdges = 2000;
    static constexpr int kMaxTriangles = 1500;

    ZMeshOutline();
    ~ZMeshOutline();
    ZMeshOutline(const ZMeshOutline&) = delete;
    ZMeshOutline& operator=(const ZMeshOutline&) = delete;

    static bool AllocateBuffers();
    static void FreeBuffers();

    // False for a second object made while another exists: it touches nothing.
    bool IsUsable() const { return s_instance == this; }

    void Reset();
    // Adds the edge p to q; an edge nearly equal to it already there is kept
    // instead, and one running the other way is taken out (the shared side of
    // two faces). False when no slot is free.
    bool AddEdge(const D3DXVECTOR2& p, const D3DXVECTOR2& q);
    // AddEdge for each pair points[2k], points[2k + 1] in turn, with the same
    // result, found through a grid instead of a scan of every edge; false when
    // any AddEdge would have been.
    bool AddEdges(const D3DXVECTOR2* points, int count);
    bool AddRectangle(float x0, float x1, float y0, float y1);
    void TranslateScale(float tx, float ty, float s);
    // False, and nothing written, when fewer than four edge slots are free.
    bool MakeInvertedFrame(float margin);
    bool PrepareOutline(float inset);
    float HorizontalGap(const ZBox& otherBox, int otherCount, const ZOutlineEdge* otherEdges) const;

    ID3DXMesh* BuildExtrudedMesh(IDirect3DDevice9* device, int style, const D3DXMATRIX& textureMatrix,
                                 const D3DXVECTOR3& bevel, float explosion, float maxEdgeLengthSq,
                                 bool companion, float decorationSize, float decorationDensity,
                                 uint32_t colour, float revolveAngle);
    // Independent of any outline instance (the caller has deleted its own before the call).
    static ID3DXMesh* BuildPixelStyleMesh(IDirect3DDevice9* device, ID3DXMesh* faceMesh, const ZBox& box,
                                          const ZPixelStyleParameters& key, const D3DXMATRIX& textureMatrix);

    // Direct reads for the builders and the character meshes.
    const ZBox& GetBox() const { return m_box; }
    int GetEdgeCount() const { return m_edgeCount; }
    int GetContourCount() const { return m_contourCount; }
    int GetTriangleCount() const { return m_triangleCount; }
    int GetStyle() const { return m_style; }
    const ZOutlineEdge* GetEdges() const { return s_edges; }
    const ZPolygon* GetTriangles() const { return s_triangles; }

    // The steps of preparation, public for the tests of each rule.
    bool LinkEdges();
    void MergeShortEdges();
    void ComputeEdgeNormal(int i);
    void ComputeVertexData(int i);
    void RepairInset(float inset);
    void DropDegenerateLoops();
    int Validate();  // 0 when valid, else the first failing code 1..7
    bool NumberContours();
    void RemoveUnlinkedEdges();
    void ReverseEdge(int i);
    static D3DXVECTOR2 ComputeMiter(const D3DXVECTOR2& a, const D3DXVECTOR2& b);
    static D3DXVECTOR2 SmoothNormal(const D3DXVECTOR2& a, const D3DXVECTOR2& b);

    // Builders of the styles (the outline must be prepared and a build in progress).
    void BuildCap(float z, float inset, const D3DXMATRIX* transform);
    void BuildBand(float z0, float z1, float inset0, float inset1, float angle0, float angle1, bool flip);
    void BuildStraightBevel(const D3DXVECTOR3& bevel);
    void BuildRoundBevel(const D3DXVECTOR3& bevel);
    void BuildRing(float z, float width);
    void BuildRevolved(float angle);
    void BuildTubes(float radius, float z, int sides, bool flat);
    void BuildStruts(float radius, float z);
    void BuildComb(float density, float size);

private:
    void RunRecipe(int style, const D3DXVECTOR3& bevel, bool companion, float decorationSize,
                   float decorationDensity, float revolveAngle);
    void BevelSteps(const D3DXVECTOR3& bevel);
    void RemoveEdgeAt(int i);
    bool AppendEdge(const D3DXVECTOR2& p, const D3DXVECTOR2& q);
    int FirstEdgeOfContour(int contour) const;

    ZBox m_box;
    int32_t m_style = 0;
    D3DXMATRIX m_textureMatrix;
    ZMeshCreator* m_creator = nullptr;
    int32_t m_triangleCount = 0;
    int32_t m_edgeCount = 0;
    int32_t m_contourCount = 0;

    static thread_local ZMeshOutline* s_instance;
    static thread_local ZOutlineEdge* s_edges;
    static thread_local ZPolygon* s_triangles;
};
