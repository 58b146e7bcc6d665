#pragma once
// ZPipeBuilder: round tubes (chains of segments with caps and joints) and spheres,
// collected into one mesh through the mesh creator. A chain through P0 .. Pn is
// AddStartSegment (P0, P1), AddJoinedSegment (Pi-1, Pi) for i = 1 .. n-1 and
// AddEndSegment (Pn-1, Pn).
#include "platform/d3dx/d3dx_math.h"

class ZMeshCreator;
class ID3DXMesh;
struct IDirect3DDevice9;

class ZPipeBuilder
{
public:
    explicit ZPipeBuilder(int quality);
    ~ZPipeBuilder();
    ZPipeBuilder(const ZPipeBuilder&) = delete;
    ZPipeBuilder& operator=(const ZPipeBuilder&) = delete;

    // The creator exists; every operation does nothing without it.
    bool IsValid() const;
    int GetSides() const { return m_sides; }

    void AddSphere(const D3DXVECTOR3& centre, float radius);
    // A closed tube from a to b.
    void AddCappedSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius);
    // The first segment of a chain: the start cap and the ring at a.
    void AddStartSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius);
    // A middle segment: one ring at b joined to the previous ring; nothing for zero length.
    void AddJoinedSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius);
    // The last segment: a ring at b joined to the previous ring, and the end cap.
    void AddEndSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius);
    // The mesh in white; null without creator.
    ID3DXMesh* CreateMesh(IDirect3DDevice9* device);

    // The segment frame from a to b; false (nothing changed) for a continued
    // segment of nearly zero length.
    bool SetSegmentFrame(const D3DXVECTOR3& a, const D3DXVECTOR3& b, bool continued);
    const D3DXVECTOR3& GetDirection() const { return m_direction; }
    float GetRunningV() const { return m_runningV; }

private:
    // Appends one ring at offset h along the segment; normals along the sides, or all
    // equal to capNormal when one is given. The index of its first vertex.
    int AddRing(float radius, float h, float v, const D3DXVECTOR3* capNormal);
    void JoinRings(int previous, int current);
    // Room for the vertices and triangles about to be added; once anything did not
    // fit, nothing more is added, so that no joint ever reaches a ring it lacks.
    bool Reserve(int vertices, int triangles);

    int m_quality;
    int m_sides;
    ZMeshCreator* m_creator = nullptr;
    float m_runningV = 0.0f;
    float m_segmentLength = 0.0f;
    D3DXVECTOR3 m_direction{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_up{0.0f, 0.0f, 1.0f};
    D3DXMATRIX m_positionFrame;
    D3DXMATRIX m_normalFrame;
    bool m_full = false;
};
