// Little-endian reads with bounds checks, for the picture readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zplat {

class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Size() const { return size_; }
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
    const unsigned char* At(std::size_t offset) const { return data_ + offset; }

    std::uint8_t U8(std::size_t o) const { return Has(o, 1) ? data_[o] : 0; }
    std::uint16_t U16(std::size_t o) const
    {
        return Has(o, 2) ? static_cast<std::uint16_t>(data_[o] | (data_[o + 1] << 8)) : 0;
    }
    std::uint32_t U32(std::size_t o) const
    {
        return Has(o, 4) ? static_cast<std::uint32_t>(data_[o]) | (static_cast<std::uint32_t>(data_[o + 1]) << 8) |
                               (static_cast<std::uint32_t>(data_[o + 2]) << 16) |
                               (static_cast<std::uint32_t>(data_[o + 3]) << 24)
                         : 0;
    }
    std::int32_t S32(std::size_t o) const { return static_cast<std::int32_t>(U32(o)); }

private:
    const unsigned char* data_;
    std::size_t size_;
};

inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A channel of `bits` bits (1..8 meaningful; more are cut to their top 8) scaled to 0..255.
inline std::uint32_t ScaleChannel(std::uint32_t value, unsigned bits)
{
    if (bits == 0) return 0;
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    const std::uint32_t max = (1u << bits) - 1;
    return (value * 255 + max / 2) / max;
}

// The channel selected by mask (its lowest run of set bits), scaled to 0..255; 0 for an empty mask.
inline std::uint32_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0) return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    unsigned bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u)) ++bits;
    const std::uint32_t field = static_cast<std::uint32_t>((pixel >> shift) & ((std::uint64_t(1) << bits) - 1));
    return ScaleChannel(field, bits);
}

}  // namespace zplat
