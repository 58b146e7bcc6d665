// Character meshes built side by side on worker threads are, byte for byte,
// those built one after another on the calling thread, and leave the calling
// thread's random sequence and ring of recent vertices as those would.
#include "glyph_device.h"

#include "geometry/extrusion_style.h"
#include "geometry/glyph_builds.h"
#include "geometry/glyph_key.h"
#include "geometry/recent_ring.h"
#include "platform/sys/crt_random.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Vertex and index bytes, counts and layout box of one build.
struct MeshBytes {
    // Stays false for a null mesh, and the other fields then keep their zero or empty defaults, so
    // two failed builds compare equal and a failed one differs from one that succeeded.
    bool built = false;
    DWORD faces = 0, vertices = 0, options = 0;
    std::vector<std::uint8_t> vertexBytes, indexBytes;
    float box[6] = {};

    // The box is compared by its bits, not as floats, so 0.0 against -0.0 counts as a difference.
    // Tolerances have no place here, since the claim under test is byte equality.
    bool operator==(const MeshBytes& o) const
    {
        return built == o.built && faces == o.faces && vertices == o.vertices && options == o.options &&
               vertexBytes == o.vertexBytes && indexBytes == o.indexBytes && std::memcmp(box, o.box, sizeof box) == 0;
    }
};

// Copies what it needs out of the mesh, so the caller may release the mesh straight afterwards.
// For a null mesh the box is ignored, and whatever a failed build wrote there does not enter the
// comparison.
MeshBytes BytesOf(ID3DXMesh* mesh, const ZBox& box)
{
    MeshBytes m;
    if (mesh == nullptr)
        return m;
    m.built = true;
    m.faces = mesh->GetNumFaces();
    m.vertices = mesh->GetNumVertices();
    m.options = mesh->GetOptions();
    const std::size_t vertexSize = std::size_t(m.vertices) * mesh->GetNumBytesPerVertex();
    // Three indices per face, of four bytes in a 32-bit mesh and two otherwise: 100 faces of a
    // 16-bit mesh take 600 bytes.
    const std::size_t indexSize = std::size_t(m.faces) * 3 * ((m.options & D3DXMESH_32BIT) ? 4 : 2);
    void* p = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, &p);
    // The copy has to be made between lock and unlock, because the pointer is only good while the
    // buffer is locked.
    m.vertexBytes.assign(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + vertexSize);
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(D3DLOCK_READONLY, &p);
    m.indexBytes.assign(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + indexSize);
    mesh->UnlockIndexBuffer();
    const float b[6] = {box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ};
    std::memcpy(m.box, b, sizeof b);
    return m;
}

// What one run over all keys leaves behind. The random state and the ring are read after the last
// build, so they show the combined effect of the whole run and not that of a single glyph.
struct Outcome {
    std::vector<MeshBytes> meshes;
    std::uint32_t random = 0;
    ZRecentRing ring;
};

bool SameRing(const ZRecentRing& a, const ZRecentRing& b)
{
    return a.position == b.position && std::equal(std::begin(a.entries), std::end(a.entries), b.entries);
}

class GlyphBuildsTest : public GlyphDeviceTest
{
protected:
    // The keys built from the given start (random state and ring): one after
    // another here (workers 0 of this function), or by BuildGlyphMeshes.
    static Outcome Build(const std::vector<ZGlyphKey>& keys, unsigned workers, std::uint32_t random,
                         const ZRecentRing& ring, unsigned* takenApart = nullptr)
    {
        // The caller's random state and ring are put aside here and restored at the end. Runs
        // therefore don't influence one another, and two runs given the same start can be compared
        // directly.
        const std::uint32_t savedRandom = zplat::CrtRandomState();
        const ZRecentRing savedRing = GetRecentRing();
        zplat::SetCrtRandomState(random);
        SetRecentRing(ring);
        Outcome out;
        if (workers == 0)
        {
            // The reference run: the keys are built in order, and each build starts from the
            // random state and ring its predecessor left. The worker path has to reproduce this
            // chain.
            for (const ZGlyphKey& key : keys)
            {
                ZBox box{};
                ID3DXMesh* mesh = BuildGlyphMesh(s_device, key, box);
                out.meshes.push_back(BytesOf(mesh, box));
                if (mesh != nullptr)
                    mesh->Release();
            }
        }
        else
        {
            // Results are stored in the order they are returned. The test compares them with the
            // reference by index, so the glyphs must come back in key order, whichever worker
            // finishes first.
            for (const ZBuiltGlyph& glyph : BuildGlyphMeshes(s_device, keys, workers, takenApart))
            {
                out.meshes.push_back(BytesOf(glyph.mesh, glyph.layoutBox));
                if (glyph.mesh != nullptr)
                    glyph.mesh->Release();
            }
        }
        // Read before the two restoring calls below, which would otherwise overwrite the state
        // being recorded.
        out.random = zplat::CrtRandomState();
        out.ring = GetRecentRing();
        zplat::SetCrtRandomState(savedRandom);
        SetRecentRing(savedRing);
        return out;
    }
};

}  // namespace

TEST_F(GlyphBuildsTest, WorkerThreadsBuildTheSameBytesAsOneThread)
{
    struct Case {
        const char16_t* font;
        int style;
        float bevel;
        float explosion;
        int quality;
    };
    const Case cases[] = {
        {u"DejaVu Sans", StyleFlat, 0.0f, 0.0f, 1},
        {u"DejaVu Sans", StyleRoundBevel, 2.0f, 0.0f, 1},
        {u"Liberation Serif", StyleStraightBevel, 3.0f, 0.0f, 2},
        {u"DejaVu Serif", StyleRoundBevel, 1.5f, 0.0f, 0},
        {u"DejaVu Sans", StyleHairy, 2.0f, 0.0f, 1},       // decorations draw random numbers
        {u"Liberation Sans", StyleSolid, 0.0f, 30.0f, 1},  // so does an explosion
        {u"DejaVu Sans", StylePixels, 0.0f, 0.0f, 1},
        {u"DejaVu Sans", StyleOutlineRoundBevel, 2.0f, 0.0f, 1},
    };
    // Twelve characters, one of them a space. A space has no outline and gives no mesh, so the
    // list also covers a failed build in the middle of a run.
    const std::u16string text = u"Ag&@l1Qx%8 W";
    ZRecentRing empty;
    // No vertex has the index -1, so this ring can match nothing in a new build.
    std::fill(std::begin(empty.entries), std::end(empty.entries), -1);
    // A ring as a long build leaves it, and one whose small indices a new build
    // could match: those builds are redone on the calling thread.
    ZRecentRing late{{4100, 4101, 4102, 4095, 4096, 4097, 4098, 4099}, 3};
    ZRecentRing early{{0, 1, 2, 3, 4, 5, 6, 7}, 6};
    for (const Case& c : cases)
    {
        std::vector<ZGlyphKey> keys;
        for (char16_t ch : text)
        {
            ZGlyphKey key;
            key.fontName = c.font;
            key.character = ch;
            key.style = c.style;
            key.bevel = D3DXVECTOR3(c.bevel, c.bevel, 0.0f);
            key.explosion = c.explosion;
            key.quality = c.quality;
            keys.push_back(key);
        }
        for (const ZRecentRing* start : {&empty, &late, &early})
        {
            const ZRecentRing& ring = *start;
            // The reference is made anew for each ring, because the starting ring is part of the
            // input and may change which vertices a build reuses.
            const Outcome one = Build(keys, 0, 4242u, ring);
            int built = 0;
            for (const MeshBytes& m : one.meshes)
                built += m.built ? 1 : 0;
            // Guards against a comparison of empty results, which would pass trivially. Of the
            // twelve characters the space is expected to fail, which leaves room for one more.
            EXPECT_GE(built, 10) << ZString(c.font).ToUtf8() << " style " << c.style;
            for (unsigned workers : {1u, 2u, 3u, 5u})
            {
                unsigned taken = 0;
                const Outcome apart = Build(keys, workers, 4242u, ring, &taken);
                // Most builds of a usual start are taken from the workers.
                if (workers >= 2 && start != &early)
                {
                    // At least 6 of the 12 keys must come from the workers. Without this check, a
                    // version that rebuilt everything on the calling thread would still give equal
                    // bytes and pass.
                    EXPECT_GE(taken, keys.size() / 2) << "style " << c.style << ", " << workers << " workers";
                }
                ASSERT_EQ(apart.meshes.size(), one.meshes.size());
                for (std::size_t i = 0; i < keys.size(); ++i)
                    EXPECT_TRUE(apart.meshes[i] == one.meshes[i])
                        << ZString(c.font).ToUtf8() << " style " << c.style << " '" << char(text[i]) << "', "
                        << workers << " workers";
                EXPECT_EQ(apart.random, one.random) << "style " << c.style << ", " << workers << " workers";
                EXPECT_TRUE(SameRing(apart.ring, one.ring)) << "style " << c.style << ", " << workers << " workers";
            }
        }
    }
}
