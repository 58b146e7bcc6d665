#pragma once
// ZBlobMesher: particles as balls of density on a regular grid of cells, and the
// surface where the density reaches half the blob size, cut out by marching
// tetrahedra into one mesh through the mesh creator. One mesher per build: it
// holds the creator from construction to destruction.
#include <cstdint>

#include "foundation/zbox.h"
#include "platform/d3dx/d3dx_math.h"

class ZMeshCreator;
class ID3DXMesh;
struct IDirect3DDevice9;

class ZBlobMesher
{
public:
    // Cells above this count are made coarser by the cube root of the excess.
    static constexpr int kCellBudget = 40000;

    struct Cell
    {
        float density;
        D3DXVECTOR3 gradient;
    };

    ZBlobMesher(const ZBox& box, const D3DXMATRIX& textureMatrix, float blobSize, int quality);
    ~ZBlobMesher();
    ZBlobMesher(const ZBlobMesher&) = delete;
    ZBlobMesher& operator=(const ZBlobMesher&) = delete;

    // The creator and the cells exist.
    bool IsReady() const;
    // One ball of radius r; nothing when not ready, when its centre cell lies
    // outside the grid, or for a radius that is not above 0.
    void AddBall(float x, float y, float z, float r);
    // The surface as a mesh; null without device or when not ready.
    ID3DXMesh* Polygonise(IDirect3DDevice9* device);

    const ZBox& GetBox() const { return m_box; }
    int GetCountX() const { return m_nx; }
    int GetCountY() const { return m_ny; }
    int GetCountZ() const { return m_nz; }
    int GetCellCount() const { return m_cellCount; }
    float GetCellSize() const { return m_cellSize; }
    float GetThreshold() const { return m_threshold; }
    const Cell* GetCells() const { return m_cells; }

    // The cell size and counts for a grown box (exposed for the checks of the grid rule).
    static void ComputeGrid(const ZBox& box, int quality, float& cellSize, int& nx, int& ny, int& nz,
                            std::int64_t& cells);

private:
    // Fills the creator; false when its work space cannot be had.
    bool AddSurface();

    ZBox m_box{};
    D3DXMATRIX m_textureMatrix;
    ZMeshCreator* m_creator = nullptr;
    int m_nx = 0, m_ny = 0, m_nz = 0;
    int m_planeSize = 0;
    int m_cellCount = 0;
    float m_cellSize = 0.0f;
    Cell* m_cells = nullptr;
    float m_threshold = 0.0f;
    int m_polygonisationMode = 2;  // marching tetrahedra
};
