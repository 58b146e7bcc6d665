/*
 * Supplies the export tests with synthetic frames, a queue that plays the part of the window, and
 * helpers for files on disk. Pixel patterns are written with rows counted from the top but stored
 * bottom row first, four bytes a pixel in blue, green, red, alpha order. A test queues frames in
 * the order the grabber will ask for them, and each successful read moves on until one frame is
 * left, which then repeats.
 */
#pragma once
// Frames made by the tests, a frame source that hands them out, scratch folders.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "export/frame_source.h"

namespace exporttest {

// A frame whose pixel (x, row counted from the top) comes from the function.
using PixelFn = std::function<void(int x, int topRow, std::uint8_t bgra[4])>;

inline ZGfxFrame MakeFrame(int width, int height, const PixelFn& pixel)
{
    ZGfxFrame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(std::size_t(width) * height * 4, 0);
    for (int top = 0; top < height; ++top) {
        // In a frame 3 rows high, top row 0 is stored as row 2 and top row 2 as row 0. Bytes the
        // function leaves alone stay 0 from the assign above.
        const int bottomUp = height - 1 - top;
        for (int x = 0; x < width; ++x) pixel(x, top, &f.pixels[(std::size_t(bottomUp) * width + x) * 4]);
    }
    return f;
}

inline ZGfxFrame SolidFrame(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    return MakeFrame(width, height, [&](int, int, std::uint8_t p[4]) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    });
}

// Hands out the queued frames one per present; the last one stays.
class FakeFrameSource : public ZFrameSource
{
public:
    FakeFrameSource(int width, int height) : m_width(width), m_height(height) {}
    void Present(ZGfxFrame frame) { m_frames.push_back(std::move(frame)); }
    void SetFailing(bool failing) { m_failing = failing; }
    int GetClientWidth() override { return m_width; }
    int GetClientHeight() override { return m_height; }
    bool GetPresentedFrame(ZGfxFrame* frame) override
    {
        // A failed read leaves the queue, the count and the caller's frame as they were.
        if (m_failing || m_frames.empty()) return false;
        *frame = m_frames.front();
        if (m_frames.size() > 1) m_frames.erase(m_frames.begin());
        ++m_reads;
        return true;
    }
    int Reads() const { return m_reads; }

private:
    int m_width, m_height;
    std::vector<ZGfxFrame> m_frames;
    bool m_failing = false;
    int m_reads = 0;
};

inline std::string MakeScratchFolder(const char* tag)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    // An empty variable counts as unset. The folder's own mkdir may fail because it exists
    // already, which does no harm.
    std::string root = (base && *base) ? base : "/tmp";
    ::mkdir(root.c_str(), 0777);
    std::string templ = root + "/" + tag + "-XXXXXX";
    // mkdtemp writes the unique name into the template itself, hence the modifiable string. If it
    // fails, the shared root is returned.
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) : root;
}

// A file that cannot be opened gives an empty string, just like an empty file; Exists tells the
// two apart.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace exporttest

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

namespace exporttest {

// Limits the size of files this process writes while it lives (writes past it fail).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error
        // the code under test can handle.
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Lowering just the soft limit lets the destructor raise it again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Names come in the order readdir gives, which is not sorted. A folder that cannot be opened gives
// an empty list.
inline std::vector<std::string> ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

}  // namespace exporttest
