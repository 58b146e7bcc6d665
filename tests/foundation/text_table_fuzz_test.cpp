// Truncated and random files through the token-file reader: it must never crash,
// and what it gives stays within its limits.
#include "foundation/text_table_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Returns void because the ASSERT macros need that; a failed one leaves only this function and the
// caller goes on with its next file.
void ReadAll(const std::string& path)
{
    ZTextTableFile f(ZString::FromUtf8(path), false);
    int lines = 0;
    while (f.ReadLine() && lines < 100000) {
        ++lines;
        ASSERT_LE(f.GetTokenCount(), 10);
        ASSERT_LE(f.GetLine().GetLength(), 9999);
        // Index 10 is one past the ten tokens kept, so the out-of-range path runs for each line
        // too.
        for (int i = 0; i < 11; ++i) {
            ASSERT_LE(f.GetString(i, true).GetLength(), 2000);
            f.GetInt(i);
            f.GetFloat(i);
            f.GetBool(i);
        }
    }
    ReadTextFile(ZString::FromUtf8(path));
}

}  // namespace

TEST(TextTableFuzz, TruncatedAndRandomFiles)
{
    std::string dir = zmtest::MakeScratchFolder("fuzz");
    std::string path = dir + "/f.txt";
    std::string golden = zmtest::ReadBytes(std::string(ZM_TEST_DATA_DIR) + "/tokens_golden.txt");
    ASSERT_FALSE(golden.empty());
    // The odd step makes the cuts fall on even and odd lengths in turn, so UTF-16 units are also
    // split in half.
    for (std::size_t n = 0; n <= golden.size(); n += 3) {
        zmtest::WriteBytes(path, golden.substr(0, n));
        ReadAll(path);
    }
    // A fixed seed gives the same files in every run, so a failure can be repeated. The shift
    // drops the low bits, which vary least in such a generator.
    std::uint32_t state = 987654321u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const char pieces[] = "\"\t \r\n\\nY-.e9";
    for (int round = 0; round < 200; ++round) {
        std::string bytes = round % 2 ? "\xFF\xFE" : "";
        int len = static_cast<int>(next() % 4000);
        for (int i = 0; i < len; ++i) {
            std::uint32_t r = next();
            // Two values in three pick a character that matters to the parser, leaving out the
            // terminating zero of the array; the rest add a random byte.
            bytes += r % 3 ? pieces[r % (sizeof(pieces) - 1)] : static_cast<char>(r & 0xFF);
        }
        // Rounds 0 and 100 append quotes, rounds 50 and 150 the letter x.
        if (round % 50 == 0)
            bytes += std::string(30000, round % 100 ? 'x' : '"') + "\n";  // over-long line
        zmtest::WriteBytes(path, bytes);
        ReadAll(path);
    }
    // Numbers out of every range read without trouble.
    zmtest::WriteBytes(path, "99999999999999999999 -99999999999999999999 1e400 -1e400 nan inf 0x1p3 .\n");
    ZTextTableFile f(ZString::FromUtf8(path), false);
    ASSERT_TRUE(f.ReadLine());
    for (int i = 0; i < 8; ++i) {
        f.GetInt(i);
        f.GetFloat(i);
    }
}
