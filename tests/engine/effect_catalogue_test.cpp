// The effect catalogue: its rows, finding a row by path, classifying texture
// files, choosing effects and textures that fit each other, and the
// description with its verdict on the graphics card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "effect_test_support.h"
#include "engine/effect_catalogue.h"

namespace {

using zfxtest::EffectDeviceTest;

// Constructing a catalogue makes it the shared instance. Here it lives on the stack, so each test
// that builds one calls ClearInstance before it goes out of scope; clearing only forgets the
// pointer and leaves the object to its owner.
TEST(EffectCatalogue, RowsAndInstance)
{
    {
        ZEffectCatalogue catalogue;
        EXPECT_EQ(ZEffectCatalogue::GetInstance(), &catalogue);
        EXPECT_EQ(catalogue.GetCount(), 34);
        ZEffectCatalogue::ClearInstance();
        EXPECT_EQ(ZEffectCatalogue::GetInstance(), nullptr);
    }
    // A sample of the table by position. A slot number is the kind of texture the effect expects
    // there, in the numbering of ClassifyTextureFile, with -1 for an unused slot and 0 for one
    // where a plain picture is optional.
    struct Row {
        int row;
        const char* path;
        int slot1, slot2;
    };
    for (const Row& r : {Row{0, "NotTextured.fx", -1, -1}, Row{2, "BumpMap.fx", 4, -1}, Row{4, "CubeMapDDS.fx", 6, -1},
                         Row{6, "Lightened.fx", 0, -1}, Row{8, "Masked.fx", 1, -1}, Row{16, "TonalArtMap.fx", 5, -1},
                         Row{17, "MultiTexture\\Reflection_BumpMap.fx", 2, 4},
                         Row{21, "MultiTexture\\Colourmap_TonalArtMap.fx", 1, 5},
                         Row{22, "MultiTexture\\Colourmap_CartoonMap.fx", 1, 3},
                         Row{24, "Animation\\Stripes.fx", -1, -1}, Row{33, "Filters\\Stripes.fx", 1, -1}}) {
        // No catalogue is registered at this point, so the table can be read without an instance.
        const ZEffectEntry* e = ZEffectCatalogue::GetEntry(r.row);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ZString(e->path).ToUtf8(), r.path);
        EXPECT_EQ(e->slot1, r.slot1) << r.path;
        EXPECT_EQ(e->slot2, r.slot2) << r.path;
    }
    // With 34 rows the last valid index is 33; indexes outside the table on either side give null
    // instead of an entry.
    EXPECT_EQ(ZEffectCatalogue::GetEntry(34), nullptr);
    EXPECT_EQ(ZEffectCatalogue::GetEntry(-1), nullptr);
}

// Several rows can match the end of one path: colourmap_bumpmap.fx also ends in BumpMap.fx, row 2,
// yet row 18 must win. Letter case and the direction of slashes do not matter, and the folder
// tells the two Stripes.fx rows apart. An empty path means row 6, Lightened.fx, while an unknown
// name gives -1.
TEST(EffectCatalogue, FindEffectTakesTheLongestMatchingPath)
{
    ZEffectCatalogue catalogue;
    struct Case {
        const char16_t* path;
        int row;
    };
    for (const Case& c : {Case{u"", 6}, Case{u"C:\\Media\\Effects\\MultiTexture/ColourMap_BumpMap.fx", 18},
                          Case{u"/media/effects/multitexture/colourmap_bumpmap.fx", 18},
                          Case{u"Effects\\Filters\\Stripes.fx", 33}, Case{u"Effects\\Animation\\Stripes.FX", 24},
                          Case{u"x\\Lightened_Additive.fx", 7}, Case{u"x\\NotLightened_Subtractive.fx", 11},
                          Case{u"x\\CubeMapDDS_Lightened.fx", 5}, Case{u"x\\Other.fx", -1}})
        EXPECT_EQ(catalogue.FindEffect(ZString(c.path)), c.row) << ZString(c.path).ToUtf8();
    ZEffectCatalogue::ClearInstance();
}

TEST(EffectCatalogue, ClassifyTextureFile)
{
    // The kind comes from words in the file name, not from the picture: -1 for no file, 1 for a
    // plain picture, movie or capture, 2 and up for special maps. The extension alone is not
    // enough for a cube map, as sky.dds stays 1, and colourmap outweighs reflection in
    // my_colourmap_reflection.png.
    struct Case {
        const char16_t* name;
        int kind;
    };
    for (const Case& c : {Case{u"", -1}, Case{u"Wood.jpg", 1}, Case{u"clip.AVI", 1}, Case{u"videocapture", 1},
                          Case{u"VideoCapture2", 1}, Case{u"my_colourmap_reflection.png", 1},
                          Case{u"ReflectionMap_Gold.jpg", 2}, Case{u"spheremap.png", 2}, Case{u"cartoon_red.bmp", 3},
                          Case{u"bumpmap_crusty.png", 4}, Case{u"rock_NormalMap.tga", 4},
                          Case{u"tonalartmap_crisscross.png", 5}, Case{u"Cubemap.dds", 6}, Case{u"sky.dds", 1},
                          Case{u"cube.png", 1}})
        EXPECT_EQ(ZEffectCatalogue::ClassifyTextureFile(ZString(c.name)), c.kind) << ZString(c.name).ToUtf8();
    // Slot 0 takes an empty or a plain texture but no special map, whereas slot 4 takes its own
    // kind. An unused slot, -1, does not accept a picture.
    EXPECT_TRUE(ZEffectCatalogue::SlotAccepts(0, -1));
    EXPECT_TRUE(ZEffectCatalogue::SlotAccepts(0, 1));
    EXPECT_FALSE(ZEffectCatalogue::SlotAccepts(0, 2));
    EXPECT_TRUE(ZEffectCatalogue::SlotAccepts(4, 4));
    EXPECT_FALSE(ZEffectCatalogue::SlotAccepts(-1, 1));
    // The second argument is the texture position, so an effect with two plain slots gets two
    // different pictures, Wood.jpg and bix.png. Kind 0 has no default, since that slot may stay
    // empty.
    EXPECT_EQ(ZEffectCatalogue::DefaultTextureForKind(1, 0).ToUtf8(), "Wood.jpg");
    EXPECT_EQ(ZEffectCatalogue::DefaultTextureForKind(1, 1).ToUtf8(), "bix.png");
    EXPECT_EQ(ZEffectCatalogue::DefaultTextureForKind(6, 0).ToUtf8(), "Cubemap.dds");
    EXPECT_EQ(ZEffectCatalogue::DefaultTextureForKind(0, 0).ToUtf8(), "");
}

// ChooseEffect rewrites its three strings in place and returns which of them changed, as a sum: 1
// for the first texture, 2 for the second, 4 for the effect. Swapping both textures and setting an
// effect gives 1 + 2 + 4 = 7. In modes 1 and 2 the effect follows the textures; in mode 4 the
// textures follow the effect. An effect it picks comes back in lower case, while one left alone
// keeps its spelling.
TEST(EffectCatalogue, ChooseEffect)
{
    ZEffectCatalogue catalogue;
    struct Case {
        const char16_t *t1, *t2, *effect;
        int mode;
        int result;
        const char *t1After, *t2After, *effectAfter;
    };
    // One trace: Lightened.fx in mode 4 has slots 0 and -1. Cubemap.dds is kind 6, which slot 0
    // refuses, and kind 0 has no default, so the first texture is emptied and the result is 1.
    const Case cases[] = {
        // Textures chosen with no effect: a fitting row, swapping the textures when only that fits.
        {u"bumpmap_crusty.png", u"Wood.jpg", u"", 1, 7, "Wood.jpg", "bumpmap_crusty.png",
         "multitexture\\colourmap_bumpmap.fx"},
        {u"Wood.jpg", u"bumpmap_crusty.png", u"", 2, 4, "Wood.jpg", "bumpmap_crusty.png",
         "multitexture\\colourmap_bumpmap.fx"},
        {u"", u"", u"", 1, 4, "", "", "nottextured.fx"},
        {u"Wood.jpg", u"", u"", 1, 4, "Wood.jpg", "", "lightened.fx"},
        {u"cartoon_red.bmp", u"", u"", 1, 4, "cartoon_red.bmp", "", "cartoonmap.fx"},
        // The current effect fits, or is not in the catalogue: left alone.
        {u"Wood.jpg", u"", u"Effects\\Masked.fx", 1, 0, "Wood.jpg", "", "Effects\\Masked.fx"},
        {u"Cubemap.dds", u"", u"Effects\\Mine.fx", 1, 0, "Cubemap.dds", "", "Effects\\Mine.fx"},
        {u"Cubemap.dds", u"", u"Effects\\Lightened.fx", 1, 4, "Cubemap.dds", "", "cubemapdds.fx"},
        // No row fits and a texture is missing: nothing.
        {u"", u"cartoon_red.bmp", u"", 1, 0, "", "cartoon_red.bmp", ""},
        // An effect chosen: the textures follow.
        {u"Cubemap.dds", u"", u"Lightened.fx", 4, 1, "", "", "Lightened.fx"},
        {u"Wood.jpg", u"bix.png", u"BumpMap.fx", 4, 3, "bumpmap_crusty.png", "", "BumpMap.fx"},
        {u"Wood.jpg", u"x.png", u"MultiTexture\\Reflection_BumpMap.fx", 4, 3, "ReflectionMap_Gold.jpg",
         "bumpmap_crusty.png", "MultiTexture\\Reflection_BumpMap.fx"},
        {u"", u"", u"MultiTexture\\ColourMap_ColourMap.fx", 4, 3, "Wood.jpg", "bix.png",
         "MultiTexture\\ColourMap_ColourMap.fx"},
        {u"Wood.jpg", u"", u"Masked.fx", 4, 0, "Wood.jpg", "", "Masked.fx"},
        {u"Wood.jpg", u"", u"Unknown.fx", 4, 0, "Wood.jpg", "", "Unknown.fx"},
        {u"Wood.jpg", u"", u"Masked.fx", 3, 0, "Wood.jpg", "", "Masked.fx"},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, because the call writes to them and the checks below
        // compare against the case's own text.
        ZString t1(c.t1), t2(c.t2), effect(c.effect);
        EXPECT_EQ(catalogue.ChooseEffect(t1, t2, effect, c.mode), c.result) << ZString(c.effect).ToUtf8();
        EXPECT_EQ(t1.ToUtf8(), c.t1After) << ZString(c.t1).ToUtf8();
        EXPECT_EQ(t2.ToUtf8(), c.t2After) << ZString(c.t2).ToUtf8();
        EXPECT_EQ(effect.ToUtf8(), c.effectAfter) << ZString(c.effect).ToUtf8();
    }
    ZEffectCatalogue::ClearInstance();
}

// The verdict needs the device's shader versions.
class EffectDescriptionTest : public EffectDeviceTest {
protected:
    // Each call overwrites the same file, so a description must be read before the next Write.
    ZString Write(const std::string& text)
    {
        const auto dir = std::filesystem::path(ZM_BINARY_DIR) / "test_scratch" / "effects";
        std::filesystem::create_directories(dir);
        const auto p = dir / "description.fx";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(p, std::ios::binary) << text;
        return ZString::FromUtf8(p.string());
    }
};

TEST_F(EffectDescriptionTest, DescriptionAndVerdict)
{
    ZEffectCatalogue catalogue;
    // Begins with a space because it is joined straight onto the sentence naming the versions.
    const std::string ok = " Your graphics card is well-equipped for the job!";
    struct Case {
        std::string text, expected;
    };
    // The highest version named counts, wherever it stands: vs_2_0 before vs_1_1 reports 2.0. A
    // description without its closing quote is dropped while the versions are still read, and a
    // text naming no version gets no verdict. With only a pixel shader the sentence keeps its
    // joining words, hence the double space.
    const Case cases[] = {
        {"string description = \"Shiny.\";\ncompile vs_1_1 compile ps_2_0",
         "Shiny.\n\nThis effect requires a graphics card that supports Vertex Shader version 1.1 and Pixel Shader "
         "version 2.0" + ok},
        {"description = \"Only vs\"; vs_2_0 vs_1_1", "Only vs\n\nThis effect requires a graphics card that supports "
                                                     "Vertex Shader version 2.0" + ok},
        {"ps_2_0 only", "This effect requires a graphics card that supports  and Pixel Shader version 2.0" + ok},
        {"description = \"No shaders here\";", "No shaders here"},
        {"description = \"unterminated; vs_1_1", "This effect requires a graphics card that supports Vertex Shader "
                                                 "version 1.1" + ok},
        {"VS_2_0 \"description\" is case-sensitive", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue.GetEffectDescription(Write(c.text), *rd).ToUtf8(), c.expected) << c.text;
    // A file that cannot be found gives an empty description, the same as an empty file.
    EXPECT_EQ(catalogue.GetEffectDescription(ZString(u"/no/such/file.fx"), *rd).ToUtf8(), "");
    // A version beyond the card's gets the warning and no praise.
    EXPECT_EQ(catalogue.GetEffectDescription(Write("vs_1_1 ps_4_9"), *rd).ToUtf8(),
              "Your hardware is not powerful enough for this effect. This effect requires a graphics card that "
              "supports Vertex Shader version 1.1 and Pixel Shader version 4.9");
    ZEffectCatalogue::ClearInstance();
}

}  // namespace
