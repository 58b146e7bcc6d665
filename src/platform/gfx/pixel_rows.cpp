#include "platform/gfx/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zgfx {

void CopyPixelRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedBlue, bool opaque) {
    if (count <= 0) return;
    if (!swapRedBlue && !opaque) {
        if (from != to) std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
        return;
    }
    const std::uint32_t alpha = opaque ? 0xFF000000u : 0u;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time with plain shifts and masks (SSE2 is always there on x86-64).
    const __m128i keep = _mm_set1_epi32(static_cast<int>(swapRedBlue ? 0xFF00FF00u : 0xFFFFFFFFu));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i fill = _mm_set1_epi32(static_cast<int>(alpha));
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + static_cast<std::size_t>(x) * 4));
        __m128i q = _mm_and_si128(p, keep);
        if (swapRedBlue) {
            q = _mm_or_si128(q, _mm_and_si128(_mm_srli_epi32(p, 16), low));
            q = _mm_or_si128(q, _mm_slli_epi32(_mm_and_si128(p, low), 16));
        }
        q = _mm_or_si128(q, fill);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<std::size_t>(x) * 4), q);
    }
#endif
    for (; x < count; ++x) {
        std::uint32_t p;
        std::memcpy(&p, from + static_cast<std::size_t>(x) * 4, 4);
        if (swapRedBlue) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        p |= alpha;
        std::memcpy(to + static_cast<std::size_t>(x) * 4, &p, 4);
    }
}

}  // namespace zgfx
