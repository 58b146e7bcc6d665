// Bitmaps from files and resources, and their pixels as device-independent rows.
#include "platform/d3dx/image_data.h"
#include "platform/sys/file.h"
#include "platform/win/gdi_store.h"

#include <cstring>
#include <map>

namespace zplat {
namespace {

// One registry entry takes one of two forms. A non-null data pointer selects the in-memory
// picture; otherwise path names the file. The bytes are not copied, so they must stay valid for as
// long as the entry can be loaded.
struct BitmapResource {
    std::string path;                     // a BMP file, or
    const unsigned char* data = nullptr;  // compiled-in picture bytes
    std::size_t size = 0;
};

// The map is built on first use, so registration also works from other files' static initialisers.
std::map<int, BitmapResource>& Resources()
{
    static std::map<int, BitmapResource> resources;
    return resources;
}

GdiObject LoadBitmapFromData(const unsigned char* data, std::size_t size)
{
    // The 1 GiB ceiling keeps the later cast of size to int in range.
    if (!data || size == 0 || size > (std::size_t(1) << 30))
        return 0;
    QImage image;
    if (!image.loadFromData(data, static_cast<int>(size)) || image.isNull())
        return 0;
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    return AdoptBitmapImage(std::move(image));
}

}  // namespace

GdiObject LoadBitmapFromFile(const std::string& path)
{
    if (path.empty() || !FileCanBeOpened(path))
        return 0;
    const std::int64_t size = FileSizeOf(path);
    if (size <= 0 || size > (std::int64_t(1) << 30))
        return 0;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    ZImageData picture;
    if (!DecodeBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture))
        return 0;
    const int width = static_cast<int>(picture.Width());
    const int height = static_cast<int>(picture.Height());
    // The copy below trusts these dimensions, so the decoded buffer must hold at least width *
    // height pixels.
    if (width <= 0 || height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return 0;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    // Decoded rows are packed with no gap, while the image's own rows are reached through
    // scanLine, so the copy goes row by row at four bytes per pixel.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
    return AdoptBitmapImage(std::move(image));
}

// The caller's buffer must hold the clamped row count times DibRowBytes. The result is the number
// of rows written, or 0 on failure; the context plays no part.
int GetDIBits(DcHandle, GdiObject bitmap, int startRow, int rowCount, void* bits, int bitsPerPixel, bool topDown)
{
    GdiRecord* r = FindGdiObject(bitmap);
    if (!r || r->kind != GdiKind::Bitmap || !bits || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    const QImage& image = r->image;
    const int width = image.width();
    const int height = image.height();
    if (startRow < 0 || rowCount <= 0 || startRow >= height)
        return 0;
    // Asking past the end gives a shorter result: with height 10, startRow 8 and rowCount 5, two
    // rows are written.
    if (rowCount > height - startRow)
        rowCount = height - startRow;
    const int rowBytes = DibRowBytes(width, bitsPerPixel);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int i = 0; i < rowCount; ++i) {
        // Row i of the output is scan line startRow + i counted from the top
        // (top-down) or from the bottom.
        const int dibRow = startRow + i;
        // Bottom-up row 0 is the lowest scan line: with height 10, dibRow 0 reads y = 9 and dibRow
        // 9 reads y = 0.
        const int y = topDown ? dibRow : height - 1 - dibRow;
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* dst = out + static_cast<std::size_t>(i) * rowBytes;
        // Clearing first leaves the row padding, and the fourth byte of 32-bit pixels, at zero;
        // the loop writes just three bytes per pixel.
        std::memset(dst, 0, static_cast<std::size_t>(rowBytes));
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = dst + static_cast<std::size_t>(x) * (bitsPerPixel / 8);
            p[0] = static_cast<std::uint8_t>(qBlue(src[x]));
            p[1] = static_cast<std::uint8_t>(qGreen(src[x]));
            p[2] = static_cast<std::uint8_t>(qRed(src[x]));
        }
    }
    return rowCount;
}

int SetDIBitsToDevice(DcHandle dc, int x, int y, int width, int height, const void* bits, int bitsPerPixel,
                      bool topDown)
{
    QImage* image = DcTarget(dc);
    if (!image || !bits || width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    // Clipping comes first so the loops need no bounds tests. A block wholly outside the target
    // still counts as success and returns height.
    const QRect drawn = QRect(x, y, width, height) & image->rect();
    if (drawn.isEmpty())
        return height;
    const int rowBytes = DibRowBytes(width, bitsPerPixel);
    const int step = bitsPerPixel / 8;
    const auto* in = static_cast<const std::uint8_t*>(bits);
    for (int py = drawn.top(); py <= drawn.bottom(); ++py) {
        // Rows are counted from the unclipped y. With y = -2 and height 4, the first visible line
        // py = 0 takes row 2 when top-down and row 1 when bottom-up.
        const int row = topDown ? py - y : height - 1 - (py - y);
        const std::uint8_t* src = in + static_cast<std::size_t>(row) * rowBytes +
                                  static_cast<std::size_t>(drawn.left() - x) * step;
        QRgb* dst = reinterpret_cast<QRgb*>(image->scanLine(py)) + drawn.left();
        for (int i = 0; i < drawn.width(); ++i, src += step)
            dst[i] = qRgb(src[2], src[1], src[0]);
    }
    DcChanged(dc, drawn);
    return height;
}

bool RegisterBitmapResource(int id, const std::string& path)
{
    if (path.empty())
        return false;
    // Registering an id again replaces its entry. The path is not opened until LoadBitmapResource
    // runs, so a missing file shows up there.
    Resources()[id] = BitmapResource{path, nullptr, 0};
    return true;
}

bool RegisterBitmapResourceData(int id, const unsigned char* data, std::size_t size)
{
    if (!data || size == 0)
        return false;
    Resources()[id] = BitmapResource{std::string(), data, size};
    return true;
}

// Each successful call decodes afresh and returns a new bitmap handle, which the caller gives back
// through DeleteObject.
GdiObject LoadBitmapResource(int id)
{
    auto it = Resources().find(id);
    if (it == Resources().end())
        return 0;
    return it->second.data ? LoadBitmapFromData(it->second.data, it->second.size)
                           : LoadBitmapFromFile(it->second.path);
}

}  // namespace zplat
