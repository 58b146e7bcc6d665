#include "platform/sys/path.h"
#include "platform/sys/file.h"
#include "sys_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using namespace zplat;

TEST(SysPath, NormalizeSeparators)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt"},
        {"a/b\\c", "a/b/c"},
        {"C:\\Media\\Shows", "/Media/Shows"},
        {"c:/x", "/x"},
        {"C:", "/"},
        {"\\\\server", "//server"},
        {"", ""},
        {"rel", "rel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeSeparators(c.in), c.out) << c.in;
}

TEST(SysPath, AbsoluteWhereADriveLetterIsTested)
{
    EXPECT_TRUE(IsAbsolutePath(std::string_view("/home/x")));
    EXPECT_TRUE(IsAbsolutePath(std::string_view("\\x")));
    EXPECT_TRUE(IsAbsolutePath(std::string_view("C:\\x")));
    EXPECT_TRUE(IsAbsolutePath(std::u16string_view(u"d:x")));
    EXPECT_TRUE(IsAbsolutePath(std::u16string_view(u"/x")));
    EXPECT_FALSE(IsAbsolutePath(std::string_view("Media\\x")));
    EXPECT_FALSE(IsAbsolutePath(std::string_view("")));
    EXPECT_FALSE(IsAbsolutePath(std::u16string_view(u"1:x")));
}

TEST(SysPath, CaseInsensitiveComponentFallback)
{
    std::string root = zmtest::MakeScratchFolder("path");
    ASSERT_EQ(::mkdir((root + "/Media").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((root + "/Media/Textures").c_str(), 0777), 0);
    std::ofstream(root + "/Media/Textures/Stone.JPG") << "x";

    // Exists as written: unchanged.
    EXPECT_EQ(ResolvePath(root + "/Media/Textures/Stone.JPG"), root + "/Media/Textures/Stone.JPG");
    // Upper-cased and backslashed the Windows way.
    EXPECT_EQ(ResolvePath(root + "\\MEDIA\\TEXTURES\\STONE.JPG"), root + "/Media/Textures/Stone.JPG");
    EXPECT_EQ(ResolvePath(root + "/media/textures/stone.jpg"), root + "/Media/Textures/Stone.JPG");
    // A new file in an existing folder keeps its own name; the folders are matched.
    EXPECT_EQ(ResolvePath(root + "/MEDIA/textures/New.txt"), root + "/Media/Textures/New.txt");
    // A missing folder stops the matching; the rest stays as written.
    EXPECT_EQ(ResolvePath(root + "/MEDIA/Nope/TEXTURES"), root + "/Media/Nope/TEXTURES");
    EXPECT_TRUE(FileCanBeOpened(root + "\\MEDIA\\TEXTURES\\STONE.JPG"));
    EXPECT_TRUE(IsFolder(root + "\\media\\TEXTURES\\"));
}

TEST(SysPath, ProgramFolderFollowsTheOverride)
{
    const char* old = std::getenv("ZANTHMIROVA_HOME");
    std::string saved = old ? old : "";
    ::setenv("ZANTHMIROVA_HOME", "/scratch/home/", 1);
    std::string exe = ProgramPath();
    EXPECT_EQ(exe.rfind("/scratch/home/", 0), 0u) << exe;
    EXPECT_EQ(ProgramFolder(), "/scratch/home");
    ::unsetenv("ZANTHMIROVA_HOME");
    EXPECT_NE(ProgramPath().find("test_platform"), std::string::npos) << ProgramPath();
    EXPECT_EQ(ProgramPath().substr(0, ProgramFolder().size()), ProgramFolder());
    if (old)
        ::setenv("ZANTHMIROVA_HOME", saved.c_str(), 1);
}
