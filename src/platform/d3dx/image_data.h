// Pictures decoded from files, before they become textures: every pixel is a
// 0xAARRGGBB word (bytes B, G, R, A in memory), rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/d3d_types.h"

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

// What a picture file holds: the size of its top level, its mip levels, the
// pixel format it stores and the kind of texture it makes.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// "The file is not a picture we can read."
#define D3DXERR_INVALIDDATA MakeD3DError(2905)

namespace zplat {

// Largest picture accepted from a file: each side at most kMaxImageSide and
// all faces and slices together at most kMaxImagePixels.
constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 26;

// The top level of a picture file. Cube maps hold six faces in the order
// +X, -X, +Y, -Y, +Z, -Z; volumes hold depth slices front first.
struct ZImageData {
    D3DXIMAGE_INFO info{};
    UINT faces = 1;  // 6 for a cube map
    UINT maxSide = kMaxImageSide;  // set before decoding: the device's texture limit
    std::vector<std::uint32_t> pixels;  // faces x depth x height x width

    UINT Width() const { return info.Width; }
    UINT Height() const { return info.Height; }
    UINT Depth() const { return info.Depth; }
    // Sizes checked against maxSide and the limits above; reserves the pixels (zero).
    // Readers call it only once the file holds the data for that size.
    bool Allocate(UINT width, UINT height, UINT depth, UINT faceCount);
};

// Each reader accepts only its own format and refuses anything malformed
// (false, out left unspecified); none reads outside [data, data + size).
bool DecodeBmp(const unsigned char* data, std::size_t size, ZImageData& out);
bool DecodeTga(const unsigned char* data, std::size_t size, ZImageData& out);
bool DecodeDds(const unsigned char* data, std::size_t size, ZImageData& out);
bool DecodePng(const unsigned char* data, std::size_t size, ZImageData& out);
bool DecodeJpeg(const unsigned char* data, std::size_t size, ZImageData& out);

// Recognises the format from the first bytes (TARGA, which has no mark, is
// tried last) and decodes it.
bool DecodeImage(const unsigned char* data, std::size_t size, ZImageData& out);

}  // namespace zplat
