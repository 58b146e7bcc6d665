// A headless device for render tests, and pixel probes of its presented frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gfx/d3d_object.h"

struct GfxPixel {
    int r = 0, g = 0, b = 0, a = 0;
};

class GfxDeviceFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(64, 64); }
    void TearDown() override { Close(); }

    void Open(unsigned width, unsigned height, D3DFORMAT backBuffer = D3DFMT_A8R8G8B8) {
        Close();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = backBuffer;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device),
                  D3D_OK);
    }

    void Close() {
        if (device) device->Release();
        if (d3d) d3d->Release();
        device = nullptr;
        d3d = nullptr;
    }

    // Presents and keeps the frame.
    void PresentFrame() {
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(device->GetPresentedFrame(&frame));
    }

    // x from the left, y from the top.
    GfxPixel At(int x, int y) const {
        const size_t row = static_cast<size_t>(frame.height - 1 - y);
        const std::uint8_t* p = frame.pixels.data() + (row * frame.width + x) * 4;
        return {p[2], p[1], p[0], p[3]};
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ZGfxFrame frame;
};

// Writes the frame as a PNG file under the build folder (test artifacts).
bool GfxSavePng(const ZGfxFrame& frame, const std::string& name);
