#pragma once
// Float colours packed into 32-bit device colour words.
#include <cstdint>

// 0x00RRGGBB; each channel is the float times 255, truncated toward zero,
// then clamped to 0..255.
std::uint32_t PackColorRGB(float r, float g, float b);
// 0xAARRGGBB with the channels as above. Alpha is 255 when the transparency
// t <= 0, else (1 - t) 255 truncated; then clamped to 0..254.
std::uint32_t PackColorARGB(float r, float g, float b, float t);
