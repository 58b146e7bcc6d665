/*
 * Pins down the defaults and rules of the layer kinds: what the factory makes for the reader, what
 * attached layers start with, and which display names, enabled rows, draw depths and menu states
 * follow from a layer's settings. Most layers are built directly with a show pointer and queried
 * without being added to the show. Choices and values are addressed by bare index, so renumbering
 * a row breaks these expectations. Within a test, choices set earlier stay in force for the checks
 * after them.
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
#include "show/layer_factory.h"
#include "show_fixture.h"

namespace {

TEST_F(ShowTest, KindsAsTheReaderMakesThem)
{
    ZShow show;
    ZLayerFactory* f = GetLayerFactory();
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Property counts indexed by kind number, so rows[4] = 26 belongs to kind 4. The order must
    // match the kind constants, because files refer to kinds by number.
    const int rows[] = {4, 6, 9, 13, 26, 19, 0, 3, 5, 8, 8};
    for (int k : kinds)
    {
        // The caller owns what the factory returns, so each layer is held in a unique_ptr.
        std::unique_ptr<ZLayer> l(f->MakeLayerForReading(&show, k));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->GetType(), k);
        EXPECT_EQ(l->GetPropertyCount(), rows[k]);
        EXPECT_EQ(l->GetKeyCount(), 0);
        EXPECT_TRUE(l->IsVisible());
        EXPECT_EQ(l->GetCurve(), kCurveConstantSpeed);
    }
    // One past the last kind gives null, and the next check shows that the user gets no message
    // about it.
    EXPECT_EQ(f->MakeLayerForReading(&show, 11), nullptr);
    EXPECT_TRUE(app.messages.empty());
    std::unique_ptr<ZLayer> light(f->MakeLayerForReading(&show, kLayerLight));
    EXPECT_EQ(light->GetChoice(0), 0);
    EXPECT_EQ(light->GetValue(0).x, 1.0f);   // colour -1 keeps the default
    std::unique_ptr<ZLayer> media(f->MakeLayerForReading(&show, kLayerMedia));
    EXPECT_EQ(media->GetChoice(1), ZMediaLayer::kBackground3D);
    std::unique_ptr<ZLayer> text(f->MakeLayerForReading(&show, kLayerText));
    EXPECT_EQ(text->GetChoice(0), 4);
    EXPECT_EQ(text->GetChoice(1), 3);
    EXPECT_TRUE(text->GetFontName().isEqual(u"Arial Black"));
    // Parent numbers count from 1, so 0 means not attached. A constructor given parent index 2
    // reports 3, and one given -1 reports 0.
    EXPECT_EQ(text->GetParentNumber(), 0);
    std::unique_ptr<ZLayer> plasma(f->MakeLayerForReading(&show, kLayerPlasma));
    EXPECT_EQ(plasma->GetParentNumber(), 0);
    std::unique_ptr<ZLayer> passe(f->MakeLayerForReading(&show, kLayerPassePartout));
    EXPECT_EQ(passe->GetChoice(0), ZPassePartoutLayer::kShapeTV);
    std::unique_ptr<ZLayer> particle(f->MakeLayerForReading(&show, kLayerParticle));
    EXPECT_EQ(particle->GetValue(0).z, 1000.0f);
    EXPECT_TRUE(particle->GetTexturePath(0).isEmpty());
}

TEST_F(ShowTest, ChildDefaults)
{
    ZShow show;
    // Passing DEFAULT with a parent selects the child's own defaults. They replace even the
    // texture passed in: p.bmp becomes particle1.bmp here, while the free particle layer below
    // keeps its p.bmp.
    ZParticleLayer child(&show, u"p.bmp", 2, u"DEFAULT");
    EXPECT_EQ(child.GetValue(5).x, 500.0f);
    EXPECT_EQ(child.GetValue(9).y, 0.2424f);
    EXPECT_EQ(child.GetParentNumber(), 3);
    EXPECT_TRUE(child.GetTexturePath(0).GetFileName().isEqual(u"particle1.bmp"));
    ZParticleLayer free(&show, u"p.bmp", -1, ZString());
    EXPECT_TRUE(free.GetTexturePath(0).isEqual(u"p.bmp"));
    EXPECT_EQ(free.GetValue(7).x, 6.0f);
    ZTextLayer border(&show, u"t", 1, 1, 1, u"Arial Black", 19, 2, u"DEFAULT");
    EXPECT_EQ(border.GetChoice(1), ZTextLayer::kStyleOutline);
    EXPECT_EQ(border.GetValue(6).y, 0.0f);
    EXPECT_EQ(border.GetParentNumber(), 3);
    // A font name ending in .eps turns the text layer into an EPS one: the given text is replaced
    // by a single X, and the display name shows the file instead of the text.
    ZTextLayer eps(&show, u"t", 1, 1, 1, u"c:\\logo.eps", 19, -1, ZString());
    EXPECT_TRUE(eps.isEpsFont());
    EXPECT_TRUE(eps.GetText().isEqual(u"X"));
    EXPECT_EQ(eps.GetChoice(1), ZTextLayer::kStyleSolid);
    EXPECT_EQ(eps.GetDisplayName().ToUtf8(), "EPS \"logo.eps\"");
    ZPlasmaLayer attached(&show, 4, ZString());
    EXPECT_EQ(attached.GetParentNumber(), 5);
    // Resetting to the child defaults must keep the link to the parent, or the layer would come
    // loose.
    attached.ResetToDefaultsAsChild();
    EXPECT_EQ(attached.GetParentNumber(), 5);
}

TEST_F(ShowTest, DisplayNames)
{
    ZShow show;
    EXPECT_EQ(ZCameraLayer(&show).GetDisplayName().ToUtf8(), "Camera");
    EXPECT_EQ(ZLightLayer(&show, 0, -1, -1, -1).GetDisplayName().ToUtf8(), "Ambient Light");
    EXPECT_EQ(ZLightLayer(&show, 1, -1, -1, -1).GetDisplayName().ToUtf8(), "Point Light");
    // The line break becomes one space and the name is cut to 16 characters, which leaves the
    // space after "and" in front of the closing quote.
    EXPECT_EQ(ZTextLayer(&show, u"Hello\r\nWorld and more", 1, 1, 1, u"Arial Black", 19, -1, ZString())
                  .GetDisplayName().ToUtf8(), "Text \"Hello World and \"");
    EXPECT_EQ(ZMediaLayer(&show, u"c:\\pics\\a.jpg").GetDisplayName().ToUtf8(), "Picture \"a.jpg\"");
    // This word in place of a path selects the capture name, with no file name in quotes.
    EXPECT_EQ(ZMediaLayer(&show, u"videocapture").GetDisplayName().ToUtf8(), "Video Capture");
    EXPECT_EQ(ZAudioLayer(&show, u"/m/s.wav").GetDisplayName().ToUtf8(), "Audio \"s.wav\"");
    EXPECT_EQ(ZModelLayer(&show, u"/m/ship.x").GetDisplayName().ToUtf8(), "Model \"ship.x\"");
    EXPECT_EQ(ZSketchLayer(&show, u"/m/d.eps").GetDisplayName().ToUtf8(), "Sketch \"d.eps\"");
    EXPECT_EQ(ZPlasmaLayer(&show, -1, ZString()).GetDisplayName().ToUtf8(), "Plasma");
    EXPECT_EQ(ZPassePartoutLayer(&show, ZString()).GetDisplayName().ToUtf8(), "Passe-Partout");
    EXPECT_EQ(ZScrollerLayer(&show, u"News", 1, 1, 1, u"Arial Black", 19).GetDisplayName().ToUtf8(),
              "Scroller \"News\"");
}

TEST_F(ShowTest, EnabledProperties)
{
    ZShow show;
    ZLightLayer ambient(&show, 0, -1, -1, -1);
    EXPECT_TRUE(ambient.IsPropertyEnabled(0));
    EXPECT_FALSE(ambient.IsPropertyEnabled(1));
    ZMediaLayer media(&show, ZString());
    EXPECT_FALSE(media.IsPropertyEnabled(10));
    // Row 10 depends on the shape: it is off at first and comes on with cloth.
    media.SetChoice(0, ZMediaLayer::kShapeCloth);
    EXPECT_TRUE(media.IsPropertyEnabled(10));
    // The cloth shape is still set here; only the placement changes, and it swaps row 0 for row 3.
    media.SetChoice(1, ZMediaLayer::kFullscreen2D);
    EXPECT_TRUE(media.IsPropertyEnabled(3));
    EXPECT_FALSE(media.IsPropertyEnabled(0));
    ZTextLayer text(&show, u"t", 1, 1, 1, u"Arial Black", 19, -1, ZString());
    EXPECT_FALSE(text.IsPropertyEnabled(20));
    text.SetChoice(0, ZTextLayer::kAlignFixedSpace);
    EXPECT_FALSE(text.IsPropertyEnabled(10));
    EXPECT_TRUE(text.IsPropertyEnabled(24));
    // Row 24 was on for fixed spacing and goes off again with this alignment, so it follows the
    // current choice.
    text.SetChoice(0, 7);
    EXPECT_FALSE(text.IsPropertyEnabled(24));
    text.SetChoice(1, 14);
    EXPECT_FALSE(text.IsPropertyEnabled(13));
    EXPECT_TRUE(text.IsPropertyEnabled(21));
    EXPECT_FALSE(text.IsPropertyEnabled(25));
    // Row 25 was off under style 14 just above; changing the style alone brings it on.
    text.SetChoice(1, ZTextLayer::kStyleRevolved);
    EXPECT_TRUE(text.IsPropertyEnabled(25));
    ZPlasmaLayer plasma(&show, -1, ZString());
    plasma.SetChoice(0, 10);
    EXPECT_FALSE(plasma.IsPropertyEnabled(6));
    EXPECT_TRUE(plasma.IsPropertyEnabled(7));
    EXPECT_FALSE(plasma.IsPropertyEnabled(4));
    ZParticleLayer particle(&show, ZString(), -1, ZString());
    EXPECT_TRUE(particle.IsPropertyEnabled(18));
    EXPECT_FALSE(particle.UsesModelFile());
    // With a model as the particle shape the layer needs a model file, and rows 17 and 18 are
    // switched off.
    particle.SetChoice(0, ZParticleLayer::kShapeModel3D);
    EXPECT_TRUE(particle.UsesModelFile());
    EXPECT_FALSE(particle.IsPropertyEnabled(18));
    EXPECT_FALSE(particle.IsPropertyEnabled(17));
    ZAudioLayer audio(&show, ZString());
    EXPECT_FALSE(audio.IsPropertyEnabled(0));
}

TEST_F(ShowTest, DrawDepthsFollowPlacementAndEye)
{
    RecordingDevice device;
    // Declared after the device and so destroyed before it, which keeps the device alive for as
    // long as the scope lasts.
    ScopedDevice scope(&device);
    device.eye[2] = -100;
    ZShow show;
    ZMediaLayer media(&show, ZString());
    EXPECT_EQ(media.GetDrawDepth(), 3001.0);
    media.SetChoice(1, ZMediaLayer::kInSpace3D);
    EXPECT_DOUBLE_EQ(media.GetDrawDepth(), 400.0);
    media.SetChoice(1, ZMediaLayer::kForeground3D);
    EXPECT_EQ(media.GetDrawDepth(), -1003.0);
    ZScrollerLayer scroller(&show, u"s", 1, 1, 1, u"Arial Black", 19);
    // The fixed depths lie one apart, so the scroller stays below the media layer at both ends:
    // -1004 against -1003 here, and 3000 against 3001 in the background.
    EXPECT_EQ(scroller.GetDrawDepth(), -1004.0);
    scroller.SetChoice(0, ZScrollerLayer::kBackground3D);
    EXPECT_EQ(scroller.GetDrawDepth(), 3000.0);
    EXPECT_EQ(scroller.GetScrollOffset(), 500.0f);
    ZModelLayer model(&show, ZString());
    EXPECT_DOUBLE_EQ(model.GetDrawDepth(), 500.0);
}

TEST_F(ShowTest, MenuStatesOfACameraAndAnAttachedText)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hi", ZString()));
    show.GetLayer(0)->UpdateLayerMenu();
    EXPECT_FALSE(app.commands[40020]);
    EXPECT_TRUE(app.commands[40117]);
    // The 3 is the index of the parent layer, which makes this an attached text. Its menu states
    // are read after it has joined the show.
    ZLayer* border = new ZTextLayer(&show, u"Hi", 1, 1, 1, u"Arial Black", 19, 3, u"DEFAULT");
    ASSERT_TRUE(show.AddLayer(border));
    border->UpdateLayerMenu();
    EXPECT_FALSE(app.commands[40227]);
    EXPECT_FALSE(app.commands[40042]);
    EXPECT_TRUE(app.commands[40217]);
}

}  // namespace
