#include "platform/d3dx/image_resample.h"

#include "platform/d3dx/resample_two_tap.h"
#include "platform/d3dx/resize_bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <new>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace zplat {
namespace {

// Whether the resizer may use the processor's widest row kernels.
std::atomic<bool> g_wideKernels{true};

using Tap = ZResampleTap;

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

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZM_RESAMPLE_AVX2 1
// Whether the processor has AVX2 and the resizer may use it.
bool WideKernels()
{
    return g_wideKernels.load(std::memory_order_relaxed) && __builtin_cpu_supports("avx2");
}

// HalveRows four texels at a time; gives how many it made.
__attribute__((target("avx2"))) UINT HalveRowsAvx2Four(const std::uint32_t* r0, const std::uint32_t* r1, UINT halfWidth,
                                                       std::uint32_t* out)
{
    const __m256i two = _mm256_set1_epi16(2);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
    UINT x = 0;
    for (; x + 4 <= halfWidth; x += 4) {
        const __m128i* p0 = reinterpret_cast<const __m128i*>(r0 + 2 * x);
        const __m128i* p1 = reinterpret_cast<const __m128i*>(r1 + 2 * x);
        // Texels 0..3 (a) and 4..7 (b) of both rows summed, every channel in a
        // 16-bit lane: a holds t0 t1 | t2 t3, b holds t4 t5 | t6 t7.
        const __m256i a = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(p0)),
                                           _mm256_cvtepu8_epi16(_mm_loadu_si128(p1)));
        const __m256i b = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(p0 + 1)),
                                           _mm256_cvtepu8_epi16(_mm_loadu_si128(p1 + 1)));
        // Neighbours summed: texels 0 2 | 1 3 of the half row.
        const __m256i sums = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
        const __m256i means = _mm256_srli_epi16(_mm256_add_epi16(sums, two), 2);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(means, means), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// Eight texels of a row (from p) as the sums of each neighbouring pair's
// channels in 16-bit lanes: pairs 0, 1 in the low half, 2, 3 in the high.
__attribute__((target("avx2"))) inline __m256i PairSums(const std::uint32_t* p, __m256i sideBySide, __m256i ones)
{
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), sideBySide),
                                ones);
}

// HalveRows eight texels at a time, then four; gives how many it made. The
// eight: each row's channels of neighbouring texels set side by side and
// summed in one multiply-add by 1.
__attribute__((target("avx2"))) UINT HalveRowsAvx2(const std::uint32_t* r0, const std::uint32_t* r1, UINT halfWidth,
                                                   std::uint32_t* out)
{
    const __m256i sideBySide = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                                0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
    UINT x = 0;
    for (; x + 8 <= halfWidth; x += 8) {
        const std::size_t at = 2 * std::size_t(x);
        const __m256i lo = _mm256_add_epi16(PairSums(r0 + at, sideBySide, ones), PairSums(r1 + at, sideBySide, ones));
        const __m256i hi =
            _mm256_add_epi16(PairSums(r0 + at + 8, sideBySide, ones), PairSums(r1 + at + 8, sideBySide, ones));
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, two), 2),
                                                  _mm256_srli_epi16(_mm256_add_epi16(hi, two), 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    return x + HalveRowsAvx2Four(r0 + 2 * std::size_t(x), r1 + 2 * std::size_t(x), halfWidth - x, out + x);
}
#endif

// One row of the next mip level from two rows of a picture (both sides
// halved): the four texels are summed two channels at a time in 16-bit lanes
// (at most 4 x 255, plus the rounding 2, fits) and divided by four.
void HalveRows(const std::uint32_t* r0, const std::uint32_t* r1, UINT halfWidth, std::uint32_t* out)
{
    UINT x = 0;
#if defined(ZM_RESAMPLE_AVX2)
    if (WideKernels()) x = HalveRowsAvx2(r0, r1, halfWidth, out);
#endif
#if defined(__SSE2__)
    // Two texels at a time: every channel in a 16-bit lane, the same sums.
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
    for (; x + 2 <= halfWidth; x += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * x));
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));  // texels 0, 1
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));  // texels 2, 3
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(means, zero));
    }
#endif
    constexpr std::uint32_t kLanes = 0x00FF00FFu;
    for (; x < halfWidth; ++x) {
        const std::uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], e = r1[2 * x + 1];
        const std::uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (e & kLanes) + 0x00020002u;
        const std::uint32_t odd =
            ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((e >> 8) & kLanes) + 0x00020002u;
        out[x] = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
    }
}

#if defined(__SSE2__)
// The four channels of a texel as floats (exact: bytes fit a float).
inline __m128 Channels(std::uint32_t p)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
}

// What Pack does to a sum, kept as whole-number floats: +0.5, clamped to
// 0..255 (not a number to 0), truncated.
inline __m128i Rounded(__m128 c)
{
    __m128 v = _mm_add_ps(c, _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(v);
}

// A float texel in a vector (a plain __m128 loses its alignment attribute as a
// template argument).
struct Texel4 {
    __m128 v;
};

inline std::uint32_t Packed(__m128i ints)
{
    const __m128i zero = _mm_setzero_si128();
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(ints, zero), zero)));
}

constexpr std::size_t kMaxRowTaps = 16;

// The sum of one texel down: the first product, then each further one added,
// in tap order (0 + a product, never negative, is the product itself).
inline __m128 SumDown(const Texel4* const* rows, const __m128* weights, std::size_t taps, UINT x)
{
    __m128 c = _mm_mul_ps(weights[0], rows[0][x].v);
    for (std::size_t t = 1; t < taps; ++t) c = _mm_add_ps(c, _mm_mul_ps(weights[t], rows[t][x].v));
    return c;
}

// Four finished sums as four packed texels: + 0.5 and truncated. Sums are
// never negative, and the packing saturates at 255, so this is what Rounded
// and Packed give each of them.
inline __m128i PackFour(__m128 a, __m128 b, __m128 c, __m128 d)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i ab = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(a, half)), _mm_cvttps_epi32(_mm_add_ps(b, half)));
    const __m128i cd = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(c, half)), _mm_cvttps_epi32(_mm_add_ps(d, half)));
    return _mm_packus_epi16(ab, cd);
}

// The row kernels of a flat resize: a source row turned into float texels and
// resized across (each texel the sum of its taps in tap order, rounded as Pack
// rounds, kept as floats), and a destination row blended down from the float
// rows of its taps. Each comes in an SSE2 form and an AVX2 form used where the
// processor has it; both do the same single-precision products and sums in the
// same order (no fused multiply-add), so they give the same bits as Blend
// across followed by BlendRows down.
void ToFloatsSse2(const std::uint32_t* pixels, UINT n, Texel4* line)
{
    const __m128i zero = _mm_setzero_si128();
    UINT x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        line[x].v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
        line[x + 1].v = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
        line[x + 2].v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
        line[x + 3].v = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
    }
    for (; x < n; ++x) line[x].v = Channels(pixels[x]);
}

// The taps across as the row kernels read them: every destination texel has
// as many taps (the most any has; the others are padded with taps of weight 0,
// whose +0 products leave a sum that is never negative unchanged), tap t of
// texel x at t * width + x, each weight in all four lanes.
struct AcrossTable {
    UINT width = 0;
    std::size_t taps = 0;
    std::vector<UINT> index;
    std::vector<Texel4> weight;
    // With two taps: whether texel x reads two neighbours (index, index + 1),
    // and then its two weights, each in four lanes (8 floats a texel).
    std::vector<std::uint8_t> neighbours;
    std::vector<float> pairWeight;
};

AcrossTable MakeAcrossTable(const AxisTaps& axis, UINT width)
{
    AcrossTable table;
    table.width = width;
    for (UINT x = 0; x < width; ++x) table.taps = std::max(table.taps, axis.first[x + 1] - axis.first[x]);
    table.index.assign(table.taps * width, 0);
    table.weight.resize(table.taps * width);
    for (UINT x = 0; x < width; ++x)
        for (std::size_t t = 0; t < table.taps; ++t) {
            const std::size_t at = axis.first[x] + t;
            const bool real = at < axis.first[x + 1];
            table.index[t * width + x] = real ? axis.taps[at].index : axis.taps[axis.first[x]].index;
            table.weight[t * width + x].v = _mm_set1_ps(real ? axis.taps[at].weight : 0.0f);
        }
    if (table.taps == 2) {
        table.neighbours.assign(width, 0);
        table.pairWeight.assign(std::size_t(8) * width, 0.0f);
        for (UINT x = 0; x < width; ++x) {
            const std::size_t at = axis.first[x];
            if (axis.first[x + 1] - at != 2 || axis.taps[at + 1].index != axis.taps[at].index + 1) continue;
            table.neighbours[x] = 1;
            std::fill_n(table.pairWeight.begin() + 8 * std::ptrdiff_t(x), 4, axis.taps[at].weight);
            std::fill_n(table.pairWeight.begin() + 8 * std::ptrdiff_t(x) + 4, 4, axis.taps[at + 1].weight);
        }
    }
    return table;
}

inline __m128 SumAcross(const Texel4* line, const AcrossTable& across, UINT x)
{
    const UINT w = across.width;
    __m128 c = _mm_mul_ps(across.weight[x].v, line[across.index[x]].v);
    for (std::size_t t = 1; t < across.taps; ++t)
        c = _mm_add_ps(c, _mm_mul_ps(across.weight[t * w + x].v, line[across.index[t * w + x]].v));
    return c;
}

void AcrossSse2(const std::uint32_t* pixels, UINT srcWidth, const AcrossTable& across, Texel4* line, Texel4* to)
{
    ToFloatsSse2(pixels, srcWidth, line);
    for (UINT x = 0; x < across.width; ++x) to[x].v = _mm_cvtepi32_ps(Rounded(SumAcross(line, across, x)));
}

void DownSse2(const Texel4* const* rows, const float* weights, std::size_t taps, UINT width, std::uint32_t* out)
{
    __m128 w[kMaxRowTaps];
    for (std::size_t t = 0; t < taps; ++t) w[t] = _mm_set1_ps(weights[t]);
    UINT x = 0;
    if (taps == 2) {
        const Texel4 *r0 = rows[0], *r1 = rows[1];
        auto sum = [&](UINT i) { return _mm_add_ps(_mm_mul_ps(w[0], r0[i].v), _mm_mul_ps(w[1], r1[i].v)); };
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackFour(sum(x), sum(x + 1), sum(x + 2), sum(x + 3)));
    } else {
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             PackFour(SumDown(rows, w, taps, x), SumDown(rows, w, taps, x + 1),
                                      SumDown(rows, w, taps, x + 2), SumDown(rows, w, taps, x + 3)));
    }
    for (; x < width; ++x) out[x] = Packed(Rounded(SumDown(rows, w, taps, x)));
}

#if defined(ZM_RESAMPLE_AVX2)
// Two texels' floats in one register: a in the low half, b in the high.
__attribute__((target("avx2"))) inline __m256 Pair(__m128 a, __m128 b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(a), b, 1);
}

__attribute__((target("avx2"))) void ToFloatsAvx2(const std::uint32_t* pixels, UINT n, Texel4* line)
{
    UINT x = 0;
    for (; x + 2 <= n; x += 2) {
        const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + x));
        _mm256_storeu_ps(reinterpret_cast<float*>(line + x), _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(p)));
    }
    for (; x < n; ++x) line[x].v = Channels(pixels[x]);
}

// Two destination texels at a time.
// Two taps everywhere (a picture grown across): the texels are read straight
// from the row, a neighbouring pair in one go, and the two products of a
// destination texel summed across the register's halves (first product plus
// second, as SumAcross adds them). Texels whose taps are not neighbours (the
// edges) are summed from their taps one by one.
// Two neighbouring texels of a row as floats: the first in the low half.
__attribute__((target("avx2"))) inline __m256 NeighbourFloats(const std::uint32_t* texels)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels))));
}

// One texel of two taps, each tap's texel turned into floats where it is read.
inline void AcrossTwoTaps(const std::uint32_t* pixels, const AcrossTable& across, UINT x, Texel4* to)
{
    const UINT width = across.width;
    const __m128 c = _mm_add_ps(_mm_mul_ps(across.weight[x].v, Channels(pixels[across.index[x]])),
                                _mm_mul_ps(across.weight[width + x].v, Channels(pixels[across.index[width + x]])));
    to[x].v = _mm_cvtepi32_ps(Rounded(c));
}

__attribute__((target("avx2"))) void AcrossPairsAvx2(const std::uint32_t* pixels, const AcrossTable& across, Texel4* to)
{
    const UINT width = across.width;
    const UINT* index = across.index.data();
    const std::uint8_t* neighbours = across.neighbours.data();
    const float* pairWeight = across.pairWeight.data();
    const __m256 half = _mm256_set1_ps(0.5f);
    UINT x = 0;
    for (; x + 2 <= width; x += 2) {
        if (!neighbours[x] || !neighbours[x + 1]) {
            AcrossTwoTaps(pixels, across, x, to);
            AcrossTwoTaps(pixels, across, x + 1, to);
            continue;
        }
        const __m256 a = _mm256_mul_ps(_mm256_loadu_ps(pairWeight + 8 * std::size_t(x)), NeighbourFloats(pixels + index[x]));
        const __m256 b =
            _mm256_mul_ps(_mm256_loadu_ps(pairWeight + 8 * std::size_t(x + 1)), NeighbourFloats(pixels + index[x + 1]));
        const __m256 c = _mm256_add_ps(_mm256_permute2f128_ps(a, b, 0x20), _mm256_permute2f128_ps(a, b, 0x31));
        _mm256_storeu_ps(reinterpret_cast<float*>(to + x), _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_add_ps(c, half))));
    }
    for (; x < width; ++x) AcrossTwoTaps(pixels, across, x, to);
}

__attribute__((target("avx2"))) void AcrossAvx2(const std::uint32_t* pixels, UINT srcWidth, const AcrossTable& across,
                                                Texel4* line, Texel4* to)
{
    if (across.taps == 2) {
        AcrossPairsAvx2(pixels, across, to);
        return;
    }
    ToFloatsAvx2(pixels, srcWidth, line);
    const UINT width = across.width;
    const UINT* index = across.index.data();
    const float* weight = reinterpret_cast<const float*>(across.weight.data());
    const __m256 half = _mm256_set1_ps(0.5f);
    UINT x = 0;
    for (; x + 2 <= width; x += 2) {
        __m256 c = _mm256_mul_ps(_mm256_loadu_ps(weight + 4 * x), Pair(line[index[x]].v, line[index[x + 1]].v));
        for (std::size_t t = 1; t < across.taps; ++t) {
            const std::size_t at = t * width + x;
            c = _mm256_add_ps(c, _mm256_mul_ps(_mm256_loadu_ps(weight + 4 * at),
                                               Pair(line[index[at]].v, line[index[at + 1]].v)));
        }
        // The sums lie in 0 .. 255 (plus a rounding step at most): +0.5 and
        // truncation give what Rounded's clamps would.
        _mm256_storeu_ps(reinterpret_cast<float*>(to + x),
                         _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_add_ps(c, half))));
    }
    for (; x < width; ++x) to[x].v = _mm_cvtepi32_ps(Rounded(SumAcross(line, across, x)));
}

__attribute__((target("avx2"))) inline __m256 LoadPair(const Texel4* texels)
{
    return _mm256_loadu_ps(reinterpret_cast<const float*>(texels));
}

// PackFour of the sums of texels 0, 1 (lo) and 2, 3 (hi).
__attribute__((target("avx2"))) inline __m128i PackPairs(__m256 lo, __m256 hi)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i il = _mm256_cvttps_epi32(_mm256_add_ps(lo, half));
    const __m256i ih = _mm256_cvttps_epi32(_mm256_add_ps(hi, half));
    const __m128i ab = _mm_packs_epi32(_mm256_castsi256_si128(il), _mm256_extracti128_si256(il, 1));
    const __m128i cd = _mm_packs_epi32(_mm256_castsi256_si128(ih), _mm256_extracti128_si256(ih, 1));
    return _mm_packus_epi16(ab, cd);
}

// Four texels at a time: two in each register.
__attribute__((target("avx2"))) void DownAvx2(const Texel4* const* rows, const float* weights, std::size_t taps,
                                              UINT width, std::uint32_t* out)
{
    __m256 w[kMaxRowTaps];
    __m128 w4[kMaxRowTaps];
    for (std::size_t t = 0; t < taps; ++t) {
        w[t] = _mm256_set1_ps(weights[t]);
        w4[t] = _mm_set1_ps(weights[t]);
    }
    UINT x = 0;
    if (taps == 2) {
        const Texel4 *r0 = rows[0], *r1 = rows[1];
        for (; x + 4 <= width; x += 4) {
            const __m256 lo = _mm256_add_ps(_mm256_mul_ps(w[0], LoadPair(r0 + x)), _mm256_mul_ps(w[1], LoadPair(r1 + x)));
            const __m256 hi =
                _mm256_add_ps(_mm256_mul_ps(w[0], LoadPair(r0 + x + 2)), _mm256_mul_ps(w[1], LoadPair(r1 + x + 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackPairs(lo, hi));
        }
    } else {
        for (; x + 4 <= width; x += 4) {
            __m256 lo = _mm256_mul_ps(w[0], LoadPair(rows[0] + x)), hi = _mm256_mul_ps(w[0], LoadPair(rows[0] + x + 2));
            for (std::size_t t = 1; t < taps; ++t) {
                lo = _mm256_add_ps(lo, _mm256_mul_ps(w[t], LoadPair(rows[t] + x)));
                hi = _mm256_add_ps(hi, _mm256_mul_ps(w[t], LoadPair(rows[t] + x + 2)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackPairs(lo, hi));
        }
    }
    for (; x < width; ++x) out[x] = Packed(Rounded(SumDown(rows, w4, taps, x)));
}
#endif

struct RowKernels {
    void (*across)(const std::uint32_t*, UINT, const AcrossTable&, Texel4*, Texel4*);
    void (*down)(const Texel4* const*, const float*, std::size_t, UINT, std::uint32_t*);
};

RowKernels ChooseRowKernels()
{
#if defined(ZM_RESAMPLE_AVX2)
    if (WideKernels()) return {AcrossAvx2, DownAvx2};
#endif
    return {AcrossSse2, DownSse2};
}

// The row loop of a flat resize: the destination rows [rowBegin, rowEnd),
// written into out (the first of those rows), each blended down by
// downRow(y, rows, out) from the source rows of its taps resized across by
// acrossRow(source row, cells). A row resized across (rowCells cells) is kept
// in a small cache while the rows below still need it. When half is given
// (rowBegin even), each pair of finished rows is also halved into it (the rows
// of the next level from rowBegin / 2 on): by
// downPair(y, rows of y, rows of y + 1, out, half) where one is given, which
// blends both rows and halves them in one go. When quarter is given too
// (rowBegin a multiple of 4), each pair of those halved rows is halved again
// into it while it is still in the cache.
template <class Cell, class AcrossRow, class DownRow, class DownPair = std::nullptr_t>
void ResizeRowBand(const ZPixelView& src, const AxisTaps& down, std::size_t maxTaps, std::size_t rowCells, UINT width,
                   UINT rowBegin, UINT rowEnd, std::uint32_t* out, std::uint32_t* half, std::uint32_t* quarter,
                   const AcrossRow& acrossRow, const DownRow& downRow, const DownPair& downPair = nullptr)
{
    // After each halved row (of band index halfRow): its pair halved again.
    auto quarterAfter = [&](UINT halfRow, const std::uint32_t* justHalved) {
        if (quarter == nullptr || halfRow % 2 == 0) return;
        HalveRows(justHalved - width / 2, justHalved, width / 4, quarter);
        quarter += width / 4;
    };
    constexpr bool kPairs = !std::is_same_v<DownPair, std::nullptr_t>;
    struct CachedRow {
        long row = -1;      // source row resized into data, -1 for none
        long lastUse = -1;  // destination row (or pair of rows) that used it last
        std::vector<Cell, ZNoFillAllocator<Cell>> data;  // always resized across before it is read
    };
    // A row is never evicted by a later tap of the rows it is read for.
    std::vector<CachedRow> cache((kPairs ? 2 : 1) * maxTaps + 1);
    for (CachedRow& c : cache) c.data.resize(rowCells);
    auto rowAcross = [&](UINT row, long use) -> const Cell* {
        CachedRow* victim = nullptr;
        for (CachedRow& c : cache) {
            if (c.row == static_cast<long>(row)) {
                c.lastUse = use;
                return c.data.data();
            }
            if (c.lastUse != use && (victim == nullptr || c.lastUse < victim->lastUse)) victim = &c;
        }
        acrossRow(src.pixels + static_cast<std::size_t>(row) * src.width, victim->data.data());
        victim->row = static_cast<long>(row);
        victim->lastUse = use;
        return victim->data.data();
    };

    const Cell* rows[kMaxRowTaps];
    if constexpr (kPairs) {
        if (half) {
            const Cell* next[kMaxRowTaps];
            for (UINT y = rowBegin; y + 1 < rowEnd; y += 2, out += 2 * std::size_t(width), half += width / 2) {
                const long use = static_cast<long>(y / 2);
                for (std::size_t t = 0; t < down.first[y + 1] - down.first[y]; ++t)
                    rows[t] = rowAcross(down.taps[down.first[y] + t].index, use);
                for (std::size_t t = 0; t < down.first[y + 2] - down.first[y + 1]; ++t)
                    next[t] = rowAcross(down.taps[down.first[y + 1] + t].index, use);
                downPair(y, rows, next, out, half);
                quarterAfter((y - rowBegin) / 2, half);
            }
            return;
        }
    }
    for (UINT y = rowBegin; y < rowEnd; ++y, out += width) {
        const std::size_t taps = down.first[y + 1] - down.first[y];
        for (std::size_t t = 0; t < taps; ++t)
            rows[t] = rowAcross(down.taps[down.first[y] + t].index, static_cast<long>(y));
        downRow(y, rows, out);
        if (half && (y - rowBegin) % 2 == 1) {
            HalveRows(out - width, out, width / 2, half);
            quarterAfter((y - rowBegin) / 2, half);
            half += width / 2;
        }
    }
}

// The float row kernels over a band: the same single-precision products and
// sums, in the same order, as Blend across and BlendRows down, so the same
// bits; only each source texel is turned into floats once, and the rows
// resized across are kept as floats of their packed texels for the pass down.
void ResampleFlatRows(const ZPixelView& src, const AcrossTable& across, const AxisTaps& down, UINT width,
                      std::size_t maxTaps, UINT rowBegin, UINT rowEnd, std::uint32_t* out, std::uint32_t* half,
                      std::uint32_t* quarter)
{
    const RowKernels kernels = ChooseRowKernels();
    std::vector<Texel4> line(src.width);
    auto acrossRow = [&](const std::uint32_t* pixels, Texel4* to) {
        kernels.across(pixels, src.width, across, line.data(), to);
    };
    auto downRow = [&](UINT y, const Texel4* const* rows, std::uint32_t* to) {
        float weights[kMaxRowTaps];
        const std::size_t taps = down.first[y + 1] - down.first[y];
        for (std::size_t t = 0; t < taps; ++t) weights[t] = down.taps[down.first[y] + t].weight;
        kernels.down(rows, weights, taps, width, to);
    };
    ResizeRowBand<Texel4>(src, down, maxTaps, width, width, rowBegin, rowEnd, out, half, quarter, acrossRow, downRow);
}

// The same texels in 16-bit lanes, where every weight is a short binary
// fraction of two taps (see resample_two_tap.h).
struct TwoTapPlan {
    ZTwoTapAxis down;
    ZTwoTapAcross across;
};

void ResampleTwoTapRows(const ZPixelView& src, const TwoTapPlan& plan, const AxisTaps& down, UINT width,
                        UINT rowBegin, UINT rowEnd, std::uint32_t* out, std::uint32_t* half,
                        std::uint32_t* quarter)
{
    auto acrossRow = [&](const std::uint32_t* pixels, std::int16_t* to) { plan.across.Row(pixels, to); };
    auto downRow = [&](UINT y, const std::int16_t* const* rows, std::uint32_t* to) {
        // One tap, or a second of weight 0: the axis blends the first with itself.
        const bool two = plan.down.b[y] != plan.down.a[y];
        TwoTapDownRow(rows[0], two ? rows[1] : rows[0], plan.down.k[y], plan.down.q, width, to);
    };
    auto downPair = [&](UINT y, const std::int16_t* const* rows, const std::int16_t* const* next, std::uint32_t* to,
                        std::uint32_t* halfRow) {
        const bool two = plan.down.b[y] != plan.down.a[y], nextTwo = plan.down.b[y + 1] != plan.down.a[y + 1];
        TwoTapDownRowPair(rows[0], two ? rows[1] : rows[0], plan.down.k[y], next[0], nextTwo ? next[1] : next[0],
                          plan.down.k[y + 1], plan.down.q, width, to, to + width, halfRow);
    };
    ResizeRowBand<std::int16_t>(src, down, 2, std::size_t(4) * width, width, rowBegin, rowEnd, out, half, quarter,
                                acrossRow, downRow, downPair);
}

// How many threads share a large resize: the cores this process may run on,
// at most four.
unsigned ResizeWorkers(std::size_t texels)
{
    if (texels < (std::size_t(1) << 18)) return 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return static_cast<unsigned>(std::clamp(cores, 1, 4));
}

// Everything a flat resize of one size to another works from: the taps down,
// and across either the 16-bit lane tables or the float ones.
struct FlatPlan {
    UINT srcWidth = 0, srcHeight = 0, width = 0, height = 0;
    bool mirror = false, wide = false;
    AxisTaps down;
    std::size_t maxTaps = 0;
    bool useTwoTap = false;
    TwoTapPlan twoTap;
    AcrossTable across;
};

// The plan for these sizes, null when a row would need more taps than the row
// cache is meant for. Each thread keeps its last plan: pictures of one size
// usually come in runs (frames, a folder of photographs), and building the
// tables of an HD picture costs a few percent of its resize.
std::shared_ptr<const FlatPlan> FlatPlanFor(UINT srcWidth, UINT srcHeight, UINT width, UINT height, bool mirror)
{
    const bool wide = WideKernels();
    thread_local std::shared_ptr<const FlatPlan> last;
    if (last && last->srcWidth == srcWidth && last->srcHeight == srcHeight && last->width == width &&
        last->height == height && last->mirror == mirror && last->wide == wide)
        return last;
    auto plan = std::make_shared<FlatPlan>();
    plan->srcWidth = srcWidth;
    plan->srcHeight = srcHeight;
    plan->width = width;
    plan->height = height;
    plan->mirror = mirror;
    plan->wide = wide;
    plan->down = MakeAxisTaps(srcHeight, height, mirror);
    const AxisTaps& down = plan->down;
    for (UINT i = 0; i < height; ++i) plan->maxTaps = std::max(plan->maxTaps, down.first[i + 1] - down.first[i]);
    if (plan->maxTaps > kMaxRowTaps) return nullptr;
    const AxisTaps acrossTaps = MakeAxisTaps(srcWidth, width, mirror);
    // Growing with the widest kernels: in 16-bit lanes when that is exact.
    TwoTapPlan& twoTap = plan->twoTap;
    plan->useTwoTap =
        wide && MakeTwoTapAxis(down.taps.data(), down.first.data(), height, twoTap.down) &&
        [&] {
            ZTwoTapAxis axis;
            return MakeTwoTapAxis(acrossTaps.taps.data(), acrossTaps.first.data(), width, axis) &&
                   twoTap.across.Make(axis, srcWidth);
        }();
    if (!plan->useTwoTap) plan->across = MakeAcrossTable(acrossTaps, width);
    last = plan;
    return plan;
}

// A flat picture resized in both directions without the half-done picture in
// between. Large pictures are cut into bands of rows resized side by side,
// each with its own rows resized across. False when a row would need more taps
// than the row cache is meant for (a large shrink): use the passes then.
// With half, the next mip level is made too when both sides are even (the
// bands then start on even rows); half->width stays 0 otherwise. With quarter
// as well, the level after it is made too when both sides are multiples of
// four (the bands then start on such rows); quarter->width stays 0 otherwise.
bool ResampleFlat(const ZPixelView& src, UINT width, UINT height, bool mirror, ZPixelBox& dst, ZPixelBox* half,
                  ZPixelBox* quarter)
{
    const std::shared_ptr<const FlatPlan> planHeld = FlatPlanFor(src.width, src.height, width, height, mirror);
    if (!planHeld) return false;
    const FlatPlan& plan = *planHeld;

    dst.width = width;
    dst.height = height;
    dst.depth = 1;
    dst.pixels.resize(static_cast<std::size_t>(width) * height);
    const bool halve = half && width % 2 == 0 && height % 2 == 0;
    if (halve) {
        half->width = width / 2;
        half->height = height / 2;
        half->depth = 1;
        half->pixels.resize(std::size_t(half->width) * half->height);
    }
    const bool halveTwice = halve && quarter && width % 4 == 0 && height % 4 == 0;
    if (halveTwice) {
        quarter->width = width / 4;
        quarter->height = height / 4;
        quarter->depth = 1;
        quarter->pixels.resize(std::size_t(quarter->width) * quarter->height);
    }
    // Bands start on rows that are multiples of this.
    const UINT step = halveTwice ? 4 : 2;
    const unsigned workers = std::max(1u, std::min<unsigned>(ResizeWorkers(dst.pixels.size()), height / 2));
    std::atomic<bool> failed{false};
    RunResizeBands(workers, [&](unsigned i) {
        // Bands of whole steps of rows, so that each halves its own pairs (and
        // the pairs of those).
        const UINT begin = static_cast<UINT>(std::uint64_t(height / step) * i / workers) * step;
        const UINT end =
            i + 1 == workers ? height : static_cast<UINT>(std::uint64_t(height / step) * (i + 1) / workers) * step;
        try {
            std::uint32_t* rows = dst.pixels.data() + static_cast<std::size_t>(begin) * width;
            std::uint32_t* halfRows = halve ? half->pixels.data() + std::size_t(begin / 2) * half->width : nullptr;
            std::uint32_t* quarterRows =
                halveTwice ? quarter->pixels.data() + std::size_t(begin / 4) * quarter->width : nullptr;
            if (plan.useTwoTap)
                ResampleTwoTapRows(src, plan.twoTap, plan.down, width, begin, end, rows, halfRows, quarterRows);
            else
                ResampleFlatRows(src, plan.across, plan.down, width, plan.maxTaps, begin, end, rows, halfRows,
                                 quarterRows);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    if (failed) throw std::bad_alloc();
    return true;
}
#else
// A flat picture resized in both directions without the half-done picture in
// between: each row resized across is kept in a small cache only while the
// rows below need it, and every finished row is appended to dst. The results
// are those of the x pass followed by the y pass. False when a row would need
// more taps than the cache is meant for (a large shrink): use the passes then.
bool ResampleFlat(const ZPixelView& src, UINT width, UINT height, bool mirror, ZPixelBox& dst, ZPixelBox*, ZPixelBox*)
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

#endif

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

void UseWideVectorResampling(bool allowed) { g_wideKernels = allowed; }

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

bool ResampleBox(const ZPixelView& src, UINT width, UINT height, UINT depth, bool mirror, ZPixelBox& dst,
                 ZPixelBox* half, ZPixelBox* quarter)
{
    if (half) half->width = 0;
    if (quarter) quarter->width = 0;
    if (half == nullptr) quarter = nullptr;
    if (src.width == 0 || src.height == 0 || src.depth == 0 || width == 0 || height == 0 || depth == 0) return false;
    try {
        // Each pass reads the previous result; the source itself is copied only
        // when no pass changes it.
        if (src.depth == 1 && depth == 1 && width != src.width && height != src.height &&
            ResampleFlat(src, width, height, mirror, dst, half, quarter))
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
        dst.pixels.resize(static_cast<std::size_t>(w) * h * d);  // every texel is written below
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (fx == 2 && fy == 2 && fz == 1 && src.depth == 1) {
        // The common case, a picture with both sides halved.
        for (UINT y = 0; y < h; ++y) {
            const std::uint32_t* r0 = src.pixels.data() + static_cast<std::size_t>(2 * y) * src.width;
            HalveRows(r0, r0 + src.width, w, dst.pixels.data() + static_cast<std::size_t>(y) * w);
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
