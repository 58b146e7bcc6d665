/*
 * Runs BrowseFile and its helpers against a scripted dialog, so no window opens. Each dialog test
 * installs a FakeDialog through DialogScope, sets the path and filter it will answer with, calls
 * BrowseFile and then checks the returned path, the filter index and the recorded request. The
 * overwrite test also puts a real file in a scratch folder. Extension forcing and filter parsing
 * are checked directly as string functions.
 */
#include "foundation/browse_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

ZString Z(const std::string& utf8)
{
    return ZString::FromUtf8(utf8);
}

class FakeDialog : public FileDialogHandler
{
public:
    bool accept = true;
    ZString answer;
    int chosenFilter = 2;
    bool confirm = true;
    // Holds the request as BrowseFile sent it, since Run copies it before changing filterIndex.
    FileDialogRequest seen;
    std::vector<std::string> confirmations;

    bool Run(FileDialogRequest& request, ZString& chosenPath) override
    {
        seen = request;
        // Set ahead of the accept check, so a cancelled dialog still hands back a filter index.
        request.filterIndex = chosenFilter;
        if (!accept)
            return false;
        chosenPath = answer;
        return true;
    }
    bool ConfirmOverwrite(const ZString& path) override
    {
        // Recording the path lets a test check which name was asked about, and that no question
        // came at all.
        confirmations.push_back(path.ToUtf8());
        return confirm;
    }
};

struct DialogScope
{
    // Installing a handler returns the one before it, which the destructor puts back. Declare the
    // scope after its FakeDialog: it is then destroyed first, and the handler is uninstalled while
    // the dialog still exists.
    explicit DialogScope(FileDialogHandler* h) : previous(SetFileDialogHandler(h)) {}
    ~DialogScope() { SetFileDialogHandler(previous); }
    FileDialogHandler* previous;
};

}  // namespace

TEST(BrowseFile, ForcedExtensionOnlyExtendsTheName)
{
    // The dot in My.Folder must not count as an extension, and an extension that already matches
    // is kept in its own case. Another ending is extended, not replaced: clip.final becomes
    // clip.final.zm. A trailing dot is not doubled, and a path without a file name stays as it is.
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:\\My.Folder\\clip", "C:\\My.Folder\\clip.zm"},
        {"C:\\My.Folder\\clip.zm", "C:\\My.Folder\\clip.zm"},
        {"C:\\My.Folder\\clip.ZM", "C:\\My.Folder\\clip.ZM"},
        {"C:\\My.Folder\\clip.final", "C:\\My.Folder\\clip.final.zm"},
        {"C:\\My.Folder\\clip.final.zm", "C:\\My.Folder\\clip.final.zm"},
        {"/home/u/my.show", "/home/u/my.show.zm"},
        {"/home/u/clip.", "/home/u/clip.zm"},
        {"clip", "clip.zm"},
        {"C:clip", "C:clip.zm"},
        {"/home/u/", "/home/u/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForceDefaultExtension(Z(c.in), Z("zm")).ToUtf8(), c.out) << c.in;
    EXPECT_EQ(ForceDefaultExtension(Z("clip"), ZString()).ToUtf8(), "clip");
}

TEST(BrowseFile, SaveDialogRequestAndResult)
{
    FakeDialog dialog;
    DialogScope scope(&dialog);
    dialog.answer = Z("C:\\My.Folder\\clip");
    int index = 0;
    ZString got = BrowseFile(nullptr, Z("Save ZanthMirova DX9 File"), Z("/media/shows"),
                             Z("ZanthMirova Show Files (.ZM)|*.ZM"), Z(".z.m"), true, &index);
    EXPECT_EQ(got.ToUtf8(), "C:\\My.Folder\\clip.zm");
    EXPECT_EQ(index, 2);
    EXPECT_EQ(dialog.seen.defaultExtension.ToUtf8(), "zm");  // every '.' removed
    EXPECT_TRUE(dialog.seen.save);
    EXPECT_TRUE(dialog.seen.confirmOverwrite);
    EXPECT_FALSE(dialog.seen.fileMustExist);
    EXPECT_TRUE(dialog.seen.hideReadOnly);
    // The request starts at filter 1 although index was 0; the 2 seen above is the fake's answer.
    EXPECT_EQ(dialog.seen.filterIndex, 1);
    ASSERT_EQ(dialog.seen.filters.size(), 1u);
    EXPECT_EQ(dialog.seen.filters[0].description.ToUtf8(), "ZanthMirova Show Files (.ZM)");
    EXPECT_EQ(dialog.seen.filters[0].pattern.ToUtf8(), "*.ZM");
    EXPECT_EQ(dialog.seen.title.ToUtf8(), "Save ZanthMirova DX9 File");
    EXPECT_EQ(dialog.seen.startFolder.ToUtf8(), "/media/shows");
}

TEST(BrowseFile, OpenDialogAndCancel)
{
    FakeDialog dialog;
    DialogScope scope(&dialog);
    dialog.answer = Z("/x/clip.final");
    int index = 0;
    EXPECT_EQ(BrowseFile(nullptr, Z("Open"), Z("/x"), Z("A|*.A|B|*.B"), ZString(), false, &index).ToUtf8(),
              "/x/clip.final");
    EXPECT_TRUE(dialog.seen.fileMustExist);
    EXPECT_TRUE(dialog.seen.pathMustExist);
    EXPECT_EQ(dialog.seen.filters.size(), 2u);
    // A save dialog without a default extension keeps the chosen name.
    EXPECT_EQ(BrowseFile(nullptr, Z("S"), Z("/x"), Z("A|*.A"), ZString(), true, &index).ToUtf8(),
              "/x/clip.final");
    dialog.accept = false;
    dialog.chosenFilter = 3;
    index = 0;
    EXPECT_TRUE(BrowseFile(nullptr, Z("Open"), Z("/x"), Z("A|*.A"), Z("zm"), true, &index).isEmpty());
    EXPECT_EQ(index, 3);  // written also on cancel
    // Without a handler the result is empty, as on cancel, and a null index pointer is accepted.
    // The scope still restores the earlier handler.
    SetFileDialogHandler(nullptr);
    EXPECT_TRUE(BrowseFile(nullptr, Z("Open"), Z("/x"), Z("A|*.A"), Z("zm"), true, nullptr).isEmpty());
}

TEST(BrowseFile, ExistingFileBehindTheForcedNameIsNotOverwrittenUnasked)
{
    std::string dir = zmtest::MakeScratchFolder("browse");
    // The file has the name that forcing the extension produces, not the one the dialog returns,
    // so the dialog could not have noticed the clash.
    zmtest::WriteBytes(dir + "/clip.final.zm", "precious");
    FakeDialog dialog;
    DialogScope scope(&dialog);
    dialog.answer = Z(dir + "/clip.final");
    dialog.confirm = false;
    int index = 0;
    // Refusing the overwrite gives the same empty result as a cancel.
    EXPECT_TRUE(BrowseFile(nullptr, Z("S"), Z(dir), Z("Z|*.ZM"), Z("zm"), true, &index).isEmpty());
    EXPECT_EQ(dialog.confirmations, std::vector<std::string>{dir + "/clip.final.zm"});
    dialog.confirm = true;
    EXPECT_EQ(BrowseFile(nullptr, Z("S"), Z(dir), Z("Z|*.ZM"), Z("zm"), true, &index).ToUtf8(),
              dir + "/clip.final.zm");
    // When the dialog already returned the forced name, it asked itself.
    dialog.confirmations.clear();
    dialog.answer = Z(dir + "/clip.final.zm");
    EXPECT_EQ(BrowseFile(nullptr, Z("S"), Z(dir), Z("Z|*.ZM"), Z("zm"), true, &index).ToUtf8(),
              dir + "/clip.final.zm");
    EXPECT_TRUE(dialog.confirmations.empty());
}

TEST(BrowseFile, FilterParsing)
{
    // Bars separate descriptions from patterns, while the semicolon stays inside a pattern. The
    // closing bar adds no third filter.
    auto f = ParseFileFilter(Z("Bitmaps|*.BMP;*.JPG|All|*.*|"));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].pattern.ToUtf8(), "*.*");
    EXPECT_TRUE(ParseFileFilter(ZString()).empty());
    // A description without a pattern yields no filter.
    EXPECT_TRUE(ParseFileFilter(Z("lonely")).empty());
}
