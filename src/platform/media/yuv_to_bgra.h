#pragma once
// Planar 4:2:0 video pictures (studio range, the default colour matrix) to BGRA
// rows, with the same arithmetic, and so the same bytes, as the movie
// libraries' own converter on x86, at well under half its cost: 32 pixels at a
// time in 16-bit fixed point, written past the caches (a texture's rows are read
// next by its upload, not by the converting thread).
#include <cstddef>
#include <cstdint>

namespace zplat {

struct Yuv420Picture {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::ptrdiff_t yPitch = 0, uPitch = 0, vPitch = 0;
    int width = 0, height = 0;  // the height even: one chroma row serves two picture rows
};

// Whether this processor runs the fast conversion (it needs AVX2).
bool Yuv420ToBgraAvailable();

// Writes the picture's rows, the first at `firstRow`, each next one `pitch`
// bytes on (a negative pitch goes upwards); width * 4 bytes a row, alpha 255.
void Yuv420ToBgra(const Yuv420Picture& picture, std::uint8_t* firstRow, std::ptrdiff_t pitch);

}  // namespace zplat
