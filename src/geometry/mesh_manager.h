#pragma once
// ZMeshManager: the registry of shared meshes, 300 slots. Equal requests get the same
// object with one more reference; a show load or an undo step holds every mesh once
// around the rebuild, so that meshes asked for again are reused.
#include <functional>

#include "geometry/shape_description.h"
#include "geometry/sprite_mesh.h"
#include "geometry/xmesh.h"

class ZMeshManager
{
public:
    static constexpr int kSlots = 300;

    // The first manager made becomes the process-wide one that ZXMesh::Release reports to.
    ZMeshManager();
    // Frees the manager without deleting the meshes still present.
    ~ZMeshManager();
    ZMeshManager(const ZMeshManager&) = delete;
    ZMeshManager& operator=(const ZMeshManager&) = delete;

    static ZMeshManager* GetInstance();

    // The shape mesh of an equal description (a cloth never matches), else a new one in
    // the lowest free slot, kept even when it could not be built; null when full.
    ZXMesh* AcquireShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& description);
    ZXMesh* AcquireSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& description);
    // Null for an empty name; the same name (exactly, case included) shares one object, also a failed load.
    ZXMesh* AcquireXFileMesh(IDirect3DDevice9* device, const ZString& fileName);
    ZXMesh* WrapMesh(ID3DXMesh* mesh, const ZBox* box);
    void DeleteMesh(ZXMesh* mesh);
    void HoldAll();
    void ReleaseHeld();
    void CheckAllReleased();
    ZString GetStatisticsText() const;

    // For the kinds built elsewhere (characters, shapes): the first mesh of a kind that
    // matches, with one more reference; and a new mesh put in the lowest free slot
    // (false, and the mesh is not taken, when every slot is used).
    ZXMesh* FindShared(int kind, const std::function<bool(const ZXMesh&)>& matches);
    bool AddMesh(ZXMesh* mesh);

    ZXMesh* GetSlot(int i) const { return i >= 0 && i < kSlots ? m_slots[i] : nullptr; }
    bool HasFreeSlot() const { return FirstFreeSlot() >= 0; }

private:
    int FirstFreeSlot() const;

    ZXMesh* m_slots[kSlots];
};
