// The mesh registry: sharing, hold and release, statistics, 300 slots, the sprite
// kinds and .X models.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/quality_setting.h"
#include "geometry/xfile_mesh.h"
#include "geometry_test_support.h"
#include "platform/sys/debug_output.h"

namespace
{
// Checks how ZMeshManager hands out reference-counted ZXMesh objects: a request fills a slot or
// shares an equal one, and the last Release empties the slot again. The calls pass a null device,
// so the sprites held in the registry carry no geometry, and sprite geometry is checked through
// the static ZSpriteMesh::BuildSpriteMesh instead. The .X tests do get geometry and go from file
// to importer to a centred, scaled mesh. Tests that acquire meshes give back their references
// before the local manager goes out of scope. The quality setting is shared by the whole program,
// so the test that changes it sets it again at its end.
ZSpriteDescription Sprite(int kind, int quality = 1, float u = 0.0f)
{
    ZSpriteDescription d;
    d.kind = kind;
    d.quality = quality;
    d.uLeft = u;
    return d;
}

// The sphere has centre z = 3 and radius 2, so its vertices span z from 1 to 5, which the wrapping
// test relies on. The callers pass the mesh straight to WrapMesh and release only the wrapper.
ID3DXMesh* SomeMesh()
{
    ZBox none;
    none.Clear();
    ZMeshCreator c(0, 0, false, none, 0, 0, 0);
    c.AddSphere(D3DXVECTOR3(1, 2, 3), 2, nullptr, 0, 0);
    return c.CreateMesh(nullptr, 0);
}
}  // namespace

TEST(MeshRegistry, EqualRequestsShareOneMesh)
{
    ZMeshManager manager;
    ZXMesh* a = manager.AcquireSpriteMesh(nullptr, Sprite(1));
    ZXMesh* b = manager.AcquireSpriteMesh(nullptr, Sprite(1));
    // Only the left texture coordinate differs, which is enough to make this a separate mesh.
    ZXMesh* c = manager.AcquireSpriteMesh(nullptr, Sprite(1, 1, 0.5f));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    a->Release();
    // The first Release only lowers the count from 2 to 1, so the slot still holds the mesh; the
    // second one empties it.
    EXPECT_EQ(manager.GetSlot(0), b);
    EXPECT_EQ(b->GetReferenceCount(), 1);
    b->Release();
    EXPECT_EQ(manager.GetSlot(0), nullptr);
    c->Release();
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Meshes\n");
}

TEST(MeshRegistry, StatisticsText)
{
    ZMeshManager manager;
    ZXMesh* m[3];
    // The loop index goes in as the texture coordinate, so the three descriptions differ and
    // nothing is shared.
    for (int i = 0; i < 3; ++i)
        m[i] = manager.AcquireSpriteMesh(nullptr, Sprite(0, 1, float(i)));
    m[1]->AddReference();
    m[2]->AddReference();
    m[2]->AddReference();
    m[2]->AddReference();
    // One reference each from acquiring, plus 0, 1 and 3 added: 1 + 2 + 4 = 7.
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\n3 Meshes with a total of 7 Refs\n");
    // The slot is read again before every Release because the last one empties it; a saved pointer
    // would not show when to stop.
    for (int i = 0; i < 3; ++i)
        while (manager.GetSlot(i))
            manager.GetSlot(i)->Release();
}

TEST(MeshRegistry, HoldAndReleaseHeld)
{
    ZMeshManager manager;
    ZXMesh* kept = manager.AcquireSpriteMesh(nullptr, Sprite(0));
    ZXMesh* dropped = manager.AcquireSpriteMesh(nullptr, Sprite(1));
    // Holding adds one reference to each mesh and ReleaseHeld takes that one back, so a mesh that
    // still has a holder ends with its old count.
    manager.HoldAll();
    EXPECT_EQ(kept->GetReferenceCount(), 2);
    manager.ReleaseHeld();
    EXPECT_EQ(kept->GetReferenceCount(), 1);
    EXPECT_EQ(manager.GetSlot(1), dropped);

    manager.HoldAll();
    dropped->Release();  // its only holder lets go while it is held
    EXPECT_EQ(manager.GetSlot(1), dropped);
    // The count of this mesh went 1, 2 by the hold, 1 by its holder's Release, and now 0, so it
    // leaves the registry here. Slot 0 stays where it is.
    manager.ReleaseHeld();
    EXPECT_EQ(manager.GetSlot(1), nullptr);
    EXPECT_EQ(manager.GetSlot(0), kept);
    kept->Release();
}

TEST(MeshRegistry, ThreeHundredSlots)
{
    MessageBoxCapture boxes;
    ZMeshManager manager;
    // Each i gives a different description, so each request takes a slot of its own and request i
    // lands in slot i.
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(manager.AcquireSpriteMesh(nullptr, Sprite(0, 1, float(i))), nullptr);
    // With all slots taken, a new request gets null rather than pushing out an existing mesh.
    EXPECT_EQ(manager.AcquireSpriteMesh(nullptr, Sprite(0, 1, 1000.0f)), nullptr);
    EXPECT_EQ(manager.AcquireXFileMesh(nullptr, ZString(u"a.x")), nullptr);
    EXPECT_EQ(manager.WrapMesh(nullptr, nullptr), nullptr);
    // Still shared while full.
    ZXMesh* again = manager.AcquireSpriteMesh(nullptr, Sprite(0, 1, 7.0f));
    EXPECT_EQ(again, manager.GetSlot(7));
    // Gives back the extra reference from sharing, so that one Release per slot in the last loop
    // is enough.
    again->Release();
    manager.CheckAllReleased();
    // One message for each mesh still registered. The capture began before the slots were filled,
    // so the total also shows that the refused requests raised no message.
    EXPECT_EQ(boxes.Shown().size(), 300u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Error: not all meshes have been released");
    for (int i = 0; i < 300; ++i)
        manager.GetSlot(i)->Release();
}

TEST(MeshRegistry, DeletingAMeshItDoesNotHoldIsReported)
{
    MessageBoxCapture boxes;
    ZMeshManager manager;
    // This object lives on the stack, so DeleteMesh must not delete something it cannot find in
    // its slots.
    ZXMesh stranger;
    manager.DeleteMesh(&stranger);
    manager.DeleteMesh(nullptr);
    // One message for two calls: the unknown mesh is reported, null is ignored silently.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "ERROR: could not delete ZXMesh");
}

TEST(MeshRegistry, WrappedMeshKeepsTheGivenBoxOrComputesOne)
{
    ZMeshManager manager;
    ZXMesh* computed = manager.WrapMesh(SomeMesh(), nullptr);
    ASSERT_NE(computed, nullptr);
    EXPECT_EQ(computed->GetType(), 0);
    EXPECT_FLOAT_EQ(computed->GetVertexBox().minZ, 1.0f);
    EXPECT_FLOAT_EQ(computed->GetVertexBox().maxZ, 5.0f);
    EXPECT_EQ(computed->GetBoundingBox().maxX, 0.0f);  // the layout box of a wrapped mesh is zero
    ZBox given;
    // The last argument is maxZ. Its 6 differs from the sphere's own 5, so the check below can
    // tell a kept box from a computed one.
    given.Set(1, 2, 3, 4, 5, 6);
    ZXMesh* kept = manager.WrapMesh(SomeMesh(), &given);
    EXPECT_EQ(kept->GetVertexBox().maxZ, 6.0f);
    computed->Release();
    kept->Release();
}

TEST(MeshRegistry, SpriteKinds)
{
    struct Case
    {
        int kind, quality, vertices, triangles;
    };
    // Kind 1 is a disc with a centre vertex and a rim, so n triangles need n + 1 vertices.
    // Qualities 0, 1 and 2 give 8, 12 and 16 triangles; 5 gives 6.
    const Case cases[] = {{0, 1, 4, 2}, {1, 0, 9, 8}, {1, 1, 13, 12}, {1, 2, 17, 16}, {1, 5, 7, 6}};
    for (const Case& c : cases)
    {
        ID3DXMesh* mesh = ZSpriteMesh::BuildSpriteMesh(nullptr, Sprite(c.kind, c.quality));
        const MeshSnapshot m = SnapshotMesh(mesh);
        ASSERT_TRUE(IsValidMesh(m));
        EXPECT_EQ(m.VertexCount(), c.vertices) << c.kind << " " << c.quality;
        EXPECT_EQ(m.TriangleCount(), c.triangles) << c.kind << " " << c.quality;
        EXPECT_EQ(m.vertices[0].colour, 0x00FFFFFFu);
        mesh->Release();
    }
    // The disc's last triangle closes to vertex 1.
    ID3DXMesh* disc = ZSpriteMesh::BuildSpriteMesh(nullptr, Sprite(1, 2));
    const MeshSnapshot d = SnapshotMesh(disc);
    // The rim vertices are numbered 1 to 16 around centre 0. Simply counting on would give index
    // 17, which is past the 17 vertices.
    EXPECT_EQ(std::vector<uint32_t>(d.indices.end() - 3, d.indices.end()), (std::vector<uint32_t>{0, 16, 1}));
    disc->Release();
    // The sphere takes the Quality setting, not the description's.
    SetGeometryQualitySetting(2);
    ID3DXMesh* sphere = ZSpriteMesh::BuildSpriteMesh(nullptr, Sprite(2, 0));
    EXPECT_EQ(SnapshotMesh(sphere).VertexCount(), 62);
    const MeshSnapshot s = SnapshotMesh(sphere);
    // The texture is projected along an axis: u follows from x alone, so x = -0.5 gives 0 and x =
    // 0.5 gives 0.5.
    for (const ZVertex& v : s.vertices)
        EXPECT_FLOAT_EQ(v.u, (v.position.x + 0.5f) * 0.5f);
    sphere->Release();
    // The setting is global and would otherwise carry over into tests that run later in the same
    // process.
    SetGeometryQualitySetting(1);
    // An unknown kind yields null instead of a default shape.
    EXPECT_EQ(ZSpriteMesh::BuildSpriteMesh(nullptr, Sprite(3)), nullptr);
}

TEST(MeshRegistry, SpriteWithoutDeviceHasNoMesh)
{
    ZMeshManager manager;
    // The registry returns an object even when there is no geometry, so callers have to check
    // GetMesh as well as the returned pointer.
    ZXMesh* m = manager.AcquireSpriteMesh(nullptr, Sprite(0));
    EXPECT_EQ(m->GetMesh(), nullptr);
    EXPECT_EQ(m->GetShadowVolume(), nullptr);
    m->Release();
}

TEST(XFileModels, CubeLoadsCentredWithItsLargestSide200AndItsColour)
{
    for (const char* name : {"cube.x", "cube_binary.x"})
    {
        MessageBoxCapture boxes;
        ZMeshManager manager;
        ZXMesh* mesh = manager.AcquireXFileMesh(nullptr, ZString::FromUtf8(TestDataPath(name)));
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_NE(mesh->GetMesh(), nullptr) << name;
        EXPECT_EQ(mesh->GetType(), 2);
        // One scale factor serves all three axes, so the sides 200, 100 and 50 keep the model's
        // proportions, and each axis is centred on zero.
        const ZBox& box = mesh->GetVertexBox();
        EXPECT_NEAR(box.minX, -100.0f, 1e-3f) << name;
        EXPECT_NEAR(box.maxX, 100.0f, 1e-3f) << name;
        EXPECT_NEAR(box.minY, -50.0f, 1e-3f) << name;
        EXPECT_NEAR(box.maxY, 50.0f, 1e-3f) << name;
        EXPECT_NEAR(box.minZ, -25.0f, 1e-3f) << name;
        EXPECT_NEAR(box.maxZ, 25.0f, 1e-3f) << name;
        EXPECT_EQ(mesh->GetMaterialCount(), 1);
        const D3DXVECTOR3 colour = static_cast<ZXFileMesh*>(mesh)->GetMaterialColour(0);
        EXPECT_FLOAT_EQ(colour.x, 0.25f);
        EXPECT_FLOAT_EQ(colour.y, 0.5f);
        EXPECT_FLOAT_EQ(colour.z, 0.75f);
        EXPECT_EQ(mesh->GetMaterialTextureName(1).ToUtf8(), "");
        // Six four-sided faces are split into two triangles each.
        EXPECT_EQ(mesh->GetMesh()->GetNumFaces(), 12u);
        const MeshSnapshot m = SnapshotMesh(mesh->GetMesh());
        ASSERT_TRUE(IsValidMesh(m));
        // Left-handed as written: the face 0, 3, 2, 1 at z = 0 (the front, -25 after centring) faces -z.
        for (int t = 0; t < m.TriangleCount(); ++t)
        {
            const D3DXVECTOR3& a = m.vertices[m.indices[3 * t]].position;
            const D3DXVECTOR3& b = m.vertices[m.indices[3 * t + 1]].position;
            const D3DXVECTOR3& c = m.vertices[m.indices[3 * t + 2]].position;
            // Picks the triangles lying wholly in the front plane; the others have different
            // normals.
            if (std::fabs(a.z + 25) < 1e-3f && std::fabs(b.z + 25) < 1e-3f && std::fabs(c.z + 25) < 1e-3f)
            {
                D3DXVECTOR3 n;
                const D3DXVECTOR3 ab = b - a, ac = c - a;
                // For corners (-100,-50), (-100,50), (100,50), ab is (0,100) and ac is (200,100),
                // so n.z = 0 * 100 - 100 * 200 = -20000. Winding and stored normal are checked
                // separately because either could be flipped alone.
                D3DXVec3Cross(&n, &ab, &ac);
                EXPECT_LT(n.z, 0.0f) << name;
                EXPECT_NEAR(m.vertices[m.indices[3 * t]].normal.z, -1.0f, 1e-4f) << name;
            }
        }
        mesh->Release();
    }
}

TEST(XFileModels, NamesAreSharedExactlyAndFailedLoadsToo)
{
    MessageBoxCapture boxes;
    ZMeshManager manager;
    const ZString path = ZString::FromUtf8(TestDataPath("cube.x"));
    ZString upper = path;
    upper.MakeUpper();
    ZXMesh* a = manager.AcquireXFileMesh(nullptr, path);
    ZXMesh* b = manager.AcquireXFileMesh(nullptr, path);
    // Names are compared with their case, so the upper-case path gets its own object.
    ZXMesh* c = manager.AcquireXFileMesh(nullptr, upper);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    ZXMesh* missing = manager.AcquireXFileMesh(nullptr, ZString(u"/no/such/model.x"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetMesh(), nullptr);
    // A failed load stays registered under its name, and asking again adds a reference to the same
    // object.
    EXPECT_EQ(manager.AcquireXFileMesh(nullptr, ZString(u"/no/such/model.x")), missing);
    EXPECT_EQ(manager.AcquireXFileMesh(nullptr, ZString()), nullptr);
    // The list holds one entry per successful acquire, which is why the missing model appears
    // twice; a and b are one object with two references.
    for (ZXMesh* m : {a, b, c, missing, missing})
        m->Release();
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Meshes\n");
}

TEST(XFileModels, ModelWithAllVerticesInOnePointIsNotScaled)
{
    const std::string path = TestScratchDir() + "/point.x";
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before it is loaded. The largest side of this model is 0, and scaling it to 200 would
    // divide by zero.
    std::ofstream(path) << "xof 0303txt 0032\nMesh P {\n 3;\n 5.0;5.0;5.0;,\n 5.0;5.0;5.0;,\n 5.0;5.0;5.0;;\n 1;\n 3;0,1,2;;\n}\n";
    ZMeshManager manager;
    ZXMesh* m = manager.AcquireXFileMesh(nullptr, ZString::FromUtf8(path));
    // Both outcomes are accepted, since the importer may drop a triangle without area. If it is
    // kept, the points must stay at 5, neither centred nor scaled.
    if (m->GetMesh())
    {
        EXPECT_EQ(m->GetVertexBox().minX, 5.0f);
        EXPECT_EQ(m->GetVertexBox().maxX, 5.0f);
    }
    m->Release();
}

TEST(XFileModels, MalformedFilesNeverCrash)
{
    std::string text;
    {
        std::ifstream in(TestDataPath("cube.x"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string binary;
    {
        std::ifstream in(TestDataPath("cube_binary.x"), std::ios::binary);
        binary.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> cases;
    // The text header is 16 bytes long, so these cuts give an empty file, part of a header, a
    // header alone, and bodies that break off.
    for (size_t cut : {size_t(0), size_t(10), size_t(16), size_t(40), text.size() / 2, text.size() - 3})
        cases.push_back(text.substr(0, cut));
    for (size_t cut : {size_t(17), size_t(30), binary.size() / 3, binary.size() / 2, binary.size() - 2})
        cases.push_back(binary.substr(0, cut));
    std::string huge = text;
    // The replacements need these exact spellings in cube.x: if find fails, replace throws
    // std::out_of_range and the test ends there.
    huge.replace(huge.find("  8;"), 4, "  999999999;");
    cases.push_back(huge);
    std::string badIndex = text;
    badIndex.replace(badIndex.find("4;0,3,2,1;"), 10, "4;0,3,2,9999;");
    cases.push_back(badIndex);
    std::string nan = text;
    nan.replace(nan.find("4.0;0.0;0.0;"), 12, "nan;inf;-inf;");
    cases.push_back(nan);
    std::string badBinaryCount = binary;
    // In binary .X a two-byte token follows the 16-byte header, then a little-endian 32-bit count
    // at offset 18. Setting its third byte to 0x7F makes the count at least 8323072.
    badBinaryCount[18 + 2] = '\x7f';
    cases.push_back(badBinaryCount);
    int index = 0;
    for (const std::string& bytes : cases)
    {
        // The index has already moved on when the checks below print it, so a failure reported as
        // 3 belongs to malformed2.x.
        const std::string path = TestScratchDir() + "/malformed" + std::to_string(index++) + ".x";
        std::ofstream(path, std::ios::binary) << bytes;
        MessageBoxCapture boxes;
        ZMeshManager manager;
        ZXMesh* m = manager.AcquireXFileMesh(nullptr, ZString::FromUtf8(path));
        ASSERT_NE(m, nullptr);
        // A damaged file may still load in part, but whatever mesh comes out has to be valid.
        if (m->GetMesh())
        {
            EXPECT_TRUE(IsValidMesh(SnapshotMesh(m->GetMesh()))) << index;
        }
        // These two must fail outright: an impossible count and coordinates that are not finite
        // leave nothing usable.
        if (bytes == huge || bytes == nan)
        {
            EXPECT_EQ(m->GetMesh(), nullptr) << index;
        }
        m->Release();
    }
}

// Files that crash the importer (a segmentation fault, an assertion abort) end only the
// reader program: the model fails to load like any unreadable one and the next loads.
TEST(XFileModels, FilesThatCrashTheImporterFailCleanly)
{
    // One manager serves both damaged files and the cube, which shows that it keeps working after
    // a crash of the reader.
    ZMeshManager manager;
    for (const char* name : {"segv.x", "triangulate-abort.x"})
    {
        // A new capture for each file, so the text found below comes from this load and not from
        // the one before.
        zplat::DebugCapture debug;
        const ZString path = ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/tests/data/damaged/" + name);
        ZXMesh* m = manager.AcquireXFileMesh(nullptr, path);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->GetMesh(), nullptr) << name;
        EXPECT_EQ(m->GetType(), 2) << name;
        EXPECT_NE(debug.Text().find(std::string(name) + ": the reader crashed"), std::string::npos) << debug.Text();
        m->Release();
    }
    ZXMesh* cube = manager.AcquireXFileMesh(nullptr, ZString::FromUtf8(TestDataPath("cube.x")));
    ASSERT_NE(cube, nullptr);
    EXPECT_NE(cube->GetMesh(), nullptr);
    cube->Release();
}
