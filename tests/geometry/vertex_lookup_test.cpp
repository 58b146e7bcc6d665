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
    // Points around cell sides of several grid sizes, and where only equal bits match.
    const float baseSets[][8] = {{0.0f, 1.0f / 4096.0f, -3.0f / 4096.0f, 1023.99f, 1024.0f, 5000.0f, -0.0f, 1e30f},
                                 {1.0f / 1024.0f, -1.0f / 1024.0f, 7.0f / 1024.0f, -13.0f / 1024.0f, 1.0f / 2048.0f,
                                  100.0f + 3.0f / 1024.0f, -511.0f / 1024.0f, 0.0f}};
    for (const auto& bases : baseSets)
    {
        buffer.clear();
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
}

// A creator that starts a new mesh hands the lookup a shorter buffer with other
// vertices: nothing of the earlier mesh may be found, and the grid keeps up as
// the new buffer grows past the size at which the table was last enlarged.
TEST(VertexLookup, AShorterBufferStartsAfreshAndAgreesWithALinearScan)
{
    auto vertexAt = [](int i, float shift) {
        ZVertex v;
        v.position.x = static_cast<float>(i % 97) * 0.25f + shift;
        v.position.y = static_cast<float>(i / 97) * 0.5f;
        v.position.z = shift;
        return v;
    };
    ZVertexLookup lookup;
    std::vector<ZVertex> first;
    for (int i = 0; i < 3000; ++i)
        first.push_back(vertexAt(i, 0.0f));
    ASSERT_EQ(lookup.FindFirst(first.data(), 3000, vertexAt(2500, 0.0f)), 2500);

    std::vector<ZVertex> second;
    for (int i = 0; i < 2000; ++i)
        second.push_back(vertexAt(i, 1.0f / 8.0f));
    for (int count : {10, 600, 2000})
        for (int probe : {0, 5, 599, 1999, 2500})
        {
            const ZVertex wanted = probe < 2000 ? second[probe] : vertexAt(probe, 0.0f);
            int expected = -1;
            for (int k = 0; k < count; ++k)
                if (second[k].IsNearlyEqual(wanted))
                {
                    expected = k;
                    break;
                }
            EXPECT_EQ(lookup.FindFirst(second.data(), count, wanted), expected) << count << " " << probe;
        }
}
