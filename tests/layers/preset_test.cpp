/*
 * Checks how a layer's look travels through a preset file, and how a show is saved together with
 * its media. SavePreset writes the file, ReadPreset fills a ZPresetRecord and returns a code for
 * the kind of preset, and ApplyPreset puts the record's values into another layer and its keys.
 * Older, newer and damaged presets are written by hand as UTF-16 text, so that cases SavePreset
 * would not produce can be read too. The tests work on real files under the fixture's folder, and
 * problems met while saving a show are looked for in app.messages.
 */
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/particle_layer.h"
#include "layers/text_layer.h"
#include "show/preset.h"
#include "show_fixture.h"

#include <filesystem>

namespace {

// Every line, the last one included, ends in CR LF. A file that has to break off in the middle of
// a line is therefore spelled out without this helper.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

TEST_F(ShowTest, PresetRoundTripAndApplyKeepsKeyTimesAndParent)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
    ZLayer* source = show.GetLayer(3);
    source->SetChoice(1, 5);
    source->CurrentValues().values[6] = {0.1f, 0.2f, 0.3f};
    ASSERT_TRUE(source->SavePreset(Path("look.zmp")));
    // Position 2 leaves room for the two-byte UTF-16 mark at the start. The explicit length is
    // needed because the text contains zero bytes; 38 bytes are 19 characters, up to the blank
    // before the version number, which is checked through the record below.
    EXPECT_TRUE(Bytes("look.zmp").find(std::string("Z\0a\0n\0t\0h\0M\0i\0r\0o\0v\0a\0 \0P\0r\0e\0s\0e\0t\0 \0004", 38)) == 2);

    ZPresetRecord record;
    ASSERT_EQ(ReadPreset(Path("look.zmp"), record), kPresetText);
    EXPECT_EQ(record.version, 4);
    EXPECT_EQ(record.layerKind, kLayerText);
    // Choices are stored counting from one: choice 5 is written as 6 and becomes 5 again when
    // applied.
    EXPECT_TRUE(record.typeCode[1].isEqual(u"6"));
    EXPECT_EQ(record.values[record.FindCode(u"COL")].y, 0.2f);

    ZLayer* target = new ZTextLayer(&show, u"Other", 1, 1, 1, u"Arial Black", 19, 3, u"DEFAULT");
    ASSERT_TRUE(show.AddLayer(target));
    // The two keys get different first values, 0 and 2000, so that the comparison after
    // ApplyPreset can show both were replaced.
    for (int t : {0, 2000})
    {
        target->CurrentValues().time = t;
        target->CurrentValues().values[0].x = static_cast<float>(t);
        target->SetKey();
    }
    // Puts the current time between the keys; applying must neither move it nor add a key there.
    target->CurrentValues().time = 1000;
    target->ApplyPreset(record);
    ASSERT_EQ(target->GetKeyCount(), 2);
    EXPECT_EQ(target->GetKeyTime(1), 2000);
    // Equal now, though they were 0 and 2000: the preset's single set of values went into both
    // keys, while the key times stayed.
    EXPECT_EQ(target->GetKey(0).values[0].x, target->GetKey(1).values[0].x);
    EXPECT_EQ(target->GetKey(1).values[6].z, 0.3f);
    EXPECT_EQ(target->GetChoice(1), 5);
    EXPECT_EQ(target->GetTime(), 1000);
    EXPECT_EQ(target->GetParentNumber(), 4);   // the layer keeps its parent

    // A name that is no file is looked up in the presets folder.
    std::filesystem::copy_file(dir / "look.zmp", dir / "Presets" / "named.zmp");
    EXPECT_EQ(ReadPreset(u"named.zmp", record), kPresetText);
}

TEST_F(ShowTest, PresetClassesAndRefusals)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int expected;
    };
    // LAY names the kind and PAL decides between free (0) and with a parent (1 or 2 here). Kind
    // names match in either case, and version 3 is still read, but 5 is refused. A file that
    // breaks off inside its KEY line keeps the kind read before it.
    const Case cases[] = {
        {"child text", Utf16(Lines({"ZanthMirova Preset 4", "", "LAY\tText", "KEY\t0", "PAL\t2"})), kPresetTextWithParent},
        {"free particle", Utf16(Lines({"ZanthMirova Preset 4", "", "LAY\tParticle", "KEY\t0", "PAL\t0"})), kPresetParticle},
        {"child particle", Utf16(Lines({"ZanthMirova Preset 3", "", "LAY\tparticle", "KEY\t0", "PAL\t1"})), kPresetParticleWithParent},
        {"no tags", Utf16(Lines({"ZanthMirova Preset 4", "", "KEY\t0", "COL\t1\t1\t1"})), kPresetNone},
        {"newer", Utf16(Lines({"ZanthMirova Preset 5", "", "LAY\tCamera", "KEY\t0"})), kPresetNone},
        {"no version", Utf16(Lines({"ZanthMirova Preset x", "", "LAY\tCamera", "KEY\t0"})), kPresetNone},
        {"a show", Utf16(Lines({"ZanthMirova Show 4", "", "LAY\tCamera", "KEY\t0"})), kPresetNone},
        {"binary", std::string("\x01\x02\xFF", 3), kPresetNone},
        {"truncated", Utf16("ZanthMirova Preset 4\r\n\r\nLAY\tLight\r\nKEY"), kPresetLight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes("p.zmp", c.bytes);
        ZPresetRecord record;
        EXPECT_EQ(ReadPreset(Path("p.zmp"), record), c.expected);
        if (c.expected == kPresetNone)
        {
            // A refused file leaves the kind at -1, so the record itself also tells that nothing
            // usable was read.
            EXPECT_EQ(record.layerKind, -1);
        }
    }
    ZPresetRecord record;
    EXPECT_EQ(ReadPreset(Path("missing.zmp"), record), kPresetNone);
}

TEST_F(ShowTest, OldPresetsKeepTheirUpgradeAndRelativePathsBecomeAbsolute)
{
    // A version 3 file with one relative and one absolute path, to show which of them ReadPreset
    // rewrites.
    WriteBytes("old.zmp", Utf16(Lines({"ZanthMirova Preset 3", "", "LAY\tText", "TP3\t2",
                                       "MPA\tpictures\\wood.png", "FXP\t/abs/x.fx", "KEY\t0",
                                       "COL\t0.5\t0.5\t0.5"})));
    ZPresetRecord record;
    ASSERT_EQ(ReadPreset(Path("old.zmp"), record), kPresetText);
    // The relative path is joined to the folder of the preset, not to the working directory, and
    // keeps its backslashes.
    EXPECT_EQ(record.texturePath[0].ToUtf8(), (dir / "old.zmp").parent_path().string() + "\\pictures\\wood.png");
    EXPECT_EQ(record.effectPath.ToUtf8(), "/abs/x.fx");

    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
    ZLayer* text = show.GetLayer(3);
    for (int t : {0, 1000})
    {
        text->CurrentValues().time = t;
        text->SetKey();
    }
    text->ApplyPreset(record);
    // Applying this version 3 preset brightens its colour: 0.5 x 1.4325843 is about 0.716. Both
    // keys and the current values must get the factor exactly once.
    EXPECT_FLOAT_EQ(text->GetKey(0).values[6].x, 0.5f * 1.4325843f);
    EXPECT_FLOAT_EQ(text->GetKey(1).values[6].x, 0.5f * 1.4325843f);
    EXPECT_FLOAT_EQ(text->GetValue(6).x, 0.5f * 1.4325843f);
    // The layer ends up with this effect and not with the record's /abs/x.fx.
    EXPECT_EQ(text->GetEffectPath().ToUtf8(), "ReflectionMap.fx");
    EXPECT_TRUE(text->GetTexturePath(0).isEqual(record.texturePath[0]));
}

TEST_F(ShowTest, SavePresetReportsAFailedWrite)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    EXPECT_FALSE(show.GetLayer(0)->SavePreset(Path("no/folder/p.zmp")));
    // A folder already bearing the file's name makes the write fail even though the parent folder
    // exists.
    std::filesystem::create_directories(dir / "taken.zmp");
    EXPECT_FALSE(show.GetLayer(0)->SavePreset(Path("taken.zmp")));
}

TEST_F(ShowTest, SaveWithMediaCopiesBesideTheShowWithoutOverwriting)
{
    std::filesystem::create_directories(dir / "src");
    std::filesystem::create_directories(dir / "out");
    WriteBytes("src/new.png", "new picture");
    WriteBytes("src/kept.png", "the source");
    // Same name as a source file but other contents, so an overwrite would show up in the bytes.
    WriteBytes("out/kept.png", "already there");
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), Path("src/new.png")));
    ZLayer* second = new ZMediaLayer(&show, Path("src/kept.png"));
    ASSERT_TRUE(show.AddLayer(second));
    // This path names a feed and not a file, so it has to come back unchanged, without a copy or a
    // message.
    ZLayer* source = new ZMediaLayer(&show, u"xml:http://feed?/a");
    ASSERT_TRUE(show.AddLayer(source));
    // The true asks for the media to be copied beside the show file.
    ASSERT_TRUE(show.WriteShow(Path("out/show.zm"), true));
    EXPECT_EQ(Bytes("out/new.png"), "new picture");
    EXPECT_EQ(Bytes("out/kept.png"), "already there");
    ZShow back;
    ASSERT_TRUE(back.ReadShow(Path("out/show.zm"), false));
    // The saved paths are bare file names, since the pictures now lie in the show's own folder.
    // That holds for kept.png too, whose copy was skipped.
    EXPECT_TRUE(back.GetLayer(3)->GetTexturePath(0).isEqual(u"new.png"));
    EXPECT_TRUE(back.GetLayer(4)->GetTexturePath(0).isEqual(u"kept.png"));
    EXPECT_TRUE(back.GetLayer(5)->GetTexturePath(0).isEqual(u"xml:http://feed?/a"));
    EXPECT_TRUE(app.messages.empty());

    // A copy that fails is reported by name.
    WriteBytes("src/other.png", "x");
    std::filesystem::create_directories(dir / "ro");
    // Without write permission on the folder no new file can be created in it, which makes the
    // copy fail.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ZLayer* third = new ZMediaLayer(&show, Path("src/other.png"));
    ASSERT_TRUE(show.AddLayer(third));
    // The result is ignored, because the show file goes into the same locked folder; the message
    // is what counts here.
    show.WriteShow(Path("ro/show.zm"), true);
    // Given back before the checks, as entries of a folder without write permission cannot be
    // removed.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
    // (Root may write anyway; then there is nothing to report.)
    if (!std::filesystem::exists(dir / "ro" / "other.png"))
    {
        bool reported = false;
        // Searches the whole list, because other messages may stand beside the one about the
        // picture.
        for (const auto& m : app.messages)
            reported = reported || m.find("other.png") != std::string::npos;
        EXPECT_TRUE(reported);
    }
}

}  // namespace
