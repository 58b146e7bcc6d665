// The media and model layers: the filmstrip cell, the shape's half extents and
// cached mesh, and both kinds drawn on the headless device and probed by pixels.
#include "../engine/media_fixtures.h"
#include "../platform/gfx_test_support.h"
#include "engine/texture_manager.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_texture_source.h"
#include "engine/texture.h"
#include "geometry/mesh_creator.h"
#include "geometry/shadow_volume.h"
#include "layers/audio_layer.h"
#include "layers/camera_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "show_fixture.h"
#include "sources/media_reference.h"
#include "text_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>

TEST(FilmstripTest, FrameCellsRowByRowFromTheTopLeft)
{
    struct Case
    {
        int a, b, fps;
        int64_t t;
        float uL, uR, vT, vB;
    };
    const Case cases[] = {
        {4, 2, 15, 400, 0.5f, 0.75f, 0.5f, 1.0f},     // frame 6
        {4, 2, 15, 0, 0.0f, 0.25f, 0.0f, 0.5f},       // frame 0
        {4, 2, 15, 534, 0.0f, 0.25f, 0.0f, 0.5f},     // 8.01 frames in: back to frame 0
        {4, 2, 15, -400, 0.5f, 0.75f, 0.0f, 0.5f},    // before the start: -6 mod 8 = 2, never negative
        {3, 1, 1, std::numeric_limits<int64_t>::max() / 4, 0, 0, 0, 0},  // huge clocks stay in range
    };
    for (const Case& c : cases)
    {
        float uL = 9, uR = 9, vT = 9, vB = 9;
        ComputeFilmstripUV(uL, uR, vT, vB, c.a, c.b, c.fps, c.t);
        if (c.t == std::numeric_limits<int64_t>::max() / 4)
        {
            EXPECT_GE(uL, 0.0f);
            EXPECT_LT(uL, 1.0f);
            EXPECT_FLOAT_EQ(vT, 0.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(uL, c.uL) << c.t;
        EXPECT_FLOAT_EQ(uR, c.uR) << c.t;
        EXPECT_FLOAT_EQ(vT, c.vT) << c.t;
        EXPECT_FLOAT_EQ(vB, c.vB) << c.t;
    }
    // No rate or a single cell leaves the repeated bounds alone.
    for (auto [a, b, fps] : {std::tuple{4, 2, 0}, std::tuple{1, 1, 15}, std::tuple{0, -3, 15}})
    {
        float uL = 0, uR = 2, vT = 0, vB = 1;
        ComputeFilmstripUV(uL, uR, vT, vB, a, b, fps, 400);
        EXPECT_EQ(uR, 2.0f);
        EXPECT_EQ(vB, 1.0f);
    }
}

namespace {

// A 24-bit BMP whose pixel (x, y from the top) has the colour `at(x, y)`.
template <typename F> bool WriteCellBmp(const std::string& path, int w, int h, F at)
{
    using media_fixtures::Put16;
    using media_fixtures::Put32;
    const int row = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> b{'B', 'M'};
    Put32(b, unsigned(54 + row * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, unsigned(w));
    Put32(b, unsigned(h));
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = h - 1; y >= 0; --y)  // bottom-up rows
    {
        for (int x = 0; x < w; ++x)
        {
            const unsigned rgb = at(x, y);
            b.push_back(std::uint8_t(rgb));
            b.push_back(std::uint8_t(rgb >> 8));
            b.push_back(std::uint8_t(rgb >> 16));
        }
        for (int p = w * 3; p < row; ++p) b.push_back(0);
    }
    return media_fixtures::WriteBytes(path, b);
}

// A red 2 x 2 x 2 cube in the text form of the model format.
const char* kCube = R"(xof 0303txt 0032
Material Red {
 1.0;0.0;0.0;1.0;;
 10.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Mesh Cube {
 8;
 -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;
 6;
 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;1,2,6,5;, 4;3,0,4,7;;
 MeshMaterialList {
  1;
  6;
  0,0,0,0,0,0;;
  {Red}
 }
}
)";

// The texture manager as the models' texture source, as the application installs it.
class ManagerTextureSource final : public ZMeshTextureSource
{
public:
    ZTexture* FindOrLoadTexture(const ZString& name) override
    {
        return g_pTextureManager ? g_pTextureManager->FindOrLoadTexture(name) : nullptr;
    }
    void ReleaseTexture(ZTexture* texture) override
    {
        if (texture)
            texture->Release();
    }
    ZTextureStage GetTextureStage(ZTexture* texture, bool) override
    {
        return texture ? texture->GetTextureStage() : ZTextureStage::Empty();
    }
};

struct Pixel
{
    int r = 0, g = 0, b = 0;
};

class MediaModelRenderTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        if (SharedDevice() == nullptr)
            GTEST_SKIP() << "no headless device";
        g_RenderDevice.AttachDevice(SharedDevice());
        ZMeshCreator::AllocateBuffers();
        ZShadowVolume::AllocateBuffer();
        g_pTextureManager = &textures;
        SetMeshTextureSource(&source);
        ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    }
    void TearDown() override
    {
        show.DeleteAllLayers();
        g_pTextureManager = nullptr;
        SetMeshTextureSource(nullptr);
        g_RenderDevice.SetTime(0.0f);
        ShowTest::TearDown();
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    // Draws one layer looking down +z with an orthographic view 800 units wide.
    bool Draw(ZLayer* layer, ZGfxFrame& frame, const char* artifact)
    {
        IDirect3DDevice9* device = SharedDevice();
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixOrthoLH(&projection, 800.0f, 800.0f, 1.0f, 10000.0f);
        g_RenderDevice.SetViewMatrix(view);
        g_RenderDevice.SetProjectionMatrix(projection);
        g_RenderDevice.SetAmbientColour(1.0f, 1.0f, 1.0f);
        g_RenderDevice.SetLight(0, 0, 0, 0, 0, 0, -300);
        g_RenderDevice.ClearTargetAndDepth(0xFF000000);
        EXPECT_TRUE(layer->LoadResources());
        device->BeginScene();
        const bool drawn = layer->Render();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(device->GetPresentedFrame(&frame));
        GfxSavePng(frame, std::string("media_model_") + artifact + ".png");
        return drawn;
    }
    static Pixel At(const ZGfxFrame& frame, int x, int y)
    {
        const std::uint8_t* p = frame.pixels.data() + (y * frame.width + x) * 4;  // B, G, R, A
        return Pixel{p[2], p[1], p[0]};
    }
    // The lit pixels along the middle row.
    static int LitWidth(const ZGfxFrame& frame)
    {
        int lit = 0;
        for (int x = 0; x < frame.width; ++x)
        {
            const Pixel p = At(frame, x, frame.height / 2);
            if (p.r + p.g + p.b > 60)
                ++lit;
        }
        return lit;
    }
    ZMeshManager meshes;
    ZTextureManager textures;
    ManagerTextureSource source;
    ZShow show;
};

}  // namespace

TEST_F(MediaModelRenderTest, HalfExtentsMaximumSizeAndTheMeshCache)
{
    ASSERT_TRUE(media_fixtures::WriteBmp(File("wide.bmp"), 400, 200, 0xFFFFFF));
    ASSERT_TRUE(media_fixtures::WriteBmp(File("square.bmp"), 64, 64, 0xFFFFFF));
    auto* media = new ZMediaLayer(&show, Path("wide.bmp"));
    ASSERT_TRUE(show.AddLayer(media));
    ASSERT_TRUE(media->LoadResources());
    ASSERT_TRUE(media->RequestShapeMesh());
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfWidth, 250.0f * 1.01f);
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfHeight, 125.0f * 1.01f);
    // An unchanged description keeps the mesh.
    ZXMesh* mesh = media->GetModel();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(media->RequestShapeMesh());
    EXPECT_EQ(media->GetModel(), mesh);

    // A square picture limited to 100 wide: 50 x 50; no height limit from y = 0.
    media->SetTexturePath(0, Path("square.bmp"), false);
    media->SetValue(ZMediaLayer::kMaximumSize, ZPropertyTriple{100, 0, 0});
    ASSERT_TRUE(media->LoadResources());
    ASSERT_TRUE(media->RequestShapeMesh());
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfWidth, 50.0f * 1.01f);
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfHeight, 50.0f * 1.01f);

    // The full-screen picture is a unit plane, hit at 2000 whatever its size.
    media->SetChoice(1, ZMediaLayer::kFullscreen2D);
    media->SetChoice(0, ZMediaLayer::kShapeCloth);
    ASSERT_TRUE(media->RequestShapeMesh());
    EXPECT_EQ(media->GetShapeDescription().shape, ShapePlane);
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfWidth, 1.01f);
    const float ray[6] = {5000, 5000, 0, 1, 0, 0};
    EXPECT_EQ(media->GetHitDistance(ray), 2000.0f);

    // The cloth is never kept: its description never equals the held one.
    media->SetChoice(1, ZMediaLayer::kInSpace3D);
    ASSERT_TRUE(media->RequestShapeMesh());
    EXPECT_EQ(media->GetShapeDescription().shape, ShapeCloth);
    EXPECT_EQ(media->GetShapeDescription().layer, static_cast<ZClothSource*>(media));
    EXPECT_FALSE(media->GetShapeDescription().isEqual(media->GetShapeDescription()));
}

TEST_F(MediaModelRenderTest, AFilmstripShowsTheCellOfItsFrameAndRepeatsSideBySide)
{
    // 4 x 2 cells of 32 texels: frame 6 (row 1, column 2) is the only green one.
    const unsigned colours[8] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 0x00FF00, 0xFF0000};
    ASSERT_TRUE(WriteCellBmp(File("strip.bmp"), 128, 64, [&](int x, int y) { return colours[(y / 32) * 4 + x / 32]; }));
    auto* media = new ZMediaLayer(&show, Path("strip.bmp"));
    ASSERT_TRUE(show.AddLayer(media));
    media->SetChoice(1, ZMediaLayer::kInSpace3D);
    media->SetValue(ZMediaLayer::kPosition, ZPropertyTriple{0, 0, 500});
    media->SetValue(ZMediaLayer::kFilmstripFrames, ZPropertyTriple{4, 2, 0});
    media->SetValue(ZMediaLayer::kFilmstripFps, ZPropertyTriple{15, 0, 0});

    ZGfxFrame frame;
    g_RenderDevice.SetTime(400.0f);
    ASSERT_TRUE(Draw(media, frame, "filmstrip_frame6"));
    // The cell's own shape: 125 high, as wide as one cell of the 2:1 picture.
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfWidth, 250.0f / 4 * 1.01f);
    EXPECT_FLOAT_EQ(media->GetShapeDescription().halfHeight, 125.0f / 2 * 1.01f);
    Pixel centre = At(frame, frame.width / 2, frame.height / 2);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r + centre.b, 40);

    g_RenderDevice.SetTime(0.0f);
    ASSERT_TRUE(Draw(media, frame, "filmstrip_frame0"));
    centre = At(frame, frame.width / 2, frame.height / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g + centre.b, 40);
    const int single = LitWidth(frame);

    // Model Repeat (1, 0, 0): three copies side by side; a file's 50 is held to the slider's 2.
    media->SetValue(ZMediaLayer::kModelRepeat, ZPropertyTriple{1, 0, 0});
    ASSERT_TRUE(Draw(media, frame, "filmstrip_repeat"));
    EXPECT_NEAR(LitWidth(frame), 3 * single, 6);
    media->SetValue(ZMediaLayer::kModelRepeat, ZPropertyTriple{50, 0, 0});
    ASSERT_TRUE(Draw(media, frame, "filmstrip_repeat_clamped"));
    EXPECT_NEAR(LitWidth(frame), std::min(5 * single, frame.width), 8);
}

TEST_F(MediaModelRenderTest, ACubeModelIs400UnitsAtSize2AndAnOverrideTextureIsNotTinted)
{
    ASSERT_TRUE(media_fixtures::WriteBytes(File("cube.x"), std::vector<std::uint8_t>(kCube, kCube + strlen(kCube))));
    ASSERT_TRUE(media_fixtures::WriteBmp(File("green.bmp"), 4, 4, 0x00FF00));

    // No loadable model: nothing drawn, never hit.
    auto* empty = new ZModelLayer(&show, Path("missing.x"));
    ASSERT_TRUE(show.AddLayer(empty));
    ZGfxFrame frame;
    EXPECT_FALSE(Draw(empty, frame, "model_missing"));
    const float ray[6] = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(empty->GetHitDistance(ray), 0.0f);

    auto* model = new ZModelLayer(&show, Path("cube.x"));
    ASSERT_TRUE(show.AddLayer(model));
    model->SetValue(ZModelLayer::kSize, ZPropertyTriple{2, 0, 0});
    ASSERT_TRUE(Draw(model, frame, "model_cube_size2"));
    // 800 units across the frame: 400 units are half of it.
    EXPECT_NEAR(LitWidth(frame), frame.width / 2, 3);
    Pixel centre = At(frame, frame.width / 2, frame.height / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g + centre.b, 40);
    // The front face is 100 units in front of the centre at z 400.
    EXPECT_NEAR(model->GetHitDistance(ray), 200.0f, 0.5f);

    model->SetTexturePath(0, Path("green.bmp"), false);
    ASSERT_TRUE(Draw(model, frame, "model_cube_texture"));
    centre = At(frame, frame.width / 2, frame.height / 2);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r + centre.b, 40);
}

TEST_F(MediaModelRenderTest, TheAudioLayerHoldsItsSoundAndDrawsNothing)
{
    ASSERT_TRUE(media_fixtures::WriteWav(File("tone.wav"), 0.5));
    auto* audio = new ZAudioLayer(&show, Path("tone.wav"));
    ASSERT_TRUE(show.AddLayer(audio));
    ASSERT_TRUE(audio->LoadResources());
    ASSERT_NE(audio->GetLoadedTexture(0), nullptr);
    EXPECT_EQ(audio->GetLoadedTexture(0)->GetMediaKind(), MediaAudio);
    EXPECT_NE(audio->GetLoadedTexture(0)->GetMovieGraph(), nullptr);
    EXPECT_EQ(audio->GetPropertyCount(), 0);
    for (int p = 0; p < 13; ++p)
        EXPECT_FALSE(audio->IsPropertyEnabled(p));
    EXPECT_TRUE(audio->Render());
}
