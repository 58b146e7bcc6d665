/*
 * Builds meshes for the geometry tests and copies them into snapshots that can be compared after
 * the originals are gone. An EPS file is read, centred and scaled, then prepared and extruded in
 * the requested style; the resulting mesh is copied and released. Meshes still inside a creator
 * are copied from the static buffers of ZMeshCreator instead, so such a snapshot has to be taken
 * before another creator writes there. Those buffers and the ones of ZMeshOutline are allocated
 * once before the first test and freed after the last.
 */
#include "geometry_test_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/matrix_helpers.h"
#include "geometry/eps_reader.h"
#include "geometry/extrusion_style.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_utilities.h"
#include "geometry/quality_setting.h"

namespace
{
// The outline and creator classes work in static buffers that must exist before either is used. If
// an assertion in SetUp fails, GoogleTest runs no tests at all, so none of them meets a missing
// buffer.
class GeometryBuffers : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(ZMeshOutline::AllocateBuffers());
        ASSERT_TRUE(ZMeshCreator::AllocateBuffers());
    }
    void TearDown() override
    {
        ZMeshOutline::FreeBuffers();
        ZMeshCreator::FreeBuffers();
    }
};

// The initialiser registers the environment before main starts. GoogleTest takes ownership and
// deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_buffers = ::testing::AddGlobalTestEnvironment(new GeometryBuffers);

// Copies the first vertices and indices of the shared creator buffers. The counts come from the
// caller, since the buffers do not tell how much of them is in use.
MeshSnapshot Snapshot(int vertexCount, int triangleCount)
{
    MeshSnapshot s;
    const ZVertex* v = ZMeshCreator::GetVertices();
    const uint32_t* i = ZMeshCreator::GetIndices();
    s.vertices.assign(v, v + vertexCount);
    s.indices.assign(i, i + 3 * static_cast<size_t>(triangleCount));
    return s;
}
}  // namespace

// An empty mesh gives plus infinity. fmin passes over NaN, so a broken z does not show here;
// IsValidMesh is what finds it.
float MeshSnapshot::MinZ() const
{
    float z = INFINITY;
    for (const ZVertex& v : vertices)
        z = std::fmin(z, v.position.z);
    return z;
}

float MeshSnapshot::MaxZ() const
{
    float z = -INFINITY;
    for (const ZVertex& v : vertices)
        z = std::fmax(z, v.position.z);
    return z;
}

// Comparing the sizes first keeps memcmp inside both arrays. The vertices are compared bit by bit,
// so 0.0 and -0.0 count as different.
bool MeshSnapshot::SameBytes(const MeshSnapshot& other) const
{
    return vertices.size() == other.vertices.size() && indices == other.indices &&
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(ZVertex)) == 0;
}

// Uses the counts stored for the last mesh, so it also works when the creator object no longer
// exists.
MeshSnapshot SnapshotLastCreatorMesh()
{
    return Snapshot(ZMeshCreator::GetLastMeshVertexCount(), ZMeshCreator::GetLastMeshTriangleCount());
}

// Copies a finished mesh and widens its 16-bit indices to 32 bits. A null mesh or a failed read
// gives an empty snapshot, which IsValidMesh rejects. The caller keeps its reference and has to
// release it.
MeshSnapshot SnapshotMesh(ID3DXMesh* mesh)
{
    MeshSnapshot s;
    if (!mesh)
        return s;
    std::vector<ZVertex> vertices(mesh->GetNumVertices());
    std::vector<uint16_t> indices(3 * static_cast<size_t>(mesh->GetNumFaces()));
    if (!ReadMeshVertices(mesh, vertices.data()) || !ReadMeshIndices(mesh, indices.data()))
        return s;
    s.vertices = vertices;
    s.indices.assign(indices.begin(), indices.end());
    return s;
}

MeshSnapshot SnapshotCreator(const ZMeshCreator& creator)
{
    return Snapshot(creator.GetVertexCount(), creator.GetTriangleCount());
}

::testing::AssertionResult IsValidMesh(const MeshSnapshot& mesh)
{
    // Both counts must lie between 1 and 60000, so an empty mesh is not valid.
    if (mesh.VertexCount() < 1 || mesh.VertexCount() > 60000)
        return ::testing::AssertionFailure() << "vertex count " << mesh.VertexCount();
    if (mesh.TriangleCount() < 1 || mesh.TriangleCount() > 60000)
        return ::testing::AssertionFailure() << "triangle count " << mesh.TriangleCount();
    if (mesh.indices.size() % 3 != 0)
        return ::testing::AssertionFailure() << "index count not a multiple of 3";
    // Each index must name an existing vertex and fit into 16 bits, the width in which
    // SnapshotMesh reads them.
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= static_cast<uint32_t>(mesh.VertexCount()) || mesh.indices[i] > 0xFFFF)
            return ::testing::AssertionFailure() << "index " << i << " is " << mesh.indices[i];
    for (int i = 0; i < mesh.VertexCount(); ++i)
    {
        const ZVertex& v = mesh.vertices[i];
        const float f[] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                           v.u,          v.v,          v.tangent.x,  v.tangent.y, v.tangent.z};
        for (float x : f)
            if (!std::isfinite(x))
                return ::testing::AssertionFailure() << "vertex " << i << " has a value that is not finite";
    }
    return ::testing::AssertionSuccess();
}

std::string TestDataPath(const char* name) { return std::string(ZM_TEST_DATA_DIR) + "/" + name; }

std::string TestScratchDir()
{
    // One folder per test: the tests of this suite run as parallel processes.
    const char* env = std::getenv("ZM_TEST_TMP");
    // A variable that is set but empty counts as not set.
    std::string dir = env && *env ? env : (std::filesystem::temp_directory_path() / "zm_geometry_tests").string();
    // Outside a running test there is no test info, and the common folder itself is returned.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir += std::string("/") + test->test_suite_name() + "." + test->name();
    std::filesystem::create_directories(dir);
    return dir;
}

// Fills, prepares and builds one outline. If filling or preparing fails, it returns false and
// leaves out as it was; if the build gives no mesh, out becomes empty. The outline lives on the
// heap because the pixel styles delete it halfway through.
bool BuildOutlineStyle(const std::function<bool(ZMeshOutline&)>& fill, const StyleBuild& b, MeshSnapshot& out)
{
    // Set before anything is built, because the quality is a global setting that would otherwise
    // carry over from an earlier build.
    SetGeometryQualitySetting(b.quality);
    ZMeshOutline* outline = new ZMeshOutline;
    bool ok = fill(*outline);
    const int style = b.style;
    // These styles are prepared without an inset even when a bevel is given; the others use its x
    // value.
    const bool plainInset = style == StyleFlat || style == StyleSolid || style == StyleInverted || style < 0;
    if (ok)
        ok = outline->PrepareOutline(plainInset ? 0.0f : b.bevel.x);
    // The frame is made from the prepared outline, so this has to follow PrepareOutline; here
    // bevel.x is the width.
    if (ok && style == StyleInverted)
        ok = outline->MakeInvertedFrame(b.bevel.x);
    if (ok)
    {
        const bool sphered = style == StyleSphered || style == StyleInsideSphered || style == StyleOutlineSphered;
        const bool decorated = style == StyleSpikes || style == StyleHairy || style == StyleSequinned || style == StyleDiamonds;
        // Sphered styles get an edge limit of 50 at any quality, other undecorated ones only at
        // quality 2. A solid gets 0 at quality 1 and 50 at quality 2; a spiked style stays at 0.
        const float maxEdge = sphered || (b.quality == 2 && !decorated) ? 50.0f : 0.0f;
        ID3DXMesh* mesh = nullptr;
        // A range test that depends on the pixel styles being numbered without a gap from
        // StylePixels to StyleFloatingSpheres.
        if (style >= StylePixels && style <= StyleFloatingSpheres)
        {
            // As the character meshes do: the bare front face, then the pixel build without the outline.
            ID3DXMesh* face = outline->BuildExtrudedMesh(nullptr, StyleFrontFace, MatrixIdentity(), D3DXVECTOR3(0, 0, 0), 0,
                                                         0, false, 0, 0, 0x00FFFFFF, 0);
            // The box is copied while the outline still exists, because the pixel build needs it
            // after the deletion.
            const ZBox box = outline->GetBox();
            delete outline;
            outline = nullptr;
            ZPixelStyleParameters key;
            key.style = style;
            key.explosion = b.explosion;
            key.quality = b.quality;
            key.pixelSizeX = b.pixelSize.x;
            key.pixelSizeY = b.pixelSize.y;
            mesh = ZMeshOutline::BuildPixelStyleMesh(nullptr, face, box, key, MatrixIdentity());
            // Once the pixel mesh exists the face is no longer needed. If there is none, the bare
            // face becomes the result, and its reference is released below like that of any other
            // mesh.
            if (mesh && face)
                face->Release();
            else
                mesh = face;
        }
        else
            mesh = outline->BuildExtrudedMesh(nullptr, style, MatrixIdentity(), b.bevel, b.explosion, maxEdge,
                                              b.companion, b.decorationSize, b.decorationDensity, 0x00FFFFFF,
                                              b.revolveAngle);
        ok = mesh != nullptr;
        // The snapshot is taken before the reference is given up.
        out = SnapshotMesh(mesh);
        if (mesh)
            mesh->Release();
    }
    // After a pixel style the pointer is null and this does nothing.
    delete outline;
    return ok;
}

// Reads the file at the requested quality and normalises its size, so drawings of different scale
// give comparable meshes. The function passed on captures by reference, which works because it is
// called before this one returns.
bool BuildEpsStyle(const std::string& epsPath, const StyleBuild& b, MeshSnapshot& out)
{
    return BuildOutlineStyle(
        [&](ZMeshOutline& outline) {
            if (!ReadEpsOutline(ZString::FromUtf8(epsPath), &outline, b.quality))
                return false;
            const ZBox box = outline.GetBox();
            const float s = std::fmax(box.maxX - box.minX, box.maxY - box.minY);
            // Written as a negation so that NaN is refused along with zero, before the division
            // below.
            if (!(s > 0.0f))
                return false;
            const D3DXVECTOR3 c = box.GetCenter();
            // The longer side becomes 200. A box from (0, 0) to (50, 25) has s = 50 and centre
            // (25, 12.5); it is moved by (-25, -12.5) and scaled by 4, to 200 by 100.
            outline.TranslateScale(-c.x, -c.y, 200.0f / s);
            return true;
        },
        b, out);
}
