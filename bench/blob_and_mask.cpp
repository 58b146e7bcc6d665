// Meshes rebuilt every frame: the blob surface of eight overlapping balls at High
// quality (one particle layer's "3D Blobs" step) and the busiest passe-partout mask
// (TV at High quality with the outer frame). Each should stay well under 5 ms.
#include "foundation/matrix_helpers.h"
#include "geometry/blob_mesher.h"
#include "geometry/mesh_creator.h"
#include "geometry/passe_partout_mesh.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

#include <benchmark/benchmark.h>

namespace {

// Makes the device on the first call and hands the same pointer to both benchmarks afterwards, so
// neither measures device creation. The mesh creator's buffers are allocated in the same one-time
// step, before any mesh is built. The device is kept for the life of the process, and callers must
// not release it. They test for null and skip.
IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        ZMeshCreator::AllocateBuffers();
        IDirect3DDevice9* created = nullptr;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d == nullptr)
            return created;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &created);
        return created;
    }();
    return device;
}

void BlobEightBallsHigh(benchmark::State& state)
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    ZBox box;
    box.Set(-100, 100, -100, 100, -100, 100);
    // Scales x and y by 0.01 and flattens z: across the box, x from -100 to 100 becomes -1 to 1.
    const D3DXMATRIX texture = MatrixScaling(D3DXVECTOR3(0.01f, 0.01f, 0.0f));
    int triangles = 0;
    for (auto _ : state)
    {
        // The mesher is made anew in each pass, so its set-up and the adding of the balls are part
        // of the measured time.
        ZBlobMesher mesher(box, texture, 30.0f, 2);
        // The three low bits of i pick the signs of x, y and z, giving the eight corners of a
        // cube: i = 5 (binary 101) gives (45, -45, 45).
        for (int i = 0; i < 8; ++i)
            mesher.AddBall((i & 1) ? 45.0f : -45.0f, (i & 2) ? 45.0f : -45.0f, (i & 4) ? 45.0f : -45.0f, 40.0f);
        ID3DXMesh* mesh = mesher.Polygonise(device);
        if (mesh)
        {
            // Read before the release; the counter reports the last mesh built, or 0 if there was
            // none.
            triangles = static_cast<int>(mesh->GetNumFaces());
            mesh->Release();
        }
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BlobEightBallsHigh)->Unit(benchmark::kMillisecond);

void PassePartoutTVHigh(benchmark::State& state)
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        ID3DXMesh* mesh = BuildPassePartoutMesh(device, PassePartoutTV, D3DXVECTOR3(0, 0, 0),
                                                D3DXVECTOR3(0.3f, 0.3f, 0), 2, 5, 5, 5, 5);
        if (mesh)
            mesh->Release();
    }
}
BENCHMARK(PassePartoutTVHigh)->Unit(benchmark::kMillisecond);

}  // namespace
