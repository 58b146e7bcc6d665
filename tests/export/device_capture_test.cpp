// The grabber on the real render device: what Present shows is what is stored.
#include <gtest/gtest.h>

#include "export/frame_grabber.h"
#include "export/frame_source.h"
#include "platform/gfx/d3d_object.h"

namespace {

class DeviceCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZFrameGrabber::SetSettleDelayMs(0);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d) GTEST_SKIP() << "no graphics object";
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 48;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
            GTEST_SKIP() << "no render device";
    }
    void TearDown() override
    {
        ZFrameGrabber::SetSettleDelayMs(5);
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

}  // namespace

TEST_F(DeviceCaptureTest, GrabsThePresentedFrameTopRowsAtTheTop)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);  // blue
    D3DRECT top{0, 0, 64, 8};
    ASSERT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);  // red band at the top
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    ZDeviceFrameSource window(device);
    EXPECT_EQ(window.GetClientWidth(), 64);
    EXPECT_EQ(window.GetClientHeight(), 48);
    ZFrameGrabber grabber(&window, 0, 4, 64, 48, false, 0, false, false);  // from client row 4 down
    ASSERT_TRUE(grabber.IsOk());
    ASSERT_EQ(grabber.GrabFrame(), ZGrabResult::Complete);
    std::vector<std::uint8_t> row(std::size_t(grabber.GetPictureStride()));
    // The top scan line is client row 4: red, stored blue, green, red.
    ASSERT_TRUE(grabber.ReadRow(grabber.GetHeight() - 1, row.data()));
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[2], 255);
    // Client row 8 is blue; it lies 4 rows below the rectangle's top.
    ASSERT_TRUE(grabber.ReadRow(grabber.GetHeight() - 5, row.data()));
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[2], 0);
    ASSERT_TRUE(grabber.ReadRow(0, row.data()));
    EXPECT_EQ(row[0], 255);
}
