// A movie frame waits in its sample as a decoded picture and is converted once:
// straight into the texture rows the renderer copies the sample to, or into the
// sample's own buffer when someone asks for its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/media/ds_base.h"

using namespace zplat::ds;

namespace {

constexpr int kWidth = 3, kRows = 4;
constexpr std::size_t kRowBytes = kWidth * 4;

// Row r of the picture is filled with the byte 0x10 * (r + 1); counts its conversions.
class CountingPicture final : public IDeferredPicture
{
public:
    bool WriteRows(std::uint8_t* firstRow, std::ptrdiff_t pitch) override
    {
        ++conversions;
        for (int r = 0; r < kRows; ++r)
            for (std::size_t i = 0; i < kRowBytes; ++i)
                firstRow[r * pitch + std::ptrdiff_t(i)] = std::uint8_t(0x10 * (r + 1));
        return true;
    }
    int conversions = 0;
};

struct Samples
{
    CMemAllocator* allocator = new CMemAllocator();  // holds its one reference
    Samples()
    {
        ALLOCATOR_PROPERTIES want{}, got{};
        want.cBuffers = 2;
        want.cbBuffer = long(kRowBytes) * kRows;
        allocator->SetProperties(&want, &got);
        allocator->Commit();
    }
    ~Samples()
    {
        allocator->Decommit();
        allocator->Release();
    }
    CMediaSample* Take()
    {
        IMediaSample* s = nullptr;
        allocator->GetBuffer(&s);
        return static_cast<CMediaSample*>(s);
    }
};

// The target rows: pitch wider than a row, filled with 0xEE to show what was not written.
std::vector<std::uint8_t> Target(std::ptrdiff_t pitch) { return std::vector<std::uint8_t>(pitch * kRows, 0xEE); }

}  // namespace

TEST(VideoSampleRows, APictureIsConvertedOnceStraightIntoTheTargetRows)
{
    Samples samples;
    CMediaSample* sample = samples.Take();
    ASSERT_NE(sample, nullptr);
    std::uint8_t* buffer = nullptr;
    ASSERT_EQ(GetSampleBuffer(sample, &buffer), S_OK);
    std::fill(buffer, buffer + kRowBytes * kRows, 0x00);
    CountingPicture picture;
    sample->SetPicture(&picture, kRowBytes, kRows);
    sample->SetActualDataLength(long(kRowBytes) * kRows);

    const std::ptrdiff_t pitch = 16;
    std::vector<std::uint8_t> target = Target(pitch);
    CopySampleRows(sample, target.data(), pitch, kRowBytes, kRows);
    EXPECT_EQ(picture.conversions, 1);
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(target[r * pitch], 0x10 * (r + 1)) << r;
        EXPECT_EQ(target[r * pitch + kRowBytes - 1], 0x10 * (r + 1)) << r;
        EXPECT_EQ(target[r * pitch + kRowBytes], 0xEE) << r;  // beyond the row: untouched
    }
    // Looking at the buffer does not convert; asking for the bytes does, once.
    ASSERT_EQ(GetSampleBuffer(sample, &buffer), S_OK);
    EXPECT_EQ(buffer[0], 0x00);
    std::uint8_t* bytes = nullptr;
    ASSERT_EQ(sample->GetPointer(&bytes), S_OK);
    EXPECT_EQ(picture.conversions, 2);
    EXPECT_EQ(bytes[kRowBytes * 3], 0x40);
    sample->GetPointer(&bytes);
    EXPECT_EQ(picture.conversions, 2);
    sample->Release();
}

TEST(VideoSampleRows, OtherRowSizesShortSamplesAndKeptSamples)
{
    Samples samples;
    const std::ptrdiff_t pitch = 16;
    {
        // A renderer expecting other rows gets the converted bytes copied as they are.
        CMediaSample* sample = samples.Take();
        CountingPicture picture;
        sample->SetPicture(&picture, kRowBytes, kRows);
        std::vector<std::uint8_t> target = Target(pitch);
        CopySampleRows(sample, target.data(), pitch, kRowBytes, kRows - 1);
        EXPECT_EQ(picture.conversions, 1);
        EXPECT_EQ(target[2 * pitch], 0x30);
        EXPECT_EQ(target[3 * pitch], 0xEE);
        sample->Release();
    }
    {
        // A short sample leaves the rows it does not reach as they were.
        CMediaSample* sample = samples.Take();
        std::uint8_t* bytes = nullptr;
        sample->GetPointer(&bytes);
        std::fill(bytes, bytes + kRowBytes * kRows, 0x55);
        sample->SetActualDataLength(long(kRowBytes) * 2 + 1);
        std::vector<std::uint8_t> target = Target(pitch);
        CopySampleRows(sample, target.data(), pitch, kRowBytes, kRows);
        EXPECT_EQ(target[pitch], 0x55);
        EXPECT_EQ(target[2 * pitch], 0xEE);
        sample->Release();
    }
    {
        // A picture nobody took is dropped unconverted; one whose sample someone
        // else still holds is converted into it before its frame goes.
        CMediaSample* sample = samples.Take();
        CountingPicture unused;
        sample->SetPicture(&unused, kRowBytes, kRows);
        sample->DropPicture();
        EXPECT_EQ(unused.conversions, 0);
        CountingPicture kept;
        sample->SetPicture(&kept, kRowBytes, kRows);
        sample->AddRef();
        sample->DropPicture();
        EXPECT_EQ(kept.conversions, 1);
        std::uint8_t* bytes = nullptr;
        sample->GetPointer(&bytes);
        EXPECT_EQ(kept.conversions, 1);
        EXPECT_EQ(bytes[0], 0x10);
        sample->Release();
        sample->Release();
    }
}
