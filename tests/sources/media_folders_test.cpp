/*
 * Exercises the media folder table, the file dialogs that update it, and the functions that pick
 * the next or a random show on disk. Each test builds its files in a scratch home, whose At and Z
 * turn a relative name into a full path for the checks and the calls. A fake dialog stands in for
 * the user and keeps the last request, so titles, filters and start folders can be compared. The
 * pickers signal that nothing was found with an empty string.
 */
#include "sources/media_folders.h"

#include <gtest/gtest.h>

#include <cctype>

#include <set>

#include "foundation/browse_file.h"
#include "foundation/message_box.h"
#include "sources_test_support.h"

namespace {

// Answers with a preset path; an empty answer acts as the user cancelling. The copied request
// stays readable after BrowseForFile has returned.
class FakeDialog : public FileDialogHandler
{
public:
    ZString answer;
    FileDialogRequest last;
    int calls = 0;
    bool Run(FileDialogRequest& request, ZString& chosenPath) override
    {
        ++calls;
        last = request;
        chosenPath = answer;
        return !answer.isEmpty();
    }
    bool ConfirmOverwrite(const ZString&) override { return true; }
};

}  // namespace

TEST(MediaFolders, DefaultsBelowTheProgramAndCreated)
{
    ScratchHome home;
    ZMediaFolders folders;
    EXPECT_EQ(folders.GetFolder(PathTextures).ToUtf8(), home.Folder() + "\\Media\\Textures");
    EXPECT_EQ(folders.GetFolder(PathExportsTga).ToUtf8(), home.Folder() + "\\Media\\Exports");
    EXPECT_EQ(folders.GetPresetsFolder().ToUtf8(), home.Folder() + "\\Media\\Presets");
    // Folder types outside the table, here -1 and 17, give an empty string instead of an error.
    EXPECT_TRUE(folders.GetFolder(-1).isEmpty());
    EXPECT_TRUE(folders.GetFolder(17).isEmpty());
    for (const char* sub : {"Textures", "Videos", "Audio", "Exports", "Shows", "Locales", "Presets", "Undo", "Skins",
                            "EPS", "Models", "Effects", "Cache", "Sketches"})
        EXPECT_TRUE(std::filesystem::is_directory(home.At(std::string("Media/") + sub))) << sub;
    // An existing tree is kept as it is.
    home.Write("Media/Textures/keep.png", "x");
    // Constructing the object is what creates the folders, so a second one runs over the existing
    // tree.
    ZMediaFolders again;
    EXPECT_TRUE(home.Exists("Media/Textures/keep.png"));
}

TEST(MediaFolders, SetFolderRules)
{
    ScratchHome home;
    ZMediaFolders folders;
    const ZString presets = folders.GetFolder(PathPresets);
    // Presets, undo and cache stay where they are, and so does a type outside the table or an
    // empty folder name.
    struct Case {
        int type;
        const char* folder;
        bool changes;
    } cases[] = {
        {PathTextures, "D:\\Pics", true}, {PathTextures, "", false},  {PathPresets, "D:\\P", false},
        {PathUndo, "D:\\U", false},       {PathCache, "D:\\C", false}, {PathSketches, "D:\\S", true},
        {-1, "D:\\X", false},             {17, "D:\\X", false},
    };
    for (const Case& c : cases) {
        // Read anew for each case, as earlier ones change the table: the empty name in the second
        // case must leave the D:\Pics set by the first.
        const ZString before = folders.GetFolder(c.type);
        folders.SetFolder(c.type, ZString(c.folder));
        if (c.changes)
            EXPECT_EQ(folders.GetFolder(c.type).ToUtf8(), c.folder) << c.type;
        else
            EXPECT_TRUE(folders.GetFolder(c.type).isEqual(before)) << c.type;
    }
    EXPECT_TRUE(folders.GetFolder(PathPresets).isEqual(presets));
}

TEST(MediaFolders, BrowseRemembersTheChosenFolder)
{
    ScratchHome home;
    ZMediaFolders folders;
    FakeDialog dialog;
    // The handler is global, so the previous one is kept to be put back at the end.
    FileDialogHandler* previous = SetFileDialogHandler(&dialog);
    MessageBoxCapture boxes;

    dialog.answer = u"D:\\Pics\\a.png";
    EXPECT_EQ(folders.BrowseForFile(nullptr, PathTextures).ToUtf8(), "D:\\Pics\\a.png");
    EXPECT_EQ(dialog.last.title.ToUtf8(), "Open Texture File");
    ASSERT_EQ(dialog.last.filters.size(), 1u);
    EXPECT_EQ(dialog.last.filters[0].description.ToUtf8(),
              "Bitmap Files (.BMP, .JPG, .JPEG, .JPE, .PNG, .TGA, .DDS, .DIB)");
    EXPECT_EQ(dialog.last.filters[0].pattern.ToUtf8(), "*.BMP;*.JPG;*.JPEG;*.JPE;*.PNG;*.TGA;*.DDS;*.DIB");
    EXPECT_FALSE(dialog.last.save);
    // Cancelling returns an empty path and keeps the remembered folder, which the dialog was also
    // given as its starting point.
    dialog.answer = ZString();
    EXPECT_TRUE(folders.BrowseForFile(nullptr, PathTextures).isEmpty());
    EXPECT_EQ(dialog.last.startFolder.ToUtf8(), "D:\\Pics");
    EXPECT_EQ(folders.GetFolder(PathTextures).ToUtf8(), "D:\\Pics");

    // The presets dialog moves the presets folder too.
    dialog.answer = u"E:\\mine\\p.zp";
    // SetFolder refuses to move the presets folder, but choosing a file here does move it.
    folders.BrowseForFile(nullptr, PathPresets);
    EXPECT_EQ(dialog.last.title.ToUtf8(), "Save ZanthMirova DX9 Preset File");
    EXPECT_EQ(dialog.last.defaultExtension.ToUtf8(), "zp");
    EXPECT_TRUE(dialog.last.save);
    EXPECT_EQ(folders.GetPresetsFolder().ToUtf8(), "E:\\mine");

    folders.BrowseForFile(nullptr, PathShowsOpen);
    EXPECT_EQ(dialog.last.title.ToUtf8(), "Open ZanthMirova DX9 File");
    EXPECT_EQ(dialog.last.filters.at(0).description.ToUtf8(), "ZanthMirova Show Files (.ZM)");

    // None of these four kinds has a dialog: each shows a message box, returns an empty path and
    // leaves the call count as it was.
    const int calls = dialog.calls;
    for (int kind : {-1, 10, 15, 17})
        EXPECT_TRUE(folders.BrowseForFile(nullptr, kind).isEmpty());
    EXPECT_EQ(dialog.calls, calls);
    ASSERT_EQ(boxes.Shown().size(), 4u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Unknown PathType");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    // The fake dialog is a local object, so the global handler must stop pointing at it before the
    // test ends.
    SetFileDialogHandler(previous);
}

TEST(MediaFolders, RandomShowFolderSkipsLabsVjAndDots)
{
    ScratchHome home;
    // Only "Fun" qualifies. The others are passed over for a dot, for "VJ" or "LAB" in either
    // case, or, like "Dynamic Content 1", for their name; plain.zm is a file and not a folder.
    for (const char* f : {"Shows/Fun", "Shows/My.Shows", "Shows/VJ Sets", "Shows/_LAB", "Shows/old_lab2",
                          "Shows/Dynamic Content 1", "Shows/.hidden"})
        home.MakeFolder(f);
    home.Write("Shows/plain.zm", "x");
    // This show is not on disk; the picker needs just the folder part of its path.
    const ZString show = home.Z("Shows/x.zm");
    // Repeated because the choice is random: one lucky draw would not show that the other folders
    // are excluded.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PickRandomShowFolder(show).ToUtf8(), home.At("Shows") + "\\Fun");  // compared upper-cased, handed back as spelt
    EXPECT_TRUE(PickRandomShowFolder(home.Z("Missing/x.zm")).isEmpty());
    home.MakeFolder("Empty");
    EXPECT_TRUE(PickRandomShowFolder(home.Z("Empty/x.zm")).isEmpty());
}

TEST(MediaFolders, RandomShowFolderTakesAtMostSixteen)
{
    ScratchHome home;
    for (char c = 'a'; c <= 'z'; ++c)
        home.MakeFolder(std::string("Shows/") + c);
    std::set<std::string> seen;
    // With 26 folders and 400 draws, a picker without the limit would almost surely return more
    // than sixteen different ones.
    for (int i = 0; i < 400; ++i)
        seen.insert(PickRandomShowFolder(home.Z("Shows/x.zm")).ToUtf8());
    // The first sixteen by name, whatever order the file system lists them in.
    EXPECT_LE(seen.size(), 16u);
    // Folder names are single letters, so the last character identifies the folder; P is the
    // sixteenth letter.
    for (const std::string& s : seen)
        EXPECT_LE(std::toupper(static_cast<unsigned char>(s.back())), 'P') << s;
}

TEST(MediaFolders, NextShowInAlphabeticOrder)
{
    ScratchHome home;
    // Written out of order on purpose, so that creation order cannot pass for alphabetic order.
    home.Write("S/B.zm", "b");
    home.Write("S/C.zm", "c");
    home.Write("S/A.zm", "a");
    home.Write("S/notes.txt", "n");
    // A folder with a show's extension must not be listed; otherwise it would follow C.zm instead
    // of the wrap to A.zm.
    home.MakeFolder("S/folder.zm");
    const std::string s = home.At("S");
    // The last show wraps to the first, a.ZM finds A.zm despite its case and leads to B.zm, and a
    // show that is not in the list starts again at the first.
    struct Case {
        const char* show;
        const char* next;
    } cases[] = {
        {"S/B.zm", "\\C.zm"},
        {"S/C.zm", "\\A.zm"},
        {"S/a.ZM", "\\B.zm"},
        {"S/other.zm", "\\A.zm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickShowInFolder(home.Z(c.show), false).ToUtf8(), s + c.next) << c.show;
    // The random pick may return the current show as well, so three results are accepted.
    for (int i = 0; i < 10; ++i) {
        const std::string r = PickShowInFolder(home.Z("S/B.zm"), true).ToUtf8();
        EXPECT_TRUE(r == s + "\\A.zm" || r == s + "\\B.zm" || r == s + "\\C.zm") << r;
    }
    home.MakeFolder("None");
    home.Write("None/readme.txt", "x");
    EXPECT_TRUE(PickShowInFolder(home.Z("None/x.zm"), false).isEmpty());
    EXPECT_TRUE(PickShowInFolder(home.Z("None/x.zm"), true).isEmpty());
    EXPECT_TRUE(PickShowInFolder(home.Z("Gone/x.zm"), false).isEmpty());
    home.Write("One/only.zm", "x");
    // A show alone in its folder is its own successor.
    EXPECT_EQ(PickShowInFolder(home.Z("One/only.zm"), false).ToUtf8(), home.At("One") + "\\only.zm");

    // A show in a random qualifying subfolder.
    home.Write("Top/Fun/z.zm", "z");
    // Passed over by name, which leaves Fun as the only folder to choose.
    home.MakeFolder("Top/VJ");
    EXPECT_EQ(PickShowInRandomFolder(home.Z("Top/x.zm"), true).ToUtf8(), home.At("Top") + "\\Fun\\z.zm");
    EXPECT_TRUE(PickShowInRandomFolder(home.Z("Nowhere/x.zm"), true).isEmpty());
}

TEST(MediaFolders, ShowListIsCappedAtAHundredByName)
{
    ScratchHome home;
    for (int i = 0; i < 120; ++i) {
        char name[32];
        // Zero-padded numbers make name order equal to number order, so the first hundred are s000
        // to s099.
        std::snprintf(name, sizeof name, "M/s%03d.zm", i);
        home.Write(name, "x");
    }
    // s099 is the last of the hundred taken, so the next one wraps to the first.
    EXPECT_EQ(PickShowInFolder(home.Z("M/s099.zm"), false).ToUtf8(), home.At("M") + "\\s000.zm");
    // s110 lies beyond the cap, so it counts as not found and the first show is returned.
    EXPECT_EQ(PickShowInFolder(home.Z("M/s110.zm"), false).ToUtf8(), home.At("M") + "\\s000.zm");

    // Two shows whose names differ only in case are two shows: each leads to the other.
    home.Write("Case/Show.zm", "upper");
    // Needs a file system that tells case apart. An exact match has to win over the case-blind
    // one, or one of the two shows would lead back to itself.
    home.Write("Case/show.zm", "lower");
    EXPECT_EQ(PickShowInFolder(home.Z("Case/Show.zm"), false).ToUtf8(), home.At("Case") + "\\show.zm");
    EXPECT_EQ(PickShowInFolder(home.Z("Case/show.zm"), false).ToUtf8(), home.At("Case") + "\\Show.zm");
}
