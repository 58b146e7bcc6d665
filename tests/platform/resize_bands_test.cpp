// Large resizes run in bands on helper threads kept between calls, and each
// thread keeps the tables of its last size: neither may change a texel, and a
// forked child (which has none of its parent's helpers) must still resize.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3dx/image_resample.h"
#include "platform/d3dx/resize_bands.h"
#include "platform/d3dx/texture_levels.h"

namespace {

zplat::ZImageData Picture(UINT width, UINT height, std::uint32_t seed)
{
    zplat::ZImageData img;
    img.Allocate(width, height, 1, 1);
    img.info.ResourceType = D3DRTYPE_TEXTURE;
    img.info.MipLevels = 1;
    std::uint32_t s = seed;
    for (std::uint32_t& p : img.pixels) {
        s = s * 214013u + 2531011u;
        p = (s >> 3) ^ (s << 7);
    }
    return img;
}

// FNV-1a over every texel of every level; 0 when the preparation failed.
// The sizes are the next powers of two unless given.
std::uint64_t PreparedHash(const zplat::ZImageData& img, DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                           UINT width = D3DX_DEFAULT, UINT height = D3DX_DEFAULT)
{
    zplat::ZTextureLevels levels;
    if (zplat::PrepareTextureLevels(img, D3DRTYPE_TEXTURE, width, height, 1, D3DX_DEFAULT, filter, filter, 0,
                                    levels) != S_OK)
        return 0;
    std::uint64_t hash = 1469598103934665603ull;
    for (const auto& level : levels.faces[0])
        for (std::uint32_t p : level.pixels) {
            hash ^= p;
            hash *= 1099511628211ull;
        }
    return hash;
}

// The hash a thread that never resized anything before gets.
std::uint64_t FreshThreadHash(const zplat::ZImageData& img, DWORD filter, UINT width, UINT height)
{
    std::uint64_t hash = 0;
    std::thread([&] { hash = PreparedHash(img, filter, width, height); }).join();
    return hash;
}

bool SeveralProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

// Waits for a child for up to a minute; false (and the child killed) when it
// has not ended by then.
bool ChildEnded(pid_t pid, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace

// Pictures of several sizes prepared in turn on one thread, each size more
// than once and with both edge rules and both kernel widths in between: every
// one must give the texels a thread that prepares it first gives. (The edge
// rules differ only where a texel reads two or more texels past the edge: in
// a shrink to well under half.)
TEST(ResizeBands, KeptTablesGiveTheTexelsOfFreshOnes)
{
    struct Case {
        UINT width, height, targetWidth, targetHeight;
        DWORD filter;
        bool wide;
    };
    const DWORD mirrored = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, clamped = D3DX_FILTER_TRIANGLE;
    const UINT next = D3DX_DEFAULT;
    const Case cases[] = {
        {1920, 1080, next, next, mirrored, true}, {1920, 1080, next, next, mirrored, true},
        {1920, 1080, next, next, clamped, true},  {1000, 700, next, next, mirrored, true},
        {1920, 1080, next, next, mirrored, false}, {1920, 1080, next, next, mirrored, true},
        {1000, 700, 256, 200, mirrored, true},    {1000, 700, 256, 200, clamped, true},
        {1000, 700, 256, 200, mirrored, false},   {1000, 700, 256, 200, clamped, false},
        {1000, 700, 256, 200, mirrored, true},    {1000, 700, 256, 160, mirrored, true},
        {1000, 700, next, next, clamped, false},  {300, 200, next, next, mirrored, true},
        {1000, 700, next, next, mirrored, true},
    };
    struct WideAgain {
        ~WideAgain() { zplat::UseWideVectorResampling(true); }
    } restore;
    for (const Case& c : cases) {
        zplat::UseWideVectorResampling(c.wide);
        const zplat::ZImageData img = Picture(c.width, c.height, c.width * 31 + c.height);
        const std::uint64_t fresh = FreshThreadHash(img, c.filter, c.targetWidth, c.targetHeight);
        ASSERT_NE(fresh, 0u);
        EXPECT_EQ(PreparedHash(img, c.filter, c.targetWidth, c.targetHeight), fresh)
            << c.width << " x " << c.height << " to " << c.targetWidth << " x " << c.targetHeight
            << (c.filter == mirrored ? ", mirrored" : ", clamped") << (c.wide ? "" : ", baseline");
    }
}

// Every band runs exactly once, whether on kept helpers, on threads of its
// own (while another caller has the helpers), or on the calling thread.
TEST(ResizeBands, EveryBandRunsOnceWhateverRunsIt)
{
    constexpr int kCallers = 4;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&] {
            for (unsigned count = 1; count <= 6; ++count)
                for (int round = 0; round < 20; ++round) {
                    std::vector<std::atomic<int>> runs(count);
                    zplat::RunResizeBands(count, [&](unsigned i) { runs[i].fetch_add(1); });
                    for (auto& r : runs)
                        if (r.load() != 1) ++wrong;
                }
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    if (SeveralProcessors()) {
        EXPECT_GE(zplat::KeptResizeHelpers(), 1u);
    }
}

// The program forks helper programs, possibly while another thread is in the
// middle of a resize. The child has none of the kept helper threads and must
// neither wait for them nor for a lock one of them held: it resizes on its
// own, to the same texels.
TEST(ResizeBands, AForkedChildResizesWithoutItsParentsHelpers)
{
    const zplat::ZImageData img = Picture(1920, 1080, 4242);
    const std::uint64_t expected = PreparedHash(img);
    ASSERT_NE(expected, 0u);
    if (SeveralProcessors()) {
        ASSERT_GE(zplat::KeptResizeHelpers(), 1u);
    }

    // Another thread keeps the helpers busy while the forks happen (and is
    // stopped however the test ends).
    std::atomic<bool> stop{false};
    std::atomic<int> busyWrong{0}, busyRounds{0};
    std::thread busy([&] {
        while (!stop) {
            if (PreparedHash(img) != expected) ++busyWrong;
            ++busyRounds;
        }
    });
    struct Stop {
        std::atomic<bool>& stop;
        std::thread& busy;
        ~Stop()
        {
            stop = true;
            if (busy.joinable()) busy.join();
        }
    } stopAtEnd{stop, busy};
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + i));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const bool noHelpers = zplat::KeptResizeHelpers() == 0;
            const bool same = PreparedHash(img) == expected && PreparedHash(img) == expected;
            _exit(!noHelpers ? 2 : same ? 0 : 1);
        }
        int status = 0;
        ASSERT_TRUE(ChildEnded(pid, status)) << "fork " << i << ": the child did not finish its resize in a minute";
        ASSERT_TRUE(WIFEXITED(status)) << "fork " << i;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "fork " << i << " (1: other texels, 2: the parent's helpers seen)";
    }
    stop = true;
    busy.join();
    EXPECT_EQ(busyWrong.load(), 0) << "of " << busyRounds.load();
    EXPECT_EQ(PreparedHash(img), expected);
}
