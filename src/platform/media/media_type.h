#pragma once
// Media types of the graph layer: the record pins agree on when they connect,
// and the video format block (VIDEOINFO layout, little-endian as on disk).
#include <cstdint>
#include <vector>

#include "platform/media/ds_guids.h"

namespace zplat::ds {

struct RECT {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: rows bottom-up
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;  // BI_RGB or a FOURCC
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
constexpr std::uint32_t BI_RGB = 0;

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    std::uint32_t dwBitRate = 0;
    std::uint32_t dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);
// VIDEOINFO: the header followed by room for a palette or bit masks.
constexpr std::uint32_t SIZE_VIDEOINFO = 1128;

// PCM sound as the audio pins carry it: interleaved 16-bit samples.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    std::uint16_t wFormatTag = 0;  // 1: PCM
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

class MediaType {
public:
    GUID majortype = GUID_NULL;
    GUID subtype = GUID_NULL;
    bool bFixedSizeSamples = false;
    bool bTemporalCompression = false;
    std::uint32_t lSampleSize = 0;
    GUID formattype = GUID_NULL;
    std::vector<std::uint8_t> format;  // cbFormat = format.size()

    bool operator==(const MediaType& o) const;
    bool operator!=(const MediaType& o) const { return !(*this == o); }

    // Zeroed format block of n bytes; null when n is 0.
    std::uint8_t* AllocFormatBuffer(std::size_t n);
    // The VIDEOINFOHEADER at the start of the format block, or null when the
    // type is not FORMAT_VideoInfo or the block is too short.
    const VIDEOINFOHEADER* VideoInfo() const;
    // Bytes that follow the BITMAPINFOHEADER inside biSize (codec set-up data).
    std::vector<std::uint8_t> ExtraData() const;
};

}  // namespace zplat::ds
