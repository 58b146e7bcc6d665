/*
 * Checks where layers lie in space and how a show uses that: the camera's eye and the extents of
 * camera and lights, the layer a ray picks, and the character spread converted while an old show
 * file is read. Layers are either built directly and changed through their current values, or
 * added to a show, whose layer indices the picking results refer to.
 */
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/plasma_layer.h"
#include "layers/text_layer.h"
#include "show_fixture.h"

namespace {

TEST_F(ShowTest, CameraEyeAndLightExtent)
{
    ZShow show;
    ZCameraLayer camera(&show);
    camera.CurrentValues().values[0] = {10, 20, 30};
    D3DXVECTOR3 eye = camera.GetEyePosition();
    EXPECT_EQ(eye.x, 10.0f);
    EXPECT_EQ(eye.z, 30.0f);
    // A quarter turn in radians swings the view from +z to +x, and the eye stands 100 behind its
    // point: 10 - 100 = -90, with z still 30.
    camera.CurrentValues().values[1] = {1.5707964f, 0, 0};
    camera.CurrentValues().values[3].x = 100;
    eye = camera.GetEyePosition();
    EXPECT_NEAR(eye.x, -90.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 30.0f, 1e-4f);
    D3DXVECTOR3 p, d;
    EXPECT_TRUE(camera.GetExtent(p, d));
    ZLightLayer ambient(&show, 0, -1, -1, -1);
    EXPECT_FALSE(ambient.GetExtent(p, d));
    ZLightLayer point(&show, 1, -1, -1, -1);
    ASSERT_TRUE(point.GetExtent(p, d));
    EXPECT_EQ(p.z, -200.0f);
}

TEST_F(ShowTest, PickingTakesTheNearestPositiveHitAndTheLaterOnATie)
{
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    const float ray[6] = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(show.PickLayer(ray), -1);
    ASSERT_TRUE(show.AddLayer(new ZPlasmaLayer(&show, -1, ZString())));   // 2000
    auto* media = new ZMediaLayer(&show, ZString());
    media->SetChoice(1, ZMediaLayer::kFullscreen2D);                     // 2000
    ASSERT_TRUE(show.AddLayer(media));
    ASSERT_TRUE(show.AddLayer(new ZPlasmaLayer(&show, 2, ZString())));    // attached: never
    // Layers 1 and 2 tie at 2000 and the later wins. The attached plasma at index 3 comes later
    // still but does not take part.
    EXPECT_EQ(show.PickLayer(ray), 2);
}

TEST_F(ShowTest, OldTextBlocksWithoutCharacterScaleConvertTheSpread)
{
    WriteBytes("old.zm", Utf16("ZanthMirova Show 4\r\n\r\nLAY\tCamera\r\nKEY\t0\r\n\r\nLAY\tText\r\n"
                               "TXT\t\"He llo\"\r\nKEY\t0\r\nCDL\t0.5\r\nKEY\t100\r\nCDL\t0\r\nPOS\t1\t1\t1\r\n"));
    ZShow show;
    ASSERT_TRUE(show.ReadShow(Path("old.zm"), false));
    const ZLayer* text = show.GetLayer(1);
    ASSERT_EQ(text->GetKeyCount(), 2);
    for (int k = 0; k < 2; ++k)
    {
        // "He llo" counts 6 characters with its space, so both keys expect 6 x 0.5 x 10 x 0.001 =
        // 0.03, although the second key has a CDL of 0.
        EXPECT_FLOAT_EQ(text->GetKey(k).values[16].x, 6 * 0.5f * 10 * 0.001f);
        EXPECT_EQ(text->GetKey(k).values[16].y, 0.0f);
    }
}

}  // namespace
