/*
 * Turns a bottom-up BGRA frame into a top-down RGBA PNG with libpng. The picture goes to a
 * temporary file beside the target and is renamed only after a successful close, so a failed write
 * leaves no partial picture under the final name. Failures come back as false.
 */
#include "gfx_test_support.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

bool GfxSavePng(const ZGfxFrame& frame, const std::string& name) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    const std::filesystem::path dir = std::filesystem::path(ZM_BINARY_DIR) / "test_artifacts";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path target = dir / name;
    const std::filesystem::path temp = dir / (name + ".tmp");
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so a failure in the calls below also ends in
    // this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::filesystem::remove(temp, ec);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(frame.width) * 4);
    for (int y = 0; y < frame.height; ++y) {
        // PNG rows run from the top: with height 64, y = 0 reads stored row 63.
        const std::uint8_t* src = frame.pixels.data() + static_cast<size_t>(frame.height - 1 - y) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x) {
            row[x * 4] = src[x * 4 + 2];
            row[x * 4 + 1] = src[x * 4 + 1];
            row[x * 4 + 2] = src[x * 4];
            row[x * 4 + 3] = src[x * 4 + 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool ok = std::fclose(f) == 0;
    if (!ok) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    return !ec;
}
