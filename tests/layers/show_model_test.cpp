/*
 * Checks how a show keeps its layer list, draws a frame and reacts to MIDI notes. Most tests build
 * a list by hand, starting with a camera because nothing else is accepted at index 0, then change
 * or render it and compare the order, numbers or recorded device calls. Accepted layers belong to
 * the show, so tests keep bare pointers to them only for comparison. Constructors take a parent as
 * a zero-based index, whereas the parent number read or set later is that index plus one.
 */
#include "layers/audio_layer.h"
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "recording_device.h"
#include "show_fixture.h"

namespace {

// Makes an unattached text layer: 19 is the character set and the -1 after it means no parent. The
// caller owns the result until AddLayer accepts it.
ZTextLayer* NewText(ZShow* show, const char16_t* text)
{
    return new ZTextLayer(show, text, 1, 1, 1, u"Arial Black", 19, -1, ZString());
}

TEST_F(ShowTest, FirstLayerMustBeACameraAndTheSixtyFifthIsRefused)
{
    ZShow show;
    ZTextLayer* text = NewText(&show, u"x");
    EXPECT_FALSE(show.AddLayer(text));
    // A refused layer stays with the caller, so it must be deleted here. The refused null below
    // adds no message, as the final count of one shows.
    delete text;
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "First Layer must be a Camera Layer");
    EXPECT_FALSE(show.AddLayer(nullptr));
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    // The camera already fills one place, so starting at 1 brings the list to exactly kMaxLayers.
    for (int i = 1; i < kMaxLayers; ++i)
        ASSERT_TRUE(show.AddLayer(new ZAudioLayer(&show, ZString())));
    auto* extra = new ZAudioLayer(&show, ZString());
    EXPECT_FALSE(show.AddLayer(extra));
    delete extra;
    EXPECT_EQ(show.GetLayerCount(), kMaxLayers);
    EXPECT_EQ(app.messages.size(), 1u);   // a full list refuses silently
}

TEST_F(ShowTest, RemovingALayerRemovesItsChildrenAndRenumbersTheRest)
{
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));                       // 0
    ASSERT_TRUE(show.AddLayer(NewText(&show, u"a")));                          // 1 parent
    ASSERT_TRUE(show.AddLayer(new ZPlasmaLayer(&show, 1, ZString())));         // 2 child of 1
    ASSERT_TRUE(show.AddLayer(new ZParticleLayer(&show, ZString(), 2, u"DEFAULT")));   // 3 grandchild
    ZLayer* text = NewText(&show, u"b");
    ASSERT_TRUE(show.AddLayer(text));                                          // 4
    ZLayer* border = new ZTextLayer(&show, u"b", 1, 1, 1, u"Arial Black", 19, 4, u"DEFAULT");
    ASSERT_TRUE(show.AddLayer(border));                                        // 5 child of 4
    EXPECT_EQ(border->GetParentLayer(), text);
    // Removing index 1 also takes its child at 2 and grandchild at 3, leaving three of the six
    // layers. The second text moves from index 4 to 1.
    ASSERT_TRUE(show.RemoveLayer(1));
    ASSERT_EQ(show.GetLayerCount(), 3);
    EXPECT_EQ(show.GetLayer(1), text);
    // The border's parent number drops from 5 to 2, which is the new index 1 plus one. Without
    // this renumbering it would point past the end of the list.
    EXPECT_EQ(border->GetParentNumber(), 2);
    EXPECT_EQ(border->GetParentLayer(), text);
    EXPECT_FALSE(show.RemoveLayer(7));
}

TEST_F(ShowTest, ParentCyclesAreRemovedOnceAndRefusedBySorting)
{
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    ZLayer* a = NewText(&show, u"a");
    ZLayer* b = NewText(&show, u"b");
    ASSERT_TRUE(show.AddLayer(a));
    ASSERT_TRUE(show.AddLayer(b));
    ASSERT_TRUE(show.AddLayer(new ZAudioLayer(&show, ZString())));
    // Number 3 means index 2, so a hangs under b, and number 2 hangs b under a. Following parents
    // from either one never reaches a root.
    a->SetParentNumber(3);
    b->SetParentNumber(2);
    show.SortLayers();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Error in ZShow::SortLayers. Fix this!");
    // The refused sort leaves the order as it was.
    EXPECT_EQ(show.GetLayer(1), a);
    EXPECT_EQ(show.GetLayer(2), b);
    // Removal follows the loop from a to b and must stop on coming back to a. Each is removed
    // once, so four layers become two and the audio layer moves to index 1.
    ASSERT_TRUE(show.RemoveLayer(1));
    EXPECT_EQ(show.GetLayerCount(), 2);
    EXPECT_EQ(show.GetLayer(1)->GetType(), kLayerAudio);
}

TEST_F(ShowTest, SortingOrdersKindsAndKeepsChildrenAfterTheirParent)
{
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    ZLayer* sketch = new ZSketchLayer(&show, ZString());
    ZLayer* text = NewText(&show, u"t");
    ZLayer* light = new ZLightLayer(&show, 1, 1, 1, 1);
    ASSERT_TRUE(show.AddLayer(sketch));
    ASSERT_TRUE(show.AddLayer(text));
    ZLayer* plasma = new ZPlasmaLayer(&show, 2, ZString());   // attached to the text
    ASSERT_TRUE(show.AddLayer(plasma));
    ASSERT_TRUE(show.AddLayer(light));
    // The list goes in as camera, sketch, text, plasma, light and comes out as camera, light,
    // text, plasma, sketch. The plasma is placed by its parent and not by its own kind, so it
    // stays right behind the text.
    show.SortLayers();
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(show.GetLayer(1), light);
    EXPECT_EQ(show.GetLayer(2), text);
    EXPECT_EQ(show.GetLayer(3), plasma);
    EXPECT_EQ(show.GetLayer(4), sketch);
    // The text has index 2 both before and after the sort, so the parent number is still 3.
    EXPECT_EQ(plasma->GetParentNumber(), 3);
    EXPECT_EQ(show.FindLastTextLayer(), 2);
}

TEST_F(ShowTest, FontsAmbientAndVisibility)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hi", ZString()));
    float rgb[3];
    show.GetAmbientColour(rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    show.GetLayer(1)->CurrentValues().values[0] = {0.2f, 0.2f, 0.2f};
    // A visible layer 1 gave no ambient light above. Once it is hidden, the colour in its value 0
    // becomes the ambient colour.
    show.GetLayer(1)->SetVisible(false);
    show.GetAmbientColour(rgb);
    EXPECT_EQ(rgb[1], 0.2f);
    show.GetLayer(3)->SetFont(u"Lost Font", 0);
    // The name is matched without regard to case. The replacement changes the character set too,
    // here from 0 to 19.
    show.ReplaceMissingFont(u"LOST FONT");
    EXPECT_TRUE(show.GetLayer(3)->GetFontName().isEqual(u"Arial Black"));
    EXPECT_EQ(show.GetLayer(3)->GetCharacterSet(), 19);
    show.ShowAllLayers();
    EXPECT_TRUE(show.GetLayer(1)->IsVisible());
}

TEST_F(ShowTest, FrameIsClearedToTheAmbientColourOrBlackInTheMattePass)
{
    RecordingDevice device;
    // Locals are destroyed in reverse order, so the show goes first, then the scope, and the
    // device last.
    ScopedDevice scope(&device);
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    show.GetLayer(1)->CurrentValues().values[0] = {0.2f, 0.2f, 0.2f};
    show.GetLayer(1)->SetVisible(false);
    ASSERT_TRUE(show.PrepareFrame());
    // 0.2 times 255 is 51, or 0x33, in each channel, with alpha full.
    EXPECT_EQ(device.clearColour, 0xFF333333u);
    EXPECT_EQ(device.calls.front(), "lights off");
    device.matte = true;
    ASSERT_TRUE(show.PrepareFrame());
    EXPECT_EQ(device.clearColour, 0xFF000000u);
    // The matte pass clears to black but raises the ambient light to full, whatever the hidden
    // layer holds.
    EXPECT_EQ(device.ambient[0], 1.0f);
    device.matte = false;
    show.SetBackgroundColour(1, 0, 0.5f);
    ASSERT_TRUE(show.PrepareFrame());
    // A background colour set on the show takes precedence over the ambient one. The half blue is
    // 127.5, cut down to 127 or 0x7F and not rounded up.
    EXPECT_EQ(device.clearColour, 0xFFFF007Fu);
    app.advance = true;
    app.editable = false;
    show.SetShowTime(1234);
    ASSERT_TRUE(show.PrepareFrame());
    // The frame takes the show's own time when the show is not editable. While it is editable, as
    // further below, the millisecond clock is used even though advance is still set.
    EXPECT_EQ(device.time, 1234u);
    app.editable = true;
    app.clock = 99;
    ASSERT_TRUE(show.PrepareFrame());
    EXPECT_EQ(device.time, 99u);
}

TEST_F(ShowTest, RenderOrderBackToFrontWithThePassMarkers)
{
    RecordingDevice device;
    ScopedDevice scope(&device);
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    ZLayer* light = new ZLightLayer(&show, 1, 1, 1, 1);
    // Value 4 of the light holds the shadow strength in x. One half gives the alpha of 127 checked
    // at the end.
    light->CurrentValues().values[4].x = 0.5f;   // shadows on
    ASSERT_TRUE(show.AddLayer(light));
    ZLayer* foreground = new ZMediaLayer(&show, ZString());
    foreground->SetChoice(1, ZMediaLayer::kForeground3D);
    ZLayer* scroller2D = new ZScrollerLayer(&show, u"s", 1, 1, 1, u"Arial Black", 19);
    ZLayer* particle = new ZParticleLayer(&show, ZString(), -1, ZString());
    ZLayer* audio = new ZAudioLayer(&show, ZString());
    ZLayer* far = NewText(&show, u"far");
    far->CurrentValues().values[0] = {0, 0, 900};
    ZLayer* near = new ZModelLayer(&show, ZString());
    near->CurrentValues().values[0] = {0, 0, 100};
    ZLayer* scroller3D = new ZScrollerLayer(&show, u"s", 1, 1, 1, u"Arial Black", 19);
    scroller3D->SetChoice(0, ZScrollerLayer::kBackground3D);
    ZLayer* background = new ZMediaLayer(&show, ZString());
    ZLayer* passe = new ZPassePartoutLayer(&show, ZString());
    ZLayer* plasma = new ZPlasmaLayer(&show, -1, ZString());
    ZLayer* hidden = new ZSketchLayer(&show, ZString());
    hidden->SetVisible(false);
    // The order of adding differs from the drawing order on purpose: the foreground goes in first
    // but is drawn near the end, so only sorting by depth can give the expected list.
    for (ZLayer* l : {foreground, scroller2D, particle, audio, far, near, scroller3D, background,
                      passe, plasma, hidden})
        ASSERT_TRUE(show.AddLayer(l));
    show.SetLoading(false);
    ASSERT_TRUE(show.RenderShow());
    // The two null entries are the pass markers, not layers. The hidden sketch, the camera and the
    // light don't appear at all.
    const std::vector<const ZLayer*> layers = {plasma, background, scroller3D, far, near, audio,
                                               particle, nullptr, nullptr, foreground, scroller2D,
                                               passe};
    // Larger depths are drawn first. Only the text and the model take theirs from their position,
    // 900 and 100; the others get fixed bands, with backgrounds from 3000 up and the foreground
    // and overlay kinds below the markers at -1000 and -1001.
    const std::vector<double> depths = {3002, 3001, 3000, 900, 100, 0, -999, -1000, -1001, -1003,
                                        -1004, -1005};
    EXPECT_EQ(device.layers, layers);
    EXPECT_EQ(device.depths, depths);
    EXPECT_EQ(device.passes[7], 1);
    EXPECT_EQ(device.passes[8], 2);
    // One visible point light with shadows: one stencil clear and one quad of alpha 127.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"stencil", "shadow quad"}));
    EXPECT_EQ(device.shadowColour >> 24, 127u);
    // The pass must be back at 0 after rendering, or later code would still see the last marker's
    // pass.
    EXPECT_EQ(show.GetRenderPass(), 0);
}

TEST_F(ShowTest, EqualDepthsDrawInListOrder)
{
    RecordingDevice device;
    ScopedDevice scope(&device);
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    ZLayer* first = new ZPassePartoutLayer(&show, ZString());
    ZLayer* second = new ZPassePartoutLayer(&show, ZString());
    ASSERT_TRUE(show.AddLayer(first));
    ASSERT_TRUE(show.AddLayer(second));
    ASSERT_TRUE(show.RenderShow());
    // Both layers share one depth, so the sort must be stable to keep first before second. The two
    // markers are issued even though no layer lies in front of them.
    EXPECT_EQ(device.layers, (std::vector<const ZLayer*>{nullptr, nullptr, first, second}));
    EXPECT_TRUE(device.calls.empty());   // no point light: no shadow quad
}

TEST_F(ShowTest, MidiNotesDriveTheLayersFromTheFourthOn)
{
    ZShow show;
    show.SetLoading(true);
    ASSERT_TRUE(show.AddLayer(new ZCameraLayer(&show)));
    for (int i = 1; i < 6; ++i)
        ASSERT_TRUE(show.AddLayer(new ZAudioLayer(&show, ZString())));
    int notes[128];
    // A note holds the time it was pressed, and -1 means it isn't held.
    std::fill(std::begin(notes), std::end(notes), -1);
    const float controllers[3] = {0, 0, 0};
    notes[61] = 1000;
    notes[74] = 1500;
    show.TriggerLayersFromMidi(notes, controllers, 3100);
    EXPECT_EQ(show.GetLayer(0)->GetTime(), 100);   // 3100 modulo 3000
    EXPECT_TRUE(show.GetLayer(4)->IsVisible());
    // Note 61 drives layer 4, whose time counts from the key press: 3100 - 1000 = 2100.
    EXPECT_EQ(show.GetLayer(4)->GetTime(), 2100);
    EXPECT_TRUE(show.GetLayer(5)->IsVisible());
    EXPECT_EQ(show.GetLayer(5)->GetTime(), 1600);   // note 74 stands in for 62
    // Layer 3 belongs to note 60, which isn't held, so the layer is hidden.
    EXPECT_FALSE(show.GetLayer(3)->IsVisible());
    notes[74] = -1;
    show.TriggerLayersFromMidi(notes, controllers, 9000);
    EXPECT_FALSE(show.GetLayer(5)->IsVisible());
    EXPECT_EQ(show.GetLayer(5)->GetTime(), 0);
    // 9000 - 1000 would be 8000, but a layer's time stops at the show length of 3000. The camera
    // wraps around instead, as seen above.
    EXPECT_EQ(show.GetLayer(4)->GetTime(), 3000);   // held longer than the show
}

}  // namespace
