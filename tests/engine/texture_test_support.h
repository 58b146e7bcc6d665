// A headless device attached to the process's render device, and a scratch
// folder, for the texture tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render_device.h"
#include "platform/gfx/d3d_object.h"

// Gives each test a 64 by 64 windowed device, attached to the global g_RenderDevice, and an empty
// folder named after the running test. TearDown goes in the opposite order: the vertex declaration
// is dropped and the device detached before the references to device and d3d are released.
class HeadlessDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device),
                  D3D_OK);
        ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
        const char* tmp = std::getenv("ZM_TEST_TMP");
        folder = std::filesystem::path(tmp ? tmp : "/tmp") /
                 (std::string("tex_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run of the same test left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        g_RenderDevice.ReleaseVertexDeclaration();
        g_RenderDevice.DetachDevice();
        // TearDown also runs after a failed assertion in SetUp, when either pointer may still be
        // null.
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    std::string File(const std::string& name) const { return (folder / name).string(); }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::filesystem::path folder;
};
