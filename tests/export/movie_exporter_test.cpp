/*
 * Exports frames from a fake window through ZTgaSequenceExporter, and once through
 * ZAviMovieExporter, then checks the files, the counters and the report text. AddFrame grabs one
 * window picture per call, but a stored frame may need several grabs: two with alpha, two with
 * fields. Numbers of grabbed and stored frames therefore differ, and duration follows from the
 * stored ones and the effective rate. Other tests cover refused rates, failed captures and failed
 * writes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "export/movie_exporter.h"
#include "export_test_support.h"
#include "foundation/message_box.h"

using namespace exporttest;

namespace {

class MovieExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is a static setting shared by all grabbers, so TearDown has to put 5 back for
        // tests that run later in the same process.
        ZFrameGrabber::SetSettleDelayMs(0);
        folder = MakeScratchFolder("movies");
    }
    void TearDown() override { ZFrameGrabber::SetSettleDelayMs(5); }
    std::string folder;
};

// Builds the complete expected success text. Size, duration and rate come in as finished strings,
// so that each test spells out the rounding it expects; w and h are those of the stored picture,
// not of the window.
std::string Report(const std::string& path, const char* size, int w, int h, const char* duration, const char* fps,
                   const char* format, int grabbed, int stored)
{
    return "Animation saved successfully!\n\nPath:\t" + path + "\nSize:\t" + size + "\n\nWidth:\t" + std::to_string(w) +
           " pixels\nHeight:\t" + std::to_string(h) + " pixels\nDuration:\t" + duration + "\nFPS:\t" + fps +
           "\nFormat:\t" + format + "\n\nFrames grabbed:\t" + std::to_string(grabbed) + "\nFrames stored:\t" +
           std::to_string(stored) + "\n";
}

}  // namespace

TEST(TgaSequenceName, NumbersAndExtensions)
{
    // The number is padded to five digits and simply grows beyond them. Only the last extension is
    // cut, and only if its dot follows the last separator, which may be a slash or a backslash.
    const struct {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/out/intro.tga", 1, "/out/intro00001.TGA"},
        {"/out/intro.tga", 2, "/out/intro00002.TGA"},
        {"/out/intro.tga", 10, "/out/intro00010.TGA"},
        {"/out/intro.tga", 9999, "/out/intro09999.TGA"},
        {"/out/intro.tga", 10000, "/out/intro10000.TGA"},
        {"/out/intro.tga", 123456, "/out/intro123456.TGA"},
        {"C:\\My.Folder\\clip", 7, "C:\\My.Folder\\clip00007.TGA"},  // a '.' in the folder stays
        {"/my.folder/clip.final.tga", 3, "/my.folder/clip.final00003.TGA"},
        {"noext", 1, "noext00001.TGA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TgaSequenceFileName(ZString::FromUtf8(c.path), c.n).ToUtf8(), c.expected) << c.path << " " << c.n;
}

TEST_F(MovieExporterTest, TgaSequenceWritesOneFilePerStoredFrameAndReportsTheirTotalSize)
{
    MessageBoxCapture boxes;
    FakeFrameSource window(40, 30);
    window.Present(SolidFrame(40, 30, 1, 2, 3, 4));
    const std::string path = folder + "/intro.tga";
    // The rate of 50 counts fields, and the 1 after the alpha flag turns fields on.
    ZTgaSequenceExporter exporter(&window, 0, 0, 40, 30, ZString::FromUtf8(path), 50.0f, false, 1, false, false);
    ASSERT_TRUE(exporter.IsOk());
    EXPECT_FLOAT_EQ(exporter.GetFps(), 25.0f);  // two fields make one stored frame
    // One presented picture serves all 180 grabs; two fields each make 90 files.
    for (int i = 0; i < 180; ++i) ASSERT_TRUE(exporter.AddFrame());
    EXPECT_TRUE(exporter.Finish());
    EXPECT_TRUE(Exists(folder + "/intro00001.TGA"));
    EXPECT_TRUE(Exists(folder + "/intro00090.TGA"));
    EXPECT_FALSE(Exists(folder + "/intro00091.TGA"));
    // The given path is only the pattern for the numbered names and is never created itself.
    EXPECT_FALSE(Exists(path));
    // 18 bytes of header, 40 * 30 pixels of 3 bytes without row padding, and a 26-byte footer make
    // 3644.
    EXPECT_EQ(ReadBytes(folder + "/intro00001.TGA").size(), 18u + 40 * 30 * 3 + 26);
    // 90 files of 3644 bytes: 327960 bytes, 320 KB.
    exporter.ReportResult();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption.ToUtf8(), "KLib");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
    // 90 stored frames at 25 per second last 3.6 seconds, which the report cuts to 3. The path
    // shown is the one given, without a number.
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), Report(path, "320 KB", 40, 30, "3 seconds", "25", "RGBi", 180, 90));
}

TEST_F(MovieExporterTest, FifteenHundredFramesAt25FpsLastOneMinute)
{
    FakeFrameSource window(2, 2);
    window.Present(SolidFrame(2, 2, 0, 0, 0, 0));
    const std::string path = folder + "/long.tga";
    ZTgaSequenceExporter exporter(&window, 0, 0, 2, 2, ZString::FromUtf8(path), 25.0f, true, 0, false, false);
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(exporter.AddFrame());
    EXPECT_EQ(exporter.GetFramesStored(), 1500);
    // A file is 18 + 2 * 2 * 4 + 26 = 60 bytes, so 1500 files take 90000 bytes, or 87.9 KB, cut to
    // 87. 1500 / 25 is 60 seconds, shown in minutes with the unit left in the plural.
    EXPECT_EQ(exporter.ReportText().ToUtf8(), Report(path, "87 KB", 2, 2, "1 minutes", "25", "RGBA", 3000, 1500));
}

TEST_F(MovieExporterTest, NothingStoredReportsTheError)
{
    FakeFrameSource window(4, 4);
    window.Present(SolidFrame(4, 4, 0, 0, 0, 0));
    // Alpha and fields together need 2 * 2 = 4 grabs per stored frame, so the three below succeed
    // without completing one.
    ZTgaSequenceExporter exporter(&window, 0, 0, 4, 4, ZString::FromUtf8(folder + "/x.tga"), 25.0f, true, 1, false,
                                  false);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(exporter.AddFrame());
    EXPECT_EQ(exporter.GetFramesStored(), 0);
    // The TGA exporter uses this same text, AVI wording included.
    EXPECT_EQ(exporter.ReportText().ToUtf8(), "Error creating AVI file");
}

TEST_F(MovieExporterTest, RateOfZeroOrLessIsRefused)
{
    FakeFrameSource window(4, 4);
    for (float fps : {0.0f, -25.0f}) {
        ZTgaSequenceExporter tga(&window, 0, 0, 4, 4, ZString::FromUtf8(folder + "/r.tga"), fps, false, 0, false, false);
        // A constructor cannot return a failure, so the refusal shows in IsOk, and AddFrame keeps
        // returning false afterwards.
        EXPECT_FALSE(tga.IsOk());
        EXPECT_FALSE(tga.AddFrame());
        ZAviMovieExporter avi(&window, 0, 0, 4, 4, ZString::FromUtf8(folder + "/r.avi"), fps, false, 0, false, false,
                              ZString());
        EXPECT_FALSE(avi.IsOk());
        EXPECT_FALSE(avi.AddFrame());
    }
}

TEST_F(MovieExporterTest, ExistingFileAtThePathIsKept)
{
    const std::string path = folder + "/old.avi";
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the exporter is built.
        std::ofstream(path, std::ios::binary) << "old movie";
    }
    FakeFrameSource window(4, 4);
    // Construction alone must not open or truncate the path; no frame is added here.
    ZTgaSequenceExporter exporter(&window, 0, 0, 4, 4, ZString::FromUtf8(path), 25.0f, false, 0, false, false);
    EXPECT_EQ(ReadBytes(path), "old movie");
    EXPECT_EQ(exporter.GetPath().ToUtf8(), path);
}

TEST_F(MovieExporterTest, AFrameThatCouldNotBeSavedIsNotCountedAndFailsTheReport)
{
    FakeFrameSource window(40, 30);
    window.Present(SolidFrame(40, 30, 1, 2, 3, 4));
    const std::string path = folder + "/full.tga";
    ZTgaSequenceExporter exporter(&window, 0, 0, 40, 30, ZString::FromUtf8(path), 25.0f, false, 0, false, false);
    ASSERT_TRUE(exporter.AddFrame());
    ASSERT_TRUE(exporter.AddFrame());
    {
        // The block ends the limit before the checks. The two frames saved earlier show that the
        // exporter worked until then.
        FileSizeLimit limit(1000);  // a frame needs 3644 bytes
        EXPECT_FALSE(exporter.AddFrame());
    }
    // The third grab itself succeeded, so it counts as grabbed but not as stored.
    EXPECT_EQ(exporter.GetFramesGrabbed(), 3);
    EXPECT_EQ(exporter.GetFramesStored(), 2);
    EXPECT_FALSE(Exists(folder + "/full00003.TGA"));
    // One lost frame turns the whole report into the error, even though two files exist.
    EXPECT_EQ(exporter.ReportText().ToUtf8(), "Error creating AVI file");
    std::vector<std::string> files = ListFolder(folder);
    // Directory order is not fixed, so sort before comparing. The exact list also rules out a
    // leftover partial file under another name.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"full00001.TGA", "full00002.TGA"}));
}

TEST_F(MovieExporterTest, FailedCaptureOrWriteFailsTheFrame)
{
    FakeFrameSource window(4, 4);  // nothing presented: the capture fails
    ZTgaSequenceExporter exporter(&window, 0, 0, 4, 4, ZString::FromUtf8(folder + "/f.tga"), 25.0f, false, 0, false,
                                  false);
    // Construction does not need a picture; the missing one first shows when a frame is added.
    ASSERT_TRUE(exporter.IsOk());
    EXPECT_FALSE(exporter.AddFrame());
    EXPECT_EQ(exporter.GetFramesStored(), 0);

    window.Present(SolidFrame(4, 4, 0, 0, 0, 0));
    // Here the capture works and the write fails, because the missing folder is not created.
    ZTgaSequenceExporter nowhere(&window, 0, 0, 4, 4, ZString::FromUtf8(folder + "/missing/f.tga"), 25.0f, false, 0,
                                 false, false);
    EXPECT_FALSE(nowhere.AddFrame());
}

TEST_F(MovieExporterTest, HalvedExportReportsTheHalfSize)
{
    FakeFrameSource window(641, 481);
    window.Present(SolidFrame(641, 481, 9, 9, 9, 9));
    const std::string path = folder + "/half.tga";
    ZTgaSequenceExporter exporter(&window, 0, 0, 641, 481, ZString::FromUtf8(path), 29.97f, false, 0, true, true);
    ASSERT_TRUE(exporter.AddFrame());
    // Halving rounds down, 641 to 320 and 481 to 240. The file has 230444 bytes, which is 225 KB,
    // and one frame at 29.97 lasts 0 whole seconds. The rate shows decimals only where it has
    // them, unlike the plain 25 above.
    EXPECT_EQ(exporter.ReportText().ToUtf8(), Report(path, "225 KB", 320, 240, "0 seconds", "29.97", "RGB", 1, 1));
}
