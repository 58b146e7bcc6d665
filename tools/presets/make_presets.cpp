// Makes media/Presets: a few presets of every kind the Add and Attach commands
// and Load Preset offer, each a layer built through the layer classes and
// written by their own preset writer, so the files are exactly what the reader takes.
//
// Media files are named by their bare file names (and effects by their names in
// the effect catalogue): the layers find them in the program's Media folders,
// wherever the program is installed.
//
//   make_presets <folder>      (the folder is made when missing)
#include "layers/layer_kinds.h"
#include "layers/media_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/text_layer.h"
#include "show/show.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace {

using Row = std::pair<int, ZPropertyTriple>;

// The rows' values everywhere (a preset keeps the current values only).
void Set(ZLayer* layer, std::initializer_list<Row> rows)
{
    // Rows the caller leaves out are not touched here, so they stay as the layer's constructor set
    // them.
    for (const Row& row : rows)
        layer->SetPropertyEverywhere(row.first, row.second);
}

// Media and effects by name only; an empty name clears the path.
void Media(ZLayer* layer, const char16_t* texture1, const char16_t* texture2, const char16_t* effect)
{
    // All three paths are written on each call, so a path the layer's constructor filled in is
    // replaced, or cleared by u"". Slot 0 takes the main picture and slot 1 the second texture.
    layer->SetTexturePathValue(0, ZString(texture1));
    layer->SetTexturePathValue(1, ZString(texture2));
    layer->SetEffectPathValue(ZString(effect));
}

// Writes one layer as a preset and reports the outcome on standard output. A failure comes back as
// false and does not stop the run, so the callers can go on with their remaining presets.
bool Save(ZLayer* layer, const std::string& folder, const char* name)
{
    // The name becomes the file name as it stands, spaces included: "Plasma Blue Cloud" ends up as
    // <folder>/Plasma Blue Cloud.zp.
    const std::string path = folder + "/" + name + ".zp";
    const bool ok = layer->SavePreset(ZString::FromUtf8(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// Rows of the particle table.
enum : int
{
    // These are the row indices handed to SetPropertyEverywhere, so they must follow the layer's
    // own table. The values are not consecutive: 11 and 12 have no name here and the count resumes
    // at 13.
    kLaunchPosition = 0, kLaunchArea = 1, kLaunchDirection = 2, kLaunchSpeed = 3, kSpread = 4, kEmission = 5,
    kGravity = 6, kMaximumAge = 7, kSize = 8, kFirstColour = 9, kSecondColour = 10, kTrailLength = 13,
    kTrailDensity = 14, kParentLayer = 15, kParticleSpecularity = 16, kParticleTransparency = 17,
};

// Half pi in radians, used as the second component of the launch direction; the negated value
// points down.
constexpr float kUp = 1.5707964f;

// Four free-standing particle presets come first, then two for attaching to a layer. Each one is
// built, filled and saved in its own block, so no layer outlives its file.
bool MakeParticlePresets(ZShow& show, const std::string& folder)
{
    bool ok = true;
    // Common start of the free-standing presets: no parent (-1 and an empty name), the given shape
    // as choice 0, and the same particle picture. The caller owns the returned layer.
    auto particles = [&](int shape, const char16_t* effect) {
        auto layer = std::make_unique<ZParticleLayer>(&show, ZString(), -1, ZString());
        layer->SetChoice(0, shape);
        Media(layer.get(), u"particle1.bmp", u"", effect);
        return layer;
    };
    {
        // Launch speed and gravity pull against each other. By plain ballistics, 230 upwards
        // against 170 downwards turns after about 1.35 seconds and is back at launch height after
        // about 2.7, so the maximum age of 2.6 ends a particle near the end of its arc. Change one
        // of the three and the others need another look.
        auto fountain = particles(ZParticleLayer::kShapeRectangles2D, u"NotLightened_Additive.fx");
        Set(fountain.get(), {{kLaunchPosition, {0, -150, 450}}, {kLaunchArea, {6, 0, 6}},
                             {kLaunchDirection, {0, kUp, 0}}, {kLaunchSpeed, {230, 0, 0}},
                             {kSpread, {0.45f, 0.35f, 0}}, {kEmission, {50, 0, 0}}, {kGravity, {0, -170, 0}},
                             {kMaximumAge, {2.6f, 0, 0}}, {kSize, {18, 8, 4}}, {kFirstColour, {1, 0.5f, 0.08f}},
                             {kSecondColour, {1, 0.95f, 0.45f}}, {kParticleSpecularity, {0, 0, 0}}});
        // Save stands to the left of && so that it runs even when ok is already false. With the
        // operands swapped, one failed file would skip all the later ones.
        ok = Save(fountain.get(), folder, "Particles Fountain") && ok;
    }
    {
        // Falls from a wide area above the centre: the launch direction is -kUp and gravity has
        // the same sense, so the flakes never turn back. The empty effect name clears the effect
        // path.
        auto snow = particles(ZParticleLayer::kShapeCircles2D, u"");
        Set(snow.get(), {{kLaunchPosition, {0, 170, 450}}, {kLaunchArea, {300, 0, 120}},
                         {kLaunchDirection, {0, -kUp, 0}}, {kLaunchSpeed, {45, 0, 0}}, {kSpread, {0.3f, 0.3f, 0}},
                         {kEmission, {40, 0, 0}}, {kGravity, {0, -15, 0}}, {kMaximumAge, {9, 0, 0}},
                         {kSize, {10, 10, 10}}, {kFirstColour, {1, 1, 1}}, {kSecondColour, {0.7f, 0.85f, 1}},
                         {kParticleSpecularity, {0, 0, 0}}});
        ok = Save(snow.get(), folder, "Particles Snowfall") && ok;
    }
    {
        // A spread of about pi in both angles, against 0.2 to 0.45 in the other free-standing
        // presets, sends the sparks all around instead of along the launch direction. Only this
        // preset sets the trail rows.
        auto sparks = particles(ZParticleLayer::kShapeRectangles2D, u"NotLightened_Additive.fx");
        Set(sparks.get(), {{kLaunchPosition, {0, 0, 450}}, {kLaunchDirection, {0, 0, 0}},
                           {kLaunchSpeed, {130, 0, 0}}, {kSpread, {3.14159f, 3.14159f, 0}}, {kEmission, {45, 0, 0}},
                           {kGravity, {0, -70, 0}}, {kMaximumAge, {1.6f, 0, 0}}, {kSize, {7, 4, 0}},
                           {kFirstColour, {0.2f, 0.45f, 1}}, {kSecondColour, {0.85f, 0.9f, 1}},
                           {kTrailLength, {8, 0, 0}}, {kTrailDensity, {2, 0, 0}}});
        ok = Save(sparks.get(), folder, "Particles Blue Sparks") && ok;
    }
    {
        // Gravity is positive here, so it pushes the same way as the launch and the bubbles keep
        // rising. The shape is a 3D one, and this is the free-standing preset that asks for
        // specularity and transparency.
        auto bubbles = particles(ZParticleLayer::kShapeSpheres3D, u"");
        Set(bubbles.get(), {{kLaunchPosition, {0, -160, 450}}, {kLaunchArea, {160, 0, 60}},
                            {kLaunchDirection, {0, kUp, 0}}, {kLaunchSpeed, {55, 0, 0}}, {kSpread, {0.2f, 0.2f, 0}},
                            {kEmission, {14, 0, 0}}, {kGravity, {0, 8, 0}}, {kMaximumAge, {6, 0, 0}},
                            {kSize, {12, 4, 15}}, {kFirstColour, {0.3f, 0.75f, 1}}, {kSecondColour, {0.85f, 1, 0.9f}},
                            {kParticleSpecularity, {0.8f, 0, 0}}, {kParticleTransparency, {0.35f, 0, 0}}});
        ok = Save(bubbles.get(), folder, "Particles Bubbles") && ok;
    }
    // Attached to a layer: they rise from its surface (Parent Layer marks the class).
    {
        // Built without the lambda above, because that one fixes the parent to -1 while an
        // attached layer is constructed with 0 and a name. Shape, launch position and launch
        // direction are left as the constructor gives them.
        auto glow = std::make_unique<ZParticleLayer>(&show, ZString(), 0, u"DEFAULT");
        Media(glow.get(), u"particle1.bmp", u"", u"NotLightened_Additive.fx");
        Set(glow.get(), {{kLaunchSpeed, {25, 0, 0}}, {kEmission, {300, 0, 0}}, {kMaximumAge, {0.8f, 0, 0}},
                         {kSize, {9, 2, 0}}, {kFirstColour, {1, 0.8f, 0.3f}}, {kSecondColour, {1, 0.45f, 0.1f}},
                         {kParentLayer, {1, 0, 0}}});
        ok = Save(glow.get(), folder, "Attached Particles Golden Glow") && ok;
    }
    {
        // Same construction as the glow, but with longer life, slower launch growth from a
        // positive gravity, and greyish colours. The Parent Layer row must stay in the list, as it
        // is what marks the preset as an attached one.
        auto smoke = std::make_unique<ZParticleLayer>(&show, ZString(), 0, u"DEFAULT");
        Media(smoke.get(), u"particle1.bmp", u"", u"NotLightened_Additive.fx");
        Set(smoke.get(), {{kLaunchSpeed, {30, 0, 0}}, {kEmission, {150, 0, 0}}, {kGravity, {0, 35, 0}},
                          {kMaximumAge, {2, 0, 0}}, {kSize, {22, 5, 40}}, {kFirstColour, {0.45f, 0.45f, 0.5f}},
                          {kSecondColour, {0.25f, 0.25f, 0.28f}}, {kParticleTransparency, {0.4f, 0, 0}},
                          {kParentLayer, {1, 0, 0}}});
        ok = Save(smoke.get(), folder, "Attached Particles Smoke") && ok;
    }
    return ok;
}

// Table-driven: a further plasma preset is one more line in the array, with no new code.
bool MakePlasmaPresets(ZShow& show, const std::string& folder)
{
    // One preset per entry. The name doubles as the file name, the kind goes to choice 0, and the
    // other fields fill rows 0 to 3.
    struct Plasma {
        const char* name;
        int kind;
        ZPropertyTriple first, second;
        float density, speed;
    };
    const Plasma plasmas[] = {
        {"Plasma Violet Tunnel", ZPlasmaLayer::kTunnel, {0.05f, 0, 0.15f}, {0.6f, 0.2f, 0.9f}, 3, 0.1f},
        {"Plasma Copper Bars", ZPlasmaLayer::kCopperList, {0.9f, 0.45f, 0.1f}, {0.2f, 0.05f, 0}, 6, 0.05f},
        {"Plasma Blue Cloud", ZPlasmaLayer::kFractalCloud, {0, 0.1f, 0.4f}, {0.6f, 0.85f, 1}, 4, 0.02f},
    };
    bool ok = true;
    for (const Plasma& p : plasmas) {
        // A fresh layer for each entry keeps values of one preset from leaking into the next.
        ZPlasmaLayer layer(&show, -1, ZString());
        layer.SetChoice(0, p.kind);
        // Density and speed are single numbers, so they use the first component of their triple:
        // for the copper bars, row 2 becomes {6, 0, 0} and row 3 {0.05, 0, 0}.
        Set(&layer, {{0, p.first}, {1, p.second}, {2, {p.density, 0, 0}}, {3, {p.speed, 0, 0}}});
        ok = Save(&layer, folder, p.name) && ok;
    }
    return ok;
}

// Two texts that stand alone, then two borders. What separates the groups in the saved file is the
// kParent row, which only the borders set to 1.
bool MakeTextPresets(ZShow& show, const std::string& folder)
{
    // Rows of the text table.
    enum : int { kColour = 6, kSpecularity = 8, kParent = 20 };
    // Positions in the style list, passed to choice 1 just like the named ZTextLayer styles; they
    // must keep matching the order of that list.
    constexpr int kStyleStraightBevel = 2, kStyleOutlineSphered = 27;
    bool ok = true;
    {
        // The colour comes in through the constructor, so the rows below need not repeat it.
        ZTextLayer gold(&show, u"NEW", 1.0f, 0.78f, 0.3f, u"Arial Black", 19, -1, ZString());
        gold.SetChoice(1, ZTextLayer::kStyleRoundBevel);
        Media(&gold, u"", u"", u"");
        Set(&gold, {{kSpecularity, {0.8f, 0, 0}}});
        ok = Save(&gold, folder, "Text Gold Bevel") && ok;
    }
    {
        ZTextLayer chrome(&show, u"NEW", 0.9f, 0.92f, 1.0f, u"Arial Black", 19, -1, ZString());
        chrome.SetChoice(0, ZTextLayer::kAlignCentre);
        chrome.SetChoice(1, kStyleStraightBevel);
        // The mirror look needs both parts: the reflection picture as first texture and the effect
        // that uses it. The text colour alone is a pale blue-white.
        Media(&chrome, u"ReflectionMap_Gold.jpg", u"", u"ReflectionMap.fx");
        Set(&chrome, {{kSpecularity, {0.6f, 0, 0}}});
        ok = Save(&chrome, folder, "Text Golden Mirror") && ok;
    }
    // Borders (texts attached to a text; Parent Layer marks the class).
    {
        ZTextLayer red(&show, u"NEW", 1.0f, 0.1f, 0.1f, u"Arial Black", 19, -1, ZString());
        red.SetChoice(1, ZTextLayer::kStyleOutline);
        Media(&red, u"", u"", u"");
        Set(&red, {{kSpecularity, {0, 0, 0}}, {kParent, {1, 0, 0}}});
        ok = Save(&red, folder, "Border Red Outline") && ok;
    }
    {
        // The constructor gets an orange tone, and the kColour row then sets blue over it. Without
        // that row the preset would not match its name.
        ZTextLayer round(&show, u"NEW", 1.0f, 0.8f, 0.3f, u"Arial Black", 19, -1, ZString());
        round.SetChoice(1, kStyleOutlineSphered);
        Media(&round, u"", u"", u"");
        Set(&round, {{kColour, {0.3f, 0.75f, 1.0f}}, {kSpecularity, {0.6f, 0, 0}}, {kParent, {1, 0, 0}}});
        ok = Save(&round, folder, "Border Blue Rounded Outline") && ok;
    }
    return ok;
}

// Two bodies in 3D space, each at depth 400 and turned a little so that more than one side shows.
bool MakeMediaPresets(ZShow& show, const std::string& folder)
{
    // Shape numbers for choice 0 of the media layer; choice 1 selects where the layer is placed.
    constexpr int kHexahedron = 5, kSphere = 10;
    bool ok = true;
    {
        ZMediaLayer cube(&show, ZString());
        cube.SetChoice(0, kHexahedron);
        cube.SetChoice(1, ZMediaLayer::kInSpace3D);
        Media(&cube, u"Wood.jpg", u"", u"Lightened.fx");
        Set(&cube, {{ZMediaLayer::kPosition, {0, 0, 400}}, {ZMediaLayer::kRotation, {0.6f, 0.5f, 0}},
                    {ZMediaLayer::kSpecularity, {0.3f, 0, 0}}});
        ok = Save(&cube, folder, "Media Wooden Cube") && ok;
    }
    {
        ZMediaLayer ball(&show, ZString());
        ball.SetChoice(0, kSphere);
        ball.SetChoice(1, ZMediaLayer::kInSpace3D);
        Media(&ball, u"bix.png", u"", u"Lightened.fx");
        // A texture repeat of {2, 1, 0} lays the picture twice in one direction and once in the
        // other.
        Set(&ball, {{ZMediaLayer::kPosition, {0, 0, 400}}, {ZMediaLayer::kRotation, {0.3f, 0.2f, 0}},
                    {ZMediaLayer::kSpecularity, {0.6f, 0, 0}}, {ZMediaLayer::kTextureRepeat, {2, 1, 0}}});
        ok = Save(&ball, folder, "Media Tiled Sphere") && ok;
    }
    return ok;
}

// Works like the plasma presets: a table of frames, and a new layer for each entry.
bool MakeFramePresets(ZShow& show, const std::string& folder)
{
    // Shape numbers for choice 0, used next to the named kShapeTV.
    constexpr int kOval = 1, kRounded = 2;
    struct Frame {
        const char* name;
        int shape;
        ZPropertyTriple colour, size;
    };
    const Frame frames[] = {
        {"Passe-Partout Black Rounded", kRounded, {0.02f, 0.02f, 0.03f}, {0.07f, 0.09f, 0}},
        {"Passe-Partout TV Screen", ZPassePartoutLayer::kShapeTV, {0.1f, 0.1f, 0.12f}, {0.1f, 0.1f, 0}},
        {"Passe-Partout Cream Oval", kOval, {0.93f, 0.88f, 0.76f}, {0.12f, 0.12f, 0}},
    };
    bool ok = true;
    for (const Frame& f : frames) {
        ZPassePartoutLayer layer(&show, ZString());
        layer.SetChoice(0, f.shape);
        // Row 0 takes the colour and row 1 the frame size.
        Set(&layer, {{0, f.colour}, {1, f.size}});
        ok = Save(&layer, folder, f.name) && ok;
    }
    return ok;
}

bool MakeScrollerPresets(ZShow& show, const std::string& folder)
{
    // Rows of the scroller table: Font Size, Colour, Scroll Speed.
    enum : int { kFontSize = 3, kColour = 6, kSpeed = 7 };
    bool ok = true;
    {
        ZScrollerLayer ticker(&show, u"NEW", 1.0f, 0.85f, 0.2f, u"Arial Black", 19);
        // The colour row repeats the constructor's colour exactly; when changing the ticker's
        // colour, change both.
        Set(&ticker, {{kFontSize, {0.35f, 0, 0}}, {kColour, {1.0f, 0.85f, 0.2f}}, {kSpeed, {0.8f, 0, 0}}});
        ok = Save(&ticker, folder, "Scroller Yellow Ticker") && ok;
    }
    {
        ZScrollerLayer slow(&show, u"NEW", 1.0f, 1.0f, 1.0f, u"Arial Black", 19);
        // Only this scroller sets choice 0; the ticker above keeps the constructor's placement.
        slow.SetChoice(0, ZScrollerLayer::kInSpace3D);
        Set(&slow, {{kFontSize, {0.5f, 0, 0}}, {kSpeed, {0.3f, 0, 0}}});
        ok = Save(&slow, folder, "Scroller Slow White") && ok;
    }
    return ok;
}

}  // namespace

// Exit codes: 0 when each preset was written, 1 when at least one was not, 2 for wrong usage.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_presets <folder>\n");
        return 2;
    }
    // Made absolute and normalised once, so the paths printed and saved are complete whatever the
    // working directory is.
    const std::string folder = std::filesystem::absolute(argv[1]).lexically_normal().string();
    std::error_code error;
    // With an error_code the call does not throw, and an existing folder is no error. The exit
    // code depends on the saves that follow.
    std::filesystem::create_directories(folder, error);
    InstallLayerKinds();
    // The layers are constructed against this show but never added to it; the makers keep
    // ownership and drop each layer after saving.
    ZShow show;
    show.SetLoading(true);  // no undo snapshots
    bool ok = MakeParticlePresets(show, folder);
    // As with the single presets, the maker is called before ok is looked at, so one failing group
    // does not keep the others from being written.
    ok = MakePlasmaPresets(show, folder) && ok;
    ok = MakeTextPresets(show, folder) && ok;
    ok = MakeMediaPresets(show, folder) && ok;
    ok = MakeFramePresets(show, folder) && ok;
    ok = MakeScrollerPresets(show, folder) && ok;
    return ok ? 0 : 1;
}
