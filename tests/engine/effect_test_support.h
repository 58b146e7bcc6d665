// A headless device with the render device attached, a lit sphere to draw
// and small helpers for the effect tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render_device.h"
#include "platform/gfx/d3d_object.h"

namespace zfxtest {

inline D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// A unit sphere as a triangle list, clockwise seen from outside, with normals,
// texture coordinates over the whole map and tangents along u.
inline std::vector<ZVertex> Sphere(int slices = 32, int stacks = 16)
{
    // Vertex of grid column i and row j. Column 0 faces the eye at negative z; column slices has
    // the same position but u = 1 instead of 0, so the map closes without running backwards across
    // the seam.
    auto at = [&](int i, int j) {
        const float u = static_cast<float>(i) / static_cast<float>(slices);
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float theta = u * 6.2831853f, phi = v * 3.14159265f;
        const D3DXVECTOR3 n(std::sin(phi) * std::sin(theta), std::cos(phi), -std::sin(phi) * std::cos(theta));
        // The direction in which the position moves as u grows. It leaves out sin(phi), so it
        // keeps unit length even at the poles, where a whole row shares one position.
        const D3DXVECTOR3 t(std::cos(theta), 0.0f, std::sin(theta));
        ZVertex vx(n, n, u, v, t);
        vx.colour = 0xFFFFFFFFu;
        return vx;
    };
    std::vector<ZVertex> out;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // Each grid cell gives two triangles, 32 * 16 * 6 = 3072 vertices by default. In the
            // first and last rows one of the two has no area, since two of its corners meet at the
            // pole.
            const ZVertex a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            out.insert(out.end(), {a, b, c, b, d, c});
        }
    return out;
}

// SetUp stops at the first failed assertion, and GoogleTest still calls TearDown, so the pointers
// start null and are checked there.
class EffectDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device),
                  D3D_OK);
        ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
        // Set only after the attach succeeded: TearDown takes a non-null rd as the sign that there
        // is something to detach.
        rd = &g_RenderDevice;
        SetCamera();
    }
    void TearDown() override
    {
        if (rd) {
            // The render device is a global that outlives the test, so it lets go of the device
            // before the device is released.
            rd->ReleaseVertexDeclaration();
            rd->DetachDevice();
        }
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    // Eye at (0, 0, -3) looking at the origin, 45 degrees, light up left in front.
    void SetCamera()
    {
        rd->SetWorldMatrix(Identity());
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, -3), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        // The sphere's outline reaches 0.354 / 0.414 = 85% of the half view, about 41 of 48
        // pixels, so background stays visible around it.
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, static_cast<float>(width) / height, 0.5f, 10.0f);
        rd->SetViewMatrix(view);
        rd->SetProjectionMatrix(projection);
        // Passed apart from the view matrix, so it must be kept equal to eye above.
        rd->SetEyePosition(D3DXVECTOR4(0, 0, -3, 1));
        rd->SetAmbientColour(0.2f, 0.2f, 0.2f);
        rd->SetLight(0, 1, 1, 1, -3, 3, -4);
    }
    void Present()
    {
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(device->GetPresentedFrame(&frame));
    }
    struct Pixel {
        int r, g, b, a;
    };
    // x from the left, y from the top.
    Pixel At(int x, int y) const
    {
        // Rows are stored bottom-up: with a height of 96, y = 0 reads row 95.
        const std::uint8_t* p =
            frame.pixels.data() + (static_cast<size_t>(frame.height - 1 - y) * frame.width + x) * 4;
        // The bytes of a pixel lie in the order B, G, R, A.
        return {p[2], p[1], p[0], p[3]};
    }

    unsigned width = 96, height = 96;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ZRenderDevice* rd = nullptr;
    ZGfxFrame frame;
};

}  // namespace zfxtest
