// A text's characters built ahead on worker threads through the mesh registry:
// every character mesh is, byte for byte, the one the characters built one
// after another give, in the same registry slots, and the random sequence ends
// where it would have.
#include "foundation/font_list.h"
#include "geometry/extrusion_style.h"
#include "geometry/glyph_mesh.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/recent_ring.h"
#include "layers/text_engine.h"
#include "layers/text_glyph_source.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/sys/crt_random.h"
#include "text_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Returns the vertex buffer's bytes followed by the index buffer's, so comparing two results
// compares both buffers at once. A null mesh gives an empty vector. Each buffer is copied before
// its unlock, because the locked pointer is good only until then and p is reused for the second
// lock.
std::vector<std::uint8_t> BytesOf(ID3DXMesh* mesh)
{
    std::vector<std::uint8_t> bytes;
    if (mesh == nullptr)
        return bytes;
    void* p = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, &p);
    bytes.assign(static_cast<std::uint8_t*>(p),
                 static_cast<std::uint8_t*>(p) + std::size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex());
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(D3DLOCK_READONLY, &p);
    // Three indices a face, 4 bytes wide with D3DXMESH_32BIT and 2 otherwise: 100 faces with
    // 16-bit indices make 600 bytes.
    const std::size_t indexBytes = std::size_t(mesh->GetNumFaces()) * 3 * ((mesh->GetOptions() & D3DXMESH_32BIT) ? 4 : 2);
    bytes.insert(bytes.end(), static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + indexBytes);
    mesh->UnlockIndexBuffer();
    return bytes;
}

class TextGlyphBuildsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SharedDevice() == nullptr)
            GTEST_SKIP() << "no headless device";
        g_RenderDevice.AttachDevice(SharedDevice());
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        fonts.Fill();
        SetFontList(&fonts);
        InstallFontExtentMeasurer();
        // The earlier source is kept so that TearDown can put it back.
        previousSource = SetTextGlyphSource(nullptr);
    }
    void TearDown() override
    {
        SetTextGlyphSource(previousSource);
        // The installed list is a member of this fixture, so the global pointer is cleared before
        // the fixture is destroyed.
        SetFontList(nullptr);
    }
    ZFontList fonts;
    ZTextGlyphSource* previousSource = nullptr;
};

}  // namespace

// Runs two builds from one random state and one recent ring: first a BuildGlyphMesh call for each
// distinct character, then a single ZText::SetText. The first run's bytes, character order and
// final random state are what the second is held to.
TEST_F(TextGlyphBuildsTest, CharactersBuiltAheadAreTheOnesBuiltInTurn)
{
    struct Case {
        const char16_t* font;
        int style;
        float bevel;
    };
    const Case cases[] = {
        {u"DejaVu Sans", StyleRoundBevel, 2.0f},
        {u"Liberation Serif", StyleFlat, 0.0f},
        {u"DejaVu Sans Mono", StyleSequinned, 2.0f},
    };
    const ZString text(u"Sphinx of black quartz, judge my vow! 2468 ok??");
    for (const Case& c : cases)
    {
        ZMeshManager registry;
        // The slot checks below look in this registry, so they mean something only if it is the
        // installed one.
        if (ZMeshManager::GetInstance() != &registry)
            GTEST_SKIP() << "another mesh registry is installed";
        ZGlyphKey key;
        key.fontName = c.font;
        key.style = c.style;
        key.bevel = D3DXVECTOR3(c.bevel, c.bevel, 0.0f);

        // In turn: the distinct characters in the order of their first use.
        const std::uint32_t start = 777u;
        // Copied before the first run can change it; without putting both the ring and the random
        // state back, the second run would start from something else.
        const ZRecentRing ring = GetRecentRing();
        zplat::SetCrtRandomState(start);
        float bottom = 0, top = 0;
        GetTextGlyphSource()->GetNormalisedExtent(key.fontName, SharedDevice(), bottom, top);
        // The measured extent goes into the key that both runs share, so a difference in the
        // meshes can't come from the font's bottom or top.
        key.fontBottom = bottom;
        key.fontTop = top;
        std::u16string order;
        std::vector<std::vector<std::uint8_t>> inTurn;
        for (int i = 0; i < text.GetLength(); ++i)
        {
            const char16_t ch = text.GetAt(i);
            // Codes up to 32 get no mesh, and a repeated character is built once. This text has 33
            // distinct characters: 'S' is 0, 'p' is 1 and the final '?' is 32.
            if (ch <= 32 || order.find(ch) != std::u16string::npos)
                continue;
            ZGlyphKey k = key;
            k.character = ch;
            ZBox box{};
            ID3DXMesh* mesh = BuildGlyphMesh(SharedDevice(), k, box);
            ASSERT_NE(mesh, nullptr) << char(ch);
            inTurn.push_back(BytesOf(mesh));
            mesh->Release();
            order.push_back(ch);
        }
        const std::uint32_t endInTurn = zplat::CrtRandomState();

        // The text layer's way, from the same start.
        zplat::SetCrtRandomState(start);
        SetRecentRing(ring);
        const int builds = ZGlyphMesh::GetBuildCount();
        ZText built;
        ASSERT_TRUE(built.SetText(text, key, SharedDevice()));
        // The counter runs on across cases, so the difference is compared: 33 builds, not one for
        // every character of the text.
        EXPECT_EQ(ZGlyphMesh::GetBuildCount() - builds, static_cast<int>(order.size()));
        EXPECT_EQ(zplat::CrtRandomState(), endInTurn) << ZString(c.font).ToUtf8();
        for (int i = 0; i < text.GetLength(); ++i)
        {
            const char16_t ch = text.GetAt(i);
            if (ch <= 32)
                continue;
            const std::size_t k = order.find(ch);
            ZXMesh* glyph = built.GetGlyph(i);
            ASSERT_NE(glyph, nullptr) << char(ch);
            // The slot number is the index of the first use: the 'o' in "of", "vow" and "ok" is
            // slot 6 all three times.
            EXPECT_EQ(glyph, registry.GetSlot(static_cast<int>(k))) << "slot of '" << char(ch) << "'";
            EXPECT_TRUE(BytesOf(glyph->GetMesh()) == inTurn[k]) << ZString(c.font).ToUtf8() << " '" << char(ch) << "'";
        }
        // The glyphs are given back while the registry of this pass still exists.
        built.ReleaseGlyphs();
    }
}
