#include "platform/d3dx/image_resample.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zplat {
namespace {

struct Tap {
    UINT index;
    float weight;
};

// Source taps of every destination coordinate along one axis, all in one
// array: the taps of destination i are taps[first[i]] .. taps[first[i + 1] - 1].
struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<std::size_t> first;
};

AxisTaps MakeAxisTaps(UINT srcSize, UINT dstSize, bool mirror)
{
    AxisTaps axis;
    axis.first.reserve(std::size_t(dstSize) + 1);
    const double scale = static_cast<double>(srcSize) / dstSize;
    const double radius = std::max(1.0, scale);  // widen the tent when shrinking
    for (UINT i = 0; i < dstSize; ++i) {
        axis.first.push_back(axis.taps.size());
        const double centre = (i + 0.5) * scale - 0.5;
        const long first = static_cast<long>(std::floor(centre - radius)) + 1;
        const long last = static_cast<long>(std::ceil(centre + radius)) - 1;
        double total = 0;
        const std::size_t begin = axis.taps.size();
        for (long s = first; s <= last; ++s) {
            const double w = 1.0 - std::fabs(s - centre) / radius;
            if (w <= 0) continue;
            long k = s;
            const long n = static_cast<long>(srcSize);
            if (mirror) {
                const long period = 2 * n;
                k = ((k % period) + period) % period;
                if (k >= n) k = period - 1 - k;
            } else {
                k = std::clamp(k, 0L, n - 1);
            }
            axis.taps.push_back({static_cast<UINT>(k), static_cast<float>(w)});
            total += w;
        }
        if (axis.taps.size() == begin) {
            axis.taps.push_back(
                {std::min(static_cast<UINT>(std::lround(std::max(0.0, centre))), srcSize - 1), 1.0f});
            total = 1;
        }
        for (std::size_t t = begin; t < axis.taps.size(); ++t)
            axis.taps[t].weight = static_cast<float>(axis.taps[t].weight / total);
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

[[maybe_unused]] std::uint32_t Pack(const float c[4])
{
    std::uint32_t r = 0;
    for (int k = 0; k < 4; ++k) {
        float v = c[k] + 0.5f;
        if (!(v > 0.0f)) v = 0.0f;
        if (v > 255.0f) v = 255.0f;
        r |= static_cast<std::uint32_t>(v) << (8 * k);
    }
    return r;
}

// One destination texel: the weighted sum of its taps, each channel apart,
// summed in tap order from zero. stride is the distance between neighbours
// along the axis. The SSE2 form does the four channels' separate multiplies
// and adds in one register: the same single-precision operations in the same
// order, so the same bits as the plain form.
#if defined(__SSE2__)
inline std::uint32_t Blend(const std::uint32_t* base, std::size_t stride, const Tap* tap, const Tap* end)
{
    const __m128i zero = _mm_setzero_si128();
    __m128 c = _mm_setzero_ps();
    for (; tap != end; ++tap) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(base[tap->index * stride]));
        const __m128i words = _mm_unpacklo_epi8(bytes, zero);
        const __m128 channels = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
        c = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(tap->weight), channels));
    }
    // Pack: +0.5, below zero (or not a number) to 0, above 255 to 255, truncated.
    __m128 v = _mm_add_ps(c, _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i ints = _mm_cvttps_epi32(v);
    const __m128i words = _mm_packs_epi32(ints, zero);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
}
#else
inline std::uint32_t Blend(const std::uint32_t* base, std::size_t stride, const Tap* tap, const Tap* end)
{
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (; tap != end; ++tap) {
        const std::uint32_t p = base[tap->index * stride];
        c[0] += tap->weight * static_cast<float>(p & 0xFF);
        c[1] += tap->weight * static_cast<float>((p >> 8) & 0xFF);
        c[2] += tap->weight * static_cast<float>((p >> 16) & 0xFF);
        c[3] += tap->weight * static_cast<float>(p >> 24);
    }
    return Pack(c);
}
#endif

// One texel of a vertical pass over whole rows: rows[t][k] weighted by
// weights[t], in tap order, as Blend does.
#if defined(__SSE2__)
inline std::uint32_t BlendRows(const std::uint32_t* const* rows, const float* weights, std::size_t taps, std::size_t k)
{
    const __m128i zero = _mm_setzero_si128();
    __m128 c = _mm_setzero_ps();
    for (std::size_t t = 0; t < taps; ++t) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(rows[t][k]));
        const __m128i words = _mm_unpacklo_epi8(bytes, zero);
        const __m128 channels = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
        c = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(weights[t]), channels));
    }
    __m128 v = _mm_add_ps(c, _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i ints = _mm_cvttps_epi32(v);
    const __m128i words = _mm_packs_epi32(ints, zero);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
}
#else
inline std::uint32_t BlendRows(const std::uint32_t* const* rows, const float* weights, std::size_t taps, std::size_t k)
{
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t t = 0; t < taps; ++t) {
        const std::uint32_t p = rows[t][k];
        c[0] += weights[t] * static_cast<float>(p & 0xFF);
        c[1] += weights[t] * static_cast<float>((p >> 8) & 0xFF);
        c[2] += weights[t] * static_cast<float>((p >> 16) & 0xFF);
        c[3] += weights[t] * static_cast<float>(p >> 24);
    }
    return Pack(c);
}
#endif

// A flat picture resized in both directions without the half-done picture in
// between: each row resized across is kept in a small cache only while the
// rows below need it, and every finished row is appended to dst. The results
// are those of the x pass followed by the y pass. False when a row would need
// more taps than the cache is meant for (a large shrink): use the passes then.
bool ResampleFlat(const ZPixelView& src, UINT width, UINT height, bool mirror, ZPixelBox& dst)
{
    constexpr std::size_t kMaxTaps = 16;
    const AxisTaps across = MakeAxisTaps(src.width, width, mirror);
    const AxisTaps down = MakeAxisTaps(src.height, height, mirror);
    std::size_t maxTaps = 0;
    for (UINT i = 0; i < height; ++i) maxTaps = std::max(maxTaps, down.first[i + 1] - down.first[i]);
    if (maxTaps > kMaxTaps) return false;

    struct CachedRow {
        long row = -1;      // source row resized into data, -1 for none
        long lastUse = -1;  // destination row that used it last
        std::vector<std::uint32_t> data;
    };
    std::vector<CachedRow> cache(maxTaps + 1);
    for (CachedRow& c : cache) c.data.resize(width);
    auto rowAcross = [&](UINT row, long use) -> const std::uint32_t* {
        CachedRow* victim = nullptr;
        for (CachedRow& c : cache) {
            if (c.row == static_cast<long>(row)) {
                c.lastUse = use;
                return c.data.data();
            }
            if (c.lastUse != use && (victim == nullptr || c.lastUse < victim->lastUse)) victim = &c;
        }
        const std::uint32_t* line = src.pixels + static_cast<std::size_t>(row) * src.width;
        for (UINT x = 0; x < width; ++x)
            victim->data[x] = Blend(line, 1, across.taps.data() + across.first[x], across.taps.data() + across.first[x + 1]);
        victim->row = static_cast<long>(row);
        victim->lastUse = use;
        return victim->data.data();
    };

    dst.width = width;
    dst.height = height;
    dst.depth = 1;
    dst.pixels.clear();
    dst.pixels.reserve(static_cast<std::size_t>(width) * height);
    std::vector<std::uint32_t> out(width);
    const std::uint32_t* rows[kMaxTaps];
    float weights[kMaxTaps];
    for (UINT y = 0; y < height; ++y) {
        const std::size_t taps = down.first[y + 1] - down.first[y];
        for (std::size_t t = 0; t < taps; ++t) {
            const Tap& tap = down.taps[down.first[y] + t];
            rows[t] = rowAcross(tap.index, static_cast<long>(y));
            weights[t] = tap.weight;
        }
        for (UINT x = 0; x < width; ++x) out[x] = BlendRows(rows, weights, taps, x);
        dst.pixels.insert(dst.pixels.end(), out.begin(), out.end());
    }
    return true;
}

// Resamples along one axis (0 x, 1 y, 2 z). The box is seen as
// [outer][axis][inner]; every output texel is written once, straight from its
// taps (no zero fill, no accumulation buffer).
void Pass(const ZPixelView& src, ZPixelBox& dst, int axis, UINT newSize, bool mirror)
{
    dst.width = axis == 0 ? newSize : src.width;
    dst.height = axis == 1 ? newSize : src.height;
    dst.depth = axis == 2 ? newSize : src.depth;
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height * dst.depth);
    const UINT srcSize = axis == 0 ? src.width : (axis == 1 ? src.height : src.depth);
    const std::size_t inner = axis == 0 ? 1 : (axis == 1 ? src.width : std::size_t(src.width) * src.height);
    const std::size_t outer = axis == 0 ? std::size_t(src.height) * src.depth : (axis == 1 ? src.depth : 1);
    const AxisTaps taps = MakeAxisTaps(srcSize, newSize, mirror);
    const Tap* allTaps = taps.taps.data();
    for (std::size_t o = 0; o < outer; ++o) {
        const std::uint32_t* srcBlock = src.pixels + o * srcSize * inner;
        std::uint32_t* dstBlock = dst.pixels.data() + o * newSize * inner;
        for (UINT i = 0; i < newSize; ++i) {
            const Tap* begin = allTaps + taps.first[i];
            const Tap* end = allTaps + taps.first[i + 1];
            std::uint32_t* out = dstBlock + i * inner;
            for (std::size_t k = 0; k < inner; ++k) out[k] = Blend(srcBlock + k, inner, begin, end);
        }
    }
}

}  // namespace

UINT NextPowerOfTwo(UINT n)
{
    UINT p = 1;
    while (p < n && p < (1u << 31)) p <<= 1;
    return p;
}

UINT FullMipCount(UINT width, UINT height, UINT depth)
{
    UINT m = std::max({width, height, depth, 1u});
    UINT levels = 1;
    while (m > 1) {
        m >>= 1;
        ++levels;
    }
    return levels;
}

bool ResampleBox(const ZPixelView& src, UINT width, UINT height, UINT depth, bool mirror, ZPixelBox& dst)
{
    if (src.width == 0 || src.height == 0 || src.depth == 0 || width == 0 || height == 0 || depth == 0) return false;
    try {
        // Each pass reads the previous result; the source itself is copied only
        // when no pass changes it.
        if (src.depth == 1 && depth == 1 && width != src.width && height != src.height &&
            ResampleFlat(src, width, height, mirror, dst))
            return true;
        ZPixelBox a, b;
        ZPixelBox* last = nullptr;  // the latest pass's result, null before the first
        const UINT sizes[3] = {width, height, depth};
        const UINT have[3] = {src.width, src.height, src.depth};
        for (int axis = 0; axis < 3; ++axis) {
            if (sizes[axis] == have[axis]) continue;
            ZPixelBox* to = last == &a ? &b : &a;
            Pass(last != nullptr ? ViewOf(*last) : src, *to, axis, sizes[axis], mirror);
            last = to;
        }
        if (last == nullptr) {
            dst.width = src.width;
            dst.height = src.height;
            dst.depth = src.depth;
            dst.pixels.assign(src.pixels, src.pixels + std::size_t(src.width) * src.height * src.depth);
        } else
            dst = std::move(*last);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool HalveBox(const ZPixelBox& src, ZPixelBox& dst)
{
    const UINT w = std::max(1u, src.width / 2), h = std::max(1u, src.height / 2), d = std::max(1u, src.depth / 2);
    const UINT fx = src.width > 1 ? 2 : 1, fy = src.height > 1 ? 2 : 1, fz = src.depth > 1 ? 2 : 1;
    try {
        dst.width = w;
        dst.height = h;
        dst.depth = d;
        dst.pixels.assign(static_cast<std::size_t>(w) * h * d, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (fx == 2 && fy == 2 && fz == 1 && src.depth == 1) {
        // The common case, a picture with both sides halved: the four texels
        // are summed two channels at a time in 16-bit lanes (at most 4 x 255,
        // plus the rounding 2, fits) and divided by four.
        constexpr std::uint32_t kLanes = 0x00FF00FFu;
        for (UINT y = 0; y < h; ++y) {
            const std::uint32_t* r0 = src.pixels.data() + static_cast<std::size_t>(2 * y) * src.width;
            const std::uint32_t* r1 = r0 + src.width;
            std::uint32_t* out = dst.pixels.data() + static_cast<std::size_t>(y) * w;
            for (UINT x = 0; x < w; ++x) {
                const std::uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], e = r1[2 * x + 1];
                const std::uint32_t even =
                    (a & kLanes) + (b & kLanes) + (c & kLanes) + (e & kLanes) + 0x00020002u;
                const std::uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) +
                                          ((e >> 8) & kLanes) + 0x00020002u;
                out[x] = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
            }
        }
        return true;
    }
    const UINT n = fx * fy * fz;
    for (UINT z = 0; z < d; ++z)
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                std::uint32_t sum[4] = {0, 0, 0, 0};
                for (UINT dz = 0; dz < fz; ++dz)
                    for (UINT dy = 0; dy < fy; ++dy)
                        for (UINT dx = 0; dx < fx; ++dx) {
                            const UINT sx = std::min(x * fx + dx, src.width - 1);
                            const UINT sy = std::min(y * fy + dy, src.height - 1);
                            const UINT sz = std::min(z * fz + dz, src.depth - 1);
                            const std::uint32_t p =
                                src.pixels[(static_cast<std::size_t>(sz) * src.height + sy) * src.width + sx];
                            for (int k = 0; k < 4; ++k) sum[k] += (p >> (8 * k)) & 0xFF;
                        }
                std::uint32_t r = 0;
                for (int k = 0; k < 4; ++k) r |= ((sum[k] + n / 2) / n) << (8 * k);
                dst.pixels[(static_cast<std::size_t>(z) * h + y) * w + x] = r;
            }
    return true;
}

}  // namespace zplat
