// Meshes of the utility library drawn on the headless device through its
// buffer cache: uploaded once, uploaded again after a lock.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx_test_support.h"
#include "platform/d3dx/d3dx_mesh.h"

namespace {

// Packed to 16 bytes. The declaration in the test reads position at offset 0 and colour at offset
// 12, so field order and sizes must stay in step with it.
struct MeshVertex {
    float x, y, z;
    D3DCOLOR colour;
};

class GfxMesh : public GfxDeviceFixture {};

TEST_F(GfxMesh, SubsetsDrawAndFollowTheirLocks) {
    const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                      {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                      D3DDECL_END()};
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(4, 8, D3DXMESH_MANAGED, decl, device, &mesh), D3D_OK);
    // Left quad in subset 0 (red), right quad in subset 1 (blue).
    const D3DCOLOR red = D3DCOLOR_XRGB(255, 0, 0), blue = D3DCOLOR_XRGB(0, 0, 255);
    // No transform is set, so the default identity matrices make these clip coordinates: x from -1
    // to 0 covers pixel columns 0 to 31 of the 64-wide target.
    const MeshVertex v[8] = {{-1, 1, 0.5f, red}, {0, 1, 0.5f, red}, {0, -1, 0.5f, red}, {-1, -1, 0.5f, red},
                             {0, 1, 0.5f, blue}, {1, 1, 0.5f, blue}, {1, -1, 0.5f, blue}, {0, -1, 0.5f, blue}};
    void* p = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D3D_OK);
    std::memcpy(p, v, sizeof(v));
    mesh->UnlockVertexBuffer();
    // Both triangles of a quad wind clockwise on screen, so the default culling keeps them.
    const WORD idx[12] = {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7};
    ASSERT_EQ(mesh->LockIndexBuffer(0, &p), D3D_OK);
    std::memcpy(p, idx, sizeof(idx));
    mesh->UnlockIndexBuffer();
    DWORD* attr = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attr), D3D_OK);
    // One entry per triangle, not per vertex: triangles 0 and 1 use vertices 0 to 3.
    attr[0] = attr[1] = 0;
    attr[2] = attr[3] = 1;
    mesh->UnlockAttributeBuffer();

    // The vertices carry no normals; with lighting off their own colours reach the pixels.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Subset 1 alone must leave the left half at the black clear colour.
    ASSERT_EQ(mesh->DrawSubset(1), D3D_OK);
    PresentFrame();
    EXPECT_EQ(At(10, 32).r, 0);
    EXPECT_EQ(At(50, 32).b, 255);
    ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
    PresentFrame();
    EXPECT_EQ(At(10, 32).r, 255);
    // New colours after a lock reach the next draw.
    ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D3D_OK);
    // Vertices 0 to 3 belong to subset 0 alone.
    for (int i = 0; i < 4; ++i) static_cast<MeshVertex*>(p)[i].colour = D3DCOLOR_XRGB(0, 255, 0);
    mesh->UnlockVertexBuffer();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
    PresentFrame();
    EXPECT_EQ(At(10, 32).g, 255);
    EXPECT_EQ(At(10, 32).r, 0);
    mesh->Release();
}

}  // namespace
