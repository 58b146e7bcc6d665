#include "foundation/colour_pack.h"

namespace {

// Truncated toward zero and clamped to 0..255; NaN gives 0. The clamp comes
// before the conversion, which would be undefined for out-of-range values.
std::uint32_t Channel(float scaled)
{
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint32_t>(scaled);
}

}  // namespace

std::uint32_t PackColorRGB(float r, float g, float b)
{
    return (Channel(r * 255.0f) << 16) | (Channel(g * 255.0f) << 8) | Channel(b * 255.0f);
}

std::uint32_t PackColorARGB(float r, float g, float b, float t)
{
    std::uint32_t alpha = t <= 0.0f ? 255u : Channel((1.0f - t) * 255.0f);
    if (alpha > 254u) alpha = 254u;
    return (alpha << 24) | PackColorRGB(r, g, b);
}
