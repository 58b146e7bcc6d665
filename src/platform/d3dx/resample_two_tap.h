// Resizing rows in 16-bit lanes where that is exact. When every destination
// texel blends at most two source texels a and b with weights k / 2^q and
// 1 - k / 2^q (a picture grown to a power of two has such weights), the
// single-precision products and sums of the float row kernels are all exact,
// so their texel, the sum + 0.5 truncated, is
//     b + floor((k (a - b) + 2^(q-1)) / 2^q)
// for every channel: the same bits, sixteen channels to a register instead of
// eight. The kernels need AVX2; the caller checks that the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/d3d_types.h"

namespace zplat {

// One source texel a destination texel reads, and its weight.
struct ZResampleTap {
    UINT index;
    float weight;
};

// An axis of two-tap destinations: texel i blends source texels a[i] (weight
// k[i] / 2^q, below 1) and b[i] (the rest). A texel of one tap, or of one tap
// of weight 1, has b[i] = a[i].
struct ZTwoTapAxis {
    UINT q = 1;
    std::vector<UINT> a, b;
    std::vector<std::int16_t> k;
};

// The taps of destination i are taps[first[i]] .. taps[first[i + 1] - 1]
// (count destinations). False when one has more than two taps, or a weight
// is no binary fraction of at most 14 places, or the weights of one do not
// add up to exactly 1.
bool MakeTwoTapAxis(const ZResampleTap* taps, const std::size_t* first, UINT count, ZTwoTapAxis& axis);

// A source row resized across into 16-bit channel values (four a texel, in
// the picture's byte order), with the source texels of every four
// destination texels read in one go.
class ZTwoTapAcross {
public:
    // False when the source row is narrower than four texels.
    bool Make(const ZTwoTapAxis& axis, UINT srcWidth);
    // to: 4 x the destination width values.
    void Row(const std::uint32_t* pixels, std::int16_t* to) const;
    UINT Width() const { return static_cast<UINT>(axis_.a.size()); }

private:
    // Every four destination texels are a group: two 16-byte windows of the
    // source row (from start[2g] and start[2g + 1]) hold their taps. The
    // tables are apart so that a row reads only those of its kind.
    std::vector<UINT> start_;
    std::vector<UINT> unwindowed_;  // groups whose taps no window holds: blended texel by texel
    // With byte weights (at most 6 places): 32 bytes a group, a's and b's
    // channel bytes side by side, and their weights k and 2^q - k beside each other.
    std::vector<std::int8_t> pickPairs_, pairWeight_;
    // Otherwise: a's and b's channels (32 bytes a group each), and k shifted as
    // the multiply needs it (16 values a group).
    std::vector<std::int8_t> pickA_, pickB_;
    std::vector<std::int16_t> weight_;
    // Groups [periodFirst_, periodEnd_) repeat the byte-pair tables of their
    // first four groups, with every window periodStep_ texels further on from
    // one four to the next (a size grown by 15/16, 5/8, 3/4 or 1/2 repeats
    // every 16 texels): those groups are blended with the four groups' tables
    // held in registers. Empty when there is no such run.
    UINT periodFirst_ = 0, periodEnd_ = 0, periodStep_ = 0;
    void FindPeriod();
    void One(const std::uint32_t* pixels, UINT x, std::int16_t* to) const;
    // The whole groups; gives how many texels they are.
    UINT RowAvx2(const std::uint32_t* pixels, std::int16_t* to) const;

    ZTwoTapAxis axis_;
    UINT srcWidth_ = 0;
    bool bytePairs_ = false;  // weights of at most 6 places: one byte multiply-add per pair
};

// A destination row (width texels) blended down from the rows of its two
// taps, resized across (the same row twice for one tap), with a's weight
// k / 2^q, the down axis's q.
void TwoTapDownRow(const std::int16_t* a, const std::int16_t* b, std::int16_t k, UINT q, UINT width,
                   std::uint32_t* out);

// Two neighbouring destination rows blended down as TwoTapDownRow blends
// them (the first from a0 and b0 with k0, the second from a1 and b1 with k1),
// and the row of the next mip level they make (width even): each texel the
// mean of the 2 x 2 it covers, rounded as mip halving rounds. The texels are
// halved while they are still in registers, so the two rows are written but
// not read back.
void TwoTapDownRowPair(const std::int16_t* a0, const std::int16_t* b0, std::int16_t k0, const std::int16_t* a1,
                       const std::int16_t* b1, std::int16_t k1, UINT q, UINT width, std::uint32_t* out0,
                       std::uint32_t* out1, std::uint32_t* half);

}  // namespace zplat
