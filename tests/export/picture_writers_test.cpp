/*
 * Grabs pictures from a fake window with ZFrameGrabber, saves them with SaveBmp and SaveTga, and
 * compares the result with golden files or with single header and pixel bytes. A picture can be
 * saved as intended once GrabFrame returns Complete; with alpha that takes two presented frames,
 * first the colour and then the matte. The failure tests check that a save returns false without a
 * message box, leaves no partial file and keeps whatever stood at the path before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "export/frame_grabber.h"
#include "export/picture_writers.h"
#include "export_test_support.h"
#include "foundation/message_box.h"

using namespace exporttest;

namespace {

// The 3 x 2 picture of the golden files: top row (1,2,3) (4,5,6) (7,8,9), bottom
// row (10,11,12) (13,14,15) (16,17,18) as B, G, R; the matte's blue gives alpha
// 100, 110, 120 on top and 130, 140, 150 below.
ZGfxFrame GoldenColour()
{
    return MakeFrame(3, 2, [](int x, int top, std::uint8_t p[4]) {
        // Each pixel takes three consecutive numbers, so a swapped channel, column or row changes
        // the bytes. The last pixel, x 2 in the bottom row, has base 9 + 6 = 15 and gets 16, 17,
        // 18.
        const int base = top * 9 + x * 3;
        p[0] = std::uint8_t(base + 1);
        p[1] = std::uint8_t(base + 2);
        p[2] = std::uint8_t(base + 3);
        p[3] = 0;
    });
}

ZGfxFrame GoldenMatte()
{
    return MakeFrame(3, 2, [](int x, int top, std::uint8_t p[4]) {
        p[0] = std::uint8_t(100 + 30 * top + 10 * x);
        p[1] = 1;  // red and green of the matte do not count
        p[2] = 2;
        p[3] = 3;
    });
}

// ZM_TEST_DATA_DIR has to be defined as a string literal when this is compiled.
std::string Golden(const char* name) { return ReadBytes(std::string(ZM_TEST_DATA_DIR) + "/" + name); }

class PictureWritersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static and shared by all grabbers, so TearDown restores 5.
        ZFrameGrabber::SetSettleDelayMs(0);
        folder = MakeScratchFolder("pictures");
    }
    void TearDown() override { ZFrameGrabber::SetSettleDelayMs(5); }
    std::string folder;
};

}  // namespace

TEST_F(PictureWritersTest, GoldenFilesByteForByte)
{
    FakeFrameSource window(3, 2);
    window.Present(GoldenColour());
    ZFrameGrabber rgb(&window, 0, 0, 3, 2, false, 0, false, false);
    // Without alpha and fields a single grab completes the picture.
    ASSERT_EQ(rgb.GrabFrame(), ZGrabResult::Complete);
    const std::string bmp = folder + "/golden.bmp", tga = folder + "/golden.tga";
    ASSERT_TRUE(SaveBmp(&rgb, ZString::FromUtf8(bmp), false));
    ASSERT_TRUE(SaveTga(&rgb, ZString::FromUtf8(tga), false));
    EXPECT_EQ(ReadBytes(bmp), Golden("rgb24_3x2.bmp"));
    // BMP rows are padded to a multiple of 4: 9 bytes become 12, and 54 of headers + 2 * 12 = 78.
    EXPECT_EQ(ReadBytes(bmp).size(), 78u);
    EXPECT_EQ(ReadBytes(tga), Golden("rgb24_3x2.tga"));
    // TGA rows are not padded: 18 of header + 2 * 9 + 26 of footer = 62.
    EXPECT_EQ(ReadBytes(tga).size(), 62u);

    FakeFrameSource window2(3, 2);
    window2.Present(GoldenColour());
    // The order of the two Present calls matters, as the first grab takes the colour and the
    // second the matte.
    window2.Present(GoldenMatte());
    ZFrameGrabber rgba(&window2, 0, 0, 3, 2, true, 0, false, false);
    // Incomplete is not an error; it says that the matte pass is still to come.
    ASSERT_EQ(rgba.GrabFrame(), ZGrabResult::Incomplete);
    ASSERT_EQ(rgba.GrabFrame(), ZGrabResult::Complete);
    const std::string tga32 = folder + "/golden32.tga";
    ASSERT_TRUE(SaveTga(&rgba, ZString::FromUtf8(tga32), false));
    EXPECT_EQ(ReadBytes(tga32), Golden("rgba32_3x2.tga"));
}

TEST_F(PictureWritersTest, ThirtyTwoBitBmpHasNoPadding)
{
    FakeFrameSource window(3, 2);
    window.Present(GoldenColour());
    window.Present(GoldenMatte());
    ZFrameGrabber g(&window, 0, 0, 3, 2, true, 0, false, false);
    g.GrabFrame();
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    const std::string path = folder + "/a.bmp";
    ASSERT_TRUE(SaveBmp(&g, ZString::FromUtf8(path), false));
    const std::string bytes = ReadBytes(path);
    // Four-byte pixels make rows of 12 bytes, already a multiple of 4. The total of 78 equals that
    // of the padded 24-bit file, so the size alone cannot tell them apart and the bit count is
    // checked as well.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    // Offset 28 of a BMP holds the bits per pixel, and offset 2 starts the file size, whose low
    // byte is enough for 78.
    EXPECT_EQ(std::uint8_t(bytes[28]), 32);
    EXPECT_EQ(std::uint8_t(bytes[2]), 78);
    // Bottom row first: (10,11,12,130) ...
    EXPECT_EQ(std::uint8_t(bytes[54]), 10);
    // The alpha byte is the matte's blue at the bottom left, 100 + 30 = 130.
    EXPECT_EQ(std::uint8_t(bytes[57]), 130);
    // 54 + 12 is the start of the second stored row, which is the top row of the picture.
    EXPECT_EQ(std::uint8_t(bytes[66]), 1);
}

TEST_F(PictureWritersTest, HalvedGrabberWritesTheHalfSizePicture)
{
    FakeFrameSource window(641, 481);
    window.Present(SolidFrame(641, 481, 5, 6, 7, 0));
    ZFrameGrabber g(&window, 0, 0, 641, 481, false, 0, false, true);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    const std::string path = folder + "/half.tga";
    ASSERT_TRUE(SaveTga(&g, ZString::FromUtf8(path), false));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), 18u + 320 * 240 * 3 + 26);
    // Width and height are 16-bit little-endian at offsets 12 and 14: 320 is 0x40, 0x01. The casts
    // matter because plain char may be signed, and the low byte of 240, 0xF0, would then turn
    // negative.
    EXPECT_EQ(std::uint8_t(bytes[12]) | std::uint8_t(bytes[13]) << 8, 320);
    EXPECT_EQ(std::uint8_t(bytes[14]) | std::uint8_t(bytes[15]) << 8, 240);
}

TEST_F(PictureWritersTest, SavingOverAnExistingFileReplacesItEntirely)
{
    const std::string path = folder + "/over.bmp";
    {
        // Far longer than the 78 bytes of the new file, so a write that did not drop the old
        // content would leave a tail of x.
        std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    }
    FakeFrameSource window(3, 2);
    window.Present(GoldenColour());
    ZFrameGrabber g(&window, 0, 0, 3, 2, false, 0, false, false);
    g.GrabFrame();
    ASSERT_TRUE(SaveBmp(&g, ZString::FromUtf8(path), false));
    EXPECT_EQ(ReadBytes(path), Golden("rgb24_3x2.bmp"));
}

TEST_F(PictureWritersTest, FailuresLeaveNoFileAndKeepTheOldOne)
{
    MessageBoxCapture boxes;
    FakeFrameSource window(3, 2);
    window.Present(GoldenColour());
    ZFrameGrabber g(&window, 0, 0, 3, 2, false, 0, false, false);
    g.GrabFrame();
    // No grabber, no folder: false, nothing written, nothing reported.
    EXPECT_FALSE(SaveBmp(nullptr, ZString::FromUtf8(folder + "/x.bmp"), true));
    EXPECT_FALSE(SaveTga(nullptr, ZString::FromUtf8(folder + "/x.tga"), true));
    EXPECT_FALSE(Exists(folder + "/x.bmp"));
    // The folder is not created on demand, so the save fails.
    EXPECT_FALSE(SaveBmp(&g, ZString::FromUtf8(folder + "/missing/x.bmp"), true));
    EXPECT_FALSE(SaveTga(&g, ZString::FromUtf8(folder + "/missing/x.tga"), true));
    // A grabber without a picture size is refused before the file is touched.
    const std::string old = folder + "/old.tga";
    {
        std::ofstream(old, std::ios::binary) << "keep";
    }
    FakeFrameSource none(0, 0);
    // A size of 0 x 0 gives a grabber that exists but has nothing to save, unlike the null one
    // above.
    ZFrameGrabber empty(&none, 0, 0, 0, 0, false, 0, false, false);
    EXPECT_FALSE(SaveTga(&empty, ZString::FromUtf8(old), true));
    EXPECT_FALSE(SaveBmp(&empty, ZString::FromUtf8(old), true));
    EXPECT_EQ(ReadBytes(old), "keep");
    // The saves above all asked for a report, so the silence belongs to the failure and not to the
    // flag.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PictureWritersTest, FailedWriteLeavesNoPartialFileAndKeepsTheOldOne)
{
    // A file-size limit makes the writes fail part-way, as a full disk would.
    FakeFrameSource window(641, 481);
    // The BMP would need 54 + 481 rows of 1924 bytes, 925498 in all, far above the limit of 65536
    // set below.
    window.Present(SolidFrame(641, 481, 1, 2, 3, 0));
    ZFrameGrabber g(&window, 0, 0, 641, 481, false, 0, false, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    const std::string bmp = folder + "/big.bmp", tga = folder + "/big.tga";
    {
        // Only the TGA path has an earlier file, so the two saves cover both cases: nothing there
        // before, and something to keep.
        std::ofstream(tga, std::ios::binary) << "old";
    }
    MessageBoxCapture boxes;
    // Both start as true, so the checks below pass only on what the saves returned. They are made
    // after the block, when the limit is lifted.
    bool bmpSaved = true, tgaSaved = true;
    {
        FileSizeLimit limit(64 * 1024);
        bmpSaved = SaveBmp(&g, ZString::FromUtf8(bmp), true);
        tgaSaved = SaveTga(&g, ZString::FromUtf8(tga), true);
    }
    EXPECT_FALSE(bmpSaved);
    EXPECT_FALSE(tgaSaved);
    EXPECT_FALSE(Exists(bmp));
    EXPECT_EQ(ReadBytes(tga), "old");
    EXPECT_TRUE(boxes.Shown().empty());
    // The one entry is the old big.tga; counting entries catches a leftover under any name.
    EXPECT_EQ(ListFolder(folder).size(), 1u) << "a temporary file was left behind";
}

TEST_F(PictureWritersTest, ReportsInTheKLibBoxWithoutIcon)
{
    MessageBoxCapture boxes;
    FakeFrameSource window(3, 2);
    window.Present(GoldenColour());
    // The 1 turns fields on: two grabs are needed, and the format in the report becomes RGBi.
    ZFrameGrabber g(&window, 0, 0, 3, 2, false, 1, false, false);
    g.GrabFrame();
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    const ZString bmp = ZString::FromUtf8(folder + "/r.bmp");
    const ZString tga = ZString::FromUtf8(folder + "/r.tga");
    ASSERT_TRUE(SaveBmp(&g, bmp, true));
    ASSERT_TRUE(SaveTga(&g, tga, true));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    const MessageBoxRequest& first = boxes.Shown()[0];
    EXPECT_EQ(first.caption.ToUtf8(), "KLib");
    EXPECT_EQ(first.icon, MessageIcon::None);
    EXPECT_EQ(first.buttons, MessageButtons::Ok);
    EXPECT_FALSE(first.ownedByRenderWindow);
    // Sizes are cut to whole KB, so a file of 78 bytes shows as 0 KB.
    EXPECT_EQ(first.text.ToUtf8(), "BMP file saved successfully!\n\nPath:\t" + folder +
                                       "/r.bmp\nSize:\t0 KB\n\nWidth:\t3 pixels\nHeight:\t2 pixels\nFormat:\tRGBi\n");
    EXPECT_EQ(boxes.Shown()[1].text.ToUtf8(), "TARGA file saved successfully!\n\nPath:\t" + folder +
                                                  "/r.tga\nSize:\t0 KB\n\nWidth:\t3 pixels\nHeight:\t2 pixels\nFormat:\tRGBi\n");
}
