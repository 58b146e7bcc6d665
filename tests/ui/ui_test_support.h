// Windows under the offscreen platform, pixels of their surfaces, PNG
// artifacts and skin bitmaps made on the fly.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/window_system.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

inline void StartWindows()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(zplat::InitWindowSystem());
}

inline zplat::ColorRef WindowPixel(zplat::WindowHandle w, int x, int y)
{
    zplat::DcHandle dc = zplat::GetDC(w);
    zplat::ColorRef c = zplat::GetPixel(dc, x, y);
    zplat::ReleaseDC(w, dc);
    return c;
}

// The window's client pixels saved as build/test_artifacts/<name>.png.
inline std::string SaveWindowPng(zplat::WindowHandle w, const std::string& name)
{
    const zplat::Rect r = zplat::GetClientRect(w);
    QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
    zplat::DcHandle dc = zplat::GetDC(w);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            zplat::ColorRef c = zplat::GetPixel(dc, x, y);
            image.setPixel(x, y, qRgb(zplat::ColorRed(c), zplat::ColorGreen(c), zplat::ColorBlue(c)));
        }
    zplat::ReleaseDC(w, dc);
    const std::string folder = std::string(ZM_BINARY_DIR) + "/test_artifacts";
    if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot make " << folder;
    const std::string path = folder + "/" + name + ".png";
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

// A folder of this test alone (ctest runs the tests of a suite side by side).
inline std::string TempFolder()
{
    const char* tmp = std::getenv("ZM_TEST_TMP");
    std::string folder = std::string(tmp ? tmp : "/tmp/zm_ui_test") + "/" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot make " << folder;
    return folder;
}

// A 24-bit BMP whose pixel (x, y), y counted from the top, is pixel(x, y) as 0x00BBGGRR.
inline void WriteBmp(const std::string& path, int width, int height,
                     const std::function<zplat::ColorRef(int, int)>& pixel)
{
    const int stride = (width * 3 + 3) & ~3;
    std::string data;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](std::uint16_t v) { data += static_cast<char>(v & 0xFF); data += static_cast<char>(v >> 8); };
    data += "BM";
    u32(54 + stride * height); u32(0); u32(54);
    u32(40); u32(width); u32(height); u16(1); u16(24); u32(0); u32(stride * height); u32(2835); u32(2835); u32(0); u32(0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const zplat::ColorRef c = pixel(x, y);
            row[x * 3] = static_cast<char>(zplat::ColorBlue(c));
            row[x * 3 + 1] = static_cast<char>(zplat::ColorGreen(c));
            row[x * 3 + 2] = static_cast<char>(zplat::ColorRed(c));
        }
        data += row;
    }
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace uitest
