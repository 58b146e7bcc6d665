#include <gtest/gtest.h>

#include <algorithm>

#include "export/frame_grabber.h"
#include "export_test_support.h"

using exporttest::FakeFrameSource;
using exporttest::MakeFrame;
using exporttest::SolidFrame;

namespace {

// The settle delay is static and so shared by every grabber in the process. It is zero during a
// test to avoid waiting and is set to 5 afterwards for whatever runs next.
class FrameGrabberTest : public ::testing::Test
{
protected:
    void SetUp() override { ZFrameGrabber::SetSettleDelayMs(0); }
    void TearDown() override { ZFrameGrabber::SetSettleDelayMs(5); }
};

std::vector<std::uint8_t> Row(const ZFrameGrabber& g, int scanLine)
{
    // The 0xEE filling makes bytes that ReadRow did not write stand out, padding included. The 64
    // spare bytes are cut off again, so the result is exactly one stride long.
    std::vector<std::uint8_t> row(std::size_t(g.GetPictureStride()) + 64, 0xEE);
    EXPECT_TRUE(g.ReadRow(scanLine, row.data())) << "scan line " << scanLine;
    row.resize(std::size_t(g.GetPictureStride()));
    return row;
}

// Each pixel carries its position: blue = x, green = row from the top, red = tag.
ZGfxFrame Positional(int w, int h, std::uint8_t tag, std::uint8_t alpha = 0)
{
    return MakeFrame(w, h, [&](int x, int top, std::uint8_t p[4]) {
        p[0] = std::uint8_t(x);
        p[1] = std::uint8_t(top);
        p[2] = tag;
        p[3] = alpha;
    });
}

}  // namespace

TEST_F(FrameGrabberTest, PhasesGiveOneTwoOrFourRendersPerPicture)
{
    struct Case {
        bool alpha;
        int fieldMode;
        std::vector<ZGrabResult> expected;
    };
    // Incomplete asks the caller for another render of the same picture; Complete ends the
    // picture, and the next call starts a new one.
    const ZGrabResult I = ZGrabResult::Incomplete, C = ZGrabResult::Complete;
    const Case cases[] = {
        {true, 1, {I, I, I, C, I, I, I, C}},  // alpha and fields: four renders
        {true, 2, {I, I, I, C}},
        {true, 0, {I, C, I, C}},               // alpha only: colour then matte
        {false, 1, {I, C, I, C}},              // fields only: one render per field
        {false, 0, {C, C, C}},                 // neither
    };
    for (const Case& c : cases) {
        FakeFrameSource window(4, 4);
        // One frame is enough for all the calls, as the source keeps repeating its last one.
        window.Present(SolidFrame(4, 4, 1, 2, 3, 4));
        ZFrameGrabber g(&window, 0, 0, 4, 4, c.alpha, c.fieldMode, false, false);
        ASSERT_TRUE(g.IsOk());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(g.GrabFrame(), c.expected[i]) << "alpha " << c.alpha << " fields " << c.fieldMode << " call " << i;
    }
}

// Alpha adds the A and a field mode other than 0 adds the i. Nothing is presented, because the
// name depends on the settings alone.
TEST_F(FrameGrabberTest, FormatNames)
{
    FakeFrameSource window(2, 2);
    const struct {
        bool alpha;
        int fields;
        const char16_t* name;
    } cases[] = {{false, 0, u"RGB"}, {false, 1, u"RGBi"}, {true, 0, u"RGBA"}, {true, 2, u"RGBAi"}};
    for (const auto& c : cases) {
        ZFrameGrabber g(&window, 0, 0, 2, 2, c.alpha, c.fields, false, false);
        EXPECT_TRUE(g.GetFormatName().isEqual(ZString(c.name)));
    }
}

TEST_F(FrameGrabberTest, CaptureStartsAtClientRowY0AndSpansTheFullClientWidth)
{
    FakeFrameSource window(5, 6);
    window.Present(Positional(5, 6, 9));
    // x0 and x1 do not matter; rows 1..4 from the top are taken.
    ZFrameGrabber g(&window, 3, 1, 4, 5, false, 0, false, false);
    ASSERT_TRUE(g.IsOk());
    // The rectangle passed has x0 = 3 and x1 = 4, yet the width is the client's 5. The height is
    // y1 - y0 = 5 - 1 = 4, so row 5 is not taken.
    EXPECT_EQ(g.GetWidth(), 5);
    EXPECT_EQ(g.GetHeight(), 4);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // Scan line 0 is the bottom row of the rectangle: client row 4.
    for (int s = 0; s < 4; ++s) {
        const std::vector<std::uint8_t> row = Row(g, s);
        ASSERT_EQ(row.size(), 16u);  // 15 bytes padded to 16
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(row[std::size_t(x * 3 + 0)], x);
            EXPECT_EQ(row[std::size_t(x * 3 + 1)], 4 - s);
            EXPECT_EQ(row[std::size_t(x * 3 + 2)], 9);
        }
        // The padding byte must be written as zero; left alone it would still show the 0xEE from
        // Row.
        EXPECT_EQ(row[15], 0);
    }
}

// Just the blue byte of the second render is used. Its 88 and 99 vanish, and so does the 255 in
// the colour frame's own alpha byte.
TEST_F(FrameGrabberTest, MatteBlueByteBecomesAlpha)
{
    FakeFrameSource window(3, 2);
    window.Present(SolidFrame(3, 2, 10, 20, 30, 255));  // colour
    window.Present(SolidFrame(3, 2, 77, 88, 99, 0));    // matte: blue is the opacity
    ZFrameGrabber g(&window, 0, 0, 3, 2, true, 0, false, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Incomplete);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    for (int s = 0; s < 2; ++s) {
        const std::vector<std::uint8_t> row = Row(g, s);
        ASSERT_EQ(row.size(), 12u);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(row[std::size_t(x * 4 + 0)], 10);
            EXPECT_EQ(row[std::size_t(x * 4 + 1)], 20);
            EXPECT_EQ(row[std::size_t(x * 4 + 2)], 30);
            EXPECT_EQ(row[std::size_t(x * 4 + 3)], 77);
        }
    }
}

TEST_F(FrameGrabberTest, FieldsWeaveTheSecondRenderIntoOddOrEvenScanLines)
{
    for (int mode : {1, 2}) {
        FakeFrameSource window(2, 4);
        window.Present(Positional(2, 4, 1));
        window.Present(Positional(2, 4, 2));
        ZFrameGrabber g(&window, 0, 0, 2, 4, false, mode, false, false);
        ASSERT_EQ(g.GrabFrame(), ZGrabResult::Incomplete);
        ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
        for (int s = 0; s < 4; ++s) {
            const bool second = mode == 1 ? (s % 2 == 1) : (s % 2 == 0);
            EXPECT_EQ(Row(g, s)[2], second ? 2 : 1) << "mode " << mode << " scan line " << s;
        }
    }
}

// The renders come as colour and matte of the first field, then colour and matte of the second.
// Each scan line must take both from the same field: an odd line holds 22 with alpha 202, never 22
// with 101.
TEST_F(FrameGrabberTest, AlphaWithFieldsWeavesColourAndMatte)
{
    FakeFrameSource window(1, 4);
    window.Present(SolidFrame(1, 4, 11, 11, 11, 0));  // colour, field 1
    window.Present(SolidFrame(1, 4, 101, 0, 0, 0));   // matte, field 1 (all rows)
    window.Present(SolidFrame(1, 4, 22, 22, 22, 0));  // colour, field 2
    window.Present(SolidFrame(1, 4, 202, 0, 0, 0));   // matte, field 2
    ZFrameGrabber g(&window, 0, 0, 1, 4, true, 1, false, false);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(g.GrabFrame(), ZGrabResult::Incomplete);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    for (int s = 0; s < 4; ++s) {
        const std::vector<std::uint8_t> row = Row(g, s);
        const bool field2 = s % 2 == 1;
        EXPECT_EQ(row[0], field2 ? 22 : 11) << s;
        EXPECT_EQ(row[3], field2 ? 202 : 101) << s;
    }
}

// The blur averages a 3 by 3 block, so pixels on the picture's edge, which lack a full block, keep
// their bytes.
TEST_F(FrameGrabberTest, BlurOfThreeRowsChangesOnlyTheMiddleRow)
{
    FakeFrameSource window(3, 3);
    window.Present(MakeFrame(3, 3, [](int x, int top, std::uint8_t p[4]) {
        p[0] = p[1] = p[2] = std::uint8_t(10 * (top * 3 + x));
    }));
    ZFrameGrabber g(&window, 0, 0, 3, 3, false, 0, true, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // Values by scan line (bottom row first): 60 70 80 / 30 40 50 / 0 10 20.
    const std::vector<std::uint8_t> bottom = Row(g, 0), middle = Row(g, 1), top = Row(g, 2);
    EXPECT_EQ(bottom[0], 60);
    EXPECT_EQ(bottom[3], 70);
    EXPECT_EQ(top[3], 10);
    EXPECT_EQ(middle[0], 30);  // first column kept
    EXPECT_EQ(middle[6], 50);  // last column kept
    // The nine values 0, 10, up to 80 add up to 360, and 360 / 9 = 40. Byte 3 is the blue of the
    // middle column.
    EXPECT_EQ(middle[3], 360 / 9);
}

TEST_F(FrameGrabberTest, BlurReadsTheRowBelowAlreadyBlurredAndLeavesTwoRowsAlone)
{
    // 3 x 4: scan line 2 sees scan line 1 after its blur.
    FakeFrameSource window(3, 4);
    const std::uint8_t v[4][3] = {{0, 0, 0}, {90, 90, 90}, {0, 0, 0}, {0, 0, 0}};  // by top row
    window.Present(MakeFrame(3, 4, [&](int x, int top, std::uint8_t p[4]) { p[0] = p[1] = p[2] = v[top][x]; }));
    ZFrameGrabber g(&window, 0, 0, 3, 4, false, 0, true, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // Scan lines bottom-up: s0 = 0, s1 = 0, s2 = 90, s3 = 0.
    EXPECT_EQ(Row(g, 1)[3], 270 / 9);                // 30
    EXPECT_EQ(Row(g, 2)[3], (30 + 0 + 0 + 270) / 9);  // the row below counts blurred: 33
    FakeFrameSource two(3, 2);
    two.Present(Positional(3, 2, 7));
    ZFrameGrabber g2(&two, 0, 0, 3, 2, false, 0, true, false);
    ASSERT_EQ(g2.GrabFrame(), ZGrabResult::Complete);
    EXPECT_EQ(Row(g2, 0)[3], 1);
    EXPECT_EQ(Row(g2, 0)[4], 1);
    EXPECT_EQ(Row(g2, 1)[4], 0);
}

TEST_F(FrameGrabberTest, BlurTouchesTheAlphaByteToo)
{
    FakeFrameSource window(3, 3);
    window.Present(SolidFrame(3, 3, 0, 0, 0, 0));
    window.Present(MakeFrame(3, 3, [](int x, int top, std::uint8_t p[4]) { p[0] = x == 1 && top == 1 ? 90 : 0; }));
    ZFrameGrabber g(&window, 0, 0, 3, 3, true, 0, true, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Incomplete);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // Byte 7 is the alpha of column 1. The single matte value of 90 spreads to 90 / 9 = 10, which
    // also shows that the blur runs after the matte has been merged in.
    EXPECT_EQ(Row(g, 1)[7], 10);
}

TEST_F(FrameGrabberTest, HalvingFiveByFiveTakesTheLowerLeftFourByFour)
{
    FakeFrameSource window(5, 5);
    // Scan line s, column x: value 10 * s + x (blue), the rest constant.
    window.Present(MakeFrame(5, 5, [](int x, int top, std::uint8_t p[4]) {
        // The factor 4 - top turns the row from the top into the scan line, so top row 4 gives s =
        // 0 and the values 0 to 4.
        p[0] = std::uint8_t(10 * (4 - top) + x);
        p[1] = 200;
        p[2] = 100;
    }));
    ZFrameGrabber g(&window, 0, 0, 5, 5, false, 0, true, true);  // blur is ignored when halving
    EXPECT_EQ(g.GetPictureWidth(), 2);
    EXPECT_EQ(g.GetPictureHeight(), 2);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    for (int r = 0; r < 2; ++r) {
        const std::vector<std::uint8_t> row = Row(g, r);
        ASSERT_EQ(row.size(), 8u);
        for (int i = 0; i < 2; ++i) {
            const int s0 = 2 * r, x0 = 2 * i;
            const int sum = (10 * s0 + x0) + (10 * s0 + x0 + 1) + (10 * (s0 + 1) + x0) + (10 * (s0 + 1) + x0 + 1);
            EXPECT_EQ(row[std::size_t(i * 3)], sum >> 2);
            EXPECT_EQ(row[std::size_t(i * 3 + 1)], 200);
            EXPECT_EQ(row[std::size_t(i * 3 + 2)], 100);
        }
    }
    // The half-size surface is checked against its own height.
    std::vector<std::uint8_t> buffer(64);
    EXPECT_FALSE(g.ReadRow(2, buffer.data()));
    EXPECT_FALSE(g.ReadSurfaceRow(2, buffer.data(), 2));
    // Surface 0 keeps the full 5 rows, so row 4 is valid there, while the halved surface 2 ends at
    // row 1.
    EXPECT_TRUE(g.ReadSurfaceRow(4, buffer.data(), 0));
}

// A refused read returns false for a null buffer, a scan line outside 0 to 2, or a surface that
// this grabber does not have.
TEST_F(FrameGrabberTest, RowReadsAreChecked)
{
    FakeFrameSource window(4, 3);
    window.Present(SolidFrame(4, 3, 1, 1, 1, 1));
    ZFrameGrabber g(&window, 0, 0, 4, 3, false, 0, false, false);
    std::vector<std::uint8_t> buffer(64);
    EXPECT_FALSE(g.ReadRow(0, nullptr));
    EXPECT_FALSE(g.ReadRow(-1, buffer.data()));
    EXPECT_FALSE(g.ReadRow(3, buffer.data()));
    EXPECT_FALSE(g.ReadSurfaceRow(0, buffer.data(), 1));  // no second surface without alpha or fields
    EXPECT_FALSE(g.ReadSurfaceRow(0, buffer.data(), 3));
    EXPECT_FALSE(g.ReadSurfaceRow(0, buffer.data(), -1));
    // The last valid scan line can be read although nothing has been grabbed yet.
    EXPECT_TRUE(g.ReadRow(2, buffer.data()));
}

// Failed must differ from Incomplete, or a caller would go on rendering for a picture that cannot
// be finished. The first grabber fails on its first render, the second between colour and matte.
TEST_F(FrameGrabberTest, FailedCaptureIsAFailureNotAnIncompletePicture)
{
    FakeFrameSource window(4, 4);  // nothing presented yet
    ZFrameGrabber g(&window, 0, 0, 4, 4, true, 0, false, false);
    ASSERT_TRUE(g.IsOk());
    EXPECT_EQ(g.GrabFrame(), ZGrabResult::Failed);
    window.Present(SolidFrame(4, 4, 0, 0, 0, 0));
    ZFrameGrabber g2(&window, 0, 0, 4, 4, true, 0, false, false);
    EXPECT_EQ(g2.GrabFrame(), ZGrabResult::Incomplete);
    window.SetFailing(true);
    EXPECT_EQ(g2.GrabFrame(), ZGrabResult::Failed);
}

TEST_F(FrameGrabberTest, EmptyRectangleOrMissingWindowIsNotOk)
{
    FakeFrameSource window(4, 4);
    // Equal y0 and y1 give a height of zero, which makes the grabber unusable just as a null
    // window does.
    EXPECT_FALSE(ZFrameGrabber(&window, 0, 2, 4, 2, false, 0, false, false).IsOk());
    EXPECT_FALSE(ZFrameGrabber(nullptr, 0, 0, 4, 4, false, 0, false, false).IsOk());
    FakeFrameSource empty(0, 4);
    ZFrameGrabber g(&empty, 0, 0, 0, 4, false, 0, false, false);
    EXPECT_FALSE(g.IsOk());
    // A grabber that is not OK can still be called; it answers Failed.
    EXPECT_EQ(g.GrabFrame(), ZGrabResult::Failed);
    // Halving a single column leaves nothing to store.
    FakeFrameSource thin(1, 4);
    EXPECT_FALSE(ZFrameGrabber(&thin, 0, 0, 1, 4, false, 0, false, true).IsOk());
}

// Odd sizes round down: 641 / 2 = 320 and 481 / 2 = 240. A full row takes 641 * 3 = 1923 bytes,
// which the stride rounds up to the next multiple of four, 1924.
TEST_F(FrameGrabberTest, HalvedWindowOf641By481Gives320By240)
{
    FakeFrameSource window(641, 481);
    ZFrameGrabber g(&window, 0, 0, 641, 481, false, 0, false, true);
    ASSERT_TRUE(g.IsOk());
    EXPECT_EQ(g.GetPictureWidth(), 320);
    EXPECT_EQ(g.GetPictureHeight(), 240);
    EXPECT_EQ(ZFrameGrabber::Stride(641, 24), 1924);
}

TEST_F(FrameGrabberTest, FrameSmallerThanTheWindowIsFilledWithBlack)
{
    FakeFrameSource window(4, 4);
    window.Present(SolidFrame(2, 2, 50, 50, 50, 0));
    ZFrameGrabber g(&window, 0, 0, 4, 4, false, 0, false, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // Client rows 0 and 1 exist in the frame (scan lines 3 and 2), two columns wide.
    EXPECT_EQ(Row(g, 3)[0], 50);
    EXPECT_EQ(Row(g, 3)[6], 0);
    EXPECT_EQ(Row(g, 0)[0], 0);
}

namespace {

// Lends its frames in place, rows top first, as the render device does: one a
// present, the last one stays; in the device's read order (R, G, B, A) where asked.
class LendingSource : public ZFrameSource
{
public:
    LendingSource(int w, int h, bool redFirst = false) : m_w(w), m_h(h), m_redFirst(redFirst) {}
    void Present(const ZGfxFrame& bottomUp)
    {
        // The copy brings the size along; its pixels are then overwritten row by row. With 3 rows,
        // lent row 0 comes from stored row 2.
        ZGfxFrame lent = bottomUp;
        lent.topRowFirst = true;
        lent.redFirst = m_redFirst;
        const std::size_t rowBytes = std::size_t(bottomUp.width) * 4;
        for (int y = 0; y < bottomUp.height; ++y)
            std::copy_n(bottomUp.pixels.begin() + std::ptrdiff_t(std::size_t(bottomUp.height - 1 - y) * rowBytes),
                        rowBytes, lent.pixels.begin() + std::ptrdiff_t(std::size_t(y) * rowBytes));
        // The swap must match the redFirst flag set above, otherwise the grabber would read red as
        // blue.
        if (m_redFirst)
            for (std::size_t i = 0; i + 3 < lent.pixels.size(); i += 4) std::swap(lent.pixels[i], lent.pixels[i + 2]);
        m_frames.push_back(std::move(lent));
    }
    int GetClientWidth() override { return m_w; }
    int GetClientHeight() override { return m_h; }
    // Returning false means that a grabber which asked for a copy would fail, so the tests prove
    // that the lent frame is used.
    bool GetPresentedFrame(ZGfxFrame*) override { return false; }  // never asked: the frame is lent
    // The pointer leads into the vector, so a later Present may invalidate it; the tests queue all
    // their frames before grabbing.
    const ZGfxFrame* PeekPresentedFrame() override
    {
        if (m_frames.empty()) return nullptr;
        // With two frames the first call lends frame 0 and moves on, and every later call lends
        // frame 1.
        if (m_next + 1 < m_frames.size()) return &m_frames[m_next++];
        return &m_frames.back();
    }

private:
    int m_w, m_h;
    bool m_redFirst;
    std::vector<ZGfxFrame> m_frames;
    std::size_t m_next = 0;
};

}  // namespace

// The device's own frame, read in place with its rows top first, in either byte
// order, gives the same picture as a copied bottom-up one: padded rows, a frame
// narrower and lower than the window (black beyond), both bit depths (colour then
// matte).
TEST_F(FrameGrabberTest, LentTopFirstFrameGrabsLikeACopiedOne)
{
    // The widths cover padded and unpadded rows: 5 pixels of 3 bytes go from 15 to 16, 8 pixels
    // fill 24 exactly. The 4 by 3 frames in a 7 by 5 window leave black on the right and below.
    const struct {
        int windowW, windowH, frameW, frameH, y0, y1;
        bool alpha;
    } cases[] = {
        {5, 6, 5, 6, 1, 5, false}, {8, 3, 8, 3, 0, 3, false}, {7, 5, 4, 3, 0, 5, false},
        {5, 6, 5, 6, 1, 5, true},  {7, 5, 4, 3, 0, 5, true},  {1, 2, 1, 2, 0, 2, false},
    };
    for (const auto& c : cases) {
        const ZGfxFrame colour = Positional(c.frameW, c.frameH, 9, 200);
        const ZGfxFrame matte = Positional(c.frameW, c.frameH, 7, 100);
        // Each grabber gets its own source, because every grab moves its queue on.
        FakeFrameSource copied(c.windowW, c.windowH);
        LendingSource lent(c.windowW, c.windowH);
        LendingSource lentAsRead(c.windowW, c.windowH, true);
        for (const ZGfxFrame* f : {&colour, &matte}) {
            // Without alpha a picture is one render, so the matte is queued just for the alpha
            // cases, always after the colour.
            if (f == &matte && !c.alpha) break;
            copied.Present(*f);
            lent.Present(*f);
            lentAsRead.Present(*f);
        }
        ZFrameGrabber a(&copied, 0, c.y0, c.windowW, c.y1, c.alpha, 0, false, false);
        ZFrameGrabber b(&lent, 0, c.y0, c.windowW, c.y1, c.alpha, 0, false, false);
        ZFrameGrabber r(&lentAsRead, 0, c.y0, c.windowW, c.y1, c.alpha, 0, false, false);
        for (ZFrameGrabber* g : {&a, &b, &r}) {
            if (c.alpha) {
                ASSERT_EQ(g->GrabFrame(), ZGrabResult::Incomplete);
            }
            ASSERT_EQ(g->GrabFrame(), ZGrabResult::Complete);
        }
        for (int s = 0; s < a.GetPictureHeight(); ++s) {
            EXPECT_EQ(Row(a, s), Row(b, s)) << c.windowW << "x" << c.windowH << " alpha " << c.alpha << " scan line " << s;
            EXPECT_EQ(Row(a, s), Row(r, s)) << c.windowW << "x" << c.windowH << " alpha " << c.alpha << " read order, scan line " << s;
        }
    }
}

// Taking the finished picture hands its rows over without a copy and leaves the
// grabber ready for the next one, whatever storage it gets back.
TEST_F(FrameGrabberTest, TakenPictureHoldsTheRowsAndTheNextPictureIsWhole)
{
    FakeFrameSource window(5, 3);
    window.Present(Positional(5, 3, 1));
    window.Present(Positional(5, 3, 2));
    ZFrameGrabber g(&window, 0, 0, 5, 3, false, 0, false, false);
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    // The rows are saved first, because TakePicture gives the grabber's storage away and they
    // could not be read from it afterwards.
    std::vector<std::vector<std::uint8_t>> rows1;
    for (int s = 0; s < 3; ++s) rows1.push_back(Row(g, s));
    std::vector<std::uint8_t> picture(7, 0xAB);  // the wrong size: made to fit
    ASSERT_TRUE(g.TakePicture(picture));
    // The 7 byte vector comes back as 16 * 3 = 48 bytes. The rows lie bottom first, each a full
    // stride apart, padding included.
    ASSERT_EQ(picture.size(), std::size_t(g.GetPictureStride()) * 3);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(std::equal(rows1[std::size_t(s)].begin(), rows1[std::size_t(s)].end(),
                               picture.begin() + std::ptrdiff_t(s * g.GetPictureStride())));
    ASSERT_EQ(g.GrabFrame(), ZGrabResult::Complete);
    for (int s = 0; s < 3; ++s) {
        const std::vector<std::uint8_t> row = Row(g, s);
        // Red 2 marks the second frame. Any pixel or padding byte left over from the first picture
        // or from the 0xAB storage would show up here.
        for (int x = 0; x < 5; ++x) EXPECT_EQ(row[std::size_t(x * 3 + 2)], 2) << "the second picture, whole";
        EXPECT_EQ(row[15], 0) << "padding";
    }
    ZFrameGrabber none(&window, 0, 0, 0, 0, false, 0, false, false);
    // A grabber without a picture refuses and also empties the caller's vector, so old rows cannot
    // be mistaken for a new picture.
    EXPECT_FALSE(none.TakePicture(picture));
    EXPECT_TRUE(picture.empty());
}
