// The camera's eye, view and projection and the lights' device state, on the
// headless device.
#include "app/fake_device.h"
#include "engine/render_device.h"
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "platform/gfx/d3d_object.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(SceneSetup, EyeSitsArmLengthBehindThePosition) {
    ZShow show;
    ZCameraLayer camera(&show);
    camera.SetValue(0, ZPropertyTriple{10, 20, 30});
    D3DXVECTOR3 eye = camera.GetEyePosition();
    EXPECT_FLOAT_EQ(eye.x, 10);
    EXPECT_FLOAT_EQ(eye.y, 20);
    EXPECT_FLOAT_EQ(eye.z, 30);
    camera.SetValue(0, ZPropertyTriple{0, 0, 0});
    // A quarter turn makes the camera look along +x instead of +z. The eye sits 100 behind the
    // position, so it lands at x = -100. The tolerance covers the cosine of pi / 2, which is not
    // exactly 0 in float.
    camera.SetValue(1, ZPropertyTriple{kPi / 2, 0, 0});
    camera.SetValue(3, ZPropertyTriple{100, 0, 0});
    eye = camera.GetEyePosition();
    EXPECT_NEAR(eye.x, -100, 1e-4);
    EXPECT_NEAR(eye.y, 0, 1e-4);
    EXPECT_NEAR(eye.z, 0, 1e-4);
}

TEST(SceneSetup, ProjectionUsesTheShowAspectTimesPixelAspect) {
    ZShow show;
    show.SetShowSize(500, 375);
    ZCameraLayer camera(&show);
    D3DXMATRIX p = camera.GetProjectionMatrix();
    // The quotient of the two scales is the aspect ratio: 500 / 375 = 1.3333. A pixel aspect of 2
    // doubles it to 2.6667 below.
    EXPECT_NEAR(p._22 / p._11, 1.3333f, 1e-4);
    D3DXMATRIX q = MakePerspectiveMatrix(500, 375, 2.0f, kPi / 4);
    EXPECT_NEAR(q._22 / q._11, 2.6667f, 1e-4);
    // The vertical scale is the cotangent of half the field of view, and the pixel aspect does not
    // touch it.
    EXPECT_NEAR(q._22, 1.0f / std::tan(kPi / 8), 1e-4);
    // Near 1, far 2000.
    EXPECT_NEAR(q._33, 2000.0f / 1999.0f, 1e-5);
}

TEST(SceneSetup, ShadowWordAlphaIsTheIntensity) {
    ZShow show;
    ZLightLayer light(&show, ZLightLayer::kPoint, -1, -1, -1);
    // A channel given as -1 leaves the default of 1 in place.
    EXPECT_FLOAT_EQ(light.GetValue(0).x, 1.0f);
    light.SetValue(4, ZPropertyTriple{0.5f, 0, 0});
    // Half of 255 is 127.5, so the tolerance of 1 allows either rounding.
    EXPECT_NEAR(static_cast<int>(light.GetShadowLightData().shadowColour >> 24), 127, 1);
    // An intensity above 1 is limited to 1, and full intensity gives alpha 254, not 255. The two
    // bounds below together demand exactly that number.
    light.SetValue(4, ZPropertyTriple{3.0f, 0, 0});
    ZShadowLightData d = light.GetShadowLightData();
    EXPECT_FLOAT_EQ(d.shadowIntensity, 1.0f);
    EXPECT_LE(static_cast<int>(d.shadowColour >> 24), 254);
    EXPECT_GE(static_cast<int>(d.shadowColour >> 24), 254);
}

// One headless device for the whole program: the render device keeps the
// pointer it was given, so the device stays alive until the process ends.
class SceneDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static IDirect3DDevice9* shared = [] {
            IDirect3DDevice9* made = nullptr;
            IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
            if (!d3d) return made;
            D3DPRESENT_PARAMETERS pp{};
            pp.BackBufferWidth = 64;
            pp.BackBufferHeight = 48;
            pp.BackBufferFormat = D3DFMT_A8R8G8B8;
            pp.Windowed = TRUE;
            pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
            pp.EnableAutoDepthStencil = TRUE;
            pp.AutoDepthStencilFormat = D3DFMT_D24S8;
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                              &pp, &made);
            return made;
        }();
        device = shared;
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
    }
    IDirect3DDevice9* device = nullptr;
};

// The camera's set-up tells whether the device took its projection.
class ProjectionRefusingDevice : public FakeDevice {
public:
    // Refuses the projection alone, so a failed set-up can only come from that call.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX*) override {
        return state == D3DTS_PROJECTION ? D3DERR_INVALIDCALL : S_OK;
    }
};

TEST_F(SceneDeviceTest, CameraSetUpReturnsTheProjectionResult) {
    ZShow show;
    ZCameraLayer camera(&show);
    EXPECT_TRUE(camera.ApplySceneSetup());
    ProjectionRefusingDevice refusing;
    g_RenderDevice.AttachDevice(&refusing);
    ASSERT_EQ(g_RenderDevice.GetDevice(), &refusing);
    EXPECT_FALSE(camera.ApplySceneSetup());
    // Detached while the refusing device still exists, since it lives only in this test. The
    // shared device is attached again at the end, so the global render device is left with a valid
    // pointer.
    g_RenderDevice.DetachDevice();
    EXPECT_FALSE(camera.ApplySceneSetup());  // no device at all
    ASSERT_TRUE(g_RenderDevice.AttachDevice(device));
}

TEST_F(SceneDeviceTest, OnlyTheFirstEightPointLightsLightTheScene) {
    ZShow show;
    std::vector<std::unique_ptr<ZLightLayer>> lights;
    for (int i = 0; i < 9; ++i) {
        lights.push_back(std::make_unique<ZLightLayer>(&show, ZLightLayer::kPoint, 1, 1, 1));
        lights.back()->SetValue(2, ZPropertyTriple{static_cast<float>(i), 0, 0});
    }
    // The count of point lights is shared by all light layers, so it has to start from 0 here.
    ZLightLayer::SwitchOffAllLights();
    // The ninth light also reports success and is counted; it just gets no light on the device.
    for (auto& l : lights)
        EXPECT_TRUE(l->ApplySceneSetup());
    EXPECT_EQ(ZLightLayer::GetPointLightCount(), 9);
    for (DWORD i = 0; i < 8; ++i) {
        BOOL on = FALSE;
        device->GetLightEnable(i, &on);
        EXPECT_TRUE(on) << i;
    }
    // Device lights are numbered from 0, so index 8 is the ninth.
    BOOL ninth = FALSE;
    device->GetLightEnable(8, &ninth);
    EXPECT_FALSE(ninth);
    ZLightLayer::SwitchOffAllLights();
    EXPECT_EQ(ZLightLayer::GetPointLightCount(), 0);
    // Starts as TRUE so that a query which wrote nothing would fail the test.
    BOOL first = TRUE;
    device->GetLightEnable(0, &first);
    EXPECT_FALSE(first);
}

TEST_F(SceneDeviceTest, AmbientLightIgnoresIntensityAndTheCameraPublishesItsEye) {
    ZShow show;
    show.SetShowSize(500, 375);
    ZLightLayer ambient(&show, ZLightLayer::kAmbient, 0.25f, 0.5f, 0.75f);
    // Intensity 4 would turn the red of 0.25 into 1 if it were applied; the colour must arrive
    // unchanged.
    ambient.SetValue(1, ZPropertyTriple{4, 0, 0});
    ambient.ApplySceneSetup();
    const D3DXVECTOR4& a = g_RenderDevice.GetAmbientColour();
    EXPECT_FLOAT_EQ(a.x, 0.25f);
    EXPECT_FLOAT_EQ(a.y, 0.5f);
    EXPECT_FLOAT_EQ(a.z, 0.75f);

    ZCameraLayer camera(&show);
    // The same pose as in the eye test: turned to +x with an arm of 100, so the eye is at x =
    // -100.
    camera.SetValue(1, ZPropertyTriple{kPi / 2, 0, 0});
    camera.SetValue(3, ZPropertyTriple{100, 0, 0});
    EXPECT_TRUE(camera.ApplySceneSetup());
    EXPECT_NEAR(g_RenderDevice.GetEyePosition().x, -100, 1e-4);
    EXPECT_FLOAT_EQ(g_RenderDevice.GetCameraAngles().x, kPi / 2);
    // The view brings the eye to the origin.
    const D3DXMATRIX& v = g_RenderDevice.GetViewMatrix();
    D3DXVECTOR3 eye(-100, 0, 0), out;
    D3DXVec3TransformCoord(&out, &eye, &v);
    EXPECT_NEAR(out.x, 0, 1e-3);
    EXPECT_NEAR(out.z, 0, 1e-3);
    // Position lies straight ahead (+z in view space).
    D3DXVECTOR3 target(0, 0, 0);
    D3DXVec3TransformCoord(&out, &target, &v);
    // The distance straight ahead is the arm length.
    EXPECT_NEAR(out.z, 100, 1e-3);
    EXPECT_NEAR(out.x, 0, 1e-3);
}

}  // namespace
