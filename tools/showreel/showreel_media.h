#pragma once
// The showreel's own media: a sunset picture, a spark sprite, a short movie,
// a cut gem as an .X model, a sound pad and a swash drawing for the sketch layer.
#include <string>

namespace showreel {

// The file names, all beside the show file.
inline constexpr const char* kSunsetPicture = "sunset.png";
inline constexpr const char* kSparkPicture = "spark.png";
inline constexpr const char* kMovie = "reel.avi";
inline constexpr const char* kGemModel = "gem.x";
inline constexpr const char* kPadSound = "pad.wav";
inline constexpr const char* kSwashDrawing = "swash.eps";

// Each writes one file into the folder; false when it could not be written.
bool MakeSunsetPicture(const std::string& folder);
bool MakeSparkPicture(const std::string& folder);
bool MakeMovie(const std::string& folder);
bool MakeGemModel(const std::string& folder);
bool MakePadSound(const std::string& folder);
bool MakeSwashDrawing(const std::string& folder);

}  // namespace showreel
