// The twelve plasma effects, computed on the processor into the pixel buffer.
#include "layers/plasma_layer.h"

#include "engine/render_device.h"
#include "foundation/float_tolerance.h"
#include "foundation/min_max.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "platform/sys/crt_random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
enum : int { kFirstColour = 0, kSecondColour = 1, kDensity = 2, kRadiation = 4, kWavelength = 5, kRandomSeed = 7 };

constexpr float kPi = 3.14159265358979f;
// The limit counts points, not shapes: it allows 64 blobs, 32 two-point shapes or 21 triangles.
constexpr int kMaxShapePoints = 64;

// A float from a file turned into an int without overflow (NaN counts as 0).
int TruncClamped(float v, int lo, int hi)
{
    // NaN is the one value unequal to itself, so this catches it before the comparisons below,
    // which would all be false for it.
    if (!(v == v))
        return 0;
    // Both limits are tested in float before the cast, because converting an out-of-range float to
    // int is undefined. 2147483647 becomes 2147483648.0 as a float, so a value that reaches the
    // cast always fits.
    if (v <= static_cast<float>(lo))
        return lo;
    if (v >= static_cast<float>(hi))
        return hi;
    return static_cast<int>(v);
}

int PointsPerShape(int effect)
{
    // A circle takes its centre and a point on its rim, a rectangle two opposite corners, and both
    // line effects their two points.
    switch (effect)
    {
    case ZPlasmaLayer::kBlobs: return 1;
    case ZPlasmaLayer::kTriangles: return 3;
    default: return 2;
    }
}

// atan2(u, v) brought into 0..2 pi.
float AngleFull(float u, float v)
{
    // atan2 gives -pi..pi, so the lower half is moved up one turn: -pi/2 becomes 3 pi/2. The
    // remaining jump of 2 pi at the seam does not show once the spiral puts the angle through a
    // sine.
    float a = std::atan2(u, v);
    if (a < 0.0f)
        a += 2.0f * kPi;
    return a;
}
}  // namespace

void ZPlasmaLayer::SetBlend(int x, int y, float f, const Colours& c)
{
    // f = 0 gives the first colour and f = 1 the second, with channels scaled from 0..1 to 0..255.
    // Nothing is limited here; SetPixel does that.
    SetPixel(x, y, (c.first[0] + f * (c.second[0] - c.first[0])) * 255.0f,
             (c.first[1] + f * (c.second[1] - c.first[1])) * 255.0f,
             (c.first[2] + f * (c.second[2] - c.first[2])) * 255.0f);
}

void ZPlasmaLayer::FillBuffer()
{
    // The size is -1 until Render or SetSize sets it, and the buffer has room for kMaxSize squared
    // pixels at most.
    if (m_size <= 0 || m_size > kMaxSize)
        return;
    Colours c{};
    const ZPropertyTriple first = m_current.values[kFirstColour];
    const ZPropertyTriple second = m_current.values[kSecondColour];
    c.first[0] = first.x, c.first[1] = first.y, c.first[2] = first.z;
    c.second[0] = second.x, c.second[1] = second.y, c.second[2] = second.z;
    // The alpha matte shows each colour as the grey of its brightest channel.
    if (g_RenderDevice.IsAlphaMattePass())
    {
        // Both colours become greys before any effect runs, so the effects need no matte case of
        // their own: (0.2, 0.5, 0.1) turns into 0.5 in all three channels.
        const float a = std::max({c.first[0], c.first[1], c.first[2]});
        const float b = std::max({c.second[0], c.second[1], c.second[2]});
        std::fill(c.first, c.first + 3, a);
        std::fill(c.second, c.second + 3, b);
    }
    // The counter's 0..9999 becomes 0..0.9999 of one cycle, so 2500 is a phase of 0.25. Each
    // effect that uses the phase must look the same at 0 and 1, or the picture jumps when the
    // counter wraps.
    const float phase = static_cast<float>(m_phase) * 0.0001f;
    // Seeding comes before every fill, so the effects start from the same seed each frame and only
    // the phase moves the picture. Adding or reordering RandomFloat calls in an effect changes
    // what a given seed looks like.
    zplat::CrtSrand(static_cast<unsigned>(TruncClamped(m_current.values[kRandomSeed].x, -2147483647, 2147483647)));
    const int effect = m_choice[0];
    switch (effect)
    {
    case kBlobs:
    case kLines:
    case kLineSegments:
    case kCircles:
    case kTriangles:
    case kRectangles: FillShapes(effect, phase, c); break;
    case kTunnel:
    case kSpiral:
    case kRays: FillRound(effect, phase, c); break;
    case kCopperList: FillCopperList(phase, c); break;
    case kFractalCloud: FillFractalCloud(phase, c); break;
    case kWhiteNoise: FillWhiteNoise(c); break;
    default: break;
    }
}

void ZPlasmaLayer::FillShapes(int effect, float phase, const Colours& c)
{
    // The plane is 64 units wide here. ComputeFrame must come first, since the loops read the
    // scale, edges and offsets it stores.
    if (!ComputeFrame(64.0f))
        return;
    const int points = PointsPerShape(effect);
    // The count is first held to 0..65 so that the product below stays small, then cut to the
    // point budget. Thirty triangles would need 90 points, so 64 / 3 leaves 21 of them. With no
    // shapes the loops add nothing and the picture is black.
    int shapes = TruncClamped(m_current.values[kDensity].x, 0, kMaxShapePoints + 1);
    if (shapes * points > kMaxShapePoints)
        shapes = kMaxShapePoints / points;
    struct Point
    {
        D3DXVECTOR2 at;
        float strength;
        float colour[3];
    };
    std::vector<Point> all(static_cast<size_t>(shapes * points));
    const float radiation = m_current.values[kRadiation].x;
    for (Point& point : all)
    {
        // Each point travels a closed loop through six random places of its own; the phase decides
        // how far along it is.
        D3DXVECTOR2 keys[6];
        for (D3DXVECTOR2& key : keys)
        {
            key.x = RandomFloat(m_scale) + m_left;
            key.y = RandomFloat(m_height) + m_bottom;
        }
        // A random start keeps the points out of step with each other, and the sum wraps at 1: 0.7
        // + 0.5 gives 0.2.
        float w = RandomFloat(1.0f) + phase;
        if (w >= 1.0f)
            w -= 1.0f;
        // For w = 0.2, 6 * w is 1.2, so the point is between keys 1 and 2. The clamp keeps the
        // index inside the array if rounding reaches 6, and the last key leads back to the first.
        const int s = std::clamp(static_cast<int>(6.0f * w), 0, 5);
        const int next = s + 1 == 6 ? 0 : s + 1;
        // The part of the leg already covered runs through half a sine wave, so a point slows down
        // at each key instead of turning sharply. With w = 0.2 a fifth of the leg has passed and t
        // is about 0.095.
        const float t = (std::sin((w - static_cast<float>(s) / 6.0f) * 6.0f * kPi - kPi / 2.0f) + 1.0f) / 2.0f;
        point.at = keys[s] + (keys[next] - keys[s]) * t;
        point.strength = RandomFloat(radiation);
        const float f = RandomFloat(1.0f);
        for (int k = 0; k < 3; ++k)
            point.colour[k] = (c.first[k] + f * (c.second[k] - c.first[k])) * 255.0f;
    }
    const float wavelength = m_current.values[kWavelength].x;
    // A wavelength of 1 switches the ripple off and leaves the plain distance; it does not mean a
    // wave of length 1.
    const bool ripple = !IsNearlyEqual(wavelength, 1.0f);
    // The floor keeps the division below away from zero and negative lengths.
    const float length = std::max(wavelength, 0.001f);
    const float n = static_cast<float>(m_size);
    for (int y = 0; y < m_size; ++y)
    {
        // Row 0 is the top of the plane, so v falls as y grows.
        const float v = m_top + m_offsetY - static_cast<float>(y) * m_height / n;
        for (int x = 0; x < m_size; ++x)
        {
            const D3DXVECTOR2 p(static_cast<float>(x) * m_scale / n + m_offsetX + m_left, v);
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < shapes; ++i)
            {
                const Point* q = &all[static_cast<size_t>(i * points)];
                float d = 0.0f;
                switch (effect)
                {
                case kBlobs: d = DistanceSqVec2(q[0].at, p); break;
                case kLines: d = DistanceSqToLine2D(q[0].at, q[1].at, p); break;
                case kLineSegments: d = DistanceSqToSegment2D(q[0].at, q[1].at, p); break;
                // The difference of squared distances is zero on the rim and grows on both sides
                // of it: with radius 3, a pixel 5 units from the centre gets |25 - 9| = 16.
                case kCircles: d = std::fabs(DistanceSqVec2(q[0].at, p) - DistanceSqVec2(q[0].at, q[1].at)); break;
                case kTriangles:
                    d = std::min({DistanceSqToSegment2D(q[0].at, q[1].at, p),
                                  DistanceSqToSegment2D(q[1].at, q[2].at, p),
                                  DistanceSqToSegment2D(q[2].at, q[0].at, p)});
                    break;
                default:
                {
                    // The two stored points are opposite corners; b and f complete an
                    // axis-parallel rectangle, and the nearest of its four sides counts.
                    const D3DXVECTOR2 a = q[0].at, b(q[1].at.x, q[0].at.y), e = q[1].at, f(q[0].at.x, q[1].at.y);
                    d = std::min({DistanceSqToSegment2D(a, b, p), DistanceSqToSegment2D(b, e, p),
                                  DistanceSqToSegment2D(e, f, p), DistanceSqToSegment2D(f, a, p)});
                    break;
                }
                }
                if (ripple)
                {
                    // d is a squared distance, so its root goes through the sine and the result is
                    // squared again. The zeros repeat every pi * length * 64 units, about 20 for a
                    // wavelength of 0.1, and each one draws another bright ring.
                    const float r = std::sin(std::sqrt(d) / (length * m_scale)) * m_scale;
                    d = r * r;
                }
                float f = q[0].strength;
                // Strength falls off with the squared distance: 50 at d = 100 gives 0.5. Up to d =
                // 1 it is not divided, which also avoids a division by zero on the shape itself.
                if (d > 1.0f)
                    f /= d;
                f = std::clamp(f, 0.0f, 1.0f);
                for (int k = 0; k < 3; ++k)
                    sum[k] += f * q[0].colour[k];
            }
            // Overlapping shapes add their light, so a sum can pass 255; SetPixel caps it. Each
            // shape takes its strength and colour from its first point only.
            SetPixel(x, y, sum[0], sum[1], sum[2]);
        }
    }
}

void ZPlasmaLayer::FillRound(int effect, float phase, const Colours& c)
{
    if (!ComputeFrame(100.0f))
        return;
    const float density = m_current.values[kDensity].x;
    // The number of rays has to be whole: atan2 jumps by 2 pi at its seam, and only a whole
    // multiple of that leaves the sine unbroken.
    const float rays = static_cast<float>(TruncClamped(density, -1000000, 1000000));
    const float n = static_cast<float>(m_size);
    for (int y = 0; y < m_size; ++y)
    {
        const float v = m_top + m_offsetY - static_cast<float>(y) * m_height / n;
        for (int x = 0; x < m_size; ++x)
        {
            const float u = static_cast<float>(x) * m_scale / n + m_offsetX + m_left;
            float f = 0.0f;
            if (effect == kRays)
            {
                f = (std::sin((2.0f * kPi * phase + std::atan2(u, v)) * rays) + 1.0f) / 2.0f;
            }
            else
            {
                // The plane is 100 wide, so a radius of 50 times 0.02 is 1 and the density is the
                // number of rings from the centre to the left or right edge. The spiral adds the
                // angle, which shifts the rings by one over a full turn and joins them into an
                // arm.
                float a = density * 2.0f * kPi * std::sqrt(u * u + v * v) * 0.02f;
                if (effect == kSpiral)
                    a += AngleFull(u, v);
                f = (std::sin(a - 2.0f * kPi * phase) + 1.0f) / 2.0f;
            }
            SetBlend(x, y, f, c);
        }
    }
}

void ZPlasmaLayer::FillCopperList(float phase, const Colours& c)
{
    const float density = m_current.values[kDensity].x;
    const float n = static_cast<float>(m_size);
    for (int x = 0; x < m_size; ++x)
    {
        // The density is the number of colour waves across the width. The blend depends on x
        // alone, so a column has one colour, and no plane from ComputeFrame is needed.
        const float f = (std::sin(static_cast<float>(x) * density * 2.0f * kPi / n - 2.0f * kPi * phase) + 1.0f) / 2.0f;
        for (int y = 0; y < m_size; ++y)
            SetBlend(x, y, f, c);
    }
}

void ZPlasmaLayer::FillFractalCloud(float phase, const Colours& c)
{
    const int n = m_size;
    // The grid is halved down to single pixels, which needs a power of two. Other sizes leave the
    // buffer as it was.
    if (n != 8 && n != 16 && n != 32 && n != 64 && n != 128)
        return;
    // One extra row and column give the last squares their far corners; they are used in the
    // averages but not drawn.
    const int stride = n + 1;
    std::vector<float> grid(static_cast<size_t>(stride * stride), 0.0f);
    auto at = [&](int x, int y) -> float& { return grid[static_cast<size_t>(y * stride + x)]; };
    at(0, 0) = RandomFloat(1.0f);
    at(n, 0) = RandomFloat(1.0f);
    at(0, n) = RandomFloat(1.0f);
    at(n, n) = RandomFloat(1.0f);
    const float density = m_current.values[kDensity].x;
    float r = 1.0f;
    // Each round halves the spacing: a size of 8 uses h = 4, 2 and 1. All three passes read only
    // points set in earlier rounds, so their order affects just which random number lands where.
    for (int h = n / 2; h >= 1; h /= 2)
    {
        // Square centres from their four corners.
        for (int y = h; y < n; y += 2 * h)
            for (int x = h; x < n; x += 2 * h)
                at(x, y) = (at(x - h, y - h) + at(x + h, y - h) + at(x - h, y + h) + at(x + h, y + h)) / 4.0f +
                           RandomFloat(r) - r / 2.0f;
        // Midpoints of the horizontal edges from their left and right ends.
        for (int y = 0; y <= n; y += 2 * h)
            for (int x = h; x < n; x += 2 * h)
                at(x, y) = (at(x - h, y) + at(x + h, y)) / 2.0f + RandomFloat(r) - r / 2.0f;
        // Midpoints of the vertical edges from their upper and lower ends.
        for (int y = h; y < n; y += 2 * h)
            for (int x = 0; x <= n; x += 2 * h)
                at(x, y) = (at(x, y - h) + at(x, y + h)) / 2.0f + RandomFloat(r) - r / 2.0f;
        // The random share shrinks from round to round: density 5 gives 1, 0.5, 0.25, while a
        // density above 10 makes the fine detail rougher than the coarse.
        r *= density * 0.1f;
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float v = std::clamp(at(x, y), 0.0f, 1.0f) + phase;
            if (v > 1.0f)
                v -= 1.0f;
            // Folding makes 0 and 1 both the first colour and 0.5 the second, so the wrap above
            // causes no jump: 0.75 doubles to 1.5 and folds back to 0.5.
            float f = 2.0f * v;
            if (f > 1.0f)
                f = 2.0f - f;
            SetBlend(x, y, f, c);
        }
}

void ZPlasmaLayer::FillWhiteNoise(const Colours& c)
{
    // This replaces the seed FillBuffer has just set, so the noise does not follow the Random Seed
    // property.
    SeedRandomFromTime();
    const float density = m_current.values[kDensity].x;
    int counter = 0;
    float a = 0.0f;
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
        {
            ++counter;
            // The density is the length of a run of equal pixels, and runs carry on over row ends.
            // With 3, the first two pixels keep the first colour, the next three share one random
            // blend, and so on; at 1 or below every pixel gets its own.
            if (static_cast<float>(counter) >= density)
            {
                a = RandomFloat(1.0f);
                counter = 0;
            }
            SetBlend(x, y, a, c);
        }
}
