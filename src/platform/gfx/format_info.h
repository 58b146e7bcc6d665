// How each pixel format is stored in memory and handed to OpenGL.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace zgfx {

struct FormatInfo {
    bool supported = false;
    bool compressed = false;       // 4x4 blocks
    unsigned bytesPerUnit = 0;     // per pixel, or per block when compressed
    unsigned internalFormat = 0;   // GL internal format
    unsigned uploadFormat = 0;     // GL pixel format (uncompressed)
    unsigned uploadType = 0;       // GL pixel type (uncompressed)
    int swizzle[4] = {0, 0, 0, 0}; // GL swizzle of r, g, b, a
};

// Texture formats the device accepts (empty info for the others).
FormatInfo TextureFormatInfo(D3DFORMAT format);

// Bytes of one row (of blocks when compressed) and number of rows (of blocks).
unsigned RowPitch(const FormatInfo& info, unsigned width);
unsigned RowCount(const FormatInfo& info, unsigned height);

// Colour and alpha bits of a back-buffer or display format; depth and stencil
// bits of a depth format (0 for the others).
bool IsBackBufferFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);

}  // namespace zgfx
