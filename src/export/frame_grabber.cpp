/*
 * Turns presented frames into finished pictures held in up to three pixel surfaces. GrabFrame
 * advances a phase counter that decides whether CaptureWindow fills surface 0, the picture, or
 * surface 1, the second pass, whose rows FieldOperation then works into surface 0. On the last
 * phase Finish may blur surface 0 in place or average it down into surface 2. ReadRow and
 * TakePicture give out surface 2 when halving and surface 0 otherwise, so they belong after a
 * Complete result: before it the rows may be only partly assembled.
 */
#include "export/frame_grabber.h"

#include "platform/gfx/pixel_rows.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace {

// Frames are read from the device's own framebuffer after Present, never from the
// screen, so nothing has to settle before a grab.
std::atomic<int> g_settleDelayMs{0};

// A row buffer of width x 4 + 128 bytes, or empty when it cannot be had.
std::vector<std::uint8_t> RowBuffer(int width)
{
    try {
        // A surface row takes at most width * 4 bytes, or width * 3 plus up to 3 of padding, so
        // one buffer size fits every surface.
        return std::vector<std::uint8_t>(std::size_t(width) * 4 + 128);
    } catch (const std::bad_alloc&) {
        // A successful buffer has at least 128 bytes, so callers can take an empty one as the sign
        // of failure.
        return {};
    }
}

}  // namespace

// The delay is shared by all grabbers; a negative value is stored as 0, which makes GrabFrame skip
// the sleep.
void ZFrameGrabber::SetSettleDelayMs(int ms) { g_settleDelayMs = ms < 0 ? 0 : ms; }
int ZFrameGrabber::GetSettleDelayMs() { return g_settleDelayMs; }

ZFrameGrabber::ZFrameGrabber(ZFrameSource* window, int x0, int y0, int x1, int y1, bool alpha, int fieldMode,
                             bool blur, bool half)
    : m_window(window), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1), m_alpha(alpha), m_fieldMode(fieldMode),
      m_blur(blur), m_half(half)
{
    // The width is fixed here from the client area. If the window changes later, CaptureWindow
    // crops a wider frame and blackens the rest of a narrower one. With no window or an empty
    // size, m_ok stays false and GrabFrame fails.
    m_width = window ? window->GetClientWidth() : 0;
    m_height = y1 - y0;
    if (m_width > 0 && m_height > 0) m_ok = CreateSurfaces();
}

ZFrameGrabber::~ZFrameGrabber() = default;

bool ZFrameGrabber::CreateSurfaces()
{
    // Surface 1 is needed only for a second pass (alpha or fields) and surface 2 only for halving.
    // A skipped surface stays empty, so Exists is false and the row functions refuse it.
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !m_alpha && m_fieldMode == 0) continue;
        if (i == 2 && !m_half) continue;
        Surface& s = m_surface[i];
        s.width = i == 2 ? m_width / 2 : m_width;
        s.height = i == 2 ? m_height / 2 : m_height;
        // The second pass has no alpha byte even when the picture does, so their strides differ:
        // at width 5 it is 16 bytes against 20.
        s.bits = i == 1 ? 24 : (m_alpha ? 32 : 24);
        s.stride = Stride(s.width, s.bits);
        // A width or height of 1 halves to 0, so halving such a picture fails here.
        if (s.width <= 0 || s.height <= 0) return false;
        try {
            s.pixels.assign(std::size_t(s.stride) * std::size_t(s.height), 0);
        } catch (const std::bad_alloc&) {
            s.pixels.clear();
            return false;
        }
    }
    return true;
}

bool ZFrameGrabber::CaptureWindow(int surface)
{
    if (surface != 0 && surface != 1) return false;
    Surface& s = m_surface[surface];
    if (!s.Exists() || !m_window) return false;
    // The device's own frame is read in place where it lends it: one pass from the
    // device's pixels into the surface, no copy of the whole frame first.
    const ZGfxFrame* frame = m_window->PeekPresentedFrame();
    if (!frame) {
        // The copy goes into m_frame, which outlives this call, so its storage can serve the next
        // capture too.
        if (!m_window->GetPresentedFrame(&m_frame)) return false;
        frame = &m_frame;
    }
    const int fw = frame->width, fh = frame->height;
    // The row pointers below are computed without further size checks, so a frame with fewer bytes
    // than its size claims has to be refused first.
    if (fw < 0 || fh < 0 || frame->pixels.size() < std::size_t(fw) * std::size_t(fh) * 4) return false;
    const int bpp = s.bits / 8;
    const int copyWidth = fw < m_width ? fw : m_width;
    // Client row y0 + k (counted from the top) becomes the surface's row k from the top.
    for (int k = 0; k < m_height; ++k) {
        // Surfaces are stored bottom-up, so the top row (k = 0) goes to the highest scan line.
        std::uint8_t* dst = s.Row(m_height - 1 - k);
        const int clientRow = m_y0 + k;
        // With m_y0 = 10 and a frame 100 rows high, k = 0 reads frame row 10 when the top row
        // comes first, else row 89.
        const int frameRow = frame->topRowFirst ? clientRow : fh - 1 - clientRow;
        if (clientRow < 0 || frameRow < 0 || frameRow >= fh || copyWidth <= 0) {
            std::memset(dst, 0, std::size_t(s.stride));  // outside the window: black
            continue;
        }
        const std::uint8_t* src = frame->pixels.data() + std::size_t(frameRow) * std::size_t(fw) * 4;
        if (bpp == 4)
            zgfx::CopyPixelRow(src, dst, copyWidth, frame->redFirst, false);
        else
            zgfx::PackPixelRow(src, dst, copyWidth, frame->redFirst);
        // The padding, and what lies right of a narrower frame, is black.
        std::memset(dst + std::size_t(copyWidth) * bpp, 0, std::size_t(s.stride) - std::size_t(copyWidth) * bpp);
    }
    return true;
}

bool ZFrameGrabber::ReadSurfaceRow(int scanLine, std::uint8_t* dest, int surface) const
{
    if (!dest || surface < 0 || surface > 2) return false;
    const Surface& s = m_surface[surface];
    // Each surface is checked against its own height: the half-size one is shorter.
    if (!s.Exists() || scanLine < 0 || scanLine >= s.height) return false;
    // The whole stride is copied, padding included, so dest must hold that many bytes and not just
    // the pixels.
    std::memcpy(dest, s.Row(scanLine), std::size_t(s.stride));
    return true;
}

bool ZFrameGrabber::WriteSurfaceRow(int scanLine, const std::uint8_t* src, int surface)
{
    if (!src || surface < 0 || surface > 2) return false;
    Surface& s = m_surface[surface];
    if (!s.Exists() || scanLine < 0 || scanLine >= s.height) return false;
    std::memcpy(s.Row(scanLine), src, std::size_t(s.stride));
    return true;
}

bool ZFrameGrabber::ReadRow(int scanLine, std::uint8_t* dest) const
{
    if (!dest) return false;
    return ReadSurfaceRow(scanLine, dest, m_half ? 2 : 0);
}

bool ZFrameGrabber::TakePicture(std::vector<std::uint8_t>& picture)
{
    Surface& s = m_surface[m_half ? 2 : 0];
    const std::size_t size = std::size_t(s.stride) * std::size_t(s.height);
    // The size is checked before anything is swapped, so a failure leaves the surface untouched.
    if (!m_ok || !s.Exists() || s.pixels.size() != size) {
        picture.clear();
        return false;
    }
    // Every row of the finished surface is written again before the next picture
    // is finished, so the storage it gets back may hold anything.
    try {
        // The incoming storage must have the full size before the swap, because it becomes the
        // surface that the next capture writes through Row.
        picture.resize(size);
    } catch (const std::bad_alloc&) {
        picture.clear();
        return false;
    }
    s.pixels.swap(picture);
    return true;
}

bool ZFrameGrabber::FieldOperation(RowOp op, int fieldMode)
{
    std::vector<std::uint8_t> second = RowBuffer(m_width);
    std::vector<std::uint8_t> picture = RowBuffer(m_width);
    if (second.empty() || picture.empty()) return false;
    // Mode 0 visits all scan lines, mode 1 the odd ones and mode 2 the even ones. With 6 rows,
    // mode 1 gives 1, 3, 5 and mode 2 gives 0, 2, 4, counted from the bottom.
    const int first = fieldMode == 1 ? 1 : 0;
    const int step = fieldMode == 0 ? 1 : 2;
    const int bpp = m_alpha ? 4 : 3;
    for (int s = first; s < m_height; s += step) {
        // The picture's row is read as well because two of the operations replace only some of its
        // bytes; the others must be written back unchanged.
        if (!ReadSurfaceRow(s, second.data(), 1) || !ReadSurfaceRow(s, picture.data(), 0)) return false;
        switch (op) {
        case CopyRows:
            // Copying whole rows needs equal strides. That holds because CopyFieldLines is called
            // only without alpha, when both surfaces have 24 bits.
            std::memcpy(picture.data(), second.data(), std::size_t(m_surface[0].stride));
            break;
        case CopyColour:
            // The source steps 3 bytes per pixel and the target bpp, so with alpha the fourth byte
            // keeps the opacity already merged there.
            for (int x = 0; x < m_width; ++x)
                for (int c = 0; c < 3; ++c) picture[std::size_t(x * bpp + c)] = second[std::size_t(x * 3 + c)];
            break;
        case MergeAlphaRows:
            // The matte's blue byte is the opacity.
            for (int x = 0; x < m_width; ++x) picture[std::size_t(x * 4 + 3)] = second[std::size_t(x * 3)];
            break;
        }
        if (!WriteSurfaceRow(s, picture.data(), 0)) return false;
    }
    return true;
}

bool ZFrameGrabber::Blur()
{
    std::vector<std::uint8_t> rows[3] = {RowBuffer(m_width), RowBuffer(m_width), RowBuffer(m_width)};
    std::vector<std::uint8_t> out = RowBuffer(m_width);
    if (rows[0].empty() || rows[1].empty() || rows[2].empty() || out.empty()) return false;
    const int bpp = m_alpha ? 4 : 3;
    // The outermost rows and columns lack a full 3 x 3 neighbourhood and stay as captured. A
    // picture under 3 pixels in either direction therefore passes through unchanged.
    for (int s = 1; s <= m_height - 2; ++s) {
        // Row s - 1 was written back already: it is read blurred.
        for (int r = 0; r < 3; ++r)
            if (!ReadSurfaceRow(s - 1 + r, rows[r].data(), 0)) return false;
        // Starting from the middle row carries over its first and last pixel and the padding,
        // which the loop does not write.
        out = rows[1];
        for (int x = 1; x <= m_width - 2; ++x) {
            for (int c = 0; c < bpp; ++c) {
                int sum = 0;
                for (int r = 0; r < 3; ++r)
                    for (int dx = -1; dx <= 1; ++dx) sum += rows[r][std::size_t((x + dx) * bpp + c)];
                // The division drops the remainder: a sum of 100 gives 11. Nine bytes of 255 sum
                // to 2295 and give 255, so the result fits a byte.
                out[std::size_t(x * bpp + c)] = static_cast<std::uint8_t>(sum / 9);
            }
        }
        if (!WriteSurfaceRow(s, out.data(), 0)) return false;
    }
    return true;
}

bool ZFrameGrabber::HalveSize()
{
    std::vector<std::uint8_t> a = RowBuffer(m_width), b = RowBuffer(m_width), out = RowBuffer(m_width);
    if (a.empty() || b.empty() || out.empty()) return false;
    const int bpp = m_alpha ? 4 : 3;
    const int halfWidth = m_width / 2;
    // The loops write only the pixels, so clearing the buffer once keeps the padding of each
    // stored row at zero.
    std::fill(out.begin(), out.end(), 0);
    // An odd last row or column is left out: 5 x 5 becomes 2 x 2, made from rows and columns 0 to
    // 3.
    for (int r = 0; r < m_height / 2; ++r) {
        if (!ReadSurfaceRow(2 * r, a.data(), 0) || !ReadSurfaceRow(2 * r + 1, b.data(), 0)) return false;
        for (int i = 0; i < halfWidth; ++i) {
            for (int c = 0; c < bpp; ++c) {
                const std::size_t p0 = std::size_t(2 * i * bpp + c), p1 = std::size_t((2 * i + 1) * bpp + c);
                // The four bytes are summed as int, so they cannot overflow; the shift rounds
                // down, so 1, 2, 2, 2 gives 7 >> 2 = 1.
                out[std::size_t(i * bpp + c)] = static_cast<std::uint8_t>((a[p0] + a[p1] + b[p0] + b[p1]) >> 2);
            }
        }
        if (!WriteSurfaceRow(r, out.data(), 2)) return false;
    }
    return true;
}

ZGrabResult ZFrameGrabber::Finish()
{
    // Halving takes precedence: when both options are set, no blur is done.
    if (m_half) return HalveSize() ? ZGrabResult::Complete : ZGrabResult::Failed;
    if (m_blur) return Blur() ? ZGrabResult::Complete : ZGrabResult::Failed;
    return ZGrabResult::Complete;
}

ZGrabResult ZFrameGrabber::GrabFrame()
{
    if (!m_window || m_width <= 0 || m_height <= 0 || !m_ok) return ZGrabResult::Failed;
    // The phase is never reset, so a picture's place in the cycle depends on every earlier call.
    // Calls refused above do not count, but a capture that fails does.
    ++m_phase;
    if (const int delay = g_settleDelayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));

    if (m_alpha && m_fieldMode != 0) {
        // Colour of field 1, matte of field 1, colour of field 2, matte of field 2.
        switch ((m_phase - 1) % 4) {
        case 0:
            return CaptureWindow(0) ? ZGrabResult::Incomplete : ZGrabResult::Failed;
        case 1:
            // The matte of field 1 goes into all rows; the last phase replaces the opacity in the
            // rows of field 2.
            return CaptureWindow(1) && MergeAlpha(0) ? ZGrabResult::Incomplete : ZGrabResult::Failed;
        case 2:
            // Field 2 is captured into surface 1 because surface 0 already holds field 1; only the
            // rows chosen by the field mode take the new colour.
            return CaptureWindow(1) && CopyFieldColour(m_fieldMode) ? ZGrabResult::Incomplete : ZGrabResult::Failed;
        default:
            if (!CaptureWindow(1) || !MergeAlpha(m_fieldMode)) return ZGrabResult::Failed;
            return Finish();
        }
    }
    if (m_alpha) {
        // Odd phases take the colour and even ones the matte, so the caller must render the two in
        // that order.
        if (m_phase % 2 == 1) return CaptureWindow(0) ? ZGrabResult::Incomplete : ZGrabResult::Failed;
        if (!CaptureWindow(1) || !MergeAlpha(0)) return ZGrabResult::Failed;
        return Finish();
    }
    if (m_fieldMode != 0) {
        if (m_phase % 2 == 1) return CaptureWindow(0) ? ZGrabResult::Incomplete : ZGrabResult::Failed;
        if (!CaptureWindow(1) || !CopyFieldLines(m_fieldMode)) return ZGrabResult::Failed;
        return Finish();
    }
    if (!CaptureWindow(0)) return ZGrabResult::Failed;
    return Finish();
}

ZString ZFrameGrabber::GetFormatName() const
{
    if (m_alpha) return ZString(m_fieldMode != 0 ? u"RGBAi" : u"RGBA");
    return ZString(m_fieldMode != 0 ? u"RGBi" : u"RGB");
}
