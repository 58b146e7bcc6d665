// Tubes and sketch strokes: segment counts by quality, the chain order, the segment
// frame without NaN, the stroke list, LoadStrokes on a drawing made here, and the
// stroke mesh between two fractions.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "foundation/vector_helpers.h"
#include "geometry/mesh_creator.h"
#include "geometry/pipe_builder.h"
#include "geometry/quality_setting.h"
#include "geometry/stroke_path.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "geometry_test_support.h"

namespace
{
MeshSnapshot Take(ID3DXMesh* mesh)
{
    MeshSnapshot s = SnapshotMesh(mesh);
    if (mesh)
        mesh->Release();
    return s;
}

// A chain of n segments with s sides: start cap and ring (2 s), a ring per joint and
// the last ring with the end cap.
int ChainVertices(int n, int s) { return (n + 3) * s; }
int ChainTriangles(int n, int s) { return 2 * s * (n + 1) - 4; }

std::string WriteSketch(const char* name, const std::string& body)
{
    const std::string path = TestScratchDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Farrowmoor Software Pentravelli\n"
                                          << body << "%%EOF\n";
    return path;
}

// A closed 50 x 20 rectangle, a lone moveto, a stroke of two points and one of four.
const char* const kDrawing =
    "0 0 m\n50 0 L\n50 20 L\n0 20 L\n0 0 L\nS\n"
    "10 10 m\n"
    "20 5 m\n30 5 L\nS\n"
    "35 15 m\n40 15 L\n45 10 L\n48 12 L\nS\n";

class QualityOne : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = GetGeometryQualitySetting();
        SetGeometryQualitySetting(1);
    }
    void TearDown() override { SetGeometryQualitySetting(saved); }
    int saved = 1;
};
using StrokePaths = QualityOne;
}  // namespace

TEST(PipeBuilder, SidesAndSegmentCountsFollowTheQuality)
{
    const std::pair<int, int> sides[] = {{0, 4}, {1, 8}, {2, 16}, {3, 4}, {-1, 4}};
    for (const auto& [quality, s] : sides)
    {
        SCOPED_TRACE(quality);
        {
            ZPipeBuilder pipes(quality);
            ASSERT_TRUE(pipes.IsValid());
            EXPECT_EQ(pipes.GetSides(), s);
            pipes.AddCappedSegment(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 2.0f);
            const MeshSnapshot m = Take(pipes.CreateMesh(nullptr));
            EXPECT_EQ(m.VertexCount(), 2 * s);
            EXPECT_EQ(m.TriangleCount(), 2 * s + 2 * (s - 2));
        }
        for (int n : {1, 2, 5})
        {
            // The chain order through P0 .. Pn, Pi = (10 i, 0, 0).
            auto P = [](int i) { return D3DXVECTOR3(10.0f * static_cast<float>(i), 0, 0); };
            ZPipeBuilder pipes(quality);
            pipes.AddStartSegment(P(0), P(1), 2.0f);
            for (int i = 1; i < n; ++i)
                pipes.AddJoinedSegment(P(i - 1), P(i), 2.0f);
            pipes.AddEndSegment(P(n - 1), P(n), 2.0f);
            const MeshSnapshot m = Take(pipes.CreateMesh(nullptr));
            ASSERT_TRUE(IsValidMesh(m));
            EXPECT_EQ(m.VertexCount(), ChainVertices(n, s));
            EXPECT_EQ(m.TriangleCount(), ChainTriangles(n, s));
        }
    }
}

TEST(PipeBuilder, TubesAreRoundAndFaceOutwards)
{
    const D3DXVECTOR3 a(0, 0, 0), b(10, 0, 0), c(10, 30, 0), d(10, 30, 40);
    MeshSnapshot m;
    {
        ZPipeBuilder pipes(2);
        pipes.AddStartSegment(a, b, 2.0f);
        pipes.AddJoinedSegment(a, b, 2.0f);
        pipes.AddJoinedSegment(b, c, 2.0f);
        pipes.AddEndSegment(c, d, 2.0f);  // out of the plane: another up vector
        m = Take(pipes.CreateMesh(nullptr));
    }
    ASSERT_TRUE(IsValidMesh(m));
    const int s = 16;
    // Rings: start cap and ring at a, a ring at b and at c, ring and end cap at d;
    // v runs 0.01 per unit of length.
    const D3DXVECTOR3 centres[] = {a, a, b, c, d, d};
    const float v[] = {0.0f, 0.0f, 0.1f, 0.4f, 0.8f, 0.8f};
    ASSERT_EQ(m.VertexCount(), 6 * s);
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < s; ++k)
        {
            const ZVertex& p = m.vertices[r * s + k];
            EXPECT_NEAR(DistanceVec3(p.position, centres[r]), 2.0f, 1e-4f);
            EXPECT_NEAR(LengthVec3(p.normal), 1.0f, 1e-4f);
            EXPECT_NEAR(p.u, static_cast<float>(k) / s, 1e-6f);
            EXPECT_NEAR(p.v, v[r], 1e-5f);
        }
    // The caps look along the tube: back at the start, forward at the end.
    EXPECT_EQ(m.vertices[0].normal, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(m.vertices[5 * s].normal, D3DXVECTOR3(0, 0, 1));
    // Every side triangle's front, (b - a) x (c - a), looks away from the tube's axis
    // between a and b.
    ZPipeBuilder straight(1);
    straight.AddCappedSegment(a, b, 2.0f);
    const MeshSnapshot tube = Take(straight.CreateMesh(nullptr));
    ASSERT_EQ(tube.VertexCount(), 16);
    for (int t = 0; t < 2 * 8; ++t)
    {
        const D3DXVECTOR3& p0 = tube.vertices[tube.indices[3 * t]].position;
        const D3DXVECTOR3& p1 = tube.vertices[tube.indices[3 * t + 1]].position;
        const D3DXVECTOR3& p2 = tube.vertices[tube.indices[3 * t + 2]].position;
        D3DXVECTOR3 mid = (p0 + p1 + p2) / 3.0f;
        const D3DXVECTOR3 out(0.0f, mid.y, mid.z);
        EXPECT_GT(DotVec3(CrossVec3(p1 - p0, p2 - p0), out), 0.0f) << "triangle " << t;
    }
}

TEST(PipeBuilder, ZeroLengthSegmentsStayFinite)
{
    ZPipeBuilder pipes(1);
    const D3DXVECTOR3 p(3, 4, 0);
    // A chain whose every point is the same: the fall-back direction, no NaN.
    pipes.AddStartSegment(p, p, 2.0f);
    EXPECT_EQ(pipes.GetDirection(), D3DXVECTOR3(1, 0, 0));
    pipes.AddJoinedSegment(p, p, 2.0f);  // adds nothing
    EXPECT_EQ(ZMeshCreator::GetInstance()->GetVertexCount(), 16);
    EXPECT_EQ(pipes.GetRunningV(), 0.0f);
    pipes.AddJoinedSegment(p, p + D3DXVECTOR3(0, 10, 0), 2.0f);
    EXPECT_FLOAT_EQ(pipes.GetRunningV(), 0.1f);
    pipes.AddJoinedSegment(p + D3DXVECTOR3(0, 10, 0), p + D3DXVECTOR3(0, 10, 0), 2.0f);
    EXPECT_FLOAT_EQ(pipes.GetRunningV(), 0.1f);  // zero length keeps v
    pipes.AddEndSegment(p + D3DXVECTOR3(0, 10, 0), p + D3DXVECTOR3(0, 10, 0), 2.0f);  // built all the same
    pipes.AddCappedSegment(p, p, 1.0f);
    pipes.AddStartSegment(p, p, NAN);
    pipes.AddEndSegment(p, p + D3DXVECTOR3(0, 0, 5), NAN);
    const MeshSnapshot m = Take(pipes.CreateMesh(nullptr));
    ASSERT_TRUE(IsValidMesh(m));  // every float finite
    EXPECT_EQ(m.VertexCount(), 16 + 8 + 16 + 16 + 16 + 16);
}

TEST(PipeBuilder, SpheresAndNonPositiveRadii)
{
    ZPipeBuilder pipes(1);
    pipes.AddSphere(D3DXVECTOR3(1, 2, 3), 0.0f);
    pipes.AddSphere(D3DXVECTOR3(1, 2, 3), -1.0f);
    pipes.AddCappedSegment(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), 0.0f);
    EXPECT_EQ(ZMeshCreator::GetInstance()->GetVertexCount(), 0);
    pipes.AddSphere(D3DXVECTOR3(1, 2, 3), 4.0f);
    const MeshSnapshot m = Take(pipes.CreateMesh(nullptr));
    EXPECT_EQ(m.VertexCount(), 26);
    EXPECT_EQ(m.TriangleCount(), 48);
    // u = (x + 0.5 - centre.x) x 0.5 / radius: 0.25 at the centre's x.
    EXPECT_FLOAT_EQ(m.vertices[0].u, 0.0625f);
}

TEST(PipeBuilder, AFullCreatorStopsAddingWithoutBreakingJoints)
{
    ZPipeBuilder pipes(2);
    pipes.AddStartSegment(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), 1.0f);
    for (int i = 1; i < 5000; ++i)
        pipes.AddJoinedSegment(D3DXVECTOR3(static_cast<float>(i), 0, 0), D3DXVECTOR3(static_cast<float>(i + 1), 0, 0),
                               1.0f);
    pipes.AddEndSegment(D3DXVECTOR3(4999, 0, 0), D3DXVECTOR3(5000, 0, 0), 1.0f);
    pipes.AddCappedSegment(D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(1, 5, 0), 1.0f);
    const MeshSnapshot m = Take(pipes.CreateMesh(nullptr));
    ASSERT_TRUE(IsValidMesh(m));
    EXPECT_LE(m.VertexCount(), ZMeshCreator::kMaxVertices);
    EXPECT_LE(m.TriangleCount(), ZMeshCreator::kMaxTriangles);
    // The joints stop at the first one that does not fit: 2 s quads per joined ring.
    EXPECT_EQ(m.TriangleCount() % 2, 0);
    EXPECT_GT(m.TriangleCount(), 59000);
}

TEST(StrokePath, MoveToEndsTheStrokeAndTheListHoldsFourThousandPoints)
{
    ZStrokePath path;
    path.MoveTo(1, 2);
    path.LineTo(3, 4);
    path.MoveTo(5, 6);
    ASSERT_EQ(path.GetPointCount(), 3);
    EXPECT_EQ(path.GetPoint(0).link, StrokeStart);
    EXPECT_EQ(path.GetPoint(1).link, StrokeEnd);
    EXPECT_EQ(path.GetPoint(2).link, StrokeStart);
    EXPECT_EQ(path.GetPoint(1).z, 0.0f);
    for (int i = 0; i < 5000; ++i)
        path.LineTo(static_cast<float>(i), 0);
    EXPECT_EQ(path.GetPointCount(), ZStrokePath::kMaxPoints);
    path.MoveTo(9, 9);  // still ends the last stroke
    EXPECT_EQ(path.GetPointCount(), ZStrokePath::kMaxPoints);
    EXPECT_EQ(path.GetPoint(ZStrokePath::kMaxPoints - 1).link, StrokeEnd);
    EXPECT_EQ(path.GetPoint(ZStrokePath::kMaxPoints - 1).x, 3996.0f);
    // Numbers that are no coordinates become finite ones.
    ZStrokePath odd;
    odd.MoveTo(NAN, INFINITY);
    odd.LineTo(-1.0e30f, 1.0f);
    EXPECT_EQ(odd.GetPoint(0).x, 0.0f);
    EXPECT_EQ(odd.GetPoint(0).y, 0.0f);
    EXPECT_TRUE(std::isfinite(odd.GetPoint(1).x));
}

TEST_F(StrokePaths, LoadStrokesSmoothsSeamsAndScalesTheDrawingTo200)
{
    ZStrokePath path;
    ASSERT_TRUE(path.LoadStrokes(ZString::FromUtf8(WriteSketch("drawing.eps", kDrawing))));
    ASSERT_EQ(path.GetPointCount(), 12);
    // 50 x 20, scaled by 4 about its centre (25, 10).
    auto at = [&](int i) { return D3DXVECTOR3(path.GetPoint(i).x, path.GetPoint(i).y, path.GetPoint(i).z); };
    EXPECT_EQ(at(1), D3DXVECTOR3(100, -40, 0));
    EXPECT_EQ(at(2), D3DXVECTOR3(100, 40, 0));
    // The closed rectangle's seam moves halfway between its two neighbours.
    EXPECT_EQ(at(0), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(at(4), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(path.GetPoint(4).link, StrokeEnd);
    EXPECT_EQ(path.GetPoint(5).link, StrokeEnd);  // the lone moveto
    EXPECT_EQ(path.GetPoint(11).link, StrokeEnd);  // the last point ends its stroke
    EXPECT_EQ(at(6), D3DXVECTOR3(-20, -20, 0));
    // Loading again starts from an empty list; a refused file leaves it empty.
    ASSERT_TRUE(path.LoadStrokes(ZString::FromUtf8(WriteSketch("drawing.eps", kDrawing))));
    EXPECT_EQ(path.GetPointCount(), 12);
    const std::string foreign = TestScratchDir() + "/foreign.eps";
    std::ofstream(foreign, std::ios::binary) << "%%Creator: Other Program Ltd\n0 0 m\n1 1 L\n";
    MessageBoxCapture boxes;
    EXPECT_FALSE(path.LoadStrokes(ZString::FromUtf8(foreign)));
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(StrokePaths, StrokeMeshDrawsOneTubePerStrokeAndNothingBetweenStrokes)
{
    ZStrokePath path;
    ASSERT_TRUE(path.LoadStrokes(ZString::FromUtf8(WriteSketch("drawing.eps", kDrawing))));
    const int s = 8;
    // The rectangle (4 segments), the two-point stroke (1) and the four-point one (3);
    // the lone moveto adds no tube.
    const MeshSnapshot whole = Take(path.BuildStrokeMesh(nullptr, 3.0f, 1, 1.0f, 0.0f));
    ASSERT_TRUE(IsValidMesh(whole));
    EXPECT_EQ(whole.VertexCount(), ChainVertices(4, s) + ChainVertices(1, s) + ChainVertices(3, s));
    EXPECT_EQ(whole.TriangleCount(), ChainTriangles(4, s) + ChainTriangles(1, s) + ChainTriangles(3, s));
    // The same drawing without the lone moveto gives the same tubes.
    const std::string plain = kDrawing;
    ZStrokePath without;
    ASSERT_TRUE(without.LoadStrokes(ZString::FromUtf8(
        WriteSketch("plain.eps", plain.substr(0, plain.find("10 10 m")) + plain.substr(plain.find("20 5 m"))))));
    EXPECT_TRUE(whole.SameBytes(Take(without.BuildStrokeMesh(nullptr, 3.0f, 1, 1.0f, 0.0f))));
    // No vertex of any tube lies between the rectangle and the lone point's place.
    for (const ZVertex& v : whole.vertices)
        EXPECT_FALSE(std::fabs(v.position.x + 60.0f) < 1.0f && std::fabs(v.position.y) < 1.0f);
}

TEST_F(StrokePaths, FractionsChooseThePartOfTheDrawing)
{
    ZStrokePath path;
    ASSERT_TRUE(path.LoadStrokes(ZString::FromUtf8(WriteSketch("drawing.eps", kDrawing))));
    struct Case
    {
        float end, start;
        int vertices, triangles;  // -1: no mesh
    };
    const int s = 4;  // quality 0
    const Case cases[] = {
        {0.5f, 0.5f, -1, -1},
        {0.0f, 0.0f, -1, -1},
        {-1.0f, 0.0f, -1, -1},
        {NAN, 0.0f, -1, -1},
        {1.0f, 1.0f, -1, -1},
        {0.05f, 0.0f, -1, -1},  // last = 0
        // Up to the middle of the list: the rectangle whole.
        {0.5f, 0.0f, ChainVertices(4, s), ChainTriangles(4, s)},
        {5.0f, -3.0f, ChainVertices(4, s) + ChainVertices(1, s) + ChainVertices(3, s),
         ChainTriangles(4, s) + ChainTriangles(1, s) + ChainTriangles(3, s)},
        // From the rectangle's fourth point (a start cap mid-stroke) to the four-point
        // stroke's third point (an end cap mid-stroke).
        {0.95f, 0.25f, ChainVertices(1, s) + ChainVertices(1, s) + ChainVertices(2, s),
         ChainTriangles(1, s) + ChainTriangles(1, s) + ChainTriangles(2, s)},
        // Starting on the rectangle's end skips forward to the next stroke.
        {1.0f, 4.0f / 12.0f + 0.01f, ChainVertices(1, s) + ChainVertices(3, s),
         ChainTriangles(1, s) + ChainTriangles(3, s)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        ID3DXMesh* mesh = path.BuildStrokeMesh(nullptr, 2.0f, 0, c.end, c.start);
        if (c.vertices < 0)
        {
            EXPECT_EQ(mesh, nullptr);
            if (mesh)
                mesh->Release();
            continue;
        }
        const MeshSnapshot m = Take(mesh);
        ASSERT_TRUE(IsValidMesh(m));
        EXPECT_EQ(m.VertexCount(), c.vertices);
        EXPECT_EQ(m.TriangleCount(), c.triangles);
    }
    // A radius that is no number still gives finite tubes.
    EXPECT_TRUE(IsValidMesh(Take(path.BuildStrokeMesh(nullptr, NAN, 2, 1.0f, 0.0f))));
    ZStrokePath empty;
    EXPECT_EQ(empty.BuildStrokeMesh(nullptr, 2.0f, 1, 1.0f, 0.0f), nullptr);
}

TEST_F(StrokePaths, RepeatedPointsInAStrokeNeverGiveNaN)
{
    ZStrokePath path;
    const std::string body = "10 10 m\n10 10 L\n10 10 L\n20 10 L\n20 10 L\nS\n5 5 m\n5 5 L\nS\n";
    ASSERT_TRUE(path.LoadStrokes(ZString::FromUtf8(WriteSketch("repeats.eps", body))));
    for (int q = 0; q < 3; ++q)
        EXPECT_TRUE(IsValidMesh(Take(path.BuildStrokeMesh(nullptr, 2.0f, q, 1.0f, 0.0f))));
}
