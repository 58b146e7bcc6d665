// The merge lookup must answer exactly as a scan from index 0 would.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/vertex_lookup.h"

TEST(VertexLookup, AgreesWithALinearScanNearCellSidesAndBeyond1024)
{
    std::vector<ZVertex> buffer;
    unsigned state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const float bases[] = {0.0f, 1.0f / 4096.0f, -3.0f / 4096.0f, 1023.99f, 1024.0f, 5000.0f, -0.0f, 1e30f};
    ZVertexLookup lookup;
    for (int i = 0; i < 4000; ++i)
    {
        ZVertex v;
        v.position.x = bases[next() % 8] + static_cast<float>(next() % 7 - 3) * 0.00003f;
        v.position.y = bases[next() % 8] + static_cast<float>(next() % 5 - 2) * 0.00004f;
        v.position.z = static_cast<float>(next() % 3) * 0.00002f;
        v.normal.z = static_cast<float>(next() % 2) * 0.00005f;
        if (next() % 50 == 0)
            v.position.x = NAN;
        int expected = -1;
        for (size_t k = 0; k < buffer.size(); ++k)
            if (buffer[k].IsNearlyEqual(v))
            {
                expected = static_cast<int>(k);
                break;
            }
        ASSERT_EQ(lookup.FindFirst(buffer.data(), static_cast<int>(buffer.size()), v), expected) << i;
        buffer.push_back(v);
    }
}
