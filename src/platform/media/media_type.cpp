/*
 * Compares media types and gives checked access to their format block; ExtraData relies on
 * VideoInfo to reject a wrong or short block first.
 */
#include "platform/media/media_type.h"

#include <new>

namespace zplat::ds {

bool MediaType::operator==(const MediaType& o) const
{
    return majortype == o.majortype && subtype == o.subtype && bFixedSizeSamples == o.bFixedSizeSamples &&
           bTemporalCompression == o.bTemporalCompression && lSampleSize == o.lSampleSize &&
           formattype == o.formattype && format == o.format;
}

std::uint8_t* MediaType::AllocFormatBuffer(std::size_t n)
{
    try {
        // Bytes left from an earlier format are zeroed too.
        format.assign(n, 0);
    } catch (const std::bad_alloc&) {
        format.clear();
        return nullptr;
    }
    return format.empty() ? nullptr : format.data();
}

const VIDEOINFOHEADER* MediaType::VideoInfo() const
{
    if (formattype != FORMAT_VideoInfo || format.size() < sizeof(VIDEOINFOHEADER)) return nullptr;
    return reinterpret_cast<const VIDEOINFOHEADER*>(format.data());
}

std::vector<std::uint8_t> MediaType::ExtraData() const
{
    const VIDEOINFOHEADER* vih = VideoInfo();
    if (!vih) return {};
    const std::size_t headerEnd = offsetof(VIDEOINFOHEADER, bmiHeader) + sizeof(BITMAPINFOHEADER);
    const std::size_t declaredEnd = offsetof(VIDEOINFOHEADER, bmiHeader) + vih->bmiHeader.biSize;
    // With bmiHeader at offset 48, a biSize of 50 gives bytes 88 to 97, ten in all; a biSize of 40
    // or less, or an end past the block, gives none.
    if (vih->bmiHeader.biSize <= sizeof(BITMAPINFOHEADER) || declaredEnd > format.size()) return {};
    return std::vector<std::uint8_t>(format.begin() + headerEnd, format.begin() + declaredEnd);
}

}  // namespace zplat::ds
