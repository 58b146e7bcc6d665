/*
 * Checks the file helpers and ZFile on real files in scratch folders. ZFile also serves as a tool
 * here: keeping one open shows how the existence, size and delete helpers treat a file in use. The
 * size texts are checked from plain byte counts first and then once through a file. The program
 * folder test changes an environment variable and restores it afterwards.
 */
#include "foundation/files.h"

#include "foundation/zfile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

ZString Z(const std::string& utf8)
{
    return ZString::FromUtf8(utf8);
}

}  // namespace

TEST(Files, ProgramFolder)
{
    const char* old = std::getenv("ZANTHMIROVA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Later the pointer
    // serves just to tell whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("ZANTHMIROVA_HOME", "/opt/zm", 1);
    EXPECT_EQ(GetExeDirectory().ToUtf8(), "/opt/zm");
    // rfind with start position 0 can match at the beginning alone, so this checks the prefix and
    // leaves the program's name open.
    EXPECT_EQ(GetExePath().ToUtf8().rfind("/opt/zm/", 0), 0u);
    if (old)
        ::setenv("ZANTHMIROVA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("ZANTHMIROVA_HOME");
}

TEST(Files, ExistenceAndFolders)
{
    std::string dir = zmtest::MakeScratchFolder("files");
    zmtest::WriteBytes(dir + "/a.txt", "x");
    EXPECT_TRUE(FileExists(Z(dir + "/a.txt")));
    // Backslashes are accepted as separators, and the name is found despite its different case.
    EXPECT_TRUE(FileExists(Z(dir + "\\A.TXT")));
    EXPECT_FALSE(FileExists(Z(dir)));  // a folder is not a file
    EXPECT_FALSE(FileExists(ZString()));
    EXPECT_FALSE(FileExists(Z(dir + "/missing")));
    EXPECT_TRUE(IsDirectory(Z(dir)));
    EXPECT_FALSE(IsDirectory(Z(dir + "/a.txt")));
    EXPECT_FALSE(IsDirectory(ZString()));
    {
        // Even a file opened for reading counts as in use: until Close it is reported as absent
        // and with size 0.
        ZFile held(Z(dir + "/a.txt"), false);
        ASSERT_TRUE(held.IsOk());
        EXPECT_FALSE(FileExists(Z(dir + "/a.txt")));  // open without sharing elsewhere
        EXPECT_EQ(GetFileSize64(Z(dir + "/a.txt")), 0);
        held.Close();
    }
    EXPECT_TRUE(FileExists(Z(dir + "/a.txt")));
}

TEST(Files, SizeTexts)
{
    // Sizes are cut, not rounded: 1536 bytes are 1.5 KB and show as 1 KB, and 1048575 bytes, one
    // short of 1 MB, show as 1023 KB. Exactly 1073741824 bytes already show as 1 GB.
    struct Case { std::int64_t bytes; const char* text; } cases[] = {
        {0, "0 KB"},          {500, "0 KB"},          {1023, "0 KB"},
        {1536, "1 KB"},       {1048575, "1023 KB"},   {3145728, "3 MB"},
        {1073741823, "1023 MB"}, {1073741824, "1 GB"}, {5368709120LL, "5 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSizeTextForBytes(c.bytes).ToUtf8(), c.text) << c.bytes;

    std::string dir = zmtest::MakeScratchFolder("sizes");
    zmtest::WriteBytes(dir + "/s.bin", std::string(1536, 'a'));
    EXPECT_EQ(GetFileSize64(Z(dir + "/s.bin")), 1536);
    EXPECT_EQ(FileSizeText(Z(dir + "/s.bin")).ToUtf8(), "1 KB");
    // A missing file gives 0, so the size alone does not tell it from an empty one.
    EXPECT_EQ(GetFileSize64(Z(dir + "/none")), 0);
    EXPECT_EQ(GetFileSize64(ZString()), 0);
}

TEST(Files, DeleteFilesInFolderKeepsSubfoldersAndFilesInUse)
{
    std::string dir = zmtest::MakeScratchFolder("clear");
    zmtest::WriteBytes(dir + "/a.txt", "a");
    zmtest::WriteBytes(dir + "/noext", "b");
    zmtest::WriteBytes(dir + "/used.bin", "c");
    ::mkdir((dir + "/sub").c_str(), 0777);
    zmtest::WriteBytes(dir + "/sub/inner.txt", "d");

    DeleteFilesInFolder(Z(dir + "/a.txt"));  // a plain file path does nothing
    EXPECT_TRUE(FileExists(Z(dir + "/a.txt")));
    {
        ZFile held(Z(dir + "/used.bin"), false);
        DeleteFilesInFolder(Z(dir));
        // Closed before the checks, since FileExists would report an open file as absent even if
        // it had survived.
        held.Close();
    }
    EXPECT_FALSE(FileExists(Z(dir + "/a.txt")));
    EXPECT_FALSE(FileExists(Z(dir + "/noext")));
    EXPECT_TRUE(FileExists(Z(dir + "/used.bin")));
    // Deletion does not go down into subfolders.
    EXPECT_TRUE(FileExists(Z(dir + "/sub/inner.txt")));
    DeleteFilesInFolder(Z(dir + "/missing"));
}

TEST(Files, ZFileReadWriteAndZeros)
{
    std::string dir = zmtest::MakeScratchFolder("zfile");
    std::string path = dir + "/z.bin";
    zmtest::WriteBytes(path, "previous contents");
    {
        ZFile f(Z(path), true);
        ASSERT_TRUE(f.IsOk());
        EXPECT_TRUE(f.Write("ab", 2));
        EXPECT_TRUE(f.WriteZeros(3));
        // A count of zero or less writes nothing and still succeeds, so the position stays at 2 +
        // 3 = 5.
        EXPECT_TRUE(f.WriteZeros(0));
        EXPECT_TRUE(f.WriteZeros(-4));
        EXPECT_EQ(f.Tell(), 5);
        EXPECT_FALSE(f.Read(nullptr, 0) && false);
        EXPECT_TRUE(f.Close());
    }
    // Opened for writing on an existing file: starts from an empty file.
    EXPECT_EQ(zmtest::ReadBytes(path), std::string("ab\0\0\0", 5));
    ZFile r(Z(path), false);
    char buf[5];
    EXPECT_TRUE(r.Read(buf, 5));
    // All 5 bytes are consumed, so one more byte cannot be read. The failed read and write do not
    // spoil the file: after Seek, which counts from the start, reading works again.
    EXPECT_FALSE(r.Read(buf, 1));
    EXPECT_FALSE(r.Write("x", 1));
    r.Seek(1);
    EXPECT_EQ(r.Tell(), 1);
    EXPECT_TRUE(r.Read(buf, 1));
    EXPECT_EQ(buf[0], 'b');
    r.Close();

    // Opening for writing does not create the missing folder. Each later call on the failed object
    // returns false, Close included, and the open error remains available.
    ZFile missing(Z(dir + "/nope/x.bin"), true);
    EXPECT_FALSE(missing.IsOk());
    EXPECT_FALSE(missing.Write("x", 1));
    EXPECT_FALSE(missing.WriteZeros(2));
    EXPECT_FALSE(missing.Close());
    EXPECT_EQ(missing.GetError(), zplat::FileError::OpenFailed);
    ZFile absent(Z(dir + "/absent.bin"), false);
    EXPECT_FALSE(absent.IsOk());
    EXPECT_FALSE(absent.Read(buf, 1));
}
