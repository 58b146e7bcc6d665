// The EPS readers: operators by exact token counts, the two passes of filled paths,
// curves, concat, the built-in square and the sketch reader's creator check.
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "geometry/cache_lookup.h"
#include "geometry/eps_reader.h"
#include "geometry/mesh_outline.h"
#include "geometry_test_support.h"

namespace
{
// Binary mode keeps line ends and control bytes as the test wrote them. The stream is a temporary,
// so the file is flushed and closed before the path is returned and a reader opens it.
std::string WriteEps(const char* name, const std::string& text)
{
    const std::string path = TestScratchDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Reads the text as an outline and returns the number of edges, also when the reader reports
// failure, so a test can look at what was kept. The same file is overwritten by each call within a
// test.
int OutlineEdges(const std::string& text, bool* result = nullptr, int quality = 1)
{
    const std::string path = WriteEps("reader.eps", text);
    ZMeshOutline o;
    const bool ok = ReadEpsOutline(ZString::FromUtf8(path), &o, quality);
    if (result)
        *result = ok;
    return o.GetEdgeCount();
}

// Records what the sketch reader sends. A link of -1 marks a point that starts a new path, and 0
// one that is joined to the point before it.
class Strokes : public ZStrokeTarget
{
public:
    void MoveTo(float x, float y) override { points.push_back({x, y, -1}); }
    void LineTo(float x, float y) override { points.push_back({x, y, 0}); }
    int GetPointCount() const override { return static_cast<int>(points.size()); }
    struct Point
    {
        float x, y;
        int link;
    };
    std::vector<Point> points;
};
}  // namespace

TEST(EpsReader, KeywordsMatchTheirExactSpellings)
{
    EXPECT_TRUE(MatchEpsKeyword(kEpsMoveTo, ZString(u"M")));
    EXPECT_TRUE(MatchEpsKeyword(kEpsMoveTo, ZString(u"moveto")));
    EXPECT_FALSE(MatchEpsKeyword(kEpsMoveTo, ZString(u"MoveTo")));
    // A small l is the relative operator, so it must not be taken for the absolute one; the next
    // check is its counterpart.
    EXPECT_FALSE(MatchEpsKeyword(kEpsLineTo, ZString(u"l")));
    EXPECT_TRUE(MatchEpsKeyword(kEpsRLineTo, ZString(u"l")));
    EXPECT_TRUE(MatchEpsKeyword(kEpsLineTo, ZString(u"???")));  // the placeholder compares like a spelling
    EXPECT_TRUE(MatchEpsKeyword(kEpsConcat, ZString(u"CT")));
}

TEST(EpsReader, BezierStepsAndPoints)
{
    EXPECT_EQ(BezierStepCount(0), 2);
    EXPECT_EQ(BezierStepCount(1), 6);
    EXPECT_EQ(BezierStepCount(2), 8);
    // Qualities other than 0 and 1 get 8 steps, negative ones included.
    EXPECT_EQ(BezierStepCount(-3), 8);
    const D3DXVECTOR2 p[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(BezierPoint(p, 0, 3, 0.0f), p[0]);
    EXPECT_EQ(BezierPoint(p, 0, 3, 1.0f), p[3]);
    // At t = 0.5 the four points weigh 1, 3, 3 and 1 eighths: x = (0 + 0 + 30 + 10) / 8 = 5 and y
    // = (0 + 30 + 30 + 0) / 8 = 7.5.
    EXPECT_EQ(BezierPoint(p, 0, 3, 0.5f), D3DXVECTOR2(5.0f, 7.5f));
    // The second argument is the first control point and the third the degree. Degree 1 from point
    // 1 is the straight line from (0, 10) to (10, 10), a quarter of the way along.
    EXPECT_EQ(BezierPoint(p, 1, 1, 0.25f), D3DXVECTOR2(2.5f, 10.0f));
}

TEST(EpsReader, FourLinesGiveTwoEdges)
{
    bool ok = false;
    // Three points give two edges: the fill does not add one from the last point back to the
    // first.
    EXPECT_EQ(OutlineEdges("0 0 m\n10 0 L\n10 10 L\nf\n", &ok), 2);
    EXPECT_TRUE(ok);
}

TEST(EpsReader, OperatorsCountOnlyWithTheirExactTokenCounts)
{
    struct Case
    {
        const char* text;
        int edges;
    };
    // Segments become edges only when a fill line ends their path, which is why the cases without
    // a valid fill expect 0. In the second case the skipped line leaves one segment, straight from
    // (0, 0) to (10, 10). In the fifth, two segments kept from the first path and one from the
    // second make 3.
    const Case cases[] = {
        {"0 0 m\n10 0 L\n10 10 L\nf\n", 2},
        {"0 0 m\n10 0 10 L\n10 10 L\nf\n", 1},           // four tokens: not a lineto
        {"0 0 m\n10 0 L\n10 10 L\nf extra\n", 0},        // two-token fill is not a fill
        {"0 0 m\n10 0 L\n10 10 L\nS\n", 0},              // a one-token S is no stroke line and no fill
        {"0 0 m\n10 0 L\n10 10 L\nS\n0 20 m\n5 20 L\nf\n", 3},  // ... its segments join the next fill
        {"0 0 m\n10 0 L\n10 10 L\n0 S\n0 20 m\n5 20 L\nf\n", 1}, // a two-token stroke line skips its path
        {"0 0 m\n10 0 l\n0 10 l\nf\n", 2},               // rlineto is relative
        {"0 0 m\n0 0 10 10 20 0 C\nf\n", 6},             // a curve in 6 pieces at quality 1
        {"0 0 m\n0 0 10 10 20 0 C extra\nf\n", 0},
        {"0 0 m\n10 0 L\n%%eof\n10 10 L\nf\n", 0},       // %%EOF in any case ends the reader
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlineEdges(c.text), c.edges) << c.text;
}

TEST(EpsReader, CurvePiecesFollowTheQuality)
{
    // The expected counts are 2, 6 and 8. The curve operator is a small c here and a capital C in
    // the table above; both draw the same kind of curve.
    for (int quality : {0, 1, 2})
        EXPECT_EQ(OutlineEdges("0 0 m\n0 0 10 10 20 0 c\nf\n", nullptr, quality), BezierStepCount(quality));
}

TEST(EpsReader, LineBeforeAnyMoveToStartsAtTheOrigin)
{
    const std::string path = WriteEps("nomove.eps", "10 0 L\n10 10 L\nf\n");
    ZMeshOutline o;
    ASSERT_TRUE(ReadEpsOutline(ZString::FromUtf8(path), &o, 1));
    ASSERT_EQ(o.GetEdgeCount(), 2);
    // Without a moveto the current point is (0, 0), so the first lineto already makes a full edge.
    EXPECT_EQ(o.GetEdges()[0].start, D3DXVECTOR2(0, 0));
}

TEST(EpsReader, ConcatMultipliesOntoTheCurrentTransformWithTranslation)
{
    // The order of the two matrices is visible in the result: multiplied the other way round, the
    // start point would go to (5, 7) and then to (6, 7) instead of (7, 7).
    const std::string path = WriteEps("concat.eps",
                                      "[2 0 0 2 5 7] concat\n"
                                      "[1 0 0 1 1 0] concat\n"
                                      "0 0 m\n1 0 L\nf\n");
    ZMeshOutline o;
    ASSERT_TRUE(ReadEpsOutline(ZString::FromUtf8(path), &o, 1));
    ASSERT_EQ(o.GetEdgeCount(), 1);
    // (0, 0) -> (1, 0) by the inner concat -> (7, 7) by the outer one.
    EXPECT_EQ(o.GetEdges()[0].start, D3DXVECTOR2(7, 7));
    EXPECT_EQ(o.GetEdges()[0].end, D3DXVECTOR2(9, 7));
}

TEST(EpsReader, BackupEpsIsTheBuiltInSquareOnlyInCapitals)
{
    ZMeshOutline o;
    // This name is compared exactly and answered without a file. The first edge runs up the left
    // side, the same direction as the test squares of the extrusion styles.
    ASSERT_TRUE(ReadEpsOutline(ZString(u"BACKUP.EPS"), &o, 1));
    EXPECT_EQ(o.GetEdgeCount(), 4);
    EXPECT_EQ(o.GetEdges()[0].start, D3DXVECTOR2(-1, -1));
    EXPECT_EQ(o.GetEdges()[0].end, D3DXVECTOR2(-1, 1));
    ASSERT_TRUE(o.PrepareOutline(0));
    // The outline is emptied so that the failing read below starts from a clean object.
    o.Reset();

    MessageBoxCapture boxes;
    EXPECT_FALSE(ReadEpsOutline(ZString(u"backup.eps"), &o, 1));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Can't open the file \"backup.eps\".");
}

// A reference whose cached copy is gone is named as the user gave it, not by the cache file.
TEST(EpsReader, CantOpenNamesThePathTheUserGave)
{
    // Both reads are sent to a cached file that does not exist, so opening fails and the message
    // text shows which of the two names is used.
    CacheLookupFunction previous = SetGeometryCacheLookup(
        [](const ZString&) { return ZString(u"/nowhere/Media/Cache/logo2.EPS"); });
    MessageBoxCapture boxes;
    ZMeshOutline o;
    EXPECT_FALSE(ReadEpsOutline(ZString(u"http://example.org/art/logo.eps"), &o, 1));
    Strokes strokes;
    EXPECT_FALSE(ReadEpsStrokes(ZString(u"Sketches\\My Logo.eps"), &strokes, 1));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Can't open the file \"http://example.org/art/logo.eps\".");
    // The path is shown with its backslash turned into a slash, but never as the cache name.
    EXPECT_EQ(boxes.Shown()[1].text.ToUtf8(), "Can't open the file \"Sketches/My Logo.eps\".");
    // The lookup function stays set after the test ends, so the previous one is put back for the
    // tests that follow.
    SetGeometryCacheLookup(previous);
}

TEST(EpsReader, EmptyPathOrMissingTargetReadsNothing)
{
    // An empty path and a null target are refused silently, unlike a file that cannot be opened,
    // which brings up a message.
    MessageBoxCapture boxes;
    ZMeshOutline o;
    EXPECT_FALSE(ReadEpsOutline(ZString(), &o, 1));
    EXPECT_FALSE(ReadEpsOutline(ZString(u"BACKUP.EPS"), nullptr, 1));
    EXPECT_FALSE(ReadEpsStrokes(ZString(), nullptr, 1));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(EpsReader, FixturesReadIntoPreparableOutlines)
{
    struct Case
    {
        const char* name;
        int contours;
    };
    for (const Case& c : {Case{"square.eps", 1}, Case{"square_hole.eps", 2}, Case{"letter.eps", 2}})
    {
        ZMeshOutline o;
        ASSERT_TRUE(ReadEpsOutline(ZString::FromUtf8(TestDataPath(c.name)), &o, 1)) << c.name;
        // An inset of 0 prepares the contours as they were read. The hole of the square and the
        // one in the letter each count as a contour of their own.
        ASSERT_TRUE(o.PrepareOutline(0)) << c.name;
        EXPECT_EQ(o.GetContourCount(), c.contours) << c.name;
    }
}

TEST(EpsReader, MalformedFilesNeverCrash)
{
    const char* texts[] = {
        "",
        "f\nf\nf\nf\n",
        "nan nan m\ninf 0 L\n1e39 -1e39 L\nf\n",
        "0 0 m\n1e38 0 L\n1e38 1e38 L\n0 0 L\nf\n",
        "[ [ [ [ [ [ concat\n0 0 m\n1 1 L\nf\n",
        "0 0 m\n0 0 0 0 0 0 C\nf\n",
        "\x01\x02\x03 \xff\xfe m\n\r\r\r\nf",
        "0 0 m\n10 0 L",  // truncated: no line end, no fill
        "%!PS\n0 0 moveto\n1 0 lineto\n1 1 lineto\n0 0 lineto\nfill\n0 0 moveto\n",
    };
    for (const char* t : texts)
    {
        // None of these texts has a creator line, so the sketch reader refuses them with a
        // message, which is captured here. The results are not compared: the test passes when both
        // readers return.
        MessageBoxCapture boxes;
        OutlineEdges(t);
        const std::string path = WriteEps("malformed.eps", t);
        Strokes s;
        ReadEpsStrokes(ZString::FromUtf8(path), &s, 2);
    }
    // A file with more filled edges than the outline holds.
    std::string many = "0 0 m\n";
    // A zigzag of 2100 segments with y alternating between 1 and 0, so no two neighbours lie on
    // one line and each counts as an edge of its own. The outline takes 2000 edges; the reader
    // then reports failure but keeps those already added.
    for (int i = 1; i <= 2100; ++i)
        many += std::to_string(i) + " " + std::to_string(i % 2) + " L\n";
    many += "f\n";
    bool ok = true;
    EXPECT_EQ(OutlineEdges(many, &ok), 2000);
    EXPECT_FALSE(ok);
}

TEST(EpsReader, SketchReaderTakesEveryPathOfItsOwnProgramsDrawings)
{
    // The creator line has repeated blanks and a tab between its words and must still be
    // recognised. The last path has neither stroke nor fill after it and is taken all the same.
    const std::string path = WriteEps("sketch.eps",
                                      "%%Creator:   Farrowmoor   Software\tPentravelli 2.0\n"
                                      "0 0 m\n10 0 L\n0 0 10 10 20 0 C\n5 5 l\nS\n30 30 m\n40 40 L\n");
    Strokes s;
    MessageBoxCapture boxes;
    ASSERT_TRUE(ReadEpsStrokes(ZString::FromUtf8(path), &s, 0));
    EXPECT_TRUE(boxes.Shown().empty());
    // moveto, lineto, two curve pieces, moveto, lineto; rlineto is not interpreted.
    ASSERT_EQ(s.points.size(), 6u);
    // The points in order are the moveto, the lineto, two curve pieces at quality 0, then the
    // second moveto and lineto. Index 3 is thus the end of the curve at x = 20, and index 4 starts
    // a new path.
    EXPECT_EQ(s.points[0].link, -1);
    EXPECT_EQ(s.points[3].x, 20.0f);
    EXPECT_EQ(s.points[4].link, -1);
}

TEST(EpsReader, SketchWithoutCreatorIsRefusedWithTheMessage)
{
    const std::string path = WriteEps("nocreator.eps", "0 0 m\n10 0 L\n");
    Strokes s;
    MessageBoxCapture boxes;
    EXPECT_FALSE(ReadEpsStrokes(ZString::FromUtf8(path), &s, 1));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text.ToUtf8();
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. Whatever follows in the message is not compared.
    EXPECT_EQ(text.rfind("ZanthMirova DX9 can't handle:\n\n\"" + path + "\"\n\nUse Pentravelli to create EPS files for use in the sketch layer:\n\n", 0), 0u);
}
