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

namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

}  // namespace

// A program in a writable folder keeps its files beside it; an installed one (its
// folder not writable, even for the superuser) keeps them in the user's XDG folders.
TEST(SysPath, WritableFilesOfAnInstalledProgramGoToTheXdgFolders)
{
    const std::string scratch = zmtest::MakeScratchFolder("xdg");
    const std::string program = scratch + "/program";
    ASSERT_EQ(::mkdir(program.c_str(), 0755), 0);
    ScopedEnv home("ZANTHMIROVA_HOME", program);
    ScopedEnv config("XDG_CONFIG_HOME", scratch + "/config");
    ScopedEnv cache("XDG_CACHE_HOME", scratch + "/cache");

    EXPECT_TRUE(ProgramFolderIsWritable());
    EXPECT_EQ(SettingsFolder(), program);
    EXPECT_EQ(DownloadCacheFolder(), program + "/Media/Cache");

    ASSERT_EQ(::chmod(program.c_str(), 0555), 0);
    EXPECT_FALSE(ProgramFolderIsWritable());
    EXPECT_EQ(SettingsFolder(), scratch + "/config/zanthmirova");
    EXPECT_EQ(DownloadCacheFolder(), scratch + "/cache/zanthmirova");
    {
        // Without the variables: the usual folders below the home folder.
        ScopedEnv user("HOME", scratch + "/home");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(SettingsFolder(), scratch + "/home/.config/zanthmirova");
        EXPECT_EQ(DownloadCacheFolder(), scratch + "/home/.cache/zanthmirova");
        ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
    }
    // Folders that do not exist yet are made, parents included.
    EXPECT_TRUE(MakeFolders(SettingsFolder()));
    EXPECT_TRUE(IsFolder(scratch + "/config/zanthmirova"));
    EXPECT_TRUE(MakeFolders(SettingsFolder()));  // already there
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
}
