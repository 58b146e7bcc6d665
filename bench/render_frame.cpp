// Frames per second of the headless device: 50,000 lit, textured, alpha-blended
// triangles at 500 x 375 with the frame read back after every present, on two
// llvmpipe threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render_device.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr int kTriangles = 50000;

std::vector<ZVertex> MakeGrid() {
    // 250 x 100 cells of two triangles each over a plane in front of the camera.
    const int cols = 250, rows = kTriangles / 2 / cols;
    std::vector<ZVertex> v;
    v.reserve(static_cast<size_t>(kTriangles) * 3);
    const D3DXVECTOR3 tangent(1, 0, 0);
    auto at = [&](int cx, int cy) {
        const float x = -8.0f + 16.0f * cx / cols, y = 6.0f - 12.0f * cy / rows;
        D3DXVECTOR3 n(0.3f * x / 8.0f, 0.2f * y / 6.0f, -1.0f);
        D3DXVec3Normalize(&n, &n);
        return ZVertex(D3DXVECTOR3(x, y, 10.0f + 0.1f * x), n, static_cast<float>(cx) / cols * 4.0f,
                       static_cast<float>(cy) / rows * 4.0f, tangent);
    };
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const ZVertex a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
            v.insert(v.end(), {a, b, c, b, d, c});
        }
    return v;
}

// The same grid as a mesh: shared vertices, 16-bit indices would overflow, so 32-bit.
ID3DXMesh* MakeGridMesh(IDirect3DDevice9* device, const ZRenderDevice& rd) {
    const int cols = 250, rows = kTriangles / 2 / cols;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateMesh(kTriangles, (cols + 1) * (rows + 1), D3DXMESH_MANAGED | D3DXMESH_32BIT,
                              rd.GetVertexDeclaration(), device, &mesh)))
        return nullptr;
    void* p = nullptr;
    mesh->LockVertexBuffer(0, &p);
    const D3DXVECTOR3 tangent(1, 0, 0);
    std::vector<ZVertex> v;
    for (int cy = 0; cy <= rows; ++cy)
        for (int cx = 0; cx <= cols; ++cx) {
            const float x = -8.0f + 16.0f * cx / cols, y = 6.0f - 12.0f * cy / rows;
            D3DXVECTOR3 n(0.3f * x / 8.0f, 0.2f * y / 6.0f, -1.0f);
            D3DXVec3Normalize(&n, &n);
            v.emplace_back(D3DXVECTOR3(x, y, 10.0f + 0.1f * x), n, static_cast<float>(cx) / cols * 4.0f,
                           static_cast<float>(cy) / rows * 4.0f, tangent);
        }
    rd.CopyVerticesToDevice(v.data(), p, static_cast<int>(v.size()));
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &p);
    auto* idx = static_cast<std::uint32_t*>(p);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const std::uint32_t a = cy * (cols + 1) + cx, b = a + 1, c = a + cols + 1, d = c + 1;
            for (std::uint32_t i : {a, b, c, b, d, c}) *idx++ = i;
        }
    mesh->UnlockIndexBuffer();
    return mesh;
}

void BM_RenderFrame(benchmark::State& state) {
    const bool asMesh = state.range(0) != 0;
    setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device))) {
        d3d->Release();
        state.SkipWithError("no device");
        return;
    }
    ZRenderDevice rd;
    rd.AttachDevice(device);
    D3DXMATRIX world, view, proj;
    D3DXMatrixIdentity(&world);
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
    rd.SetWorldMatrix(world);
    rd.SetViewMatrix(view);
    rd.SetProjectionMatrix(proj);
    rd.SetAmbientColour(0.2f, 0.2f, 0.2f);
    rd.SetLight(0, 1, 0.9f, 0.8f, 2, 3, 4);

    IDirect3DTexture9* tex = nullptr;
    device->CreateTexture(256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    for (DWORD level = 0; level < tex->GetLevelCount(); ++level) {
        D3DSURFACE_DESC d{};
        tex->GetLevelDesc(level, &d);
        D3DLOCKED_RECT lr{};
        tex->LockRect(level, &lr, nullptr, 0);
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] =
                    ((x / 8 + y / 8) % 2) ? 0xFFE0C080u : 0xC0404080u;
        tex->UnlockRect(level);
    }
    ZTextureStage stage;
    stage.texture = tex;
    stage.alpha = true;
    const std::vector<ZVertex> grid = MakeGrid();
    ID3DXMesh* mesh = asMesh ? MakeGridMesh(device, rd) : nullptr;
    ZGfxFrame frame;
    int frames = 0;
    for (auto _ : state) {
        rd.ClearTargetAndDepth(D3DCOLOR_XRGB(30, 30, 60));
        device->BeginScene();
        rd.ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0.5f, 0.3f, true, true,
                              true);
        if (mesh) rd.DrawMeshSubset(mesh, nullptr, 0);
        else rd.DrawTriangles(kTriangles, grid.data(), nullptr);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->GetPresentedFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    device->SetTexture(0, nullptr);
    if (mesh) mesh->Release();
    tex->Release();
    rd.ReleaseVertexDeclaration();
    device->Release();
    d3d->Release();
}

// Argument 0: a user-memory triangle list (DrawTriangles); 1: an indexed mesh (DrawMeshSubset).
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

namespace {
// A fixed number of frames, for comparing the processor time of two builds.
BENCHMARK(BM_RenderFrame)->Name("BM_RenderFrame_40Frames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
}  // namespace
