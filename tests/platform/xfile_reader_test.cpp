// The .X reader program's hand-over: the answer's checks, and what the program makes of
// a reader that is missing, refuses, crashes, hangs or answers nonsense.
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/xfile/xfile_reader_process.h"
#include "platform/xfile/xfile_wire.h"
#include "sys_test_support.h"

namespace {

using zplat::XFileReaderResult;
using zplat::XMeshData;

// A mesh with something in each section of the answer. Its counts (three vertices, three indices,
// one attribute, one material) fix the byte offsets that the corruption test works out, so a
// change here must be carried over there.
XMeshData Triangle()
{
    XMeshData mesh;
    mesh.vertices = {{0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 0, -1, 0, 1}};
    mesh.indices = {0, 1, 2};
    mesh.attributes = {0};
    zplat::XMeshMaterial material;
    material.diffuse[0] = 0.5f;
    material.texture = "wood.bmp";
    mesh.materials = {material};
    return mesh;
}

bool Decode(const std::string& bytes, XMeshData& out)
{
    return zplat::DecodeXMesh(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
}

// Overwrites four bytes in the machine's own byte order and leaves the length alone, so a damaged
// answer differs from the good one in that field only. The offset must lie inside the string, or
// replace() throws.
void PutU32At(std::string& bytes, std::size_t offset, std::uint32_t value) { bytes.replace(offset, 4, reinterpret_cast<const char*>(&value), 4); }

// A stand-in reader program (a shell script) for one test.
class FakeReader
{
public:
    // A reader that should answer gets all the time a loaded machine may need; one that
    // hangs is cut off soon, since it never answers however long it is given.
    explicit FakeReader(const std::string& body, unsigned timeoutMs = 60000)
    {
        m_path = zmtest::MakeScratchFolder("xfile-reader") + "/reader.sh";
        // The temporary stream closes at the end of the statement, so the script is complete and
        // no longer open for writing when it is run. Linux refuses to execute a file that is still
        // open for writing.
        std::ofstream(m_path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(m_path.c_str(), 0755);
        // Path and timeout are settings of the whole process, not of this object, so two
        // FakeReaders must not be alive at once: the first to go would reset both.
        zplat::SetXFileReaderPath(m_path);
        zplat::SetXFileReaderTimeoutMs(timeoutMs);
    }
    ~FakeReader()
    {
        zplat::SetXFileReaderPath({});
        zplat::SetXFileReaderTimeoutMs(0);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

TEST(XFileReaderAnswer, RoundTripsAMesh)
{
    XMeshData back;
    ASSERT_TRUE(Decode(zplat::EncodeXMesh(Triangle()), back));
    ASSERT_EQ(back.vertices.size(), 3u);
    EXPECT_EQ(back.vertices[1].x, 1.0f);
    EXPECT_EQ(back.vertices[2].v, 1.0f);
    EXPECT_EQ(back.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(back.materials.size(), 1u);
    EXPECT_EQ(back.materials[0].diffuse[0], 0.5f);
    EXPECT_EQ(back.materials[0].texture, "wood.bmp");
}

TEST(XFileReaderAnswer, RefusesEveryInconsistentAnswer)
{
    const std::string good = zplat::EncodeXMesh(Triangle());
    // Offsets into the encoded triangle: a 20-byte header, the three vertices, three 4-byte
    // indices (hence the 12 below), then one 4-byte attribute and the material. The texture name's
    // length follows 13 four-byte material values.
    const std::size_t indexAt = 20 + 3 * sizeof(zplat::XMeshVertex);
    const std::size_t attributeAt = indexAt + 12;
    std::string badMark = good, hugeVertexCount = good, lyingFaceCount = good, badIndex = good, badMaterial = good,
                hugeName = good, nanPosition = good;
    badMark[0] = 'X';
    PutU32At(hugeVertexCount, 8, 0xFFFFFFFFu);
    PutU32At(lyingFaceCount, 12, 1000000);
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range. In the
    // same way the next line's 1 is just past the single material.
    PutU32At(badIndex, indexAt + 4, 3);
    PutU32At(badMaterial, attributeAt, 1);
    PutU32At(hugeName, attributeAt + 4 + 13 * 4, 0x7FFFFFFFu);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    nanPosition.replace(20 + 4, 4, reinterpret_cast<const char*>(&nan), 4);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"mark", badMark},
        {"vertex count", hugeVertexCount},
        {"face count", lyingFaceCount},
        {"index", badIndex},
        {"material index", badMaterial},
        {"texture name length", hugeName},
        {"position not finite", nanPosition},
    };
    for (const auto& c : cases)
    {
        XMeshData out;
        EXPECT_FALSE(Decode(c.bytes, out)) << c.what;
        // Refusal is told by the return value. An empty output is demanded only for inputs of at
        // most 20 bytes, so a longer refused answer may leave vertices behind in out.
        EXPECT_TRUE(out.vertices.empty() || c.bytes.size() > 20) << c.what;
    }
}

TEST(XFileReaderProcess, EveryWayTheReaderFailsIsAFailedLoad)
{
    const std::string answer = zplat::EncodeXMesh(Triangle());
    const std::string answerFile = zmtest::MakeScratchFolder("xfile-answer") + "/answer.bin";
    std::ofstream(answerFile, std::ios::binary) << answer;
    // Exit status 2 means refused, and $$ makes the shell signal itself. Cutting the answer to 30
    // bytes leaves the 20-byte header and ten bytes of the first vertex, so a normal exit alone
    // does not make an answer good.
    const struct
    {
        std::string script;
        XFileReaderResult expected;
    } cases[] = {
        {"cat >/dev/null; cat '" + answerFile + "'", XFileReaderResult::Ok},
        {"exit 2", XFileReaderResult::Refused},
        {"kill -SEGV $$", XFileReaderResult::Crashed},
        {"kill -ABRT $$", XFileReaderResult::Crashed},
        {"exec sleep 30", XFileReaderResult::TimedOut},
        {"exec >&-; sleep 30", XFileReaderResult::TimedOut},  // closes its output, then hangs
        {"printf 'not a mesh'", XFileReaderResult::BadAnswer},
        {"head -c 30 '" + answerFile + "'", XFileReaderResult::BadAnswer},
    };
    for (const auto& c : cases)
    {
        // The hanging scripts sleep for 30 seconds, so their limit of 2 has to run out first; the
        // 60 seconds of the others would let the sleep end by itself.
        FakeReader reader(c.script, c.expected == XFileReaderResult::TimedOut ? 2000 : 60000);
        XMeshData mesh;
        EXPECT_EQ(zplat::RunXFileReader("xof 0303txt 0032\n", mesh), c.expected) << c.script;
        EXPECT_EQ(mesh.vertices.size(), c.expected == XFileReaderResult::Ok ? 3u : 0u) << c.script;
    }
    zplat::SetXFileReaderPath("/no/such/reader");
    XMeshData mesh;
    EXPECT_EQ(zplat::RunXFileReader("xof", mesh), XFileReaderResult::NotStarted);
    zplat::SetXFileReaderPath({});
}

TEST(XFileReaderProcess, TheRealReaderReadsAModelAndRefusesNonsense)
{
    std::string cube;
    {
        std::ifstream in(std::string(ZM_SOURCE_DIR) + "/tests/geometry/data/cube.x", std::ios::binary);
        cube.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(zplat::XFileReaderPath().empty());
    XMeshData mesh;
    ASSERT_EQ(zplat::RunXFileReader(cube, mesh), XFileReaderResult::Ok);
    // Six faces with four corners of their own make 24 vertices, and two triangles a face make 12
    // attributes, one per triangle.
    EXPECT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.attributes.size(), 12u);
    EXPECT_EQ(zplat::RunXFileReader("this is no model", mesh), XFileReaderResult::Refused);
}

// Fuzzing's served reader: one process answers model after model, and a reader that
// dies or hangs in the middle of an input is seen with its status and standard error
// and started again for the next input.
TEST(XFileReaderProcess, AServedReaderAnswersManyModelsAndIsSeenWhenItDies)
{
    std::string cube;
    {
        std::ifstream in(std::string(ZM_SOURCE_DIR) + "/tests/geometry/data/cube.x", std::ios::binary);
        cube.assign(std::istreambuf_iterator<char>(in), {});
    }
    zplat::SetXFileReaderServed(true);
    XMeshData mesh;
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(zplat::RunXFileReader(cube, mesh), XFileReaderResult::Ok) << round;
        EXPECT_EQ(mesh.vertices.size(), 24u);
        EXPECT_EQ(zplat::RunXFileReader("this is no model", mesh), XFileReaderResult::Refused) << round;
    }
    const struct
    {
        std::string script;
        XFileReaderResult expected;
        // Zero means the script exits by itself, with status 1, and selects the exit check below.
        // The sleeping script expects SIGKILL because that is how a reader past its time limit is
        // ended.
        int signal;
    } cases[] = {
        {"head -c 6 >/dev/null; echo 'reader report' >&2; kill -KILL $$", XFileReaderResult::Crashed, SIGKILL},
        {"head -c 6 >/dev/null; echo 'reader report' >&2; exit 1", XFileReaderResult::Crashed, 0},
        {"echo 'reader report' >&2; exec sleep 30", XFileReaderResult::TimedOut, SIGKILL},
    };
    for (const auto& c : cases)
    {
        // The hanging reader must have started and written its report before it is cut
        // off, which can take seconds on a busy machine.
        FakeReader reader(c.script, c.expected == XFileReaderResult::TimedOut ? 6000 : 60000);
        for (int input = 0; input < 2; ++input)  // the second input meets a new reader
        {
            // Declared inside the loop so that the report and status of the first input cannot
            // satisfy the checks for the second.
            zplat::XFileReaderEnd end;
            EXPECT_EQ(zplat::RunXFileReader("xof 0303txt 0032\n", mesh, &end), c.expected) << c.script;
            EXPECT_NE(end.errorText.find("reader report"), std::string::npos) << c.script;
            if (c.signal)
                EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == c.signal) << c.script;
            else
                EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 1) << c.script;
        }
    }
    // The last FakeReader has put the path back by now, so the served mode has to leave the dead
    // scripts behind and answer through the real reader again.
    ASSERT_EQ(zplat::RunXFileReader(cube, mesh), XFileReaderResult::Ok);
    zplat::SetXFileReaderServed(false);
}
