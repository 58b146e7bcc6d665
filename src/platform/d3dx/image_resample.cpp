#include "platform/d3dx/image_resample.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zplat {
namespace {

struct Tap {
    UINT index;
    float weight;
};

// Source taps of every destination coordinate along one axis.
std::vector<std::vector<Tap>> AxisTaps(UINT srcSize, UINT dstSize, bool mirror)
{
    std::vector<std::vector<Tap>> taps(dstSize);
    const double scale = static_cast<double>(srcSize) / dstSize;
    const double radius = std::max(1.0, scale);  // widen the tent when shrinking
    for (UINT i = 0; i < dstSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const long first = static_cast<long>(std::floor(centre - radius)) + 1;
        const long last = static_cast<long>(std::ceil(centre + radius)) - 1;
        double total = 0;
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
            taps[i].push_back({static_cast<UINT>(k), static_cast<float>(w)});
            total += w;
        }
        if (taps[i].empty()) {
            taps[i].push_back({std::min(static_cast<UINT>(std::lround(std::max(0.0, centre))), srcSize - 1), 1.0f});
            total = 1;
        }
        for (Tap& t : taps[i]) t.weight = static_cast<float>(t.weight / total);
    }
    return taps;
}

std::uint32_t Pack(const float c[4])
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

// Resamples along one axis (0 x, 1 y, 2 z). The box is seen as
// [outer][axis][inner]; every output line is a weighted sum of whole source
// lines, which keeps the reads sequential for the y and z passes.
void Pass(const ZPixelBox& src, ZPixelBox& dst, int axis, UINT newSize, bool mirror)
{
    dst.width = axis == 0 ? newSize : src.width;
    dst.height = axis == 1 ? newSize : src.height;
    dst.depth = axis == 2 ? newSize : src.depth;
    dst.pixels.assign(static_cast<std::size_t>(dst.width) * dst.height * dst.depth, 0);
    const UINT srcSize = axis == 0 ? src.width : (axis == 1 ? src.height : src.depth);
    const std::size_t inner = axis == 0 ? 1 : (axis == 1 ? src.width : std::size_t(src.width) * src.height);
    const std::size_t outer = axis == 0 ? std::size_t(src.height) * src.depth : (axis == 1 ? src.depth : 1);
    const auto taps = AxisTaps(srcSize, newSize, mirror);
    std::vector<float> acc(inner * 4);
    for (std::size_t o = 0; o < outer; ++o) {
        const std::uint32_t* srcBlock = src.pixels.data() + o * srcSize * inner;
        std::uint32_t* dstBlock = dst.pixels.data() + o * newSize * inner;
        for (UINT i = 0; i < newSize; ++i) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (const Tap& t : taps[i]) {
                const std::uint32_t* line = srcBlock + t.index * inner;
                for (std::size_t k = 0; k < inner; ++k) {
                    const std::uint32_t p = line[k];
                    float* c = &acc[k * 4];
                    c[0] += t.weight * static_cast<float>(p & 0xFF);
                    c[1] += t.weight * static_cast<float>((p >> 8) & 0xFF);
                    c[2] += t.weight * static_cast<float>((p >> 16) & 0xFF);
                    c[3] += t.weight * static_cast<float>(p >> 24);
                }
            }
            std::uint32_t* out = dstBlock + i * inner;
            for (std::size_t k = 0; k < inner; ++k) out[k] = Pack(&acc[k * 4]);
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

bool ResampleBox(const ZPixelBox& src, UINT width, UINT height, UINT depth, bool mirror, ZPixelBox& dst)
{
    if (src.width == 0 || src.height == 0 || src.depth == 0 || width == 0 || height == 0 || depth == 0) return false;
    try {
        ZPixelBox a = src, b;
        if (width != a.width) {
            Pass(a, b, 0, width, mirror);
            a.pixels.swap(b.pixels);
            a.width = b.width;
        }
        if (height != a.height) {
            Pass(a, b, 1, height, mirror);
            a.pixels.swap(b.pixels);
            a.height = b.height;
        }
        if (depth != a.depth) {
            Pass(a, b, 2, depth, mirror);
            a.pixels.swap(b.pixels);
            a.depth = b.depth;
        }
        dst = std::move(a);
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
