#pragma once
// A small headless device shared by the tests of the meshes that need one to be
// made (blobs), and the render device attached to it for the drawing tests.
#include <gtest/gtest.h>

#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

class HeadlessDeviceTest : public ::testing::Test
{
protected:
    static constexpr unsigned kWidth = 160, kHeight = 120;

    static void SetUpTestSuite()
    {
        s_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (s_d3d == nullptr)
            return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &s_device);
    }
    static void TearDownTestSuite()
    {
        if (s_device != nullptr)
            s_device->Release();
        if (s_d3d != nullptr)
            s_d3d->Release();
        s_device = nullptr;
        s_d3d = nullptr;
    }
    void SetUp() override { ASSERT_NE(s_device, nullptr) << "no headless device"; }

    inline static IDirect3D9* s_d3d = nullptr;
    inline static IDirect3DDevice9* s_device = nullptr;
};
