#include "platform/media/yuv_to_bgra.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstring>
#define ZM_YUV_AVX2 1
#endif

namespace zplat {
namespace {

// The converter's fixed-point factors for the default matrix at studio range:
// round(8192 * coefficient), the luma factor with its 255 / 219 range stretch;
// inputs are scaled by 8 and the products keep their high 16 bits.
constexpr std::int16_t kLuma = 9539, kVToRed = 13075, kUToBlue = 16525, kVToGreen = -6660, kUToGreen = -3209;
constexpr std::int16_t kLumaOffset = 16 << 3, kChromaOffset = 128 << 3;

std::int16_t Saturate16(int v) { return std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
std::uint8_t Saturate8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
std::int16_t HighProduct(int a, int b) { return std::int16_t((a * b) >> 16); }

// One pixel, step by step as the vector code does it (the rows' ends).
void Pixel(std::uint8_t y, std::uint8_t u, std::uint8_t v, std::uint8_t* out)
{
    const int luma = HighProduct(std::int16_t((y << 3) - kLumaOffset), kLuma);
    const int cu = Saturate16((u << 3) - kChromaOffset), cv = Saturate16((v << 3) - kChromaOffset);
    const int green = Saturate16(HighProduct(cu, kUToGreen) + HighProduct(cv, kVToGreen));
    out[0] = Saturate8(Saturate16(luma + HighProduct(cu, kUToBlue)));
    out[1] = Saturate8(Saturate16(luma + green));
    out[2] = Saturate8(Saturate16(luma + HighProduct(cv, kVToRed)));
    out[3] = 255;
}

#ifdef ZM_YUV_AVX2
// 32 pixels of one row to 128 bytes: even and odd pixels apart (each pair shares
// its chroma), packed to bytes with saturation, then interleaved to B, G, R, A.
__attribute__((target("avx2"))) inline void Group32(const std::uint8_t* yIn, const std::uint8_t* uIn,
                                                    const std::uint8_t* vIn, __m256i out[4])
{
    const __m256i luma = _mm256_set1_epi16(kLuma), vToRed = _mm256_set1_epi16(kVToRed);
    const __m256i uToBlue = _mm256_set1_epi16(kUToBlue), vToGreen = _mm256_set1_epi16(kVToGreen);
    const __m256i uToGreen = _mm256_set1_epi16(kUToGreen), lumaOffset = _mm256_set1_epi16(kLumaOffset);
    const __m256i chromaOffset = _mm256_set1_epi16(kChromaOffset), lowBytes = _mm256_set1_epi16(0xff);
    const __m256i opaque = _mm256_set1_epi8(-1);
    const __m256i y8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yIn));
    __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(uIn)));
    __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(vIn)));
    u = _mm256_subs_epi16(_mm256_slli_epi16(u, 3), chromaOffset);
    v = _mm256_subs_epi16(_mm256_slli_epi16(v, 3), chromaOffset);
    __m256i even = _mm256_and_si256(y8, lowBytes), odd = _mm256_srli_epi16(y8, 8);
    even = _mm256_mulhi_epi16(_mm256_sub_epi16(_mm256_slli_epi16(even, 3), lumaOffset), luma);
    odd = _mm256_mulhi_epi16(_mm256_sub_epi16(_mm256_slli_epi16(odd, 3), lumaOffset), luma);
    const __m256i blue = _mm256_mulhi_epi16(u, uToBlue), red = _mm256_mulhi_epi16(v, vToRed);
    const __m256i green = _mm256_adds_epi16(_mm256_mulhi_epi16(u, uToGreen), _mm256_mulhi_epi16(v, vToGreen));
    // Per 128-bit lane: 8 even pixels, then 8 odd ones.
    const __m256i b = _mm256_packus_epi16(_mm256_adds_epi16(even, blue), _mm256_adds_epi16(odd, blue));
    const __m256i g = _mm256_packus_epi16(_mm256_adds_epi16(even, green), _mm256_adds_epi16(odd, green));
    const __m256i r = _mm256_packus_epi16(_mm256_adds_epi16(even, red), _mm256_adds_epi16(odd, red));
    // In picture order: 16 pixels per lane.
    const __m256i bs = _mm256_unpacklo_epi8(b, _mm256_srli_si256(b, 8));
    const __m256i gs = _mm256_unpacklo_epi8(g, _mm256_srli_si256(g, 8));
    const __m256i rs = _mm256_unpacklo_epi8(r, _mm256_srli_si256(r, 8));
    const __m256i bg0 = _mm256_unpacklo_epi8(bs, gs), bg1 = _mm256_unpackhi_epi8(bs, gs);
    const __m256i ra0 = _mm256_unpacklo_epi8(rs, opaque), ra1 = _mm256_unpackhi_epi8(rs, opaque);
    const __m256i p0 = _mm256_unpacklo_epi16(bg0, ra0), p1 = _mm256_unpackhi_epi16(bg0, ra0);
    const __m256i p2 = _mm256_unpacklo_epi16(bg1, ra1), p3 = _mm256_unpackhi_epi16(bg1, ra1);
    out[0] = _mm256_permute2x128_si256(p0, p1, 0x20);
    out[1] = _mm256_permute2x128_si256(p2, p3, 0x20);
    out[2] = _mm256_permute2x128_si256(p0, p1, 0x31);
    out[3] = _mm256_permute2x128_si256(p2, p3, 0x31);
}

// One row. The rows go straight to memory, past the caches (the texture is read
// next by the upload, not by this thread): where the row is 16-byte aligned,
// as texture rows are, by streaming stores.
__attribute__((target("avx2"))) void RowAvx2(const std::uint8_t* yRow, const std::uint8_t* uRow,
                                             const std::uint8_t* vRow, std::uint8_t* out, int width)
{
    const bool stream = (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
    int x = 0;
    __m256i px[4];
    for (; x + 32 <= width; x += 32) {
        Group32(yRow + x, uRow + x / 2, vRow + x / 2, px);
        auto* o = reinterpret_cast<__m128i*>(out + std::ptrdiff_t(x) * 4);
        if (stream) {
            for (int i = 0; i < 4; ++i) {
                _mm_stream_si128(o + 2 * i, _mm256_castsi256_si128(px[i]));
                _mm_stream_si128(o + 2 * i + 1, _mm256_extracti128_si256(px[i], 1));
            }
        } else {
            for (int i = 0; i < 4; ++i) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o) + i, px[i]);
        }
    }
    if (width - x >= 16) {
        // A last group of 16 (a 720-pixel row), through a padded copy.
        alignas(32) std::uint8_t y[32] = {}, u[16] = {}, v[16] = {};
        std::memcpy(y, yRow + x, 16);
        std::memcpy(u, uRow + x / 2, 8);
        std::memcpy(v, vRow + x / 2, 8);
        Group32(y, u, v, px);
        std::memcpy(out + std::ptrdiff_t(x) * 4, px, 64);
        x += 16;
    }
    for (; x < width; ++x) Pixel(yRow[x], uRow[x / 2], vRow[x / 2], out + std::ptrdiff_t(x) * 4);
}
#endif

}  // namespace

bool Yuv420ToBgraAvailable()
{
#ifdef ZM_YUV_AVX2
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void Yuv420ToBgra(const Yuv420Picture& picture, std::uint8_t* firstRow, std::ptrdiff_t pitch)
{
    const bool vector = Yuv420ToBgraAvailable();
    for (int row = 0; row < picture.height; ++row) {
        const std::uint8_t* y = picture.y + row * picture.yPitch;
        const std::uint8_t* u = picture.u + (row / 2) * picture.uPitch;
        const std::uint8_t* v = picture.v + (row / 2) * picture.vPitch;
        std::uint8_t* out = firstRow + row * pitch;
#ifdef ZM_YUV_AVX2
        if (vector) {
            RowAvx2(y, u, v, out, picture.width);
            continue;
        }
#endif
        for (int x = 0; x < picture.width; ++x) Pixel(y[x], u[x / 2], v[x / 2], out + std::ptrdiff_t(x) * 4);
    }
#ifdef ZM_YUV_AVX2
    if (vector) _mm_sfence();  // the streamed rows are in memory before another thread reads them
#else
    (void)vector;
#endif
}

}  // namespace zplat
