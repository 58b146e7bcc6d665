// Makes media/Shows/Showreel: the showreel's media and the show itself, a
// title that uses every layer kind at once. The show is built through ZShow
// and written by its own writer, so the file is exactly what the reader takes.
//
//   make_showreel <folder>      (the folder is made when missing)
#include "showreel_media.h"

#include "layers/audio_layer.h"
#include "layers/camera_layer.h"
#include "layers/layer_kinds.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "show/show.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using Row = std::pair<int, ZPropertyTriple>;

// Sets the rows at time t and stores them as that key (later keys start from these values).
void Key(ZLayer* layer, int t, std::initializer_list<Row> rows)
{
    layer->CurrentValues().time = t;
    for (const Row& row : rows)
        layer->SetValue(row.first, row.second);
    layer->SetKey();
}

ZString Media(const std::string& folder, const char* name) { return ZString::FromUtf8(folder + "/" + name); }

constexpr int kLength = 6000;

bool BuildShow(const std::string& folder)
{
    ZShow show;
    show.SetLoading(true);  // no undo snapshots while building
    show.SetShowSize(500, 375);
    show.SetShowLength(kLength, false, false);
    show.SetBackgroundColour(0.03f, 0.02f, 0.08f);
    show.SetTitle(u"Showreel");
    show.SetInfo(u"Every layer kind at once: text, picture, movie, model, sound, sparks, frame, plasma, ticker and sketch");

    // Camera: a slow push in that comes to rest for the last two seconds.
    auto* camera = new ZCameraLayer(&show);
    show.AddLayer(camera);
    Key(camera, 0, {{0, {0, 0, -90}}});
    Key(camera, 4000, {{0, {0, 0, 0}}});

    // A cool ambient fill and a warm key light from the upper left.
    show.AddLayer(new ZLightLayer(&show, ZLightLayer::kAmbient, 0.42f, 0.42f, 0.5f));
    auto* key = new ZLightLayer(&show, ZLightLayer::kPoint, 1.0f, 0.95f, 0.85f);
    show.AddLayer(key);
    Key(key, 0, {{1, {1.1f, 0, 0}}, {2, {-220, 180, 100}}});

    // A dark tunnel of violet rings behind everything.
    auto* plasma = new ZPlasmaLayer(&show, -1, ZString());
    show.AddLayer(plasma);
    plasma->SetChoice(0, ZPlasmaLayer::kTunnel);
    Key(plasma, 0, {{0, {0.02f, 0.0f, 0.10f}}, {1, {0.16f, 0.03f, 0.36f}}, {2, {2.5f, 0, 0}}, {3, {0.12f, 0, 0}}});

    // The picture slides in from the left, the movie from the right.
    auto* picture = new ZMediaLayer(&show, ZString());
    show.AddLayer(picture);
    picture->SetTexturePathValue(0, Media(folder, showreel::kSunsetPicture));
    picture->SetChoice(1, ZMediaLayer::kInSpace3D);
    Key(picture, 0, {{ZMediaLayer::kPosition, {-420, -50, 400}}, {ZMediaLayer::kRotation, {0, 0.9f, 0}},
                     {ZMediaLayer::kSize, {0.25f, 0.25f, 0.25f}}, {ZMediaLayer::kSpecularity, {0.3f, 0, 0}}});
    Key(picture, 1800, {{ZMediaLayer::kPosition, {-122, -50, 400}}, {ZMediaLayer::kRotation, {0, 0.32f, 0}}});

    auto* movie = new ZMediaLayer(&show, ZString());
    show.AddLayer(movie);
    movie->SetTexturePathValue(0, Media(folder, showreel::kMovie));
    movie->SetChoice(1, ZMediaLayer::kInSpace3D);
    Key(movie, 0, {{ZMediaLayer::kPosition, {420, -50, 400}}, {ZMediaLayer::kRotation, {0, -0.9f, 0}},
                   {ZMediaLayer::kSize, {0.3f, 0.3f, 0.3f}}, {ZMediaLayer::kSpecularity, {0.3f, 0, 0}}});
    Key(movie, 2000, {{ZMediaLayer::kPosition, {122, -50, 400}}, {ZMediaLayer::kRotation, {0, -0.32f, 0}}});

    // The gem grows in the middle and turns once around.
    auto* gem = new ZModelLayer(&show, Media(folder, showreel::kGemModel));
    show.AddLayer(gem);
    Key(gem, 0, {{0, {0, -40, 380}}, {1, {0.35f, 0, 0}}, {2, {0, 0, 0}}, {4, {0.8f, 0, 0}}});
    Key(gem, 1500, {{2, {0.36f, 0, 0}}, {1, {0.35f, 3.1416f, 0}}});
    Key(gem, kLength, {{1, {0.35f, 6.2832f, 0}}});

    // Sparks rise from the gem and fall back with short trails.
    auto* sparks = new ZParticleLayer(&show, Media(folder, showreel::kSparkPicture), -1, ZString());
    show.AddLayer(sparks);
    Key(sparks, 0, {{0, {0, -30, 375}},
                    {1, {20, 6, 6}},
                    {2, {0, 1.5708f, 0}},
                    {3, {55, 0, 0}},
                    {4, {0.5f, 0.5f, 0.5f}},
                    {5, {24, 0, 0}},
                    {6, {0, -45, 0}},
                    {7, {2.2f, 0, 0}},
                    {8, {5, 0, 0}},
                    {9, {1.0f, 0.45f, 0.85f}},
                    {10, {1.0f, 0.95f, 0.7f}},
                    {13, {4, 0, 0}},
                    {14, {3, 0, 0}}});

    // The title flies in and turns to face the camera; the swash draws itself under it.
    auto* title = new ZTextLayer(&show, u"ZANTHMIROVA", 1.0f, 0.8f, 0.32f, u"Arial Black", 19, -1, ZString());
    show.AddLayer(title);
    Key(title, 0, {{0, {0, 100, 1500}}, {1, {0, -1.3f, 0}}, {4, {0.52f, 0, 0}}, {8, {0.7f, 0, 0}}});
    Key(title, 2300, {{0, {0, 100, 400}}, {1, {0, 0, 0}}});

    auto* swash = new ZSketchLayer(&show, Media(folder, showreel::kSwashDrawing));
    show.AddLayer(swash);
    Key(swash, 0, {{0, {0, 48, 400}}, {2, {1.0f, 0, 0}}, {3, {2.2f, 0, 0}}, {4, {0.35f, 0.9f, 1.0f}},
                   {6, {0.6f, 0, 0}}, {7, {0, 0, 0}}});
    Key(swash, 1600, {{7, {0, 0, 0}}});
    Key(swash, 3600, {{7, {1, 0, 0}}});

    // The ticker along the bottom, on its own camera.
    auto* ticker = new ZScrollerLayer(&show,
                                      u"ELEVEN LAYER KINDS IN ONE SHOW  -  TEXT  PICTURE  MOVIE  MODEL  SOUND  "
                                      u"PARTICLES  PASSE-PARTOUT  PLASMA  SCROLLER  SKETCH",
                                      1.0f, 0.86f, 0.25f, u"Arial Black", 19);
    show.AddLayer(ticker);
    Key(ticker, 0, {{0, {-250, -132, 453}}, {2, {500, 0, 0}}, {3, {0.24f, 0, 0}}, {7, {1.3f, 0, 0}}});

    // The soundtrack.
    show.AddLayer(new ZAudioLayer(&show, Media(folder, showreel::kPadSound)));

    // A rounded black frame in front of everything.
    auto* frame = new ZPassePartoutLayer(&show, ZString());
    show.AddLayer(frame);
    frame->SetChoice(0, 2);  // Rounded
    Key(frame, 0, {{0, {0.04f, 0.035f, 0.06f}}, {1, {0.07f, 0.0933f, 0}}});

    show.SetLoading(false);
    const std::string path = folder + "/Showreel.zm";
    if (!show.WriteShow(ZString::FromUtf8(path), false)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s with %d layers\n", path.c_str(), show.GetLayerCount());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_showreel <folder>\n");
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).lexically_normal().string();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    InstallLayerKinds();
    const std::pair<const char*, bool (*)(const std::string&)> makers[] = {
        {showreel::kSunsetPicture, showreel::MakeSunsetPicture}, {showreel::kSparkPicture, showreel::MakeSparkPicture},
        {showreel::kMovie, showreel::MakeMovie},                 {showreel::kGemModel, showreel::MakeGemModel},
        {showreel::kPadSound, showreel::MakePadSound},           {showreel::kSwashDrawing, showreel::MakeSwashDrawing},
    };
    for (const auto& [name, make] : makers) {
        if (!make(folder)) {
            std::fprintf(stderr, "could not write %s/%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return BuildShow(folder) ? 0 : 1;
}
