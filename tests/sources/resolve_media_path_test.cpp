#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "sources/media_reference.h"
#include "sources_test_support.h"

namespace {

// Where the one copy of wood.jpg lies, and the candidate that finds it.
struct SearchCase {
    const char* fileAt;    // below the scratch program folder
    int root;              // 0 program folder, 1 show folder, 2 show base
    const char* expected;  // the result after the root
};

}  // namespace

TEST(ResolveMediaPath, SearchOrderOverTheFixtureTree)
{
    // Program folder = the scratch home; the show lies in Shows/Media/Demo, so its
    // base (cut before "\media\") is Shows.
    const SearchCase cases[] = {
        // pass one, below the program folder: file name before tail, subfolders in order
        {"wood.jpg", 0, "/wood.jpg"},
        {"textures/wood.jpg", 0, "/Textures/wood.jpg"},
        {"media/wood.jpg", 0, "/media/wood.jpg"},
        {"media/textures/wood.jpg", 0, "/media/Textures/wood.jpg"},  // the fourth candidate
        {"media/models/wood.jpg", 0, "/media/models/wood.jpg"},
        // pass two, below the show's folder
        {"Shows/Media/Demo/media/eps/wood.jpg", 1, "/media/eps/wood.jpg"},
        {"Shows/Media/Demo/wood.jpg", 1, "/wood.jpg"},
        // pass three, below the show base
        {"Shows/media/videos/textures/wood.jpg", 2, "/media/videos/Textures/wood.jpg"},
    };
    for (const SearchCase& c : cases) {
        ScratchHome home;
        home.MakeFolder("Shows/Media/Demo");
        home.Write(c.fileAt, "jpg");
        MessageBoxCapture boxes;
        const ZString show = home.Z("Shows/Media/Demo/show.zm");
        // The reference's case is kept in the result (the file system finds the
        // file whatever the case of its folders); the result has slashes.
        const ZString result = ResolveMediaPath(u"Media\\Textures\\wood.jpg", show, true, true);
        std::string root = home.Folder();
        if (c.root == 1)
            root = home.At("Shows/Media/Demo");
        if (c.root == 2)
            root = home.At("Shows");  // the show's folder cut before "/Media/", in its own case
        const std::string expected = root + c.expected;
        EXPECT_EQ(result.ToUtf8(), expected) << c.fileAt;
        EXPECT_TRUE(boxes.Shown().empty()) << c.fileAt;
    }
}

TEST(ResolveMediaPath, DirectHitsBeforeTheSearch)
{
    ScratchHome home;
    home.Write("Shows/pics/a.png", "p");
    home.Write("abs/b.png", "b");
    MessageBoxCapture boxes;
    const ZString show = home.Z("Shows/x.zm");
    // Beside the show: the file is found without regard to case, the reference keeps its own.
    EXPECT_EQ(ResolveMediaPath(u"Pics\\A.png", show, true, false).ToUtf8(), home.At("Shows") + "/Pics/A.png");
    // An absolute path comes back as given.
    const ZString abs = home.Z("abs/b.png");
    EXPECT_EQ(ResolveMediaPath(abs, show, true, false).ToUtf8(), abs.ToUtf8());
    EXPECT_TRUE(boxes.Shown().empty());
    // Capture devices and empty references.
    EXPECT_EQ(ResolveMediaPath(u"videocapture3", show, true, true).ToUtf8(), "videocapture3");
    EXPECT_TRUE(ResolveMediaPath(ZString(), show, true, true).isEmpty());
}

TEST(ResolveMediaPath, ReportsWhatItCannotOpen)
{
    ScratchHome home;
    MessageBoxCapture boxes;
    const ZString show = home.Z("Shows/x.zm");
    EXPECT_TRUE(ResolveMediaPath(u"Missing/File.JPG", show, true, false).isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"Missing/File.JPG\"");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    boxes.Clear();
    // With the search: all 54 candidates tried, then the same box.
    EXPECT_TRUE(ResolveMediaPath(u"Missing/File.JPG", show, true, true).isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"Missing/File.JPG\"");
}

TEST(ResolveMediaPath, WebShowsAndUrls)
{
    ScratchHome home;
    MessageBoxCapture boxes;
    const ZString webShow(u"http://example.org/shows/x.zm");
    EXPECT_TRUE(ResolveMediaPath(u"D:\\pics\\a.jpg", webShow, true, true).isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(),
              "Error loading:\n\n\"D:/pics/a.jpg\"\n\nShows stored on a web server can't use local media files. "
              "You have to save the show to your harddisk with the menu item FILE / SAVE SHOW + ALL MEDIA FILES... "
              "before you can edit it.");
    // A local absolute path is refused the same way.
    boxes.Clear();
    EXPECT_TRUE(ResolveMediaPath(u"/etc/hostname", webShow, true, true).isEmpty());
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // Without fetching, URLs come back with slashes.
    EXPECT_EQ(ResolveMediaPath(u"http://example.org\\media\\a.jpg", ZString(), false, true).ToUtf8(),
              "http://example.org/media/a.jpg");
    EXPECT_EQ(ResolveMediaPath(u"pics\\a.jpg", webShow, false, true).ToUtf8(), "http://example.org/shows/pics/a.jpg");
    // Streamed media are handed over as URLs even with fetching on.
    EXPECT_EQ(ResolveMediaPath(u"http://example.org/clip.avi", ZString(), true, true).ToUtf8(),
              "http://example.org/clip.avi");
}

TEST(ResolveMediaPath, DevelopmentFolderStandsForTheProgram)
{
    ScratchHome home;
    home.Write("Media/Textures/w.png", "w");
    MessageBoxCapture boxes;
    const ZString ref = ZString(kDevelopmentFolder) + u"\\Media\\Textures\\w.png";
    EXPECT_EQ(ResolveMediaPath(ref, ZString(), true, false).ToUtf8(), home.Folder() + "/Media/Textures/w.png");
    // The development folder is recognised whatever its case.
    ZString upper = ref;
    upper.MakeUpper();
    upper.ReplaceAll(ZString(u"W.PNG"), ZString(u"w.png"));
    EXPECT_EQ(ResolveMediaPath(upper, ZString(), true, false).ToUtf8(), home.Folder() + "/MEDIA/TEXTURES/w.png");
    EXPECT_TRUE(boxes.Shown().empty());
}

// On a file system that tells names apart by case, the file that was named is opened.
TEST(ResolveMediaPath, TwoFilesDifferingInCase)
{
    ScratchHome home;
    home.Write("Shows/Show.zm", "upper");
    home.Write("Shows/show.zm", "lower");
    MessageBoxCapture boxes;
    EXPECT_EQ(ResolveMediaPath(home.Z("Shows/Show.zm"), ZString(), true, false).ToUtf8(), home.At("Shows/Show.zm"));
    EXPECT_EQ(ResolveMediaPath(home.Z("Shows/show.zm"), ZString(), true, false).ToUtf8(), home.At("Shows/show.zm"));
    const ZString show = home.Z("Shows/x.zm");
    EXPECT_EQ(ResolveMediaPath(u"Show.zm", show, true, true).ToUtf8(), home.At("Shows/Show.zm"));
    EXPECT_EQ(ResolveMediaPath(u"show.zm", show, true, true).ToUtf8(), home.At("Shows/show.zm"));
    EXPECT_TRUE(boxes.Shown().empty());
}
