/*
 * Translates Direct3D pixel formats into the GL formats, sizes and channel swizzles needed to
 * upload their bytes without converting them first. TextureFormatInfo fills a FormatInfo through
 * Plain or Blocks, and RowPitch and RowCount then derive the memory layout from it. Channels a
 * format lacks are supplied by the swizzle when the texture is sampled.
 */
#include "platform/gfx/format_info.h"

#include <epoxy/gl.h>

#include "platform/gfx/gl_context.h"

namespace zgfx {
namespace {

// The default swizzle passes the channels through. Formats with an X in place of alpha give GL_ONE
// for the last one, so whatever their unused bits hold, they sample as opaque.
FormatInfo Plain(unsigned bytes, GLenum internal, GLenum format, GLenum type, GLint r = GL_RED, GLint g = GL_GREEN,
                 GLint b = GL_BLUE, GLint a = GL_ALPHA) {
    FormatInfo info;
    info.supported = true;
    info.bytesPerUnit = bytes;
    info.internalFormat = internal;
    info.uploadFormat = format;
    info.uploadType = type;
    info.swizzle[0] = r;
    info.swizzle[1] = g;
    info.swizzle[2] = b;
    info.swizzle[3] = a;
    return info;
}

// Support depends on the context's S3TC limit, but the other fields are filled in either way, so
// test supported and not the sizes. The upload format and type stay 0: GL's compressed uploads
// take neither.
FormatInfo Blocks(unsigned bytes, GLenum internal) {
    FormatInfo info;
    info.supported = GlContextLimits().s3tc;
    info.compressed = true;
    info.bytesPerUnit = bytes;
    info.internalFormat = internal;
    info.swizzle[0] = GL_RED;
    info.swizzle[1] = GL_GREEN;
    info.swizzle[2] = GL_BLUE;
    info.swizzle[3] = GL_ALPHA;
    return info;
}

}  // namespace

FormatInfo TextureFormatInfo(D3DFORMAT format) {
    switch (format) {
    // 32-bit words 0xAARRGGBB are the bytes B, G, R, A in memory. The unsized
    // internal format lets the driver keep them in that order: asked for RGBA8,
    // Mesa stores R, G, B, A and reorders every texel of every upload (about 15x
    // the time of a straight copy, a whole millisecond for one 720 x 576 frame).
    case D3DFMT_A8R8G8B8: return Plain(4, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE);
    case D3DFMT_X8R8G8B8: return Plain(4, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_A8B8G8R8: return Plain(4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case D3DFMT_X8B8G8R8: return Plain(4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_R5G6B5: return Plain(2, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    // The REV types put the first channel in the lowest bits, so with GL_BGRA blue is lowest and
    // alpha on top: 0xFC00 is opaque red.
    case D3DFMT_A1R5G5B5: return Plain(2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
    case D3DFMT_X1R5G5B5:
        return Plain(2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_A4R4G4B4: return Plain(2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
    case D3DFMT_X4R4G4B4:
        return Plain(2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    // Single-channel data arrives in red. A8 moves it to alpha over black, L8 repeats it as grey,
    // and A8L8 takes alpha from its second byte, green.
    case D3DFMT_A8: return Plain(1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
    case D3DFMT_L8: return Plain(1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
    case D3DFMT_A8L8: return Plain(2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_GREEN);
    case D3DFMT_DXT1: return Blocks(8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    // DXT2 differs from DXT3, and DXT4 from DXT5, only in having colours premultiplied by alpha;
    // the blocks are laid out alike.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return Blocks(16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return Blocks(16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    default: return FormatInfo{};
    }
}

// Rows have no padding. A width of 10 takes 40 bytes at 4 bytes per pixel, but 24 in DXT1: (10 +
// 3) / 4 = 3 blocks of 8 bytes. Zero counts as 1.
unsigned RowPitch(const FormatInfo& info, unsigned width) {
    if (width == 0) width = 1;
    if (info.compressed) return ((width + 3) / 4) * info.bytesPerUnit;
    return width * info.bytesPerUnit;
}

unsigned RowCount(const FormatInfo& info, unsigned height) {
    if (height == 0) height = 1;
    return info.compressed ? (height + 3) / 4 : height;
}

bool IsBackBufferFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16 || format == D3DFMT_D32 ||
           format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

}  // namespace zgfx
