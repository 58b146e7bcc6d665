#pragma once
// Writers for the media the showreel uses, all made here: RGBA pictures as
// PNG, a mono 8-bit WAV, an MPEG-4 movie in an AVI file, and plain texts
// (the .X model and the EPS drawing).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace showreel {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture of width x height pixels, row by row from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Each writer writes to a temporary file beside the target and renames it
// over the target; false (and the old file kept) when anything fails.
bool WritePng(const std::string& path, const Picture& picture, bool withAlpha);
bool WriteWav8(const std::string& path, int rate, const std::vector<float>& samples);
bool WriteText(const std::string& path, const std::string& text);
// frames: the number of frames; draw(i, picture) paints frame i (alpha ignored).
bool WriteMovie(const std::string& path, int width, int height, int fps, int frames,
                const std::function<void(int, Picture&)>& draw);

}  // namespace showreel
