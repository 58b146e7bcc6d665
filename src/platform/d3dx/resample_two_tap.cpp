/*
 * Resizes rows of 32-bit texels with integer arithmetic, first across and then down.
 * MakeTwoTapAxis turns float taps into index pairs and whole weights k over a common 2^q, or
 * refuses. ZTwoTapAcross::Make builds shuffle and weight tables from such an axis, which Row
 * applies to source rows, so Make must have succeeded first. The rows of 16-bit channels that Row
 * writes are what TwoTapDownRow and TwoTapDownRowPair blend and pack into texels. Each vector
 * kernel returns how many texels it finished, and scalar code with the same rounding makes the
 * rest.
 */
#include "platform/d3dx/resample_two_tap.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The kernels take AVX2 through a target attribute on each function, so the file itself can be
// built without that flag. Where this is not defined, the scalar loops make whole rows.
#define ZM_TWO_TAP_AVX2 1
#include <immintrin.h>
#endif

namespace zplat {
namespace {

// At 14 places Multiplier still shifts left by one: the largest k, 16383, becomes 32766 and fits a
// signed 16-bit lane.
constexpr UINT kMaxPlaces = 14;

// The multiply is _mm256_mulhrs_epi16, (x y + 2^14) >> 15, with x = a - b and
// y = k 2^(15-q): it is floor((k (a - b) + 2^(q-1)) / 2^q). y fits 16 bits
// because k < 2^q (a weight of 1 is kept as b = a, k = 0).
inline std::int16_t Multiplier(int k, UINT q) { return static_cast<std::int16_t>(k << (15 - q)); }

// The smallest number of binary places that holds w (0 .. 1) exactly, or
// more than kMaxPlaces when none up to it does.
UINT PlacesOf(float w)
{
    const double scaled = static_cast<double>(w) * (1 << kMaxPlaces);  // exact: a power of two
    // A fraction left after scaling means that w needs more than 14 places.
    if (scaled != std::floor(scaled)) return kMaxPlaces + 1;
    const auto whole = static_cast<unsigned>(scaled);
    // Each trailing zero bit is a place not needed: 0.75 scales to 12288 = 3 x 2^12, so 14 - 12 =
    // 2 places; 1 scales to 2^14 and needs none.
    return whole == 0 ? 0 : kMaxPlaces - std::min<UINT>(kMaxPlaces, static_cast<UINT>(std::countr_zero(whole)));
}

// The shift floors negative sums too, as the vector multiply does. With a = 10, b = 13, k = 1, q =
// 2: (-3 + 2) >> 2 = -1, giving 12 for the exact 12.25. q must be at least 1 for the rounding
// term.
inline int Blend(int a, int b, int k, UINT q) { return b + ((k * (a - b) + (1 << (q - 1))) >> q); }

inline int Channel(std::uint32_t texel, int c) { return static_cast<int>((texel >> (8 * c)) & 0xFF); }

}  // namespace

// The first pass checks the taps and finds the one q that holds every weight; the second writes
// the axis. A refusal in the first pass leaves axis as it was, one in the second leaves it partly
// filled. first needs count + 1 entries.
bool MakeTwoTapAxis(const ZResampleTap* taps, const std::size_t* first, UINT count, ZTwoTapAxis& axis)
{
    // Not 0, even when all weights are 1: Blend shifts by q - 1.
    UINT q = 1;
    for (UINT i = 0; i < count; ++i) {
        const std::size_t n = first[i + 1] - first[i];
        if (n < 1 || n > 2) return false;
        for (std::size_t t = first[i]; t < first[i + 1]; ++t) {
            const float w = taps[t].weight;
            // Put as a negated test so that a NaN weight is refused as well.
            if (!(w >= 0.0f && w <= 1.0f)) return false;
            q = std::max(q, PlacesOf(w));
        }
    }
    if (q > kMaxPlaces) return false;
    const int whole = 1 << q;
    axis.q = q;
    axis.a.resize(count);
    axis.b.resize(count);
    axis.k.resize(count);
    for (UINT i = 0; i < count; ++i) {
        const ZResampleTap& ta = taps[first[i]];
        // A single tap makes tb the same object as ta, which the address comparison below uses to
        // count its weight once.
        const ZResampleTap& tb = first[i + 1] - first[i] == 2 ? taps[first[i] + 1] : ta;
        const int ka = static_cast<int>(static_cast<double>(ta.weight) * whole);
        const int kb = &tb == &ta ? 0 : static_cast<int>(static_cast<double>(tb.weight) * whole);
        // Weights 0.25 and 0.75 give q = 2, whole = 4, ka = 1 and kb = 3, which pass. A lone tap
        // of weight 0.5 gives 1 + 0 against 2 and is refused.
        if (ka + kb != whole) return false;
        axis.a[i] = ta.index;
        axis.b[i] = ka == whole ? ta.index : tb.index;
        // A full weight would be k = 2^q, which Multiplier would turn into 32768, one too many for
        // its lane. With b set to a, k = 0 gives the same texel.
        axis.k[i] = static_cast<std::int16_t>(ka == whole ? 0 : ka);
    }
    return true;
}

bool ZTwoTapAcross::Make(const ZTwoTapAxis& axis, UINT srcWidth)
{
    // A window is four texels; in a narrower row srcWidth - 4 below would wrap round.
    if (srcWidth < 4) return false;
    axis_ = axis;
    srcWidth_ = srcWidth;
    const UINT width = Width();
    // Byte weights: k and 2^q - k fit a signed byte, and their sum times 255 a
    // 16-bit lane.
    bytePairs_ = axis.q <= 6;
    // Whole groups only: the last width % 4 texels get no tables, and Row blends them with One.
    const UINT groups = width / 4;
    start_.assign(std::size_t(2) * groups, 0);
    unwindowed_.clear();
    std::vector<std::int8_t>& first = bytePairs_ ? pickPairs_ : pickA_;
    first.assign(std::size_t(32) * groups, 0);
    if (bytePairs_) {
        pairWeight_.assign(std::size_t(32) * groups, 0);
    } else {
        pickB_.assign(std::size_t(32) * groups, 0);
        weight_.assign(std::size_t(16) * groups, 0);
    }
    for (UINT g = 0; g < groups; ++g) {
        for (UINT pair = 0; pair < 2; ++pair) {
            // A byte shuffle cannot cross the 128-bit halves of a register, so each half has its
            // own window and serves two destination texels.
            const UINT x = 4 * g + 2 * pair;
            const UINT low = std::min({axis.a[x], axis.b[x], axis.a[x + 1], axis.b[x + 1]});
            const UINT high = std::max({axis.a[x], axis.b[x], axis.a[x + 1], axis.b[x + 1]});
            // Sixteen bytes are read from the window: never past the row's end.
            const UINT start = std::min(low, srcWidth - 4);
            // The taps of two neighbouring texels can lie more than four texels apart. A group is
            // listed once even if both its windows fail, and the list ascends, which the binary
            // search in FindPeriod needs.
            if (high - start > 3 && (unwindowed_.empty() || unwindowed_.back() != g)) unwindowed_.push_back(g);
            start_[2 * g + pair] = start;
            for (UINT j = 0; j < 2; ++j)
                for (UINT c = 0; c < 4; ++c) {
                    // A group has 32 bytes, a half 16, a texel 8 and a channel 2: group 1, pair 1,
                    // j = 1, c = 2 begins at 32 + 16 + 2 x 6 = 60.
                    const std::size_t lane = 32 * std::size_t(g) + 16 * pair + 2 * (4 * j + c);
                    // The byte of channel c within the window: a tap two texels past start gives 8
                    // + c. The mask changes nothing for a tap inside the window; for one outside
                    // it keeps the pick within 16 bytes, and that group is blended again later.
                    const auto pickA = static_cast<std::int8_t>(4 * ((axis.a[x + j] - start) & 3) + c);
                    const auto pickB = static_cast<std::int8_t>(4 * ((axis.b[x + j] - start) & 3) + c);
                    const int k = axis.k[x + j];
                    if (bytePairs_) {
                        pickPairs_[lane] = pickA;
                        pickPairs_[lane + 1] = pickB;
                        pairWeight_[lane] = static_cast<std::int8_t>(k);
                        // The weights lie in the order of the picks, so one multiply-add forms a k
                        // + b (2^q - k). Both fit a signed byte, as 2^q is at most 64 here.
                        pairWeight_[lane + 1] = static_cast<std::int8_t>((1 << axis.q) - k);
                    } else {
                        pickA_[lane] = pickA;
                        pickB_[lane] = pickB;
                        // A pick with its top bit set makes the shuffle write zero, which widens
                        // the channel byte below it to 16 bits.
                        pickA_[lane + 1] = pickB_[lane + 1] = static_cast<std::int8_t>(0x80);
                        weight_[16 * std::size_t(g) + 4 * (2 * pair + j) + c] = Multiplier(k, axis.q);
                    }
                }
        }
    }
    // Compares the finished tables, so it must come after the loop.
    FindPeriod();
    return true;
}

// Looks for a run of groups whose tables recur every four groups, so that RowAvx2 can load them
// once. The row's ends may stay outside it, since windows there are held back by the row's edge.
void ZTwoTapAcross::FindPeriod()
{
    periodFirst_ = periodEnd_ = periodStep_ = 0;
    const UINT groups = Width() / 4;
    // From sixteen groups up, middle + 8 is never past groups, so the first comparison stays
    // inside the tables.
    if (!bytePairs_ || groups < 16) return;
    auto windowed = [&](UINT g) { return !std::binary_search(unwindowed_.begin(), unwindowed_.end(), g); };
    // Whether group g is group g - 4's tables with its windows step texels on.
    auto repeats = [&](UINT g, UINT step) {
        return windowed(g) && windowed(g - 4) && start_[2 * g] == start_[2 * (g - 4)] + step &&
               start_[2 * g + 1] == start_[2 * (g - 4) + 1] + step &&
               std::equal(&pickPairs_[32 * std::size_t(g)], &pickPairs_[32 * std::size_t(g) + 32],
                          &pickPairs_[32 * std::size_t(g - 4)]) &&
               std::equal(&pairWeight_[32 * std::size_t(g)], &pairWeight_[32 * std::size_t(g) + 32],
                          &pairWeight_[32 * std::size_t(g - 4)]);
    };
    // Grown from the middle, four groups at a time.
    const UINT middle = (groups / 2) & ~3u;
    // The distance in source texels over 16 destination texels: 8 when a row is doubled in width.
    // The whole run must keep to it.
    const UINT step = start_[2 * (middle + 4)] - start_[2 * middle];
    auto fourRepeat = [&](UINT first) {
        for (UINT g = first; g < first + 4; ++g)
            if (!repeats(g, step)) return false;
        return true;
    };
    if (!fourRepeat(middle + 4)) return;
    // One successful comparison already covers eight groups, the four at middle and the four that
    // repeat them. Both ends move by four, so the run's length stays a multiple of four, as the
    // loop in RowAvx2 requires.
    UINT first = middle, end = middle + 8;
    while (first >= 4 && fourRepeat(first)) first -= 4;  // groups first .. first + 3 repeat those before
    while (end + 4 <= groups && fourRepeat(end)) end += 4;
    periodFirst_ = first;
    periodEnd_ = end;
    periodStep_ = step;
}

// The scalar form of the blend, for texels outside whole groups and for groups no window can hold.
// It reads the taps from the axis itself and needs none of the tables.
void ZTwoTapAcross::One(const std::uint32_t* pixels, UINT x, std::int16_t* to) const
{
    const std::uint32_t a = pixels[axis_.a[x]], b = pixels[axis_.b[x]];
    for (int c = 0; c < 4; ++c)
        to[4 * x + c] = static_cast<std::int16_t>(Blend(Channel(a, c), Channel(b, c), axis_.k[x], axis_.q));
}

void ZTwoTapAcross::Row(const std::uint32_t* pixels, std::int16_t* to) const
{
    UINT x = 0;
#if defined(ZM_TWO_TAP_AVX2)
    x = RowAvx2(pixels, to);
#endif
    // For a width of 10 the kernel returns 8, and texels 8 and 9 are made here.
    for (; x < Width(); ++x) One(pixels, x, to);
}

#if defined(ZM_TWO_TAP_AVX2)
namespace {

__attribute__((target("avx2"))) inline __m256i Load(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The source row is read once, mostly straight from memory: it is asked for
// ahead of its use.
inline void Prefetch(const std::uint32_t* texel)
{
    // The offset is in bytes, 256 texels ahead. Near the row's end it points past the row, which a
    // prefetch may do since it never faults.
    _mm_prefetch(reinterpret_cast<const char*>(texel) + 1024, _MM_HINT_T0);
}

// The two 16-byte windows of a group, from the texels at start[0] and start[1].
__attribute__((target("avx2"))) inline __m256i Window(const std::uint32_t* pixels, const UINT* start)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + start[0]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + start[1])), 1);
}

// One group of byte-pair weights: its two windows from lo and hi.
__attribute__((target("avx2"))) inline void PairGroup(const std::uint32_t* lo, const std::uint32_t* hi, __m256i pick,
                                                      __m256i weight, __m256i scale, std::int16_t* into)
{
    const __m256i window =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
    // The operand order matters: the first is taken as unsigned bytes (channels), the second as
    // signed (weights). A sum is at most 255 x 64 = 16320, so the lane cannot saturate.
    const __m256i sums = _mm256_maddubs_epi16(_mm256_shuffle_epi8(window, pick), weight);
    // For a = 10, b = 13, k = 1, q = 2 the sum is 49 and scale 8192: (49 x 8192 + 16384) >> 15 =
    // 12, as Blend gives.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(into), _mm256_mulhrs_epi16(sums, scale));
}

// Groups [from, end) of byte-pair weights, each with its own tables.
__attribute__((target("avx2"))) void PairGroupsTabled(const std::uint32_t* pixels, const UINT* start,
                                                      const std::int8_t* pick, const std::int8_t* weight,
                                                      __m256i scale, UINT from, UINT end, std::int16_t* to)
{
    for (UINT g = from; g < end; ++g) {
        Prefetch(pixels + start[2 * g]);
        PairGroup(pixels + start[2 * g], pixels + start[2 * g + 1], Load(pick + 32 * std::size_t(g)),
                  Load(weight + 32 * std::size_t(g)), scale, to + 16 * std::size_t(g));
    }
}

}  // namespace

// Every group blended from its windows (a group without one reads a window
// in the row all the same); those without are then blended texel by texel.
__attribute__((target("avx2"))) UINT ZTwoTapAcross::RowAvx2(const std::uint32_t* pixels, std::int16_t* to) const
{
    const UINT groups = Width() / 4;
    const UINT* start = start_.data();
    if (bytePairs_) {
        // (sum + 2^(q-1)) >> q as (sum 2^(15-q) + 2^14) >> 15.
        const __m256i scale = _mm256_set1_epi16(static_cast<std::int16_t>(1 << (15 - axis_.q)));
        // The row is made in three spans: before the periodic run, the run, and after it. Without
        // a run both bounds are 0, so this call does nothing and the last one covers all groups.
        PairGroupsTabled(pixels, start, pickPairs_.data(), pairWeight_.data(), scale, 0, periodFirst_, to);
        if (periodEnd_ > periodFirst_) {
            // Four groups a turn, their tables in registers, their windows at
            // the same places relative to the turn's first.
            const std::size_t first = 32 * std::size_t(periodFirst_);
            const __m256i pick0 = Load(&pickPairs_[first]), pick1 = Load(&pickPairs_[first + 32]);
            const __m256i pick2 = Load(&pickPairs_[first + 64]), pick3 = Load(&pickPairs_[first + 96]);
            const __m256i weight0 = Load(&pairWeight_[first]), weight1 = Load(&pairWeight_[first + 32]);
            const __m256i weight2 = Load(&pairWeight_[first + 64]), weight3 = Load(&pairWeight_[first + 96]);
            std::ptrdiff_t at[8];
            for (UINT w = 0; w < 8; ++w)
                at[w] = std::ptrdiff_t(start[2 * periodFirst_ + w]) - std::ptrdiff_t(start[2 * periodFirst_]);
            const std::uint32_t* base = pixels + start[2 * periodFirst_];
            std::int16_t* out = to + 16 * std::size_t(periodFirst_);
            // Sixteen texels of four channels are written a turn, hence 64 values, while the
            // source moves on by periodStep_ texels.
            for (UINT g = periodFirst_; g < periodEnd_; g += 4, base += periodStep_, out += 64) {
                Prefetch(base);
                PairGroup(base + at[0], base + at[1], pick0, weight0, scale, out);
                PairGroup(base + at[2], base + at[3], pick1, weight1, scale, out + 16);
                PairGroup(base + at[4], base + at[5], pick2, weight2, scale, out + 32);
                PairGroup(base + at[6], base + at[7], pick3, weight3, scale, out + 48);
            }
        }
        const UINT rest = std::max(periodFirst_, periodEnd_);
        PairGroupsTabled(pixels, start, pickPairs_.data(), pairWeight_.data(), scale, rest, groups, to);
    } else {
        for (UINT g = 0; g < groups; ++g) {
            Prefetch(pixels + start[2 * g]);
            const __m256i w = Window(pixels, start + 2 * g);
            // Weights of more than 6 places do not fit the byte multiply, so a and b are widened
            // apart and their difference is multiplied in 16-bit lanes, as BlendDown does.
            const __m256i a = _mm256_shuffle_epi8(w, Load(&pickA_[32 * std::size_t(g)]));
            const __m256i b = _mm256_shuffle_epi8(w, Load(&pickB_[32 * std::size_t(g)]));
            const __m256i k = Load(&weight_[16 * std::size_t(g)]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 16 * std::size_t(g)),
                                _mm256_add_epi16(b, _mm256_mulhrs_epi16(_mm256_sub_epi16(a, b), k)));
        }
    }
    // Has to follow the vector loops, which wrote wrong values for these groups; One overwrites
    // them.
    for (const UINT g : unwindowed_)
        for (UINT x = 4 * g; x < 4 * g + 4; ++x) One(pixels, x, to);
    return 4 * groups;
}
#endif

#if defined(ZM_TWO_TAP_AVX2)
namespace {

// Sixteen channels (four texels) blended down.
__attribute__((target("avx2"))) inline __m256i BlendDown(const std::int16_t* a, const std::int16_t* b,
                                                          __m256i weight)
{
    const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    return _mm256_add_epi16(rb, _mm256_mulhrs_epi16(_mm256_sub_epi16(ra, rb), weight));
}

__attribute__((target("avx2"))) UINT DownAvx2(const std::int16_t* a, const std::int16_t* b, std::int16_t k, UINT q,
                                              UINT width, std::uint32_t* out)
{
    const __m256i weight = _mm256_set1_epi16(Multiplier(k, q));
    UINT x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::size_t at = 4 * std::size_t(x);
        const __m256i bytes = _mm256_packus_epi16(BlendDown(a + at, b + at, weight),
                                                  BlendDown(a + at + 16, b + at + 16, weight));
        // The pack works within 128-bit halves and leaves texels 0 1, 4 5, 2 3, 6 7; swapping the
        // middle two quarters puts them in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    return x;
}

}  // namespace
#endif

void TwoTapDownRow(const std::int16_t* a, const std::int16_t* b, std::int16_t k, UINT q, UINT width,
                   std::uint32_t* out)
{
    UINT x = 0;
#if defined(ZM_TWO_TAP_AVX2)
    x = DownAvx2(a, b, k, q, width, out);
#endif
    for (; x < width; ++x) {
        std::uint32_t texel = 0;
        for (int c = 0; c < 4; ++c) {
            // A blend of two values in 0 .. 255 stays in that range, so it needs no clamp and
            // cannot spill into the next channel.
            texel |= static_cast<std::uint32_t>(Blend(a[4 * x + c], b[4 * x + c], k, q)) << (8 * c);
        }
        out[x] = texel;
    }
}

#if defined(ZM_TWO_TAP_AVX2)
namespace {

// Eight texels of both rows at a time; gives how many it made. The blended
// channels lie in 0 .. 255 (each between two channel values), so the 16-bit
// lanes hold exactly the bytes written, and their sums are those mip halving
// makes from the bytes.
__attribute__((target("avx2"))) UINT DownPairAvx2(const std::int16_t* a0, const std::int16_t* b0, std::int16_t k0,
                                                  const std::int16_t* a1, const std::int16_t* b1, std::int16_t k1,
                                                  UINT q, UINT width, std::uint32_t* out0, std::uint32_t* out1,
                                                  std::uint32_t* half)
{
    const __m256i w0 = _mm256_set1_epi16(Multiplier(k0, q)), w1 = _mm256_set1_epi16(Multiplier(k1, q));
    const __m256i two = _mm256_set1_epi16(2);
    // Only the first four entries count, as just the low half of the permuted register is stored.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
    UINT x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::size_t at = 4 * std::size_t(x);
        // Texels 0 1 | 2 3 (lo) and 4 5 | 6 7 (hi) of each row.
        const __m256i lo0 = BlendDown(a0 + at, b0 + at, w0), hi0 = BlendDown(a0 + at + 16, b0 + at + 16, w0);
        const __m256i lo1 = BlendDown(a1 + at, b1 + at, w1), hi1 = BlendDown(a1 + at + 16, b1 + at + 16, w1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0 + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo0, hi0), 0xD8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out1 + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo1, hi1), 0xD8));
        // Both rows summed, then neighbours: texels 01 45 | 23 67 of the half row.
        const __m256i lo = _mm256_add_epi16(lo0, lo1), hi = _mm256_add_epi16(hi0, hi1);
        // The unpacks gather even texels (0 4 | 2 6) and odd ones (1 5 | 3 7), so one addition
        // sums each pair of neighbours.
        const __m256i sums = _mm256_add_epi16(_mm256_unpacklo_epi64(lo, hi), _mm256_unpackhi_epi64(lo, hi));
        // Four channels sum to at most 1020, far within the lane. Adding 2 rounds halves up: 1, 1,
        // 2, 2 sum to 6, and 8 >> 2 = 2.
        const __m256i means = _mm256_srli_epi16(_mm256_add_epi16(sums, two), 2);
        // After the pack the 32-bit places hold 01 45 01 45 | 23 67 23 67; taking 0, 4, 1, 5 gives
        // 01 23 45 67.
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(means, means), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(half + x / 2), _mm256_castsi256_si128(bytes));
    }
    return x;
}

}  // namespace
#endif

void TwoTapDownRowPair(const std::int16_t* a0, const std::int16_t* b0, std::int16_t k0, const std::int16_t* a1,
                       const std::int16_t* b1, std::int16_t k1, UINT q, UINT width, std::uint32_t* out0,
                       std::uint32_t* out1, std::uint32_t* half)
{
    UINT x = 0;
#if defined(ZM_TWO_TAP_AVX2)
    x = DownPairAvx2(a0, b0, k0, a1, b1, k1, q, width, out0, out1, half);
#endif
    // For a width that is a multiple of eight the kernel has already made both rows and the half
    // row.
    if (x == width) return;
    const std::size_t at = 4 * std::size_t(x);
    // The channel rows advance four values a texel, the output rows one. Both rows must be
    // finished before the loop below, which reads their texels back.
    TwoTapDownRow(a0 + at, b0 + at, k0, q, width - x, out0 + x);
    TwoTapDownRow(a1 + at, b1 + at, k1, q, width - x, out1 + x);
    // x starts at 0 or a multiple of eight, so x / 2 continues the half row where the kernel
    // stopped. With an odd width the last column would be left out of the half row.
    for (; x + 2 <= width; x += 2) {
        std::uint32_t texel = 0;
        for (int c = 0; c < 4; ++c) {
            const int sum = Channel(out0[x], c) + Channel(out0[x + 1], c) + Channel(out1[x], c) +
                            Channel(out1[x + 1], c);
            texel |= static_cast<std::uint32_t>((sum + 2) >> 2) << (8 * c);
        }
        half[x / 2] = texel;
    }
}

}  // namespace zplat
