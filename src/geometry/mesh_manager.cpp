/*
 * Keeps shared meshes in a fixed table of pointers where null marks a free slot. An Acquire call
 * first searches for a match through FindShared, and only without one does it construct a mesh in
 * the lowest free slot. A mesh stays in its slot until DeleteMesh destroys it and frees the slot.
 * HoldAll and ReleaseHeld work as a pair over the whole table.
 */
#include "geometry/mesh_manager.h"

#include <new>

#include "foundation/message_box.h"
#include "geometry/shape_mesh.h"
#include "geometry/xfile_mesh.h"

namespace
{
ZMeshManager* s_instance = nullptr;
}

ZMeshManager::ZMeshManager()
{
    for (ZXMesh*& slot : m_slots)
        slot = nullptr;
    if (!s_instance)
        s_instance = this;
}

ZMeshManager::~ZMeshManager()
{
    // Destroying a second manager must leave the first one registered.
    if (s_instance == this)
        s_instance = nullptr;
}

ZMeshManager* ZMeshManager::GetInstance() { return s_instance; }

int ZMeshManager::FirstFreeSlot() const
{
    for (int i = 0; i < kSlots; ++i)
        if (!m_slots[i])
            return i;
    return -1;
}

// The kind is tested before matches is called, which is what lets the callers cast to the derived
// class. The added reference belongs to the caller.
ZXMesh* ZMeshManager::FindShared(int kind, const std::function<bool(const ZXMesh&)>& matches)
{
    for (ZXMesh* mesh : m_slots)
        if (mesh && mesh->GetType() == kind && matches(*mesh))
        {
            mesh->AddReference();
            return mesh;
        }
    return nullptr;
}

// Adds no reference. A mesh may be added only once, since DeleteMesh clears a single slot.
bool ZMeshManager::AddMesh(ZXMesh* mesh)
{
    const int slot = FirstFreeSlot();
    if (!mesh || slot < 0)
        return false;
    m_slots[slot] = mesh;
    return true;
}

ZXMesh* ZMeshManager::AcquireShapeMesh(IDirect3DDevice9* device, const ZShapeDescription& description)
{
    if (ZXMesh* found = FindShared(XMeshShape, [&](const ZXMesh& m) {
            return static_cast<const ZShapeMesh&>(m).GetDescription().isEqual(description);
        }))
        return found;
    // Looked up only after the search, so an existing mesh can still be shared when the table is
    // full.
    const int slot = FirstFreeSlot();
    if (slot < 0)
        return nullptr;
    ZShapeMesh* mesh = new (std::nothrow) ZShapeMesh(device, description);
    m_slots[slot] = mesh;
    return mesh;
}

ZXMesh* ZMeshManager::AcquireSpriteMesh(IDirect3DDevice9* device, const ZSpriteDescription& description)
{
    if (ZXMesh* found = FindShared(XMeshSprite, [&](const ZXMesh& m) {
            return static_cast<const ZSpriteMesh&>(m).GetDescription().isEqual(description);
        }))
        return found;
    const int slot = FirstFreeSlot();
    if (slot < 0)
        return nullptr;
    ZSpriteMesh* mesh = new (std::nothrow) ZSpriteMesh(device, description);
    // A failed allocation stores null, which leaves the slot free.
    m_slots[slot] = mesh;
    return mesh;
}

ZXMesh* ZMeshManager::AcquireXFileMesh(IDirect3DDevice9* device, const ZString& fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    if (ZXMesh* found = FindShared(XMeshXFile, [&](const ZXMesh& m) {
            return static_cast<const ZXFileMesh&>(m).GetFileName().isEqual(fileName);
        }))
        return found;
    const int slot = FirstFreeSlot();
    if (slot < 0)
        return nullptr;
    ZXFileMesh* mesh = new (std::nothrow) ZXFileMesh(device, fileName);
    m_slots[slot] = mesh;
    return mesh;
}

// Makes a new wrapper on each call, without looking for one that already holds the same d3dMesh.
ZXMesh* ZMeshManager::WrapMesh(ID3DXMesh* d3dMesh, const ZBox* box)
{
    const int slot = FirstFreeSlot();
    if (slot < 0)
        return nullptr;
    ZXMesh* mesh = new (std::nothrow) ZXMesh;
    if (!mesh)
        return nullptr;
    if (box)
        mesh->SetMeshAndBox(d3dMesh, *box);
    else
        mesh->SetMesh(d3dMesh);
    m_slots[slot] = mesh;
    return mesh;
}

// Ignores the reference count. Only a mesh found in the table is deleted; for another pointer a
// message is shown.
void ZMeshManager::DeleteMesh(ZXMesh* mesh)
{
    if (!mesh)
        return;
    for (ZXMesh*& slot : m_slots)
        if (slot == mesh)
        {
            delete slot;
            slot = nullptr;
            return;
        }
    ShowMessage(ZString(u"ERROR: could not delete ZXMesh"), 0);
}

// Must be paired with ReleaseHeld: a second call adds another reference, but the flag lets only
// one be given back.
void ZMeshManager::HoldAll()
{
    for (ZXMesh* mesh : m_slots)
        if (mesh)
        {
            mesh->AddReference();
            mesh->SetHeld(true);
        }
}

void ZMeshManager::ReleaseHeld()
{
    for (ZXMesh*& slot : m_slots)
        if (slot && slot->IsHeld())
        {
            // The flag is cleared first because Release may be the last use of the object.
            slot->SetHeld(false);
            slot->Release();
        }
}

void ZMeshManager::CheckAllReleased()
{
    for (ZXMesh* mesh : m_slots)
        if (mesh)
            ShowMessage(ZString(u"Error: not all meshes have been released"), 0);
}

ZString ZMeshManager::GetStatisticsText() const
{
    int meshes = 0, references = 0;
    for (ZXMesh* mesh : m_slots)
        if (mesh)
        {
            ++meshes;
            references += mesh->GetReferenceCount();
        }
    if (meshes == 0)
        return ZString(u"\nNo Meshes\n");
    ZString text(u"\n");
    text.Append(ZString(meshes, 1, 10));
    text.Append(u" Meshes with a total of ");
    text.Append(ZString(references, 1, 10));
    text.Append(u" Refs\n");
    return text;
}
