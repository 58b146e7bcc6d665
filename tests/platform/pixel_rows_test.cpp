#include "platform/gfx/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Packing 4-byte pixels into 3-byte ones, in either byte order: every width up
// to a few steps of the wide path and its tail gives each pixel's bytes in the
// right places and writes nothing past the row's count * 3 bytes.
TEST(PixelRows, PackedRowsKeepEachPixelAndStayInsideTheRow)
{
    for (const bool swap : {false, true}) {
        for (int count = 0; count <= 40; ++count) {
            std::vector<std::uint8_t> from(std::size_t(count) * 4);
            for (std::size_t i = 0; i < from.size(); ++i) from[i] = std::uint8_t(i * 7 + 3);
            std::vector<std::uint8_t> to(std::size_t(count) * 3 + 32, 0xEE);
            zgfx::PackPixelRow(from.data(), to.data(), count, swap);
            for (int x = 0; x < count; ++x) {
                const std::uint8_t* p = &from[std::size_t(x) * 4];
                const std::uint8_t* q = &to[std::size_t(x) * 3];
                EXPECT_EQ(q[0], swap ? p[2] : p[0]) << count << " " << x << " swap " << swap;
                EXPECT_EQ(q[1], p[1]) << count << " " << x << " swap " << swap;
                EXPECT_EQ(q[2], swap ? p[0] : p[2]) << count << " " << x << " swap " << swap;
            }
            for (std::size_t i = std::size_t(count) * 3; i < to.size(); ++i)
                EXPECT_EQ(to[i], 0xEE) << count << " byte " << i << " swap " << swap;
        }
    }
}
