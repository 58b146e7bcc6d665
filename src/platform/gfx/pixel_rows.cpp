/*
 * Converts rows of 32-bit pixels, either to 32 bits again with optional red-blue swap and forced
 * alpha, or packed to 24 bits. Both functions handle four pixels at a time where the processor
 * allows it, and a plain loop finishes what is left. The vector loop and the plain loop must give
 * the same bytes, because one row can pass through both.
 */
#include "platform/gfx/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace zgfx {

void CopyPixelRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedBlue, bool opaque) {
    if (count <= 0) return;
    if (!swapRedBlue && !opaque) {
        // With the same row on both sides there is nothing to do, and memcpy doesn't allow
        // overlapping ranges.
        if (from != to) std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
        return;
    }
    // Zero when alpha is to be kept, so the OR below needs no branch.
    const std::uint32_t alpha = opaque ? 0xFF000000u : 0u;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time with plain shifts and masks (SSE2 is always there on x86-64).
    const __m128i keep = _mm_set1_epi32(static_cast<int>(swapRedBlue ? 0xFF00FF00u : 0xFFFFFFFFu));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i fill = _mm_set1_epi32(static_cast<int>(alpha));
    // Each step loads its pixels before storing to the same positions, so converting in place
    // works. A count of 10 takes steps at 0 and 4 and leaves two pixels to the loop below.
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + static_cast<std::size_t>(x) * 4));
        __m128i q = _mm_and_si128(p, keep);
        if (swapRedBlue) {
            // For bytes 11 22 33 44 (hex) the value is 44332211: the mask keeps 44002200, the
            // shifts add 33 and 110000, and 44112233 is stored as 33 22 11 44.
            q = _mm_or_si128(q, _mm_and_si128(_mm_srli_epi32(p, 16), low));
            q = _mm_or_si128(q, _mm_slli_epi32(_mm_and_si128(p, low), 16));
        }
        q = _mm_or_si128(q, fill);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<std::size_t>(x) * 4), q);
    }
#endif
    for (; x < count; ++x) {
        std::uint32_t p;
        // memcpy reads the pixel without requiring the row to be aligned to 4 bytes.
        std::memcpy(&p, from + static_cast<std::size_t>(x) * 4, 4);
        if (swapRedBlue) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        p |= alpha;
        std::memcpy(to + static_cast<std::size_t>(x) * 4, &p, 4);
    }
}

namespace {

#if defined(__x86_64__)
// Four pixels a step, each step's one shuffle gives their twelve bytes; the
// store's last four bytes are written again by the next step, so the steps end
// where a store would pass the row's end.
__attribute__((target("ssse3"))) int PackFourAtATime(const std::uint8_t* from, std::uint8_t* to, int count,
                                                     bool swapRedBlue)
{
    // Each -1 yields a zero byte, so the twelve packed bytes come first and four zeros follow.
    const __m128i order = swapRedBlue ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                                      : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // A store covers 16 bytes from x * 3, so six pixels (18 bytes) must remain. With a count of 10
    // the step at 4 ends at byte 28 of 30; with 9 it would pass byte 27 and is left out.
    for (; x + 6 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + static_cast<std::size_t>(x) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<std::size_t>(x) * 3), _mm_shuffle_epi8(p, order));
    }
    return x;
}

bool HasSsse3()
{
    // Asked once and remembered, as this runs for every row.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

void PackPixelRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedBlue) {
    int x = 0;
#if defined(__x86_64__)
    // Returns the first pixel not yet packed, which is 0 for rows shorter than 6.
    if (HasSsse3()) x = PackFourAtATime(from, to, count, swapRedBlue);
#endif
    const int first = swapRedBlue ? 2 : 0, last = swapRedBlue ? 0 : 2;
    for (; x < count; ++x) {
        const std::uint8_t* p = from + static_cast<std::size_t>(x) * 4;
        std::uint8_t* q = to + static_cast<std::size_t>(x) * 3;
        q[0] = p[first];
        q[1] = p[1];
        q[2] = p[last];
    }
}

}  // namespace zgfx
