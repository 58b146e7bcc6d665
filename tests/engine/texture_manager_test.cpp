// The texture manager with pictures: sharing by exact name, reference counts,
// the hold-and-release bracket, the statistics text and the 300-slot limit.
#include <gtest/gtest.h>

#include "engine/texture_manager.h"
#include "foundation/message_box.h"
#include "media_fixtures.h"
#include "texture_test_support.h"

namespace {

// Looks up small picture files by name through ZTextureManager and checks which ZTexture comes
// back, its reference count and its slot. A lookup either adds a reference to the texture already
// loaded under that exact name or loads the file into a slot, and the last Release empties the
// slot again. Each test therefore pairs its successful lookups with releases before its manager
// goes out of scope. MessageBoxCapture collects reports, so a test can also prove that none were
// made. The IsAvi32Bit test stands apart and needs neither device nor manager.
class TextureManagerTest : public HeadlessDeviceTest {
protected:
    ZString Z(const std::string& s) const { return ZString::FromUtf8(s); }
};

TEST_F(TextureManagerTest, SharesByExactNameAndReleasesAtZero)
{
    ASSERT_TRUE(media_fixtures::WriteBmp(File("Red.bmp"), 4, 2, 0xFF0000));
    ZTextureManager manager;
    MessageBoxCapture boxes;
    ZTexture* a = manager.FindOrLoadTexture(Z(File("Red.bmp")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.FindOrLoadTexture(Z(File("Red.bmp"))), a);
    EXPECT_EQ(a->GetReferences(), 2);
    // A name that differs only in case is another texture (the file resolves either way).
    ZTexture* b = manager.FindOrLoadTexture(Z(File("RED.BMP")));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);

    // A loaded picture spans 0 to 1 in both directions, and its resolution is the size of the
    // file, 4 by 2.
    ZTextureStage stage = a->GetTextureStage();
    EXPECT_NE(stage.texture, nullptr);
    EXPECT_EQ(stage.leftU, 0.0f);
    EXPECT_EQ(stage.rightU, 1.0f);
    EXPECT_EQ(stage.topV, 0.0f);
    EXPECT_EQ(stage.bottomV, 1.0f);
    EXPECT_EQ(stage.resolution[0], 4.0f);
    EXPECT_EQ(stage.resolution[1], 2.0f);
    EXPECT_EQ(stage.mediaKind, 0);
    EXPECT_FALSE(stage.alpha);

    // Hold and release with nobody in between leaves every count as it was.
    manager.HoldAll();
    EXPECT_EQ(a->GetReferences(), 3);
    manager.ReleaseHeld();
    EXPECT_EQ(a->GetReferences(), 2);
    EXPECT_EQ(b->GetReferences(), 1);

    // Two releases answer the two lookups that returned a. Its slot then becomes null, while b
    // stays in slot 1 and is not moved down.
    a->Release();
    a->Release();
    EXPECT_EQ(manager.GetSlot(0), nullptr);
    EXPECT_EQ(manager.GetSlot(1), b);
    b->Release();
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TextureManagerTest, MissingEmptyAndFailedNamesGiveNullSilently)
{
    // Begins with the BMP signature but ends after 5 bytes, so the file is found and opened yet
    // cannot be decoded.
    ASSERT_TRUE(media_fixtures::WriteBytes(File("broken.bmp"), {'B', 'M', 1, 2, 3}));
    ZTextureManager manager;
    MessageBoxCapture boxes;
    EXPECT_EQ(manager.FindOrLoadTexture(ZString()), nullptr);
    EXPECT_EQ(manager.FindOrLoadTexture(Z(File("absent.bmp"))), nullptr);
    EXPECT_EQ(manager.FindOrLoadTexture(Z(File("broken.bmp"))), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
    // None of the three failures may use up a slot.
    EXPECT_EQ(manager.GetSlot(0), nullptr);
}

// All four files hold the same kind of solid picture, so the alpha flag can only come from the
// name: ".png" or ".tga" inside it sets the flag, ".TGA" does not.
TEST_F(TextureManagerTest, AlphaFollowsTheNameCaseSensitively)
{
    struct Case {
        const char* name;
        bool alpha;
    } cases[] = {{"a.png.bmp", true}, {"a.tga.bmp", true}, {"a.TGA.bmp", false}, {"plain.bmp", false}};
    ZTextureManager manager;
    for (const Case& c : cases) {
        ASSERT_TRUE(media_fixtures::WriteBmp(File(c.name), 2, 2, 0x00FF00));
        ZTexture* t = manager.FindOrLoadTexture(Z(File(c.name)));
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->HasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(t->GetTextureStage().alpha, c.alpha) << c.name;
        t->Release();
    }
}

TEST_F(TextureManagerTest, StatisticsText)
{
    ZTextureManager manager;
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Textures\n");
    ASSERT_TRUE(media_fixtures::WriteBmp(File("one.bmp"), 8, 4, 0x123456));
    ASSERT_TRUE(media_fixtures::WriteBmp(File("two.png.bmp"), 2, 2, 0x123456));
    ZTexture* one = manager.FindOrLoadTexture(Z(File("one.bmp")));
    ZTexture* two = manager.FindOrLoadTexture(Z(File("two.png.bmp")));
    // The pointer is not kept because it equals one, but the lookup still adds a reference. That
    // is why one is released twice below.
    manager.FindOrLoadTexture(Z(File("one.bmp")));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(),
              "\nTexture\tRefs\n1\t2\tone.bmp, (8 x 4 x 1)\n2\t1\ttwo.png.bmp, (2 x 2 x 1), Alpha Channel\n");
    one->Release();
    one->Release();
    // The first column counts the lines printed, not the slots: two.png.bmp moves from 2 to 1 once
    // one.bmp is gone, although textures keep their slots.
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nTexture\tRefs\n1\t1\ttwo.png.bmp, (2 x 2 x 1), Alpha Channel\n");
    two->Release();
}

TEST_F(TextureManagerTest, The301stTextureIsRefused)
{
    ASSERT_TRUE(media_fixtures::WriteBmp(File("p.bmp"), 1, 1, 0xFFFFFF));
    ZTextureManager manager;
    std::vector<ZTexture*> loaded;
    // 301 names for the one file: "dir/p.bmp", "dir/./p.bmp", "dir/././p.bmp" ...
    std::string prefix = folder.string() + "/";
    // Rounds 0 to 299 fill every slot, and round 300 has to get null.
    for (int i = 0; i < 301; ++i) {
        ZTexture* t = manager.FindOrLoadTexture(Z(prefix + "p.bmp"));
        if (i < 300) {
            ASSERT_NE(t, nullptr) << i;
            loaded.push_back(t);
        } else {
            EXPECT_EQ(t, nullptr);
        }
        // "./" stays in the same folder, so each longer path opens the same file while being a new
        // name to the manager.
        prefix += "./";
    }
    MessageBoxCapture boxes;
    manager.CheckAllReleased();
    // One message for each texture still loaded.
    EXPECT_EQ(boxes.Shown().size(), 300u);
    EXPECT_EQ(boxes.Shown().front().text.ToUtf8(), "Error: not all textures have been released");
    // Every texture was looked up once, so one release each empties the manager and the second
    // check stays silent.
    for (ZTexture* t : loaded) t->Release();
    boxes.Clear();
    manager.CheckAllReleased();
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TextureManagerTest, RemovingAStrangerAndUnknownKindsAreReported)
{
    ZTextureManager manager;
    MessageBoxCapture boxes;
    // Created without the manager, so no slot holds it.
    ZTexture stranger(ZString(u"x.bmp"));
    manager.RemoveTexture(&stranger);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "ERROR: could not delete ZTexture");
    boxes.Clear();
    // The warning comes from the constructor; it is already there before LoadTexture is called.
    ZTexture unknown(ZString(u"notes.txt"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Warning: unknown file format for \"notes.txt\"");
    // An unknown kind loads nothing and succeeds; its stage has no texture and the "none" bounds.
    EXPECT_TRUE(unknown.LoadTexture());
    const ZTextureStage stage = unknown.GetTextureStage();
    EXPECT_EQ(stage.texture, nullptr);
    EXPECT_EQ(stage.rightU, 1.0f);
    // The vertical bounds run the other way from those of a loaded picture, 1 at the top and 0 at
    // the bottom.
    EXPECT_EQ(stage.topV, 1.0f);
    EXPECT_EQ(stage.bottomV, 0.0f);
}

TEST(IsAvi32Bit, ReadsTheBitCountAtOffset186)
{
    // Without the fixture there is no prepared folder, so the test finds and creates its own.
    const char* tmp = std::getenv("ZM_TEST_TMP");
    const std::string dir = tmp ? tmp : "/tmp";
    std::filesystem::create_directories(dir);
    // 200 bytes are enough to reach offset 186. Everything else stays zero, so that single byte
    // decides between the first two files.
    std::vector<std::uint8_t> bytes(200, 0);
    bytes[186] = 32;
    ASSERT_TRUE(media_fixtures::WriteBytes(dir + "/a32.avi", bytes));
    bytes[186] = 24;
    ASSERT_TRUE(media_fixtures::WriteBytes(dir + "/a24.avi", bytes));
    ASSERT_TRUE(media_fixtures::WriteBytes(dir + "/short.avi", {1, 2, 3}));
    EXPECT_TRUE(IsAvi32Bit(ZString::FromUtf8(dir + "/a32.avi")));
    EXPECT_FALSE(IsAvi32Bit(ZString::FromUtf8(dir + "/a24.avi")));
    // A file that ends before offset 186 and one that does not exist both count as not 32-bit.
    EXPECT_FALSE(IsAvi32Bit(ZString::FromUtf8(dir + "/short.avi")));
    EXPECT_FALSE(IsAvi32Bit(ZString::FromUtf8(dir + "/absent.avi")));
}

}  // namespace
