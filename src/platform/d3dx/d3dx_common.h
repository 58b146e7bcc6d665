// Constants shared by the utility functions.
#pragma once

#include "platform/gfx/d3d_types.h"

// "Choose for me": sizes, mip levels and the like.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
// A size taken from the file as it is, not rounded to a power of two.
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
// A size or mip count taken from the file.
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;
// The format of the file.
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFDu);

// Resampling filters (low bits) and their modifiers.
constexpr DWORD D3DX_FILTER_NONE = 1u << 0;
constexpr DWORD D3DX_FILTER_POINT = 2u;
constexpr DWORD D3DX_FILTER_LINEAR = 3u;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4u;
constexpr DWORD D3DX_FILTER_BOX = 5u;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4u << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7u << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1u << 19;
constexpr DWORD D3DX_FILTER_SRGB = 3u << 21;
