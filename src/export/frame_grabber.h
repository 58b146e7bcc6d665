#pragma once
// ZFrameGrabber: copies what the render window shows into memory surfaces so
// that the movie and picture export can write it. One stored picture takes one,
// two or four rendered frames: with alpha every picture is drawn twice (colour,
// then the alpha matte), with interlaced fields two moments are woven line by
// line, with both four renders make one picture. Finished pictures can be
// blurred (3 x 3) or halved (2 x 2) before they are read out row by row.
//
// Surfaces are bottom-up byte buffers (scan line 0 is the bottom row), B, G, R
// (and A) per pixel, rows padded to a multiple of 4 bytes.
#include <cstdint>
#include <vector>

#include "export/frame_source.h"
#include "foundation/zstring.h"

enum class ZGrabResult
{
    Incomplete,  // the picture needs further renders
    Complete,    // a stored picture is finished (and blurred or halved)
    Failed,      // a capture or a row operation failed: the export must end
};

class ZFrameGrabber
{
public:
    ZFrameGrabber(ZFrameSource* window, int x0, int y0, int x1, int y1, bool alpha, int fieldMode, bool blur,
                  bool half);
    ~ZFrameGrabber();
    ZFrameGrabber(const ZFrameGrabber&) = delete;
    ZFrameGrabber& operator=(const ZFrameGrabber&) = delete;

    bool IsOk() const { return m_ok; }
    // Captures the frame just presented into the surface its phase needs.
    ZGrabResult GrabFrame();
    // One row of the finished picture (the half-size one when halving).
    bool ReadRow(int scanLine, std::uint8_t* dest) const;
    // Hands the finished picture over without copying it: its rows (stored
    // bottom-up, GetPictureStride bytes each) go into picture, and the grabber keeps
    // picture's old storage for the next one (any size: it is made to fit). False,
    // leaving picture empty, when there is no picture to give.
    bool TakePicture(std::vector<std::uint8_t>& picture);
    // One row of a surface (0 picture, 1 second pass, 2 half size); dest holds one
    // row of that surface's bit count padded to a multiple of 4 bytes.
    bool ReadSurfaceRow(int scanLine, std::uint8_t* dest, int surface) const;
    // "RGB", "RGBi", "RGBA" or "RGBAi".
    ZString GetFormatName() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool HasAlpha() const { return m_alpha; }
    bool IsHalf() const { return m_half; }
    int GetFieldMode() const { return m_fieldMode; }
    // The stored picture's size: width and height, each halved when halving.
    int GetPictureWidth() const { return m_half ? m_width / 2 : m_width; }
    int GetPictureHeight() const { return m_half ? m_height / 2 : m_height; }
    int GetPictureBits() const { return m_alpha ? 32 : 24; }
    // Bytes of one stored row, padded to a multiple of 4.
    int GetPictureStride() const { return Stride(GetPictureWidth(), GetPictureBits()); }

    // The pause after a present before the frame is read. The render device keeps
    // its presented frame, so none is needed: the default is 0.
    static void SetSettleDelayMs(int ms);
    static int GetSettleDelayMs();
    static int Stride(int width, int bits) { return (width * bits / 8 + 3) & ~3; }

private:
    struct Surface
    {
        int width = 0;
        int height = 0;
        int bits = 0;
        int stride = 0;
        std::vector<std::uint8_t> pixels;
        bool Exists() const { return !pixels.empty(); }
        std::uint8_t* Row(int scanLine) { return pixels.data() + std::size_t(scanLine) * std::size_t(stride); }
        const std::uint8_t* Row(int scanLine) const
        {
            return pixels.data() + std::size_t(scanLine) * std::size_t(stride);
        }
    };
    // Which rows a field operation touches: 0 all, 1 odd scan lines, 2 even ones.
    enum RowOp { CopyRows, CopyColour, MergeAlphaRows };

    bool CreateSurfaces();
    bool CaptureWindow(int surface);
    bool WriteSurfaceRow(int scanLine, const std::uint8_t* src, int surface);
    bool FieldOperation(RowOp op, int fieldMode);
    bool CopyFieldLines(int fieldMode) { return FieldOperation(CopyRows, fieldMode); }
    bool CopyFieldColour(int fieldMode) { return FieldOperation(CopyColour, fieldMode); }
    bool MergeAlpha(int fieldMode) { return FieldOperation(MergeAlphaRows, fieldMode); }
    bool Blur();
    bool HalveSize();
    ZGrabResult Finish();

    bool m_ok = false;
    ZFrameSource* m_window;
    int m_x0, m_y0, m_x1, m_y1;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha;
    int m_fieldMode;
    bool m_blur;
    bool m_half;
    int m_phase = 0;
    Surface m_surface[3];
    ZGfxFrame m_frame;  // reused between captures
};
